#pragma once
// The full-screen video page ("/musicWarp/fullScreenVideo"): the video over the whole page,
// controls that show on pointer movement and hide 3 s later, keys and gestures.

#include "core/stream.h"

#include <QWidget>

#include <memory>
#include <optional>

class FsvFlash;
class FsvMorePanel;
class LoopTimer_c;
class MyVideoBase;

class FullScreenVideo : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenVideo(QWidget *parent = nullptr);
    ~FullScreenVideo() override;

    static Streamzq_c<bool> &isHiddenMax();
    static Streamzq_c<bool> &isShowMoreBtn();
    // hide: none toggles; a show inside 500 ms of the last accepted one is dropped unless isMust.
    static void setIsHideMax(std::optional<bool> hide, bool isMust = false);
    static void resetForTest();
    // What a key does (answers whether it was one of the page's keys).
    static bool handleKey(int key, Qt::KeyboardModifiers mods);
    MyVideoBase *video() const { return m_video; }
    FsvMorePanel *morePanel() const { return m_more; }
    // Where the frame-step panel sits: a row gives it 2 parts of 5 at the right of the middle
    // area, a column the lower half.
    QRect morePanelRect() const;
    // The state flash's opacity now (none in the first second of the video).
    double flashOpacity() const;
    bool flashPaused() const { return m_flashPaused; }

protected:
    void keyPressEvent(QKeyEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;
    // A mouse hovering anywhere over the page (the video and the bars take the moves) shows the
    // controls.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChildren();
    void applyHidden();
    MyVideoBase *m_video = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
    FsvMorePanel *m_more = nullptr;
    FsvFlash *m_flash = nullptr;
    qint64 m_flashStart = -1;
    bool m_flashPaused = false;
    std::unique_ptr<LoopTimer_c> m_longPress;
    std::optional<double> m_speedBefore;
    StreamzqSubscriptions_c m_subs;
};

#pragma once
// The now-playing screen ("/musicWarp"): background, app bar, pager (more, lyric, cover, queue),
// seek bar and control bar, in the narrow or the wide layout; keys, the pointer activity that
// drives immersion, and the vertical drag that closes it.

#include "core/stream.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class MusicWarpBackground;
class _BuildAudioWave;
class QStackedWidget;
class WarpIcon;
class _MusicWarpCtrlBar;

class MusicWarpPage : public QWidget
{
    Q_OBJECT
public:
    explicit MusicWarpPage(QWidget *parent = nullptr);
    ~MusicWarpPage() override;

    bool isColumnLayout() const { return m_column; }
    MusicWarpBackground *background() const { return m_background; }
    WarpIcon *cover() const { return m_cover; }
    QStackedWidget *pager() const { return m_pager; }
    _MusicWarpCtrlBar *ctrlBar() const { return m_ctrl; }
    _BuildAudioWave *audioWave() const { return m_wave; }
    // Builds the layout again (after a layout switch).
    void rebuild();
    // The route closes the screen (the drag's end).
    static void closeScreen();

protected:
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;
    // Pointer moves over any part of the screen (its children take them) bring hidden controls back.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildAppBar();
    void applyImmersion();
    void placeFrame();

    bool m_column = true;
    MusicWarpBackground *m_background = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_content = nullptr;
    QStackedWidget *m_pager = nullptr;
    WarpIcon *m_cover = nullptr;
    _MusicWarpCtrlBar *m_ctrl = nullptr;
    _BuildAudioWave *m_wave = nullptr;
    QList<QPointer<QWidget>> m_hideable;
    std::optional<double> m_dragLastY;
    double m_dragSpeed = 0;
    QElapsedTimer m_dragClock;
    bool m_closing = false;
    StreamzqSubscriptions_c m_subs;
};

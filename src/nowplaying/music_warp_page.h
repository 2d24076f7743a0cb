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
class MyPager;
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
    MyPager *pager() const { return m_pager; }
    _MusicWarpCtrlBar *ctrlBar() const { return m_ctrl; }
    _BuildAudioWave *audioWave() const { return m_wave; }
    // Builds the layout again (after a layout switch, or the wide layout's page buttons come or go).
    void rebuild();
    // The route closes the screen (the drag's end).
    static void closeScreen();

protected:
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void leaveEvent(QEvent *) override;
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;
    // The screen's gestures over all of it, whichever child is under the pointer: pointer
    // activity drives immersion; a drag that no child takes along its axis moves the pager
    // (sideways, over the pager) or pulls the screen down to close it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Claim { Undecided, Child, Pager, Close };
    struct Gesture
    {
        bool active = false;
        Claim claim = Claim::Undecided;
        QPointF start;
        QPointF last;
        QPointF speed; // pixels per second
        QPointer<QWidget> target;
    };
    QWidget *buildAppBar();
    void applyImmersion();
    void placeFrame();
    bool ownsPoint(QPointF global) const;
    void onWindowMouse(const QMouseEvent &e);
    Claim decide(QPointF total) const;
    void dragBy(QPointF d);
    void endDrag();
    // The child under the press gets a release far outside it: no tap, no drag of its own.
    void cancelPress();

    bool m_column = true;
    bool m_tall = false; // the wide layout's page buttons (built with the layout)
    MusicWarpBackground *m_background = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_content = nullptr;
    MyPager *m_pager = nullptr;
    QPointer<QWidget> m_pageBtns;
    QPointer<QWidget> m_pageBtnsGap;
    WarpIcon *m_cover = nullptr;
    _MusicWarpCtrlBar *m_ctrl = nullptr;
    _BuildAudioWave *m_wave = nullptr;
    QList<QPointer<QWidget>> m_hideable;
    Gesture m_gesture;
    bool m_eatRelease = false;
    bool m_sendingCancel = false;
    QElapsedTimer m_dragClock;
    bool m_closing = false;
    bool m_rebuildPending = false;
    StreamzqSubscriptions_c m_subs;
};

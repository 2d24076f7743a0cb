#pragma once
// Plays the route transitions over the navigator's page stack: a snapshot of the leaving page
// and of the entering one, drawn by the kit's ticker until the transition ends. Pages that
// ask for no transition (their own or the start-up default) switch at once. A pushed page is
// not seen in the first frame: it is laid out at the next loop turn, after the one that built
// it, snapshot at the turn after that, and the motion starts then. A push's leaving page is the picture the window shows,
// drawn opaque under the entering one: nothing under the transition is painted while it runs.

#include "core/loop_clock.h"
#include "kit/ticker.h"
#include "shell/snv_route.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

class SnvRouteTransitionView_c : public QWidget
{
    Q_OBJECT
public:
    explicit SnvRouteTransitionView_c(MyNavigator_c *navigator);
    bool isRunning() const { return isVisible() && (m_t.isRunning() || m_entering); }
    // Shown, the entering page not yet snapshot: the motion has not started.
    bool waitsForSnapshot() const { return isVisible() && m_entering; }
    // The last transition started (NoTransition when the switch was immediate).
    SnvRouteTransition_e lastKind() const { return m_kind; }
    bool lastWasPop() const { return m_pop; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void onCurrentChanged();
    void prepareEntering();
    void grabEntering();
    void finish();
    QPointer<MyNavigator_c> m_nav;
    QPointer<QStackedWidget> m_host;
    QPointer<QWidget> m_current;
    QString m_currentName;
    QPixmap m_old;
    QPixmap m_new;
    bool m_pop = false;
    SnvRouteTransition_e m_kind = SnvRouteTransition_e::NoTransition;
    MyAnimValue_c m_t{1.0};
    // A pushed page waiting for its snapshot, and the motion it then plays.
    QPointer<QWidget> m_entering;
    std::unique_ptr<LoopTimer_c> m_grabTimer;
    int m_durationMs = 0;
    QEasingCurve::Type m_curve = QEasingCurve::OutCubic;
};

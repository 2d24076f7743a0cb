/*
 * Repaints animated widgets from one shared timer. An animated value stores only its start, end
 * and timing and works out its current number when read; starting it wakes its host widget, which
 * tick() then repaints until the end time. Hosts, slower intervals and custom frame functions sit
 * in tables keyed by widget address, with a QPointer beside each entry to tell a live widget from
 * an earlier one at the same address. The timer runs at the shortest interval its hosts need and
 * stops on the first tick that leaves no hosts.
 */
#include "kit/ticker.h"

#include "kit/kit_env.h"
#include "kit/theme_store_base.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

MyTicker_c &MyTicker_c::to()
{
    // Created on first use and never deleted, so widgets destroyed late in shutdown can still
    // reach it. The first call must come from the GUI thread, since the timer belongs to the
    // thread that creates it.
    static MyTicker_c *t = new MyTicker_c();
    return *t;
}

MyTicker_c::MyTicker_c() : m_timer(new QTimer(this))
{
    m_timer->setInterval(frameMs);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &MyTicker_c::tick);
}

qint64 MyTicker_c::now() const
{
    if (m_clock)
        return m_clock();
    // The count starts at the first call, so times mean something only relative to each other.
    static QElapsedTimer el;
    if (!el.isValid())
        el.start();
    return el.elapsed();
}

void MyTicker_c::setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

MyTicker_c::Host *MyTicker_c::liveHost(const QWidget *host)
{
    auto it = m_hosts.find(host);
    if (it == m_hosts.end())
        return nullptr;
    // The guard is null once the widget is gone, so a new widget at that address does not inherit
    // the old entry. The pointer returned below is good only until m_hosts next changes.
    if (it->guard.data() != host) {
        m_hosts.erase(it);
        return nullptr;
    }
    return &*it;
}

bool MyTicker_c::hasInterval(const QWidget *host) const
{
    auto it = m_intervals.constFind(host);
    return it != m_intervals.cend() && it->guard.data() == host;
}

void MyTicker_c::follow(QWidget *host)
{
    // Dropping the earlier connection first keeps it to one per host; Qt::UniqueConnection does
    // not work with lambdas.
    disconnect(host, &QObject::destroyed, this, nullptr);
    connect(host, &QObject::destroyed, this, [this, host] { forget(host); });
}

void MyTicker_c::unfollow(QWidget *host) { disconnect(host, &QObject::destroyed, this, nullptr); }

void MyTicker_c::wake(QWidget *host, qint64 untilMs, MyTickerMotion_e motion)
{
    if (!host)
        return;
    Host *h = liveHost(host);
    if (h) {
        // The end only moves later: with 500 set, a call for 300 changes nothing, and -1 (endless)
        // beats any time.
        if (h->untilMs != -1 && (untilMs == -1 || untilMs > h->untilMs))
            h->untilMs = untilMs;
    } else {
        // An interval left by a former widget at this address must not slow the new one.
        if (!hasInterval(host))
            m_intervals.remove(host);
        h = &*m_hosts.insert(host, Host{host, untilMs});
        follow(host);
        // syncInterval changes m_intervals but not m_hosts, so h stays valid for the lines below.
        syncInterval();
    }
    if (motion == MyTickerMotion_e::Move && untilMs != -1)
        h->moveUntilMs = std::max(h->moveUntilMs, untilMs);
    if (!m_timer->isActive())
        m_timer->start();
}

void MyTicker_c::unwatch(QWidget *host)
{
    if (!liveHost(host))
        return;
    // The entry is shared by all animations of the host, so this also ends the repaints of timed
    // ones. The timer is left to the next tick, which stops it if no hosts remain.
    m_hosts.remove(host);
    if (!hasInterval(host))
        unfollow(host);
    syncInterval();
}

void MyTicker_c::forget(const QWidget *host)
{
    // The address serves only as a key here; the widget is already being destroyed and must not be
    // dereferenced.
    m_hosts.remove(host);
    m_intervals.remove(host);
    m_frames.remove(host);
    syncInterval();
}

bool MyTicker_c::isWatching(const QWidget *host) const
{
    auto it = m_hosts.constFind(host);
    return host && it != m_hosts.cend() && it->guard.data() == host;
}

QList<QWidget *> MyTicker_c::movingHosts() const
{
    const qint64 t = now();
    QList<QWidget *> out;
    for (const Host &h : m_hosts)
        if (h.guard && h.moveUntilMs > t)
            out.append(h.guard.data());
    return out;
}

int MyTicker_c::hostCount() const
{
    return int(std::count_if(m_hosts.cbegin(), m_hosts.cend(), [](const Host &h) { return !h.guard.isNull(); }));
}

bool MyTicker_c::isRunning() const { return m_timer->isActive(); }

void MyTicker_c::setFrameInterval(QWidget *host, int ms)
{
    if (!host)
        return;
    const bool known = liveHost(host) || hasInterval(host);
    if (ms > frameMs) {
        m_intervals.insert(host, Interval{host, ms});
        if (!known)
            follow(host);
    } else if (auto it = m_intervals.find(host); it != m_intervals.end()) {
        const bool live = it->guard.data() == host;
        m_intervals.erase(it);
        // The destroyed() connection serves both tables, so it goes only when neither has a live
        // entry for the host.
        if (live && !liveHost(host))
            unfollow(host);
    }
    syncInterval();
}

int MyTicker_c::frameInterval(const QWidget *host) const
{
    auto it = m_intervals.constFind(host);
    return it != m_intervals.cend() && it->guard.data() == host ? it->ms : frameMs;
}

void MyTicker_c::setFrame(QWidget *host, std::function<void()> frame)
{
    if (!host)
        return;
    if (frame)
        m_frames.insert(host, Frame{host, std::move(frame)});
    else
        m_frames.remove(host);
}

int MyTicker_c::interval() const { return m_timer->interval(); }

void MyTicker_c::syncInterval()
{
    m_intervals.removeIf([](const auto &it) { return it.value().guard.isNull(); });
    int ms = 0;
    for (auto it = m_hosts.cbegin(); it != m_hosts.cend(); ++it) {
        if (it->guard.isNull())
            continue;
        const int f = frameInterval(it.key());
        ms = ms == 0 ? f : std::min(ms, f);
    }
    ms = ms == 0 ? frameMs : ms;
    // Setting the interval of a running QTimer restarts its wait, so an unchanged value is not set
    // again. Hosts at 16 and 50 ms give 16; once the faster one leaves, 50.
    if (ms != m_timer->interval())
        m_timer->setInterval(ms);
}

void MyTicker_c::tick()
{
    const qint64 t = now();
    bool dropped = false;
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        QWidget *w = it->guard.data();
        if (!w) {
            // Gone without its destroyed() reaching the ticker.
            it = m_hosts.erase(it);
            dropped = true;
            continue;
        }
        const int every = frameInterval(w);
        // A slow host skips ticks until its interval has passed (less a quarter for the timer's
        // jitter); its last frame is always painted.
        const bool over = it->untilMs != -1 && it->untilMs <= t;
        // With an interval of 100 ms a host is painted again after 75 ms (100 - 25). A negative
        // paintedMs marks a host not painted yet, which gets its frame at once.
        if (over || every <= frameMs || it->paintedMs < 0 || t - it->paintedMs >= every - every / 4) {
            const auto f = m_frames.constFind(w);
            if (f != m_frames.cend() && f->guard.data() == w)
                f->paint();
            else
                w->update();
            it->paintedMs = t;
        }
        if (over) {
            if (!hasInterval(w))
                unfollow(w);
            it = m_hosts.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (m_hosts.isEmpty())
        m_timer->stop();
    // Done after the loop, since losing a fast host may let the timer slow down for the rest.
    if (dropped)
        syncInterval();
}

double MyAnimValue_c::value() const
{
    if (m_duration <= 0)
        return m_to;
    const qint64 el = MyTicker_c::to().now() - m_start;
    if (el >= m_duration)
        return m_to;
    // From 0 to 100 over 300 ms with OutCubic, 150 ms in is progress 0.5, eased to 0.875, so 87.5.
    // Elapsed time is held at 0 or more in case the clock reads earlier than the start.
    const double p = m_easing.valueForProgress(double(std::max<qint64>(0, el)) / m_duration);
    return m_from + (m_to - m_from) * p;
}

bool MyAnimValue_c::isRunning() const
{
    return m_duration > 0 && MyTicker_c::to().now() - m_start < m_duration;
}

bool MyAnimValue_c::animateTo(double to, int ms, MyAnimatedLevel_e need, QEasingCurve::Type easing)
{
    if (ms <= 0 || !myIsAnimated(need)) {
        jumpTo(to);
        return false;
    }
    animateAlways(to, ms, easing);
    return true;
}

void MyAnimValue_c::animateAlways(double to, int ms, QEasingCurve::Type easing)
{
    if (ms <= 0) {
        jumpTo(to);
        return;
    }
    // Must be read before the fields below change: a value retargeted midway continues from where
    // it is now, without a jump.
    m_from = value();
    m_to = to;
    m_start = MyTicker_c::to().now();
    m_duration = ms;
    m_easing = QEasingCurve(easing);
    // The host is woken until exactly the moment value() starts returning the target, so its last
    // repaint shows the final value.
    if (m_host)
        MyTicker_c::to().wake(m_host, m_start + ms, m_motion);
}

int MyTicker_c::intervalForPixels(double pixels, int ms)
{
    // 2 pixels in 300 ms give 300 / 8 = 37 ms; 10 pixels give 7, raised to 16. The lower bound of
    // 1 avoids dividing by zero: no movement gives 300, cut to 100.
    return std::clamp(int(ms / std::max(1.0, pixels * 4)), frameMs, 100);
}

void MyAnimValue_c::jumpTo(double to)
{
    m_from = m_to = to;
    // A zero duration makes value() return the target and isRunning() false at once. A host woken
    // earlier stays with the ticker until that earlier end.
    m_duration = 0;
    if (m_host)
        m_host->update();
}

bool myIsAnimated(MyAnimatedLevel_e level)
{
    if (const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull())
        return s->isableAnimated(level);
    return level != MyAnimatedLevel_e::Disable;
}

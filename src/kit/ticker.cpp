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
    static QElapsedTimer el;
    if (!el.isValid())
        el.start();
    return el.elapsed();
}

void MyTicker_c::setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

void MyTicker_c::wake(QWidget *host, qint64 untilMs)
{
    if (!host)
        return;
    auto it = m_hosts.find(host);
    if (it == m_hosts.end()) {
        m_hosts.insert(host, Host{untilMs});
        if (!m_intervals.contains(host))
            connect(host, &QObject::destroyed, this, [this, host] { forget(host); });
        syncInterval();
    } else if (it->untilMs != -1 && (untilMs == -1 || untilMs > it->untilMs)) {
        it->untilMs = untilMs;
    }
    if (!m_timer->isActive())
        m_timer->start();
}

void MyTicker_c::unwatch(QWidget *host)
{
    if (!m_hosts.remove(host))
        return;
    if (!m_intervals.contains(host))
        disconnect(host, &QObject::destroyed, this, nullptr);
    syncInterval();
}

void MyTicker_c::forget(QWidget *host)
{
    m_hosts.remove(host);
    m_intervals.remove(host);
    syncInterval();
}

bool MyTicker_c::isWatching(const QWidget *host) const { return m_hosts.contains(const_cast<QWidget *>(host)); }

bool MyTicker_c::isRunning() const { return m_timer->isActive(); }

void MyTicker_c::setFrameInterval(QWidget *host, int ms)
{
    if (!host)
        return;
    const bool known = m_hosts.contains(host) || m_intervals.contains(host);
    if (ms > frameMs) {
        m_intervals.insert(host, ms);
        if (!known)
            connect(host, &QObject::destroyed, this, [this, host] { forget(host); });
    } else if (m_intervals.remove(host) && !m_hosts.contains(host)) {
        disconnect(host, &QObject::destroyed, this, nullptr);
    }
    syncInterval();
}

int MyTicker_c::frameInterval(const QWidget *host) const { return m_intervals.value(host, frameMs); }

int MyTicker_c::interval() const { return m_timer->interval(); }

void MyTicker_c::syncInterval()
{
    int ms = 0;
    for (auto it = m_hosts.cbegin(); it != m_hosts.cend(); ++it) {
        const int f = frameInterval(it.key());
        ms = ms == 0 ? f : std::min(ms, f);
    }
    ms = ms == 0 ? frameMs : ms;
    if (ms != m_timer->interval())
        m_timer->setInterval(ms);
}

void MyTicker_c::tick()
{
    const qint64 t = now();
    bool dropped = false;
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        QWidget *w = it.key();
        const int every = frameInterval(w);
        // A slow host skips ticks until its interval has passed (less a quarter for the timer's
        // jitter); its last frame is always painted.
        const bool over = it->untilMs != -1 && it->untilMs <= t;
        if (over || every <= frameMs || it->paintedMs < 0 || t - it->paintedMs >= every - every / 4) {
            w->update();
            it->paintedMs = t;
        }
        if (over) {
            if (!m_intervals.contains(w))
                disconnect(w, &QObject::destroyed, this, nullptr);
            it = m_hosts.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (m_hosts.isEmpty())
        m_timer->stop();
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
    m_from = value();
    m_to = to;
    m_start = MyTicker_c::to().now();
    m_duration = ms;
    m_easing = QEasingCurve(easing);
    if (m_host)
        MyTicker_c::to().wake(m_host, m_start + ms);
}

void MyAnimValue_c::jumpTo(double to)
{
    m_from = m_to = to;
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

#include "kit/ticker.h"

#include "kit/kit_env.h"
#include "kit/theme_store_base.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

MyTicker_c &MyTicker_c::to()
{
    static MyTicker_c *t = new MyTicker_c();
    return *t;
}

MyTicker_c::MyTicker_c() : m_timer(new QTimer(this))
{
    m_timer->setInterval(16);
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
        m_hosts.insert(host, untilMs);
        connect(host, &QObject::destroyed, this, [this, host] { m_hosts.remove(host); });
    } else if (*it != -1 && (untilMs == -1 || untilMs > *it)) {
        *it = untilMs;
    }
    if (!m_timer->isActive())
        m_timer->start();
}

void MyTicker_c::unwatch(QWidget *host)
{
    if (m_hosts.remove(host))
        disconnect(host, &QObject::destroyed, this, nullptr);
}

bool MyTicker_c::isWatching(const QWidget *host) const { return m_hosts.contains(const_cast<QWidget *>(host)); }

bool MyTicker_c::isRunning() const { return m_timer->isActive(); }

void MyTicker_c::tick()
{
    const qint64 t = now();
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        QWidget *w = it.key();
        w->update();
        if (it.value() != -1 && it.value() <= t) {
            disconnect(w, &QObject::destroyed, this, nullptr);
            it = m_hosts.erase(it);
        } else {
            ++it;
        }
    }
    if (m_hosts.isEmpty())
        m_timer->stop();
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

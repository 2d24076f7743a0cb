#pragma once
// Shared fixture pieces of the HTTP client tests: recording hooks and a log listener.

#include "core/logger.h"
#include "core/net/net_asks.h"
#include "core/system/app_hooks.h"
#include "support/memory_row_hooks.h"

#include <QMap>
#include <QStringList>

#include <functional>

// Records toasts and settings rows; the token renewal and the Bilibili login are scripted
// through the network clients' providers while the hooks live.
class RecordingHooks : public sonvia::test::MemoryRowHooks
{
public:
    int flushCalls = 0;
    std::function<QCoro::Task<bool>()> flush;
    std::optional<QList<QPair<QString, QString>>> cookies;

private:
    QCoro::Task<bool> renew()
    {
        ++flushCalls;
        if (!flush)
            co_return false;
        auto task = flush();
        co_return co_await std::move(task);
    }
    SnvProviderGuard_c<QCoro::Task<bool>()> m_flush{NetAsks::flushAccessToken, [this] { return renew(); }};
    SnvProviderGuard_c<std::optional<SnvCookieList>()> m_cookies{NetAsks::biliCookies, [this] { return cookies; }};
};

// Collects every log record published while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        m_id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { records << r; });
    }
    ~LogCapture() { LogzqRoot_c::unlisten(m_id); }
    QList<LogzqPlatformRecord_c> records;
    QStringList messages() const
    {
        QStringList out;
        for (const auto &r : records)
            out << r.message;
        return out;
    }
    bool anyContains(const QString &text) const
    {
        for (const auto &r : records) {
            if (r.message.contains(text))
                return true;
        }
        return false;
    }

private:
    int m_id = 0;
};

/*
 * Composes the message texts of the proxy's errors and turns an exception in flight into a shared
 * value that outlives the catch block.
 */
#include "playback/proxy/cache_errors.h"

using namespace Qt::StringLiterals;

CacheStreamDisposedException::CacheStreamDisposedException(const QUrl &sourceUrl)
    : CacheStateError(u"HttpCacheStream disposed | "_s + sourceUrl.toString())
{
}

// The difference is expected minus size: a size of 90 where 100 is due gives 10, and a size that
// is too large gives a negative number.
InvalidCacheLengthException::InvalidCacheLengthException(qint64 size, qint64 expected)
    : InvalidCacheException(u"Invalid cache length | Length: %1, expected %2 (Diff: %3)"_s.arg(size).arg(expected).arg(expected - size))
{
}

InvalidRangeRequestException::InvalidRangeRequestException(const QString &request, const QString &response)
    : InvalidCacheException(u"Invalid Download Range Response | Request: "_s + request + u" | Response: "_s + response)
{
}

DownloadException::DownloadException(const QString &detail, const QUrl &url)
    : CacheHttpException(u"Download Exception: "_s + detail, url)
{
}

namespace {
// Hours are not padded but the other fields are: 1500 ms become 1500000 us, so one second and a
// fraction of 500000, giving 0:00:01.500000.
QString durationText(qint64 ms)
{
    const qint64 us = ms * 1000;
    const qint64 h = us / 3600000000LL;
    const qint64 m = (us / 60000000LL) % 60;
    const qint64 s = (us / 1000000LL) % 60;
    const qint64 frac = us % 1000000LL;
    return u"%1:%2:%3.%4"_s.arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0')).arg(frac, 6, 10, QLatin1Char('0'));
}
} // namespace

DownloadTimedOutException::DownloadTimedOutException(qint64 timeoutMs, const QUrl &url)
    : DownloadException(u"Timed out after "_s + durationText(timeoutMs), url)
{
}

InvalidHttpStatusCode::InvalidHttpStatusCode(int status, const QUrl &url)
    : CacheHttpException(u"Invalid HTTP status code | Expected: 200 | Result: "_s + QString::number(status), url)
{
}

CacheErrorPtr currentCacheError()
{
    try {
        // Rethrows the exception being handled; with none active this ends in std::terminate.
        throw;
    } catch (const CacheStreamError &e) {
        // This handler has to come before the one for std::exception, its base. The virtual clone
        // keeps the derived type, and with it the answers of isIoError and isInvalidCache.
        return e.clone();
    } catch (const std::exception &e) {
        return std::make_shared<CacheStreamError>(QString::fromUtf8(e.what()));
    } catch (...) {
        return std::make_shared<CacheStreamError>(u"unknown error"_s);
    }
}

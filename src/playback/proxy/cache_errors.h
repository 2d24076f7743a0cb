#pragma once
// Errors of the caching proxy. All derive from CacheStreamError; `isIoError` marks the HTTP kinds
// that the downloader retries after a pause, `isInvalidCache` the kinds that reset the cache.

#include <QString>
#include <QUrl>

#include <exception>
#include <memory>

class CacheStreamError : public std::exception
{
public:
    explicit CacheStreamError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The text form used in logs and answers.
    virtual QString toString() const { return m_message; }
    const QString &message() const { return m_message; }
    virtual bool isIoError() const { return false; }
    virtual bool isInvalidCache() const { return false; }
    virtual std::shared_ptr<CacheStreamError> clone() const { return std::make_shared<CacheStreamError>(*this); }
    virtual void raise() const { throw *this; }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define SONVIA_CACHE_ERROR_BOILERPLATE(Name)                                                        \
    std::shared_ptr<CacheStreamError> clone() const override { return std::make_shared<Name>(*this); } \
    void raise() const override { throw *this; }

// A value outside its valid range (byte ranges, settings).
class CacheRangeError : public CacheStreamError
{
public:
    using CacheStreamError::CacheStreamError;
    SONVIA_CACHE_ERROR_BOILERPLATE(CacheRangeError)
};

// A call in the wrong state ("Header already sent", manager not initialised).
class CacheStateError : public CacheStreamError
{
public:
    using CacheStreamError::CacheStreamError;
    SONVIA_CACHE_ERROR_BOILERPLATE(CacheStateError)
};

class CacheStreamDisposedException : public CacheStateError
{
public:
    explicit CacheStreamDisposedException(const QUrl &sourceUrl);
    SONVIA_CACHE_ERROR_BOILERPLATE(CacheStreamDisposedException)
};

class InvalidCacheException : public CacheStreamError
{
public:
    using CacheStreamError::CacheStreamError;
    QString toString() const override { return QStringLiteral("InvalidCacheException: ") + message(); }
    bool isInvalidCache() const override { return true; }
    SONVIA_CACHE_ERROR_BOILERPLATE(InvalidCacheException)
};

class InvalidCacheLengthException : public InvalidCacheException
{
public:
    InvalidCacheLengthException(qint64 size, qint64 expected);
    SONVIA_CACHE_ERROR_BOILERPLATE(InvalidCacheLengthException)
};

class InvalidRangeRequestException : public InvalidCacheException
{
public:
    InvalidRangeRequestException(const QString &request, const QString &response);
    SONVIA_CACHE_ERROR_BOILERPLATE(InvalidRangeRequestException)
};

class CacheSourceChangedException : public InvalidCacheException
{
public:
    CacheSourceChangedException() : InvalidCacheException(QStringLiteral("Cache source changed")) {}
    SONVIA_CACHE_ERROR_BOILERPLATE(CacheSourceChangedException)
};

// HTTP exceptions: I/O errors, retried by the downloader.
class CacheHttpException : public CacheStreamError
{
public:
    CacheHttpException(QString message, QUrl url) : CacheStreamError(std::move(message)), m_url(std::move(url)) {}
    bool isIoError() const override { return true; }
    const QUrl &url() const { return m_url; }
    SONVIA_CACHE_ERROR_BOILERPLATE(CacheHttpException)

private:
    QUrl m_url;
};

class DownloadException : public CacheHttpException
{
public:
    // "Download Exception: " + detail
    DownloadException(const QString &detail, const QUrl &url);
    SONVIA_CACHE_ERROR_BOILERPLATE(DownloadException)
};

class DownloadStoppedException : public DownloadException
{
public:
    explicit DownloadStoppedException(const QUrl &url) : DownloadException(QStringLiteral("Download stopped"), url) {}
    SONVIA_CACHE_ERROR_BOILERPLATE(DownloadStoppedException)
};

class DownloadTimedOutException : public DownloadException
{
public:
    DownloadTimedOutException(qint64 timeoutMs, const QUrl &url);
    SONVIA_CACHE_ERROR_BOILERPLATE(DownloadTimedOutException)
};

class InvalidHttpStatusCode : public CacheHttpException
{
public:
    InvalidHttpStatusCode(int status, const QUrl &url);
    SONVIA_CACHE_ERROR_BOILERPLATE(InvalidHttpStatusCode)
};

// A failure of the HTTP client library itself (no connection, client time-out, cancellation).
class HttpClientFailure : public CacheStreamError
{
public:
    HttpClientFailure(QString message, bool cancelled = false)
        : CacheStreamError(std::move(message)), m_cancelled(cancelled) {}
    bool isCancelled() const { return m_cancelled; }
    SONVIA_CACHE_ERROR_BOILERPLATE(HttpClientFailure)

private:
    bool m_cancelled = false;
};

using CacheErrorPtr = std::shared_ptr<CacheStreamError>;

// Turns the current exception (inside a catch) into a shared error value.
CacheErrorPtr currentCacheError();

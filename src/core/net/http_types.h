#pragma once
// The request and answer shapes of the HTTP clients (my_net_client.h).

#include "core/containers.h"
#include "core/net/redirect_policy.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MyErrTipStr_c;
class MyResponse_c;

// Header maps: insertion order, names compare without regard to case (Httpzq_c::createHeader).
using MyHttpHeaders = Httpzq_Header;
using MyQueryParams = QList<QPair<QString, QString>>;
// (bytes done, total bytes or -1)
using MyProgressFn = std::function<void(qint64, qint64)>;

// Small helpers on header maps.
struct MyHttpHeader_c
{
    static std::optional<QString> value(const MyHttpHeaders &h, QStringView name);
    static bool contains(const MyHttpHeaders &h, QStringView name) { return h.contains(name); }
    // Replaces the value of that name (the first spelling stays) or appends.
    static void set(MyHttpHeaders &h, const QString &name, const QString &value);
    static void remove(MyHttpHeaders &h, QStringView name);
    // Entries of `over` replace or extend `base`.
    static void merge(MyHttpHeaders &base, const MyHttpHeaders &over);
    // "Name: value" lines, leaving out the given names.
    static QString toText(const MyHttpHeaders &h, const QStringList &leaveOut = {});
};

// How the body of an answer is handed over: as text (JSON or plain) or as bytes.
enum class MyResponseType_e { Json, Plain, Bytes };

// Cancels the requests it was given to; later requests with it fail at once.
class MyCancelToken_c : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }
    bool isCancelled() const { return m_cancelled; }
Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Flags a request carries to the hooks.
struct MyRequestExtras_c
{
    std::optional<bool> writeErrorLog;          // absent: log
    bool istip = true;                          // show the user a message on failure
    std::optional<bool> flushJwt;               // renew the access token on code 4000
    std::shared_ptr<const MyErrTipStr_c> myErrTipObj; // the call's own message table
};

struct MyHttpRequest_c
{
    QByteArray method = "GET";
    QUrl url;
    MyHttpHeaders headers;
    QByteArray body;
    MyResponseType_e responseType = MyResponseType_e::Json;
    std::chrono::milliseconds connectTimeout{8000};
    std::chrono::milliseconds sendTimeout{24000};
    std::chrono::milliseconds receiveTimeout{30000};
    bool followRedirects = true;
    int maxRedirects = SnvRedirectPolicy_c::maxRedirects;
    MyRequestExtras_c extras;
    std::shared_ptr<MyCancelToken_c> cancelToken;
    MyProgressFn onReceiveProgress;
    MyProgressFn onSendProgress;
    QString downloadPath;      // when set, a 2xx body goes into this file
    qint64 maxBodyBytes = 0;   // a larger answer (in memory) is aborted and fails as TooLarge; 0: no cap
    // Bookkeeping of the server client: replays done, the access token the request went out with.
    int replayCount = 0;
    QString tokenSent;
};

struct MyHttpResponse_c
{
    int statusCode = 0;                 // 0 when the answer had none
    QString statusMessage;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QVariant data;                      // QString for Json/Plain, QByteArray for Bytes
    QUrl realUri;                       // the final address after redirects
    std::shared_ptr<MyHttpRequest_c> request;
    // Extras of the answer: the envelope once built from it ("myRespCache").
    std::shared_ptr<MyResponse_c> myRespCache;

    QByteArray header(const QByteArray &name) const;
};
using MyHttpResponsePtr = std::shared_ptr<MyHttpResponse_c>;

enum class MyHttpFailure_e {
    ConnectTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse,      // an answer with a status outside 200 to 299
    Cancel,
    ConnectionError,
    Unknown,
    TooLarge,         // the answer was larger than the request's maxBodyBytes; nothing of it is kept
};

struct MyHttpError_c
{
    MyHttpFailure_e kind = MyHttpFailure_e::Unknown;
    QString message;
    MyHttpResponsePtr response;         // the answer, when one came
};

struct MyHttpResult_c
{
    MyHttpResponsePtr response;
    std::optional<MyHttpError_c> error;
};

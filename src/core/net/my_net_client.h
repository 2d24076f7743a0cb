#pragma once
// The client of every network request: a server client for the application server's JSON API
// (identity headers, the {code, data, tip} envelope, token renewal and one replay, user messages)
// and a plain client for outside services, media, uploads and downloads. No operation throws:
// each answers the HTTP answer, or null when none came.
//
//   auto resp = co_await SnvNetClient_c::to().myPost(u"/api/x"_s, {.data = QVariantMap{{u"id"_s, 1}}});
//   if (MyResponse_c::fromResp(resp).isSuccess()) ...

#include "core/net/http_types.h"
#include "core/net/my_err_tip_str.h"
#include "core/net/my_response.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Loggerzq;
class MyHttpClient_c;
template <typename T> class Completerzq_c;

struct MyGetArgs_c
{
    std::shared_ptr<const MyErrTipStr_c> errTipObj;
    MyHttpHeaders header;
    MyProgressFn onReceiveProgress;
    std::optional<QString> prefix;
    MyQueryParams queryParameters;
    MyResponseType_e responseType = MyResponseType_e::Json;
};

struct MyPostArgs_c
{
    std::shared_ptr<MyCancelToken_c> cancelToken;
    QString contentType = QStringLiteral("application/x-www-form-urlencoded");
    QVariant data;
    bool doErrTip = true;
    bool doFlushJwt = true;
    std::shared_ptr<const MyErrTipStr_c> errTipObj;
    MyHttpHeaders header;
    MyQueryParams queryParameters;
};

struct MyPostJsonArgs_c
{
    std::shared_ptr<MyCancelToken_c> cancelToken;
    QVariant data;
    bool doErrTip = true;
    std::shared_ptr<const MyErrTipStr_c> errTipObj;
    MyQueryParams queryParameters;
};

struct MyPlainGetArgs_c
{
    MyHttpHeaders header;
    std::shared_ptr<MyCancelToken_c> cancelToken;
    bool doErrTip = true;
    MyProgressFn onReceiveProgress;
    MyQueryParams queryParameters;
    MyResponseType_e responseType = MyResponseType_e::Json;
    std::optional<std::chrono::milliseconds> timeout; // replaces the send and receive time-outs
    std::optional<bool> writeErrorLog;
};

struct MyPlainPostArgs_c
{
    std::shared_ptr<MyCancelToken_c> cancelToken;
    QString contentType = QStringLiteral("application/json");
    QVariant data;
    bool doErrTip = true;
    MyHttpHeaders header;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<bool> writeErrorLog;
};

struct MyPutArgs_c
{
    QString contentType = QStringLiteral("application/octet-stream");
    QVariant data;
    MyProgressFn onSendProgress;    // throttled: at most one report per 300 ms, the latest kept
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::shared_ptr<MyCancelToken_c> cancelToken;
    bool doErrTip = true;
    MyHttpHeaders header;
};

class MyNetClient_c
{
public:
    // The time-outs of the two clients.
    struct Timeouts
    {
        std::chrono::milliseconds connect{8000};
        std::chrono::milliseconds send{24000};
        std::chrono::milliseconds receive{30000};
    };

    MyNetClient_c(QString acceptLanguage, QString clientInfo, QString host, QString origin, QString pathPrefix,
                  QString referer);
    virtual ~MyNetClient_c();
    MyNetClient_c(const MyNetClient_c &) = delete;
    MyNetClient_c &operator=(const MyNetClient_c &) = delete;

    static const QString def_apiVersion;   // "16010"
    static const QString plainUserAgent;   // default agent of the plain client
    static const QString agentText;        // the server client's agent text
    static const Loggerzq &mylog();        // "MyNet_c"

    // Renews the access token without a tip; true on success.
    virtual QCoro::Task<bool> flushSignIn() = 0;

    // Server client.
    QCoro::Task<MyHttpResponsePtr> myGet(QString path, bool doErrTip = true, MyGetArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> myPost(QString path, MyPostArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> myPost_json(QString path, MyPostJsonArgs_c args = {});

    // Plain client.
    QCoro::Task<MyHttpResponsePtr> get(QString url, MyPlainGetArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> post(QString url, MyPlainPostArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> put(QString url, MyPutArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> download(QString url, QString savePath, MyHttpHeaders header = {},
                                            MyProgressFn onReceiveProgress = {});

    const QString &accessToken() const { return m_accessToken; }
    void setAccessToken(const QString &token) { m_accessToken = token; }
    const QString &pathPrefix() const { return m_pathPrefix; }
    const QString &acceptLanguage() const { return m_acceptLanguage; }
    const QString &clientInfo() const { return m_clientInfo; }

    // Tests shorten the time-outs.
    void setServerTimeouts(Timeouts t) { m_serverTimeouts = t; }
    void setPlainTimeouts(Timeouts t) { m_plainTimeouts = t; }

    // URL helpers.
    // A name under the reserved top-level domain "invalid", which never resolves.
    static bool isReservedHost(const QString &host);
    // A server address without a host, or with a reserved one: no server is set.
    static bool isUnsetAddress(const QUrl &url);
    // The host and port after the first "//" (or "\\"), without user info.
    static std::optional<QString> getUrlHost(const QString &url);
    static std::optional<QString> getUrlOrigin(const QString &url);
    static QString urlRtrim(const QString &s);
    static QString urlLtrim(const QString &s);
    static QString urlJoinPath(const QString &a, const QString &b);
    static QString listToUrlParams(const QList<qint64> &ids);

    // The body bytes for a value and a content type: maps as JSON or as a form, texts as UTF-8.
    static QByteArray encodeBody(const QVariant &data, const QString &contentType);

protected:
    // The request hooks (public for the replay and tests through the operations).
    void serverRequestHook(MyHttpRequest_c &req) const;
    static void plainRequestHook(MyHttpRequest_c &req);

private:
    QCoro::Task<MyHttpResponsePtr> sendServer(MyHttpRequest_c req);
    QCoro::Task<MyHttpResponsePtr> sendPlain(MyHttpRequest_c req);
    QCoro::Task<MyHttpResponsePtr> answerHook(MyHttpRequest_c req, MyHttpResponsePtr resp);
    QCoro::Task<MyHttpResponsePtr> errorHook(const MyHttpRequest_c &req, MyHttpError_c error);
    QCoro::Task<bool> renewOnce();
    void showTip(const std::shared_ptr<const MyErrTipStr_c> &table, int code, const QString &tip) const;
    MyHttpRequest_c serverRequest(const QString &path, const std::optional<QString> &prefix,
                                  const MyHttpHeaders &header, const MyQueryParams &query) const;
    // A request of the plain client with its time-outs; `timeout` replaces the send and receive ones.
    MyHttpRequest_c plainRequest(QByteArray method, QUrl url, const MyHttpHeaders &header,
                                 std::shared_ptr<MyCancelToken_c> cancelToken, bool doErrTip,
                                 std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;
    // The encoded body and its Content-Type header.
    static void setBody(MyHttpRequest_c &req, const QVariant &data, const QString &contentType);

    std::unique_ptr<MyHttpClient_c> m_server;
    std::unique_ptr<MyHttpClient_c> m_plain;
    Timeouts m_serverTimeouts{};
    Timeouts m_plainTimeouts{std::chrono::milliseconds(8000), std::chrono::milliseconds(24000),
                             std::chrono::milliseconds(60000)};
    QString m_accessToken;
    QString m_acceptLanguage;
    QString m_pathPrefix;
    QString m_referer;
    QString m_origin;
    QString m_host;
    QString m_clientInfo;
    // The renewal in flight: requests that meet code 4000 meanwhile wait for its result.
    std::shared_ptr<Completerzq_c<bool>> m_renewal;
};

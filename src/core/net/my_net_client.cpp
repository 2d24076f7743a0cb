#include "core/net/my_net_client.h"

#include "core/completer.h"
#include "core/event_shapers.h"
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/net/my_http_client.h"
#include "core/net/redirect_policy.h"
#include "core/system/app_hooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString MyNetClient_c::def_apiVersion = u"16010"_s;
const QString MyNetClient_c::plainUserAgent =
    u"Mozilla/5.0 (Linux; Android 14; arm64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.6045.160 Mobile Safari/537.36 Orvexzq/77"_s;
const QString MyNetClient_c::agentText = u"Sonvia/0.80.5 (8005; Linux desktop)"_s;

namespace {

QString percent(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

QUrl withQuery(QUrl url, const MyQueryParams &query)
{
    if (query.isEmpty())
        return url;
    QString q = url.query(QUrl::FullyEncoded);
    for (const auto &[k, v] : query) {
        if (!q.isEmpty())
            q += u'&';
        q += percent(k) + u'=' + percent(v);
    }
    url.setQuery(q, QUrl::StrictMode);
    return url;
}

QString variantText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantList
        || v.typeId() == QMetaType::QJsonObject || v.typeId() == QMetaType::QJsonArray)
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    return v.toString();
}

int failureCode(const MyHttpError_c &e)
{
    switch (e.kind) {
    case MyHttpFailure_e::ConnectTimeout:
        return 7001;
    case MyHttpFailure_e::SendTimeout:
        return 7002;
    case MyHttpFailure_e::ReceiveTimeout:
        return 7003;
    case MyHttpFailure_e::BadResponse:
        return (e.response && e.response->statusCode > 0) ? e.response->statusCode : 7004;
    default:
        return -1;
    }
}

QString answerHeadersText(const MyHttpResponse_c &resp)
{
    QStringList lines;
    for (const auto &[k, v] : LogzqRedact_c::headers(resp.headers))
        lines << QString::fromUtf8(k) + u": "_s + QString::fromUtf8(v);
    return lines.join(u'\n');
}

} // namespace

MyNetClient_c::MyNetClient_c(QString acceptLanguage, QString clientInfo, QString host, QString origin,
                             QString pathPrefix, QString referer)
    : m_server(MyHttpOverrides::createHttpClient()),
      m_plain(MyHttpOverrides::createHttpClient()),
      m_acceptLanguage(std::move(acceptLanguage)),
      m_pathPrefix(std::move(pathPrefix)),
      m_referer(std::move(referer)),
      m_origin(std::move(origin)),
      m_host(std::move(host)),
      m_clientInfo(std::move(clientInfo))
{
}

MyNetClient_c::~MyNetClient_c() = default;

const Loggerzq &MyNetClient_c::mylog()
{
    static const Loggerzq log(u"MyNet_c"_s);
    return log;
}

// ---- hooks ------------------------------------------------------------------------------------

void MyNetClient_c::serverRequestHook(MyHttpRequest_c &req) const
{
    MyHttpHeader_c::set(req.headers, u"AccessToken"_s, m_accessToken);
    MyHttpHeader_c::set(req.headers, u"ApiVersion"_s, def_apiVersion);
    MyHttpHeader_c::set(req.headers, u"Accept-Language"_s, m_acceptLanguage);
    MyHttpHeader_c::set(req.headers, u"User-Agent"_s, agentText);
    MyHttpHeader_c::set(req.headers, u"ClientInfo"_s, m_clientInfo);
    req.tokenSent = m_accessToken;
}

void MyNetClient_c::plainRequestHook(MyHttpRequest_c &req)
{
    if (!MyHttpHeader_c::contains(req.headers, u"User-Agent"))
        MyHttpHeader_c::set(req.headers, u"User-Agent"_s, plainUserAgent);
}

void MyNetClient_c::showTip(const std::shared_ptr<const MyErrTipStr_c> &table, int code, const QString &tip) const
{
    std::optional<QString> text;
    if (table)
        text = table->tryGet(code, tip);
    if (!text)
        text = MyErrTipStr_c::_instance().mustGet(code, tip);
    if (!text->isEmpty())
        AppHooks_c::current().showEasyToast(*text);
}

QCoro::Task<bool> MyNetClient_c::renewOnce()
{
    // One renewal at a time: requests that meet an expired token meanwhile share its result.
    if (m_renewal)
        co_return co_await *m_renewal;
    auto done = std::make_shared<Completerzq_c<bool>>();
    m_renewal = done;
    bool ok = false;
    try {
        ok = co_await flushSignIn();
    } catch (...) {
        ok = false;
    }
    m_renewal.reset();
    done->complete(ok);
    co_return ok;
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::answerHook(MyHttpRequest_c req, MyHttpResponsePtr resp)
{
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (env.code == 2000 || env.code == 2304 || env.code == 2777)
        co_return resp;

    std::optional<QString> errorText;
    if (env.code == 4000 && req.extras.flushJwt.value_or(false) && req.replayCount == 0) {
        // When another request renewed the token after this one went out, replay at once.
        const bool renewedMeanwhile = !m_accessToken.isEmpty() && m_accessToken != req.tokenSent;
        const bool renewed = renewedMeanwhile || co_await renewOnce();
        if (renewed) {
            MyHttpRequest_c again = req;
            again.replayCount = req.replayCount + 1;
            serverRequestHook(again);
            const MyHttpResult_c replay = co_await m_server->send(again);
            if (!replay.error)
                co_return replay.response;
            errorText = replay.error->message;
        }
    }

    if (req.extras.istip)
        showTip(req.extras.myErrTipObj, env.code, env.tip);
    QStringList msg{env.toString()};
    if (errorText)
        msg << *errorText;
    const QJsonObject where{{u"headers"_s, resp ? answerHeadersText(*resp) : QString()},
                            {u"uri"_s, resp ? LogzqRedact_c::url(resp->realUri) : QString()}};
    msg << QString::fromUtf8(QJsonDocument(where).toJson(QJsonDocument::Compact));
    mylog().severe(LogzqItem(u"服务请求失败"_s, msg));
    co_return resp;
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::errorHook(const MyHttpRequest_c &req, MyHttpError_c error)
{
    const bool cancelled = error.kind == MyHttpFailure_e::Cancel;
    if (req.extras.writeErrorLog.value_or(true) && !cancelled) {
        mylog().severe(LogzqItem(u"网络请求错误"_s,
                                 QStringList{error.message, LogzqRedact_c::url(req.url),
                                             MyHttpHeader_c::toText(req.headers, SnvRedirectPolicy_c::credentialHeaders())}));
    }
    if (req.extras.istip) {
        if (cancelled)
            AppHooks_c::current().showEasyToast(u"请求取消"_s);
        else
            showTip(req.extras.myErrTipObj, failureCode(error), QString());
    }
    co_return error.response; // an error status still hands its answer on; else null
}

// ---- sending ----------------------------------------------------------------------------------

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::sendServer(MyHttpRequest_c req)
{
    // No server set: nothing is sent, and there is no failure to tell the user about.
    if (isUnsetAddress(req.url))
        co_return MyHttpResponsePtr();
    try {
        req.connectTimeout = m_serverTimeouts.connect;
        req.sendTimeout = m_serverTimeouts.send;
        req.receiveTimeout = m_serverTimeouts.receive;
        serverRequestHook(req);
        const MyHttpResult_c result = co_await m_server->send(req);
        if (result.error)
            co_return co_await errorHook(req, *result.error);
        co_return co_await answerHook(req, result.response);
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"网络请求错误"_s, QStringList{QString::fromUtf8(e.what())}));
        co_return MyHttpResponsePtr();
    }
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::sendPlain(MyHttpRequest_c req)
{
    // A reserved name never resolves: it fails as an unknown host would, without a name lookup.
    if (isReservedHost(req.url.host())) {
        MyHttpError_c unknown;
        unknown.kind = MyHttpFailure_e::ConnectionError;
        unknown.message = u"Host "_s + req.url.host() + u" not found"_s;
        auto failing = errorHook(req, std::move(unknown));
        co_return co_await std::move(failing);
    }
    try {
        plainRequestHook(req);
        const MyHttpResult_c result = co_await m_plain->send(req);
        if (result.error)
            co_return co_await errorHook(req, *result.error);
        co_return result.response;
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"网络请求错误"_s, QStringList{QString::fromUtf8(e.what())}));
        co_return MyHttpResponsePtr();
    }
}

MyHttpRequest_c MyNetClient_c::serverRequest(const QString &path, const std::optional<QString> &prefix,
                                             const MyHttpHeaders &header, const MyQueryParams &query) const
{
    MyHttpRequest_c req;
    // The server address ends in "/" and the paths begin with one: joined with a single "/".
    auto join = [&path](const QString &base) -> QString { return base.endsWith(u'/') ? base + path.mid(1) : base + path; };
    QString full;
    if (prefix)
        full = path.startsWith(u'/') ? join(*prefix) : *prefix + path;
    else if (path.startsWith(u'/'))
        full = join(m_pathPrefix);
    else
        full = path;
    req.url = withQuery(QUrl(full), query);
    req.headers = {{u"Referer"_s, m_referer}, {u"Origin"_s, m_origin}, {u"Host"_s, m_host}};
    MyHttpHeader_c::merge(req.headers, header);
    return req;
}

QByteArray MyNetClient_c::encodeBody(const QVariant &data, const QString &contentType)
{
    if (!data.isValid() || data.isNull())
        return {};
    switch (data.typeId()) {
    case QMetaType::QByteArray:
        return data.toByteArray();
    case QMetaType::QString:
        return data.toString().toUtf8();
    default:
        break;
    }
    const bool isMap = data.typeId() == QMetaType::QVariantMap || data.typeId() == QMetaType::QJsonObject
                    || data.typeId() == QMetaType::QVariantHash;
    if (isMap && contentType.contains(u"x-www-form-urlencoded"_s, Qt::CaseInsensitive)) {
        const QVariantMap map = data.toMap();
        QStringList pairs;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            pairs << percent(it.key()) + u'=' + percent(variantText(it.value()));
        return pairs.join(u'&').toUtf8();
    }
    const QJsonDocument doc = QJsonDocument::fromVariant(data);
    if (!doc.isNull())
        return doc.toJson(QJsonDocument::Compact);
    return data.toString().toUtf8();
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::myGet(QString path, bool doErrTip, MyGetArgs_c args)
{
    MyHttpRequest_c req = serverRequest(path, args.prefix, args.header, args.queryParameters);
    req.method = "GET";
    req.responseType = args.responseType;
    req.onReceiveProgress = args.onReceiveProgress;
    req.extras.istip = doErrTip;
    req.extras.flushJwt = true;
    req.extras.myErrTipObj = args.errTipObj;
    co_return co_await sendServer(std::move(req));
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::myPost(QString path, MyPostArgs_c args)
{
    MyHttpRequest_c req = serverRequest(path, std::nullopt, args.header, args.queryParameters);
    req.method = "POST";
    setBody(req, args.data, args.contentType);
    req.cancelToken = args.cancelToken;
    req.extras.istip = args.doErrTip;
    req.extras.flushJwt = args.doFlushJwt;
    req.extras.myErrTipObj = args.errTipObj;
    co_return co_await sendServer(std::move(req));
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::myPost_json(QString path, MyPostJsonArgs_c args)
{
    MyPostArgs_c post;
    post.cancelToken = args.cancelToken;
    post.contentType = u"application/json"_s;
    post.data = args.data;
    post.doErrTip = args.doErrTip;
    post.doFlushJwt = true;
    post.errTipObj = args.errTipObj;
    post.queryParameters = args.queryParameters;
    co_return co_await myPost(path, std::move(post));
}

MyHttpRequest_c MyNetClient_c::plainRequest(QByteArray method, QUrl url, const MyHttpHeaders &header,
                                            std::shared_ptr<MyCancelToken_c> cancelToken, bool doErrTip,
                                            std::optional<std::chrono::milliseconds> timeout) const
{
    MyHttpRequest_c req;
    req.method = std::move(method);
    req.url = std::move(url);
    req.headers = header;
    req.cancelToken = std::move(cancelToken);
    req.connectTimeout = m_plainTimeouts.connect;
    req.sendTimeout = timeout.value_or(m_plainTimeouts.send);
    req.receiveTimeout = timeout.value_or(m_plainTimeouts.receive);
    req.extras.istip = doErrTip;
    return req;
}

void MyNetClient_c::setBody(MyHttpRequest_c &req, const QVariant &data, const QString &contentType)
{
    req.body = encodeBody(data, contentType);
    MyHttpHeader_c::set(req.headers, u"Content-Type"_s, contentType);
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::get(QString url, MyPlainGetArgs_c args)
{
    MyHttpRequest_c req = plainRequest("GET", withQuery(QUrl(url), args.queryParameters), args.header,
                                       args.cancelToken, args.doErrTip, args.timeout);
    req.onReceiveProgress = args.onReceiveProgress;
    req.responseType = args.responseType;
    req.extras.writeErrorLog = args.writeErrorLog;
    co_return co_await sendPlain(std::move(req));
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::post(QString url, MyPlainPostArgs_c args)
{
    MyHttpRequest_c req = plainRequest("POST", QUrl(url), args.header, args.cancelToken, args.doErrTip, args.timeout);
    setBody(req, args.data, args.contentType);
    req.extras.writeErrorLog = args.writeErrorLog;
    co_return co_await sendPlain(std::move(req));
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::put(QString url, MyPutArgs_c args)
{
    MyHttpRequest_c req = plainRequest("PUT", QUrl(url), args.header, args.cancelToken, args.doErrTip);
    req.sendTimeout = args.sendTimeout.value_or(m_plainTimeouts.send);
    setBody(req, args.data, args.contentType);

    // Progress at most once per 300 ms (the first at once); the last report is never lost.
    std::optional<QPair<qint64, qint64>> lastSeen, lastSent;
    std::unique_ptr<EventzqThrottle_c<QPair<qint64, qint64>>> throttle;
    if (args.onSendProgress) {
        auto cb = args.onSendProgress;
        throttle = std::make_unique<EventzqThrottle_c<QPair<qint64, qint64>>>(
            std::chrono::milliseconds(300),
            [cb, &lastSent](const QPair<qint64, qint64> &p) {
                lastSent = p;
                cb(p.first, p.second);
            },
            true);
        req.onSendProgress = [&throttle, &lastSeen](qint64 sent, qint64 total) {
            lastSeen = QPair<qint64, qint64>{sent, total};
            throttle->notify(*lastSeen);
        };
    }
    auto resp = co_await sendPlain(std::move(req));
    if (throttle) {
        throttle->clear();
        if (lastSeen && lastSeen != lastSent)
            args.onSendProgress(lastSeen->first, lastSeen->second);
    }
    co_return resp;
}

QCoro::Task<MyHttpResponsePtr> MyNetClient_c::download(QString url, QString savePath, MyHttpHeaders header,
                                                       MyProgressFn onReceiveProgress)
{
    MyHttpRequest_c req;
    req.url = QUrl(url);
    req.headers = header;
    req.downloadPath = savePath;
    req.responseType = MyResponseType_e::Bytes;
    req.onReceiveProgress = onReceiveProgress;
    req.connectTimeout = m_plainTimeouts.connect;
    req.sendTimeout = m_plainTimeouts.send;
    req.receiveTimeout = m_plainTimeouts.receive;
    req.extras.istip = true;
    co_return co_await sendPlain(std::move(req));
}

// ---- URL helpers ------------------------------------------------------------------------------

bool MyNetClient_c::isReservedHost(const QString &host)
{
    const QString h = host.endsWith(u'.') ? host.chopped(1) : host;
    return h.compare(u"invalid"_s, Qt::CaseInsensitive) == 0 || h.endsWith(u".invalid"_s, Qt::CaseInsensitive);
}

bool MyNetClient_c::isUnsetAddress(const QUrl &url)
{
    return url.host().isEmpty() || isReservedHost(url.host());
}

std::optional<QString> MyNetClient_c::getUrlHost(const QString &url)
{
    auto isSep = [](QChar c) { return c == u'/' || c == u'\\'; };
    for (qsizetype i = 0; i + 1 < url.size(); ++i) {
        if (isSep(url[i]) && isSep(url[i + 1])) {
            qsizetype end = i + 2;
            while (end < url.size() && !isSep(url[end]))
                ++end;
            // User info ("user:password@") is not part of the host, and must never reach a Host header.
            const QString authority = url.mid(i + 2, end - i - 2);
            return authority.mid(authority.lastIndexOf(u'@') + 1);
        }
    }
    return std::nullopt;
}

std::optional<QString> MyNetClient_c::getUrlOrigin(const QString &url)
{
    const qsizetype at = url.indexOf(u"//"_s);
    if (at < 0)
        return std::nullopt;
    const qsizetype slash = url.indexOf(u'/', at + 2);
    return slash < 0 ? url : url.left(slash);
}

QString MyNetClient_c::urlRtrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u'/')
        --n;
    return s.left(n);
}

QString MyNetClient_c::urlLtrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u'/')
        ++i;
    return s.mid(i);
}

QString MyNetClient_c::urlJoinPath(const QString &a, const QString &b)
{
    return urlRtrim(a) + u'/' + urlLtrim(b);
}

QString MyNetClient_c::listToUrlParams(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << u"lrcid="_s + QString::number(id);
    return parts.join(u'&');
}

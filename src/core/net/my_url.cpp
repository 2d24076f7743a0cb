#include "core/net/my_url.h"

#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

QString MyUrl_e::prefix;
QString MyUrl_e::referer;
QString MyUrl_e::origin;
QString MyUrl_e::host;
QString MyUrl_e::musicSite;
QString MyUrl_e::biliSite;
QString MyUrl_e::biliSpaceSite;

namespace {
const bool g_defaults = [] {
    MyUrl_e::resetDefaults();
    return true;
}();
}

void MyUrl_e::resetDefaults()
{
    // No server until the user sets one: requests to it are not sent.
    prefix.clear();
    musicSite.clear();
    referer.clear();
    origin.clear();
    host.clear();
    biliSite = u"https://www.bilibili.com"_s;
    biliSpaceSite = u"https://space.bilibili.com"_s;
}

const MyUrl_e::StreamClientDefaults &MyUrl_e::streamClientDefaults()
{
    static const StreamClientDefaults d = [] {
        StreamClientDefaults s;
        s.userAgent = MyNetClient_c::plainUserAgent;
        return s;
    }();
    return d;
}

void MyUrl_e::streamClientLog(const QString &message)
{
    Loggerzq::to().severe(LogzqItem(u"CacheStream.log"_s, QStringList{message}));
}

QCoro::Task<void> MyUrl_e::initDo()
{
    (void)streamClientDefaults();
    auto read = settingsRow.read();
    const QString row = co_await std::move(read);
    if (row.isEmpty() || row.trimmed() == u"null"_s)
        co_return; // no row, or a JSON null: the defaults stay, nothing to report
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(row.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isNull())) {
        const QString why = error.error != QJsonParseError::NoError ? error.errorString() : u"not an object"_s;
        MyNetClient_c::mylog().severe(LogzqItem(u"Json解析错误"_s, QStringList{why, row}));
        co_return;
    }
    if (!doc.isObject())
        co_return; // JSON null
    const QJsonObject obj = doc.object();
    auto take = [&](const QString &key, QString &into) {
        const QJsonValue v = obj.value(key);
        if (v.isUndefined() || v.isNull())
            return;
        into = v.isString() ? v.toString() : JsonNode_c::variantText(v.toVariant());
    };
    take(u"prefix"_s, prefix);
    take(u"referer"_s, referer);
    take(u"origin"_s, origin);
    take(u"host"_s, host);
}

bool MyUrl_e::hasServer()
{
    return !MyNetClient_c::isUnsetAddress(QUrl(prefix));
}

QString MyUrl_e::toJsonStr()
{
    return JsonNode_c::object({{u"prefix"_s, prefix}, {u"referer"_s, referer}, {u"origin"_s, origin}, {u"host"_s, host}})
        .toJsonText();
}

QCoro::Task<void> MyUrl_e::save_myServer()
{
    auto save = settingsRow.save(toJsonStr());
    co_await std::move(save);
}

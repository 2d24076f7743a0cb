#include "account/drive_tokens.h"

#include "core/logger.h"

#include <QNetworkCookie>

using namespace Qt::StringLiterals;

namespace {

void logDecodeError(const QString &error)
{
    // Only the error text: the token text itself is a secret.
    Loggerzq::to().severe(LogzqItem(u"json 解析错误"_s, QStringList{error}));
}

// Decodes a JSON object text and hands it to `read`; logs and gives nothing on any failure.
template<typename T, typename F>
std::optional<T> tokenFromText(const QString &text, F read)
{
    QString error;
    const auto node = JsonNode_c::parse(text, &error);
    if (!node) {
        logDecodeError(error);
        return std::nullopt;
    }
    if (!node->isObject()) {
        logDecodeError(u"not a JSON object"_s);
        return std::nullopt;
    }
    try {
        return read(*node);
    } catch (const JsonTypeError_c &e) {
        logDecodeError(e.text());
        return std::nullopt;
    }
}

void requireObject(const JsonNode_c &json)
{
    if (!json.isObject())
        throw JsonTypeError_c(u"token: not a JSON object"_s);
}

} // namespace

// ---- AliDrive

std::optional<AliDriveToken_c> AliDriveToken_c::fromJson(const JsonNode_c &json)
{
    requireObject(json);
    AliDriveToken_c t;
    t.type = json.optString(u"type"_s).value_or(QString());
    t.accessToken = json.optString(u"accessToken"_s).value_or(QString());
    t.reflushToken = json.optString(u"reflushToken"_s).value_or(QString());
    t.expires = json.optInt(u"expires"_s).value_or(0);
    return t;
}

std::optional<AliDriveToken_c> AliDriveToken_c::fromJsonStr(const QString &text)
{
    return tokenFromText<AliDriveToken_c>(text, &AliDriveToken_c::fromJson);
}

JsonNode_c AliDriveToken_c::toJson() const
{
    return JsonNode_c::object({{u"type"_s, type},
                               {u"accessToken"_s, accessToken},
                               {u"reflushToken"_s, reflushToken},
                               {u"expires"_s, expires}});
}

std::optional<QString> AliDriveToken_c::getAuthorization() const
{
    if (type.isEmpty() || accessToken.isEmpty())
        return std::nullopt;
    return type + u' ' + accessToken;
}

// ---- Baidu Netdisk

std::optional<BaiduPanToken_c> BaiduPanToken_c::fromJson(const JsonNode_c &json)
{
    requireObject(json);
    BaiduPanToken_c t;
    t.scope = json.optString(u"scope"_s).value_or(QString());
    t.accessToken = json.optString(u"accessToken"_s).value_or(QString());
    t.reflushToken = json.optString(u"reflushToken"_s).value_or(QString());
    t.expires = json.optInt(u"expires"_s).value_or(0);
    return t;
}

std::optional<BaiduPanToken_c> BaiduPanToken_c::fromJsonStr(const QString &text)
{
    return tokenFromText<BaiduPanToken_c>(text, &BaiduPanToken_c::fromJson);
}

JsonNode_c BaiduPanToken_c::toJson() const
{
    return JsonNode_c::object({{u"scope"_s, scope},
                               {u"accessToken"_s, accessToken},
                               {u"reflushToken"_s, reflushToken},
                               {u"expires"_s, expires}});
}

std::optional<QString> BaiduPanToken_c::getAuthorization() const
{
    if (accessToken.isEmpty())
        return std::nullopt;
    return accessToken;
}

// ---- 115 and the fourth drive

namespace {
template<typename T>
std::optional<T> plainDriveTokenFromJson(const JsonNode_c &json)
{
    requireObject(json);
    T t;
    t.accessToken = json.optString(u"accessToken"_s).value_or(QString());
    t.reflushToken = json.optString(u"reflushToken"_s).value_or(QString());
    t.expires = json.optInt(u"expires"_s).value_or(0);
    return t;
}

JsonNode_c plainDriveTokenJson(const QString &access, const QString &reflush, qint64 expires)
{
    return JsonNode_c::object({{u"accessToken"_s, access}, {u"reflushToken"_s, reflush}, {u"expires"_s, expires}});
}
} // namespace

std::optional<Drive115Token_c> Drive115Token_c::fromJson(const JsonNode_c &json)
{
    return plainDriveTokenFromJson<Drive115Token_c>(json);
}

std::optional<Drive115Token_c> Drive115Token_c::fromJsonStr(const QString &text)
{
    return tokenFromText<Drive115Token_c>(text, &Drive115Token_c::fromJson);
}

JsonNode_c Drive115Token_c::toJson() const { return plainDriveTokenJson(accessToken, reflushToken, expires); }

std::optional<QString> Drive115Token_c::getAuthorization() const
{
    if (accessToken.isEmpty())
        return std::nullopt;
    return u"Bearer "_s + accessToken;
}

std::optional<Drive123Token_c> Drive123Token_c::fromJson(const JsonNode_c &json)
{
    return plainDriveTokenFromJson<Drive123Token_c>(json);
}

std::optional<Drive123Token_c> Drive123Token_c::fromJsonStr(const QString &text)
{
    const auto t = tokenFromText<Drive123Token_c>(text, &Drive123Token_c::fromJson);
    return t ? t : std::optional<Drive123Token_c>(Drive123Token_c());
}

JsonNode_c Drive123Token_c::toJson() const { return plainDriveTokenJson(accessToken, reflushToken, expires); }

// ---- Bilibili

std::optional<BiliToken_c> BiliToken_c::fromJson(const JsonNode_c &json)
{
    requireObject(json);
    BiliToken_c t;
    t.token = json.optString(u"token"_s).value_or(QString());
    const JsonNode_c list = json.value(u"cookies"_s);
    if (!list.isNull() && !list.isArray())
        throw JsonTypeError_c(u"cookies: not a list"_s);
    if (list.isArray()) {
        for (const JsonNode_c &c : list.toArray()) {
            const QString text = c.toString();
            if (!c.isString() || QNetworkCookie::parseCookies(text.toUtf8()).isEmpty()) {
                Loggerzq::to().warning(LogzqItem(u"Cookie.fromSetCookieValue 失败"_s));
                continue;
            }
            t.cookies << text;
        }
    }
    return t;
}

std::optional<BiliToken_c> BiliToken_c::fromJsonStr(const QString &text)
{
    return tokenFromText<BiliToken_c>(text, &BiliToken_c::fromJson);
}

JsonNode_c BiliToken_c::toJson() const
{
    JsonNode_c::Array list;
    for (const QString &c : cookies)
        list << JsonNode_c(c);
    return JsonNode_c::object({{u"token"_s, token}, {u"cookies"_s, JsonNode_c::array(list)}});
}

QList<QPair<QString, QString>> BiliToken_c::cookiePairs() const
{
    QList<QPair<QString, QString>> out;
    for (const QString &c : cookies)
        for (const QNetworkCookie &k : QNetworkCookie::parseCookies(c.toUtf8()))
            out << qMakePair(QString::fromUtf8(k.name()), QString::fromUtf8(k.value()));
    return out;
}

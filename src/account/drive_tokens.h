#pragma once
// The drive and video-site tokens kept in the account record: AliDrive, Baidu Netdisk, 115, a
// fourth drive that no client uses, and the Bilibili login. Each reads its JSON from a decoded
// object (fromJson, strict: a value of the wrong kind is a failed decode) or from a JSON text
// (fromJsonStr: a text that does not decode is logged without its content and gives nothing).
//
//   if (auto t = AliDriveToken_c::fromJsonStr(text)) header = t->getAuthorization();

#include "core/json_node.h"

#include <QString>
#include <QStringList>

#include <optional>

class AliDriveToken_c
{
public:
    QString type;
    QString accessToken;
    QString reflushToken;
    qint64 expires = 0; // seconds since the epoch

    static std::optional<AliDriveToken_c> fromJson(const JsonNode_c &json);
    static std::optional<AliDriveToken_c> fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    // type, a blank and the access token; nothing when either is empty.
    std::optional<QString> getAuthorization() const;
    bool operator==(const AliDriveToken_c &) const = default;
};

class BaiduPanToken_c
{
public:
    QString scope;
    QString accessToken;
    QString reflushToken;
    qint64 expires = 0;

    static std::optional<BaiduPanToken_c> fromJson(const JsonNode_c &json);
    static std::optional<BaiduPanToken_c> fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    // The access token itself (sent as the query value "access_token"); nothing when empty.
    std::optional<QString> getAuthorization() const;
    bool operator==(const BaiduPanToken_c &) const = default;
};

class Drive115Token_c
{
public:
    QString accessToken;
    QString reflushToken;
    qint64 expires = 0;

    static std::optional<Drive115Token_c> fromJson(const JsonNode_c &json);
    static std::optional<Drive115Token_c> fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    // "Bearer " and the access token; nothing when it is empty.
    std::optional<QString> getAuthorization() const;
    bool operator==(const Drive115Token_c &) const = default;
};

class Drive123Token_c
{
public:
    QString accessToken;
    QString reflushToken;
    qint64 expires = 0;

    static std::optional<Drive123Token_c> fromJson(const JsonNode_c &json);
    // A text that does not decode gives the empty record (logged), not nothing.
    static std::optional<Drive123Token_c> fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    bool operator==(const Drive123Token_c &) const = default;
};

// The Bilibili login: a token and the Set-Cookie texts of the login (each kept only when it
// parses as a cookie).
class BiliToken_c
{
public:
    QString token;
    QStringList cookies;

    static std::optional<BiliToken_c> fromJson(const JsonNode_c &json);
    static std::optional<BiliToken_c> fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    // (name, value) of every cookie.
    QList<QPair<QString, QString>> cookiePairs() const;
    bool operator==(const BiliToken_c &) const = default;
};

// Reads a token from a record value: a JSON text or an object gives the token; null, a missing
// value or any other kind gives nothing.
template<typename T>
std::optional<T> snvTokenAutoFromJson(const JsonNode_c *value)
{
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->toString().isEmpty() ? std::nullopt : T::fromJsonStr(value->toString());
    if (value->isObject())
        return T::fromJson(*value);
    return std::nullopt;
}

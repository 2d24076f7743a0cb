#pragma once
// The kinds of a media source and their stored type words.

#include <QString>

#include <optional>

enum class MySrcType_e {
    Bili,
    UrlLink,
    AliDrive,
    BaiduPan,
    Drive115,
    Webdav,
    MyLink,
    MyId,
    MyCos,
    Orvexzq,
    Local,
    LocalCache,
    LocalCacheId,
    LocalContentUrl,
    Asset,
    Disable,
    Undefined,
};

class MySrcTypeStr_e
{
public:
    // The stored type word of a kind ("bili", "link", ..., "assest", "" for Undefined).
    static QString toStr(MySrcType_e type);
    // The kind of a type word: "" gives Undefined, an unknown word (case-sensitive) nothing.
    static std::optional<MySrcType_e> toType(const QString &word);
    static std::optional<MySrcType_e> toType(const std::optional<QString> &word);
};

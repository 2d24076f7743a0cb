#pragma once
// One WebDAV connection of the user.

#include "data/src_infos.h"

#include <QString>

#include <optional>

class WebdavEntity_c
{
public:
    WebdavEntity_c();

    qint64 id = -1;
    qint64 uid = -1;
    qint64 access = -1;
    qint64 state = -1;
    QString name;
    QString depict;
    QString link;
    QString username;
    QString passwd;
    QString selfSignedCertPEM;
    MySrc_c appinfo; // info is WebdavAppInfo_c
    qint64 created_time = 0;
    qint64 lasted_time = 0;

    // Throws JsonTypeError_c on a wrongly typed value.
    static WebdavEntity_c fromJson(const JsonNode_c &obj);
    // Nothing (logged "json 解析错误") when the text does not decode to a record.
    static std::optional<WebdavEntity_c> fromJsonStr(const QString &text);
    JsonNode_c toJson() const;
    QString toString() const { return toJson().toJsonText(); }
    WebdavEntity_c copyWith() const { return *this; }
};

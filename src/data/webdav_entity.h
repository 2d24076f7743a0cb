#pragma once
// One WebDAV connection of the user.

#include "data/src_infos.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SnvWebdavClientView_i;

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

    // A client view of the connection for file requests: its link as the base URL; Basic with
    // its user name and password when it has a user name, else no authentication. Digest needs
    // the challenge of a live client and is never answered here.
    std::shared_ptr<SnvWebdavClientView_i> clientView() const;
    // The client view of the stored connection with that id (credentials from the keyring);
    // null when the database is closed or holds no such connection.
    static QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> storedClientView(qint64 id);
};

#pragma once
// A loopback stand-in for the AliDrive open API and the maker's server's AliDrive QR route:
//   POST /adrive/v1.0/user/getDriveInfo        -> name, avatar, default/resource/backup drive ids
//   POST /v1.0/user/getVipInfo                 -> identity, level, expire, thirdPartyVip
//   GET  /oauth/qrcode/{sid}/status            -> {status, authCode}; an expired code: HTTP 400 {"status": "QRCodeExpired"}
//   POST /adrive/v1.0/openFile/list            drive_id, parent_file_id, limit, marker, category -> items, next_marker
//   POST /adrive/v1.0/openFile/get | get_by_path | getDownloadUrl | search | delete | update | create | complete
//   PUT  /upload/<file id>                     the one part of an upload
//   GET  /download/<file id>                   the file's bytes (ranges)
//   GET  /qr/<sid>.png                         the QR picture
// Names with "/" or "\\", empty, "." and ".." are refused (400 InvalidParameter.Name); create must
// carry check_name_mode "refuse" and answers an existing name with that entry and exist true;
// a rename to a sibling's name gets 409 AlreadyExist.File.
// Every API request must carry "Authorization: Bearer <token>" with a token the validator accepts
// (any "Bearer " token by default; a revoked one gets 401). Handlers run on the server's thread.
//
//   AliDriveStub ali;
//   ali.addFile("backup-1", "root", {.name = "a.mp3", .bytes = mp3});
//   installAliDriveMakerRoutes(maker.http(), ali);

#include "support/stub_http_server.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <functional>

namespace sonvia::test {

struct AliStubFile
{
    QString name;
    bool folder = false;
    QByteArray bytes;
    QString category;                 // "" : from the name ("audio" for .mp3/.flac/.m4a)
    QJsonObject extra;                // further keys of the item (video_preview_metadata, thumbnail...)
    QString id;                       // given when empty
    QString parent = QStringLiteral("root");
};

class AliDriveStub
{
public:
    AliDriveStub();
    ~AliDriveStub();
    AliDriveStub(const AliDriveStub &) = delete;
    AliDriveStub &operator=(const AliDriveStub &) = delete;

    StubHttpServer &http() { return m_http; }
    QString origin() const; // "http://127.0.0.1:<port>"

    // The account: drive ids (an empty one is left out of the answer).
    QString userName = QStringLiteral("阿里用户");
    QString defaultDrive = QStringLiteral("backup-1");
    QString backupDrive = QStringLiteral("backup-1");
    QString resourceDrive = QStringLiteral("resource-1");
    QJsonObject vip{{QStringLiteral("identity"), QStringLiteral("svip")}, {QStringLiteral("level"), QStringLiteral("8t")},
                    {QStringLiteral("expire"), 1893456000}, {QStringLiteral("thirdPartyVip"), true}};

    // Files (answers the file id).
    QString addFile(const QString &driveId, AliStubFile file);
    QStringList names(const QString &driveId, const QString &parent) const;
    bool hasFile(const QString &driveId, const QString &fileId) const;
    QJsonObject lastBody(const QString &path) const;
    QList<QJsonObject> bodies(const QString &path) const;

    // Tokens: a revoked token gets 401.
    void revoke(const QString &accessToken);
    QStringList authorizations() const; // every Authorization header seen on API paths

    // QR logins: each sid answers its statuses in turn, the last one again and again.
    void scriptQr(const QString &sid, QStringList statuses, const QString &authCode = QStringLiteral("code-1"));
    QString nextSid();

    // The next answer of `path` (once): this status and body.
    void failNext(const QString &path, int status, const QByteArray &body = "{}");
    int count(const QString &path) const { return m_http.requestCount(path); }

    // Refuses the create's single part list with two parts (upload faults).
    bool twoParts = false;
    bool rapidUpload = false;

private:
    struct Stored
    {
        QString driveId;
        AliStubFile file;
        QString created = QStringLiteral("2024-03-01T08:00:00.000Z");
        QString uploadId;
        bool complete = true;
    };
    StubResponse api(const StubRequest &r);
    QJsonObject itemOf(const Stored &s) const;
    QString namePath(const Stored &s) const;
    // The id of the entry named `name` in `parent`, empty when none (under m_mutex).
    QString sibling(const QString &driveId, const QString &parent, const QString &name) const;

    mutable QMutex m_mutex;
    QMap<QString, Stored> m_files; // file id -> file
    QStringList m_order;           // file ids in insertion order
    int m_serial = 0;
    QSet<QString> m_revoked;
    QStringList m_auth;
    QMap<QString, QStringList> m_qr;
    QMap<QString, QString> m_qrCodes;
    int m_sids = 0;
    QMap<QString, QList<StubResponse>> m_fail;
    QMap<QString, QList<QJsonObject>> m_bodies;
    StubHttpServer m_http; // last: its thread reads the members above
};

// "/api/user/aliDrive/get/qrcode" on the maker's server: {qrCodeUrl: the stub's picture, sid}.
void installAliDriveMakerRoutes(StubHttpServer &maker, AliDriveStub &ali);

} // namespace sonvia::test

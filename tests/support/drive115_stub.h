#pragma once
// A loopback stand-in for the 115 open platform, serving its three hosts on one origin:
//   open API (every request needs "Authorization: Bearer <token>"; a revoked token gets 401)
//     GET  /open/user/info                     -> {state, data: user_name, user_face_m, rt_space_info, vip_info}
//     GET  /open/ufile/files   cid, limit, offset, type (3: audio and video files), asc, o
//                                              -> {state, data: [items], count, offset}
//     GET  /open/ufile/search  search_value, offset, limit, type, suffix -> as the listing
//     POST /open/ufile/downurl pick_code       -> {state, data: {<fid>: {pick_code, url: {url}}}}
//     POST /open/ufile/delete  file_ids, parent_id | /open/ufile/update file_id, file_name
//     POST /open/folder/add    pid, file_name
//   passport
//     POST /open/authDeviceCode   client_id, code_challenge, code_challenge_method -> {data: uid, time, qrcode, sign}
//     POST /open/deviceCodeToToken uid, code_verifier (must match the challenge) -> {data: access_token, refresh_token, expires_in}
//     POST /open/refreshToken     refresh_token -> as above
//   QR status
//     GET  /get/status/  uid, time, sign       -> {state, data: {status}} as scripted
//   GET /download/<fid>                        the file's bytes (ranges, no authorization)
// Items use the service's short keys (fid, aid, pid, fn, fc, fs, upt, uppt, sha1, pc, play_long).
// Handlers run on the server's thread.
//
//   Drive115Stub d;
//   const QString music = d.addFile({.name = "music", .folder = true});
//   d.addFile({.name = "a.mp3", .bytes = mp3, .parent = music});

#include "support/stub_http_server.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

namespace sonvia::test {

struct Drive115StubFile
{
    QString name;
    bool folder = false;
    QByteArray bytes;
    QString parent = QStringLiteral("0");
    QJsonObject extra; // further keys of the item
    QString id;        // given when empty
};

// One answer of the QR status poll: {"state": state, "data": {"status": status}} (no status: -1).
struct Drive115StubQrStep
{
    int state = 1;
    int status = -1;
};

class Drive115Stub
{
public:
    Drive115Stub();
    ~Drive115Stub();
    Drive115Stub(const Drive115Stub &) = delete;
    Drive115Stub &operator=(const Drive115Stub &) = delete;

    StubHttpServer &http() { return m_http; }
    QString origin() const; // "http://127.0.0.1:<port>"

    QString userName = QStringLiteral("115用户");
    QString levelName = QStringLiteral("年费VIP");
    QString used = QStringLiteral("1.2GB");
    QString total = QStringLiteral("2TB");
    QString clientId = QStringLiteral("test-client");
    int expiresIn = 7200;

    QString addFile(Drive115StubFile file);
    QStringList names(const QString &parent) const;
    bool hasFile(const QString &id) const;
    QString pickCodeOf(const QString &id) const { return QStringLiteral("pc-") + id; }

    // QR logins: every code's status answers these in turn, the last one again and again.
    void scriptQr(QList<Drive115StubQrStep> steps);
    // The challenge the last code was asked with.
    QString lastChallenge() const;

    void revoke(const QString &accessToken);
    // Authorization headers seen, per path.
    QMap<QString, QStringList> authorizations() const;
    // Every access and refresh token the stub handed out.
    QStringList issuedTokens() const;
    // The form or query of the last request of a path.
    QMap<QString, QString> lastParams(const QString &path) const;
    QList<QMap<QString, QString>> params(const QString &path) const;

    // The next answer of `path` (once).
    void failNext(const QString &path, int status, const QByteArray &body = "{}");
    int count(const QString &path) const { return m_http.requestCount(path); }

private:
    struct Stored
    {
        Drive115StubFile file;
        qint64 time = 1709280000;
    };
    StubResponse answer(const StubRequest &r);
    QJsonObject itemOf(const Stored &s) const;
    bool isMedia(const Stored &s) const;
    StubResponse page(const QList<QJsonObject> &all, const QMap<QString, QString> &q) const;
    QJsonObject tokens();

    mutable QMutex m_mutex;
    QMap<QString, Stored> m_files;
    QStringList m_order;
    int m_serial = 0;
    QSet<QString> m_revoked;
    QMap<QString, QStringList> m_auth;
    QStringList m_issued;
    QList<Drive115StubQrStep> m_qrSteps;
    QMap<QString, int> m_qrAt;          // uid -> next step
    QMap<QString, QString> m_challenges; // uid -> challenge
    QString m_lastChallenge;
    int m_uids = 0;
    QMap<QString, QList<StubResponse>> m_fail;
    QMap<QString, QList<QMap<QString, QString>>> m_params;
    StubHttpServer m_http; // last: its thread reads the members above
};

} // namespace sonvia::test

#pragma once
// A loopback stand-in for the Baidu Netdisk REST service and the maker's server's Baidu binding:
//   GET  /rest/2.0/xpan/file?method=list        dir, start, limit, order (name|time|size), desc, web
//                                               -> {errno, list: [{fs_id, path, server_filename,
//                                                  isdir, category, size, server_ctime, server_mtime}]}
//   GET  /rest/2.0/xpan/file?method=search      key, dir, recursion -> {errno, list}
//   GET  /rest/2.0/xpan/multimedia?method=filemetas  fsids [id], dlink 1 -> {errno, errmsg, list: [{fs_id, dlink}]}
//   GET  /rest/2.0/xpan/nas?method=uinfo        -> {errno, baidu_name, netdisk_name, avatar_url, vip_type, uk}
//   POST /rest/2.0/xpan/file?method=filemanager&opera=delete   form async=0, filelist [paths] -> {errno, info}
//   GET  /file/<fs_id>?...&access_token=<t>     the file's bytes (ranges); needs "User-Agent: pan.baidu.com"
//   GET  /oauth/login?uid=<uid>                 the browser sign-in: stores a new Baidu token in that
//                                               account's record on the maker's server stub
// Every REST call must carry "access_token"; a revoked or missing one answers errno -6.
// Handlers run on the server's thread.
//
//   BaiduPanStub baidu;
//   baidu.addFile(u"/music/a.mp3"_s, mp3Bytes);
//   installBaiduPanMakerRoutes(maker, baidu);

#include "support/stub_http_server.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <functional>

namespace sonvia::test {

class MakerServerStub;

struct BaiduStubFile
{
    QString path;          // "/music/a.mp3"
    bool folder = false;
    QByteArray bytes;
    int category = 0;      // 0: from the name (2 audio, 1 video, 3 image, else 6)
    qint64 fsId = 0;       // given when 0
    qint64 ctime = 1700000000;
    qint64 mtime = 1700000500;
};

class BaiduPanStub
{
public:
    BaiduPanStub();
    ~BaiduPanStub();
    BaiduPanStub(const BaiduPanStub &) = delete;
    BaiduPanStub &operator=(const BaiduPanStub &) = delete;

    StubHttpServer &http() { return m_http; }
    QString origin() const; // "http://127.0.0.1:<port>"

    // The account "uinfo" answers.
    QString baiduName = QStringLiteral("百度用户");
    qint64 vipType = 2;

    // Files and folders; parent folders are made as needed. Answers the fs_id.
    qint64 addFile(BaiduStubFile file);
    qint64 addFile(const QString &path, const QByteArray &bytes = "x", int category = 0);
    void addFolder(const QString &path);
    bool has(const QString &path) const;

    // Tokens: a revoked access token answers errno -6.
    void revoke(const QString &accessToken);
    // The next answer of a method ("list", "search", "filemetas", "uinfo", "filemanager"): this
    // errno (once); an HTTP status instead when `status` is not 200.
    void failNext(const QString &method, qint64 errnoValue, int status = 200);
    // The query of every call of a method, in order (the filemanager's with its form fields).
    QList<QMap<QString, QString>> calls(const QString &method) const;
    QStringList accessTokens() const; // every access_token seen on REST calls
    int fileReads(qint64 fsId) const;
    QString lastUserAgent() const;

    // The browser sign-in: the token stored for an account (set by installBaiduPanMakerRoutes).
    std::function<void(qint64 uid)> onSignIn;
    int signIns() const;

private:
    StubResponse answer(const StubRequest &r);
    StubResponse rest(const StubRequest &r, const QString &method, const QMap<QString, QString> &query);
    QJsonObject itemOf(const BaiduStubFile &f) const;
    QList<BaiduStubFile> childrenOf(const QString &dir, bool recursive) const;
    void ensureParents(const QString &path);

    mutable QMutex m_mutex;
    QMap<QString, BaiduStubFile> m_files; // path -> file
    qint64 m_nextId = 800000000000001;
    QSet<QString> m_revoked;
    QStringList m_tokens;
    QMap<QString, QList<QPair<qint64, int>>> m_fail;
    QMap<QString, QList<QMap<QString, QString>>> m_calls;
    QMap<qint64, int> m_reads;
    QString m_userAgent;
    int m_signIns = 0;
    StubHttpServer m_http; // last: its thread reads the members above
};

// "/api/user/baiduPan/login" on the maker's server: {data: the stub's sign-in address for the
// signed-in account}; the form it got is kept by the route (viewHeight, viewWidth, platform).
// The sign-in stores {"scope", "accessToken" "baidu-at-login-<n>", "reflushToken", "expires"} in
// that account's record.
void installBaiduPanMakerRoutes(MakerServerStub &maker, BaiduPanStub &baidu);

} // namespace sonvia::test

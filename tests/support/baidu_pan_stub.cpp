/*
 * Answers HTTP requests on loopback from an in-memory map of paths to files, so that client code
 * can list, search, read and delete without a real account. Requests enter answer(), which serves
 * the sign-in page and the file bytes itself and hands the REST methods on to rest() after logging
 * them. Tests set up and inspect the stub while handlers run on the server's thread, so both sides
 * lock m_mutex; ensureParents(), childrenOf() and rest() expect it to be held already.
 * installBaiduPanMakerRoutes() ties the stub to the maker's server stub: a route there gives out
 * the sign-in address, and opening it writes a token into the account's record.
 */
#include "support/baidu_pan_stub.h"

#include "support/maker_server_stub.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

StubResponse baiduStubJson(const QJsonObject &o, int status = 200)
{
    return StubResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
}

// A slash at index 0, or none at all, gives the root: "/music/a.mp3" has the parent "/music", and
// "/music" has "/". Repeated calls therefore reach "/", which ends the walk in ensureParents().
QString baiduStubParent(const QString &path)
{
    const int slash = path.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : path.left(slash);
}

QString baiduStubName(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

int baiduStubCategory(const BaiduStubFile &f)
{
    if (f.category != 0)
        return f.category;
    // Lowercasing first lets "/A.FLAC" match ".flac" and give 2.
    const QString lower = f.path.toLower();
    for (const char *ext : {".mp3", ".flac", ".m4a", ".wav", ".ogg"})
        if (lower.endsWith(QLatin1String(ext)))
            return 2;
    for (const char *ext : {".mp4", ".mkv"})
        if (lower.endsWith(QLatin1String(ext)))
            return 1;
    for (const char *ext : {".jpg", ".png"})
        if (lower.endsWith(QLatin1String(ext)))
            return 3;
    return 6;
}

// Used for query strings and form bodies alike. A key given twice keeps its last value, and a '+'
// stays a plus, since QUrlQuery does not read it as a space.
QMap<QString, QString> baiduStubQuery(const QByteArray &text)
{
    QMap<QString, QString> out;
    const QUrlQuery q(QString::fromUtf8(text));
    for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

} // namespace

BaiduPanStub::BaiduPanStub()
{
    m_http.otherwise([this](const StubRequest &r) { return answer(r); });
}

BaiduPanStub::~BaiduPanStub() = default;

QString BaiduPanStub::origin() const { return u"http://127.0.0.1:%1"_s.arg(m_http.port()); }

void BaiduPanStub::ensureParents(const QString &path)
{
    QString parent = baiduStubParent(path);
    // Stops at the first folder already present, because adding that one made its own ancestors.
    // For "/a/b/c.mp3" in an empty map this adds "/a/b", then "/a".
    while (parent != u"/"_s && !m_files.contains(parent)) {
        BaiduStubFile f;
        f.path = parent;
        f.folder = true;
        f.fsId = m_nextId++;
        m_files.insert(parent, f);
        parent = baiduStubParent(parent);
    }
}

qint64 BaiduPanStub::addFile(BaiduStubFile file)
{
    QMutexLocker l(&m_mutex);
    // The file takes its id before its parents do: in a new stub "/music/a.mp3" gets
    // 800000000000001 and "/music" gets 800000000000002.
    if (file.fsId == 0)
        file.fsId = m_nextId++;
    ensureParents(file.path);
    // Adding a path again replaces its entry, under a new id unless the caller gave one.
    m_files.insert(file.path, file);
    return file.fsId;
}

qint64 BaiduPanStub::addFile(const QString &path, const QByteArray &bytes, int category)
{
    BaiduStubFile f;
    f.path = path;
    f.bytes = bytes;
    f.category = category;
    // No lock here: the overload takes m_mutex, which is not recursive.
    return addFile(f);
}

void BaiduPanStub::addFolder(const QString &path)
{
    BaiduStubFile f;
    f.path = path;
    f.folder = true;
    addFile(f);
}

bool BaiduPanStub::has(const QString &path) const
{
    QMutexLocker l(&m_mutex);
    return m_files.contains(path);
}

// Both the REST methods and the file bytes check this set, so the token fails from the next
// request on. Nothing takes a token out again.
void BaiduPanStub::revoke(const QString &accessToken)
{
    QMutexLocker l(&m_mutex);
    m_revoked.insert(accessToken);
}

void BaiduPanStub::failNext(const QString &method, qint64 errnoValue, int status)
{
    QMutexLocker l(&m_mutex);
    m_fail[method] << QPair<qint64, int>(errnoValue, status);
}

// Returns a copy, which the server's thread cannot change under the caller. Calls that were
// answered with an error are in it too, as answer() logs them before rest() decides.
QList<QMap<QString, QString>> BaiduPanStub::calls(const QString &method) const
{
    QMutexLocker l(&m_mutex);
    return m_calls.value(method);
}

QStringList BaiduPanStub::accessTokens() const
{
    QMutexLocker l(&m_mutex);
    return m_tokens;
}

// Counts requests that were served, so a client reading one file in three ranges raises it by
// three. Refused reads do not count.
int BaiduPanStub::fileReads(qint64 fsId) const
{
    QMutexLocker l(&m_mutex);
    return m_reads.value(fsId);
}

QString BaiduPanStub::lastUserAgent() const
{
    QMutexLocker l(&m_mutex);
    return m_userAgent;
}

int BaiduPanStub::signIns() const
{
    QMutexLocker l(&m_mutex);
    return m_signIns;
}

// A folder answers category 6 and size 0 whatever its entry holds. A file's size is taken from its
// bytes, so it agrees with what "/file/" serves.
QJsonObject BaiduPanStub::itemOf(const BaiduStubFile &f) const
{
    return QJsonObject{{u"fs_id"_s, f.fsId},
                       {u"path"_s, f.path},
                       {u"server_filename"_s, baiduStubName(f.path)},
                       {u"isdir"_s, f.folder ? 1 : 0},
                       {u"category"_s, f.folder ? 6 : baiduStubCategory(f)},
                       {u"size"_s, f.folder ? 0 : qint64(f.bytes.size())},
                       {u"server_ctime"_s, f.ctime},
                       {u"server_mtime"_s, f.mtime}};
}

QList<BaiduStubFile> BaiduPanStub::childrenOf(const QString &dir, bool recursive) const
{
    QList<BaiduStubFile> out;
    // The closing slash keeps similar names apart: "/music" becomes "/music/", which
    // "/music2/a.mp3" does not start with. An empty dir also gives "/" and so means the root.
    const QString prefix = dir == u"/"_s ? u"/"_s : dir + u'/';
    for (const BaiduStubFile &f : m_files) {
        if (!f.path.startsWith(prefix))
            continue;
        if (recursive || baiduStubParent(f.path) == (dir.isEmpty() ? u"/"_s : dir))
            out << f;
    }
    return out;
}

StubResponse BaiduPanStub::answer(const StubRequest &r)
{
    if (r.path == u"/oauth/login"_s) {
        const qint64 uid = r.query(u"uid"_s).toLongLong();
        // The callback is copied under the lock and called after its release, because it runs code
        // of another object, which could otherwise block on m_mutex by calling back into this
        // stub.
        std::function<void(qint64)> signIn;
        {
            QMutexLocker l(&m_mutex);
            ++m_signIns;
            signIn = onSignIn;
        }
        if (signIn)
            signIn(uid);
        return StubResponse::text("<html><body>signed in</body></html>");
    }
    if (r.path.startsWith(u"/file/"_s)) {
        // mid(6) cuts off "/file/". Text that is not a number gives 0, an id that addFile() never
        // stores, so it ends in the 404.
        const qint64 id = r.path.mid(6).toLongLong();
        QMutexLocker l(&m_mutex);
        // Stored before the checks, so lastUserAgent() also shows the agent of a refused read.
        m_userAgent = QString::fromUtf8(r.headers.value("user-agent"));
        const QString token = r.query(u"access_token"_s);
        if (token.isEmpty() || m_revoked.contains(token) || m_userAgent != u"pan.baidu.com"_s)
            return StubResponse::text("forbidden", 403);
        for (const BaiduStubFile &f : m_files)
            if (f.fsId == id && !f.folder) {
                ++m_reads[id];
                return serveBytes(r, f.bytes, "audio/mpeg");
            }
        return StubResponse::text("not found", 404);
    }
    // Without a '?', indexOf() gives -1 and the whole target is parsed; a bare path becomes a key
    // with no value, so no method is found and the answer is 404.
    QMap<QString, QString> query = baiduStubQuery(r.target.mid(r.target.indexOf('?') + 1));
    const QString method = query.value(u"method"_s);
    if (!r.path.startsWith(u"/rest/2.0/xpan/"_s) || method.isEmpty())
        return StubResponse::text("not found", 404);
    if (r.method == "POST") {
        const QMap<QString, QString> form = baiduStubQuery(r.body);
        // Form fields replace query values of the same name. The method was read before this, so a
        // form cannot change which one runs.
        for (auto it = form.cbegin(); it != form.cend(); ++it)
            query.insert(it.key(), it.value());
    }
    // Held until rest() has built its answer, so a test cannot change the files halfway through a
    // call.
    QMutexLocker l(&m_mutex);
    m_calls[method] << query;
    m_tokens << query.value(u"access_token"_s);
    return rest(r, method, query);
}

StubResponse BaiduPanStub::rest(const StubRequest &r, const QString &method, const QMap<QString, QString> &query)
{
    // Scripted failures come before the token check, so even a call with a revoked token uses one
    // up. Reading through value() adds no empty entry for methods without a script.
    if (!m_fail.value(method).isEmpty()) {
        const QPair<qint64, int> f = m_fail[method].takeFirst();
        if (f.second != 200)
            return StubResponse::text("failure", f.second);
        return baiduStubJson(QJsonObject{{u"errno"_s, f.first}, {u"errmsg"_s, u"scripted"_s}, {u"request_id"_s, 1}});
    }
    const QString token = query.value(u"access_token"_s);
    if (token.isEmpty() || m_revoked.contains(token))
        return baiduStubJson(QJsonObject{{u"errno"_s, -6}, {u"errmsg"_s, u"auth failed"_s}});
    if (method == u"list"_s) {
        const QString dir = query.value(u"dir"_s, u"/"_s);
        QList<BaiduStubFile> items = childrenOf(dir, false);
        const QString order = query.value(u"order"_s, u"name"_s);
        const bool desc = query.value(u"desc"_s) == u"1"_s;
        // Folders come before files, and an unknown order sorts by name. Equal items, such as two
        // files of one size, keep the path order of m_files because the sort is stable.
        std::stable_sort(items.begin(), items.end(), [&order](const BaiduStubFile &a, const BaiduStubFile &b) {
            if (a.folder != b.folder)
                return a.folder;
            if (order == u"size"_s)
                return a.bytes.size() < b.bytes.size();
            if (order == u"time"_s)
                return a.mtime < b.mtime;
            return baiduStubName(a.path) < baiduStubName(b.path);
        });
        // Turns the whole order round, folders included: folders A and B with file c become c, B,
        // A.
        if (desc)
            std::reverse(items.begin(), items.end());
        const qint64 start = query.value(u"start"_s).toLongLong();
        const qint64 limit = query.value(u"limit"_s, u"1000"_s).toLongLong();
        QJsonArray list;
        // With 5 items, start 2 and limit 2, indexes 2 and 3 are sent. A start past the end gives
        // an empty list, still with errno 0.
        for (qint64 i = start; i < items.size() && i < start + limit; ++i)
            list.append(itemOf(items[int(i)]));
        return baiduStubJson(QJsonObject{{u"errno"_s, 0}, {u"list"_s, list}, {u"request_id"_s, 1}});
    }
    if (method == u"search"_s) {
        const QString key = query.value(u"key"_s);
        const QList<BaiduStubFile> items = childrenOf(query.value(u"dir"_s, u"/"_s), query.value(u"recursion"_s) == u"1"_s);
        QJsonArray list;
        // An empty key matches every name. The matches go out in one answer without paging, hence
        // the fixed has_more 0.
        for (const BaiduStubFile &f : items)
            if (baiduStubName(f.path).contains(key, Qt::CaseInsensitive))
                list.append(itemOf(f));
        return baiduStubJson(QJsonObject{{u"errno"_s, 0}, {u"list"_s, list}, {u"has_more"_s, 0}});
    }
    if (method == u"filemetas"_s) {
        const QJsonArray ids = QJsonDocument::fromJson(query.value(u"fsids"_s).toUtf8()).array();
        QJsonArray list;
        // Ids that match nothing are left out rather than reported, and malformed fsids text
        // parses to an empty array, so both still answer errno 0. toInteger() keeps ids beyond 32
        // bits whole.
        for (const QJsonValue &id : ids)
            for (const BaiduStubFile &f : m_files)
                if (f.fsId == id.toInteger()) {
                    QJsonObject o = itemOf(f);
                    // The link carries no access_token; the client has to append one, or "/file/"
                    // answers 403.
                    if (query.value(u"dlink"_s) == u"1"_s)
                        o.insert(u"dlink"_s, u"%1/file/%2?fid=%2&dstime=1"_s.arg(origin()).arg(f.fsId));
                    list.append(o);
                }
        return baiduStubJson(QJsonObject{{u"errno"_s, 0}, {u"errmsg"_s, u"succ"_s}, {u"list"_s, list}});
    }
    if (method == u"uinfo"_s)
        return baiduStubJson(QJsonObject{{u"errno"_s, 0},
                                         {u"baidu_name"_s, baiduName},
                                         {u"netdisk_name"_s, QString(u"netdisk-"_s + baiduName)},
                                         {u"avatar_url"_s, QString(origin() + u"/avatar.png"_s)},
                                         {u"vip_type"_s, vipType},
                                         {u"uk"_s, 12345}});
    if (method == u"filemanager"_s && r.method == "POST" && query.value(u"opera"_s) == u"delete"_s) {
        const QJsonArray paths = QJsonDocument::fromJson(query.value(u"filelist"_s).toUtf8()).array();
        QJsonArray info;
        for (const QJsonValue &p : paths) {
            const QString path = p.toString();
            // Deleting "/music" also removes "/music/a.mp3" but leaves "/music2" alone. A path
            // that is not there answers errno 0 as well.
            const QString prefix = path + u'/';
            for (auto it = m_files.begin(); it != m_files.end();) {
                if (it.key() == path || it.key().startsWith(prefix))
                    it = m_files.erase(it);
                else
                    ++it;
            }
            info.append(QJsonObject{{u"errno"_s, 0}, {u"path"_s, path}});
        }
        return baiduStubJson(QJsonObject{{u"errno"_s, 0}, {u"info"_s, info}, {u"request_id"_s, 1}});
    }
    return baiduStubJson(QJsonObject{{u"errno"_s, 2}, {u"errmsg"_s, u"bad method"_s}});
}

void installBaiduPanMakerRoutes(MakerServerStub &maker, BaiduPanStub &baidu)
{
    // The handlers keep plain pointers, so both stubs must outlive the requests that reach them.
    MakerServerStub *m = &maker;
    BaiduPanStub *b = &baidu;
    maker.http().on(u"/api/user/baiduPan/login"_s, [m, b](const StubRequest &r) {
        const std::optional<qint64> uid = m->signedInUid(r);
        if (!uid)
            return StubResponse::json(R"({"code":4000,"data":"","tip":"请重新登录"})");
        const QJsonObject o{{u"code"_s, 2000},
                            {u"data"_s, QString(b->origin() + u"/oauth/login?uid="_s + QString::number(*uid))},
                            {u"tip"_s, QString()}};
        return StubResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
    });
    // answer() copies the callback at each sign-in, so the counter is shared by pointer; the
    // copies then count on together instead of each starting at 0.
    auto serial = std::make_shared<std::atomic<int>>(0);
    baidu.onSignIn = [m, serial](qint64 uid) {
        const int n = ++*serial;
        // "expires" is a point in time in seconds, two hours ahead, not a duration. The number n
        // runs across accounts, so no two sign-ins store the same token.
        const QJsonObject token{{u"scope"_s, u"basic,netdisk"_s},
                                {u"accessToken"_s, u"baidu-at-login-%1"_s.arg(n)},
                                {u"reflushToken"_s, u"baidu-rt-login-%1"_s.arg(n)},
                                {u"expires"_s, QDateTime::currentSecsSinceEpoch() + 7200}};
        m->setRecordKey(uid, u"token_baidupan"_s, QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
    };
}

} // namespace sonvia::test

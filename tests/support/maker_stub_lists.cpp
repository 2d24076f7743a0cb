/*
 * Answers a client's playlist, song information, search and picture storage requests from one
 * MakerListsState. stubListsRoute wraps a handler in the shared checks and holds state.mutex while
 * it runs; "/cos/put" and "/cos/get" sit on the server directly and lock for themselves. A list is
 * kept under its pid with its songs and its record as ready JSON bytes, while s.created holds the
 * order of the account's own lists. Writing songs stamps changedSec, and creating, removing or
 * reordering lists stamps createdChangedSec; reads with a cache_time are judged by these. The
 * state and the server must outlive the handlers.
 */
#include "support/maker_stub_lists.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

// The data must already be JSON text: a number or an array goes in as its bytes, while a plain
// string has to pass through stubListsText first to get its quotes and escapes.
StubResponse stubListsAnswer(int code, const QByteArray &data = "null")
{
    return StubResponse::json(makerEnvelope({code, data}));
}

QByteArray stubListsText(const QByteArray &text)
{
    // QJsonDocument holds only an array or an object at the top, so the text is written as a
    // one-element array and the brackets are cut off: [] becomes ["[]"] and then "[]" with its
    // quotes.
    return QJsonDocument(QJsonArray{QString::fromUtf8(text)}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// A plus sign in the body stays a plus, since QUrlQuery does not read it as a space.
QMap<QString, QString> stubListsForm(const QByteArray &body)
{
    QMap<QString, QString> out;
    const QUrlQuery q(QString::fromUtf8(body));
    for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

// Gives the values of a repeated key in request order: "pid=5&pid=9" gives 5 and 9.
QList<QString> stubListsAll(const StubRequest &r, const QString &key)
{
    const QUrlQuery q(QUrl(QString::fromLatin1(r.target), QUrl::TolerantMode));
    return q.allQueryItemValues(key, QUrl::FullyDecoded);
}

// Tells a key sent with an empty value from one that was not sent, which the edit of a list relies
// on.
bool stubListsHas(const StubRequest &r, const QString &key)
{
    return QUrlQuery(QUrl(QString::fromLatin1(r.target), QUrl::TolerantMode)).hasQueryItem(key);
}

QByteArray stubListsPids(const QList<qint64> &pids)
{
    QJsonArray a;
    for (qint64 p : pids)
        a.append(p);
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

qint64 stubListsNow() { return QDateTime::currentSecsSinceEpoch(); }

// A cached read is current when its cache_time is not older than the server's change.
bool stubListsCurrent(const StubRequest &r, qint64 changedSec)
{
    // Without a cache_time, or with one that is not a number, the caller has no usable copy and
    // gets the full answer. With changedSec 100, cache_time 100 is current and 99 is not.
    if (!stubListsHas(r, u"cache_time"_s))
        return false;
    bool ok = false;
    const qint64 t = r.query(u"cache_time"_s).toLongLong(&ok);
    return ok && t >= changedSec;
}

using StubListsFn = std::function<StubResponse(const StubRequest &, MakerListsState &)>;

// Every route: the forced code, then the caller's token, then the route itself (under the lock).
StubHttpServer::Handler stubListsRoute(MakerListsState &state, const QByteArray &method, const QString &path,
                                       StubListsFn fn, bool needsUser = true)
{
    // The method is checked before the rest, so a wrong one gets 405 even where a code is forced.
    // The lock is held to the end: neither fn nor tokenValid may take state.mutex again, or the
    // request would hang.
    return [&state, method, path, fn, needsUser](const StubRequest &r) {
        QMutexLocker lock(&state.mutex);
        if (r.method != method)
            return StubResponse::text("method not allowed", 405);
        // A forced code applies to each request until the test removes it, and comes before the
        // token check, so it shows even to a caller who is not signed in.
        if (const auto it = state.forceCode.constFind(path); it != state.forceCode.cend()) {
            // Here -1 gives a response with dropAfter 0 and no envelope, unlike the cloud routes,
            // where it gives HTTP 500.
            if (*it == -1) {
                StubResponse drop;
                drop.body = "x";
                drop.dropAfter = 0;
                return drop;
            }
            return stubListsAnswer(*it);
        }
        const QByteArray token = r.headers.value("accesstoken");
        // When tokenValid is set it alone decides, and the fixed state.token is not looked at.
        const bool valid = state.tokenValid ? state.tokenValid(token) : token == state.token.toUtf8();
        if (needsUser && !valid)
            return stubListsAnswer(4000);
        return fn(r, state);
    };
}

// The request is checked first, so a malformed one gets 4010 even when songInfoCode is set. The
// answer does not depend on the hashes asked for: it is the whole of songInfos, in the order the
// test gave.
StubResponse stubListsSongInfo(const StubRequest &r, MakerListsState &s)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        return stubListsAnswer(4010);
    for (const QJsonValue &v : doc.array())
        if (!v.isObject() || !v.toObject().contains(u"src_hash"_s))
            return stubListsAnswer(4010);
    if (s.songInfoCode)
        return stubListsAnswer(*s.songInfoCode);
    return stubListsAnswer(2000, "[" + s.songInfos.join(',') + "]");
}

StubResponse stubListsSongs(const StubRequest &r, MakerListsState &s)
{
    bool ok = false;
    const qint64 pid = r.query(u"pid"_s).toLongLong(&ok);
    if (!ok)
        return stubListsAnswer(4010);
    const auto it = s.lists.constFind(pid);
    if (it == s.lists.cend())
        return stubListsAnswer(4012);
    // The password comes before the cache check, so a caller without it does not even learn that a
    // copy is current. This route asks for no token, so the owner is told by s.uid, the state's
    // own account.
    if (it->access == 100 && it->uid != s.uid && r.query(u"passwd"_s) != it->passwd)
        return stubListsAnswer(4014);
    if (stubListsCurrent(r, it->changedSec))
        return stubListsAnswer(2304);
    // The songs travel as a string that holds JSON, not as a nested array, so the client has to
    // parse twice.
    return stubListsAnswer(2000, stubListsText(it->songs));
}

StubResponse stubListsSetSongs(const StubRequest &r, MakerListsState &s)
{
    const qint64 pid = r.query(u"pid"_s).toLongLong();
    auto it = s.lists.find(pid);
    // An empty body is refused, but "[]" is accepted and empties the list. A pid that is not a
    // number reads as 0.
    if (it == s.lists.end() || r.body.isEmpty())
        return stubListsAnswer(4010);
    if (it->uid != s.uid)
        return stubListsAnswer(4011);
    if (!QJsonDocument::fromJson(r.body).isArray())
        return stubListsAnswer(4011);
    it->songs = r.body;
    it->changedSec = stubListsNow();
    return stubListsAnswer(2000);
}

// Takes the pid from a running counter: with nextPid 7 the list is stored under 7, the answer is 7
// and the next list gets 8. A missing body becomes "[]", so that the songs are valid JSON when
// read back.
StubResponse stubListsCreate(const StubRequest &r, MakerListsState &s)
{
    if (r.query(u"name"_s).isEmpty())
        return stubListsAnswer(4010);
    const qint64 pid = s.nextPid++;
    MakerStubList l;
    l.uid = s.uid;
    l.access = r.query(u"access"_s).toInt();
    l.passwd = r.query(u"passwd"_s);
    l.songs = r.body.isEmpty() ? QByteArray("[]") : r.body;
    l.changedSec = stubListsNow();
    QJsonObject info{{u"pid"_s, pid},
                     {u"uid"_s, s.uid},
                     {u"name"_s, r.query(u"name"_s)},
                     {u"access"_s, l.access},
                     {u"state"_s, 200},
                     {u"type"_s, 200},
                     {u"depict"_s, r.query(u"depict"_s)},
                     {u"song_num"_s, r.query(u"song_num"_s).toInt()}};
    l.info = QJsonDocument(info).toJson(QJsonDocument::Compact);
    s.lists.insert(pid, l);
    s.created.append(pid);
    // Makes older cached copies of the created lists stale, so the new pid is seen.
    s.createdChangedSec = stubListsNow();
    return stubListsAnswer(2000, QByteArray::number(pid));
}

StubResponse stubListsByPids(const StubRequest &r, MakerListsState &s)
{
    const QList<QString> pids = stubListsAll(r, u"pid"_s);
    if (pids.isEmpty())
        return stubListsAnswer(4010);
    QList<QByteArray> infos;
    // Unknown pids are left out without an error, so the answer can be shorter than the request:
    // for pids 5 and 9 with only 5 stored, one record comes back.
    for (const QString &p : pids)
        if (const auto it = s.lists.constFind(p.toLongLong()); it != s.lists.cend())
            infos << it->info;
    return stubListsAnswer(2000, "[" + infos.join(',') + "]");
}

StubResponse stubListsCreatedInfo(const StubRequest &r, MakerListsState &s)
{
    if (stubListsCurrent(r, s.createdChangedSec))
        return stubListsAnswer(2304);
    QList<QByteArray> infos;
    // The order request may have put pids into s.created that have no stored list; these are
    // skipped here.
    for (qint64 p : s.created)
        if (const auto it = s.lists.constFind(p); it != s.lists.cend())
            infos << it->info;
    return stubListsAnswer(2000, "[" + infos.join(',') + "]");
}

StubResponse stubListsRemove(const StubRequest &r, MakerListsState &s, bool own)
{
    // The pid in the form body wins; the one in the address is used only when the body has none.
    const qint64 pid = stubListsForm(r.body).value(u"pid"_s, r.query(u"pid"_s)).toLongLong();
    if (pid <= 0)
        return stubListsAnswer(4010);
    // Only the account's own lists are really deleted, and an unknown pid gets the same 4013 as a
    // list of someone else. For a starred list no state is kept, so a valid pid is simply
    // acknowledged.
    if (own) {
        const auto it = s.lists.constFind(pid);
        if (it == s.lists.cend() || it->uid != s.uid)
            return stubListsAnswer(4013);
        s.lists.remove(pid);
        s.created.removeAll(pid);
        s.createdChangedSec = stubListsNow();
    }
    return stubListsAnswer(2000);
}

} // namespace

void installListRoutes(StubHttpServer &server, MakerListsState &state)
{
    auto route = [&](const QByteArray &method, const QString &path, StubListsFn fn, bool needsUser = true) {
        server.on(path, stubListsRoute(state, method, path, std::move(fn), needsUser));
    };
    route("POST", u"/api/playlist/get/song_info"_s, &stubListsSongInfo);
    route("POST", u"/api/playlist/add/song_info"_s, [](const StubRequest &r, MakerListsState &s) {
        // Recorded before the answer is chosen, so a test also sees what was sent when
        // addSongInfoCode is a failure.
        s.songInfoAdded << stubListsForm(r.body);
        return stubListsAnswer(s.addSongInfoCode);
    });
    route("POST", u"/api/playlist/add/listen/list"_s, [](const StubRequest &r, MakerListsState &s) {
        if (r.query(u"pid"_s).isEmpty())
            return stubListsAnswer(4010);
        return stubListsAnswer(s.listenCode);
    });
    route("GET", u"/api/playlist/get/create/list"_s, [](const StubRequest &r, MakerListsState &s) {
        if (stubListsCurrent(r, s.createdChangedSec))
            return stubListsAnswer(2304);
        return stubListsAnswer(2000, stubListsPids(s.created));
    });
    route("GET", u"/api/playlist/get/create/listInfo"_s, &stubListsCreatedInfo);
    route("GET", u"/api/playlist/get/favory/pid"_s, [](const StubRequest &, MakerListsState &s) {
        // An unset favoryPid stands for a server that fails to answer, with code 5000.
        if (!s.favoryPid)
            return stubListsAnswer(5000);
        return stubListsAnswer(2000, *s.favoryPid);
    });
    // The last argument lifts the token check: lists and their songs can be read without signing
    // in.
    route("GET", u"/api/playlist/get/list/bypids"_s, &stubListsByPids, false);
    route("GET", u"/api/playlist/get/list/songs"_s, &stubListsSongs, false);
    route("POST", u"/api/playlist/set/list/songs"_s, &stubListsSetSongs);
    route("POST", u"/api/playlist/add/create/list/v2"_s, &stubListsCreate);
    route("POST", u"/api/playlist/set/list"_s, [](const StubRequest &r, MakerListsState &s) {
        const auto it = s.lists.find(r.query(u"pid"_s).toLongLong());
        if (it == s.lists.end())
            return stubListsAnswer(4010);
        if (it->uid != s.uid)
            return stubListsAnswer(4001);
        QJsonObject info = QJsonDocument::fromJson(it->info).object();
        // Keys that the request lacks keep their old values, while one sent empty, such as
        // "depict=", clears the text.
        for (const QString &key : {u"name"_s, u"depict"_s, u"icon"_s, u"passwd"_s})
            if (stubListsHas(r, key))
                info.insert(key, r.query(key));
        // Access is held twice: the songs route decides by the list's field, and clients read the
        // record, so both must change together.
        if (stubListsHas(r, u"access"_s)) {
            it->access = r.query(u"access"_s).toInt();
            info.insert(u"access"_s, it->access);
        }
        it->info = QJsonDocument(info).toJson(QJsonDocument::Compact);
        return stubListsAnswer(2000);
    });
    route("POST", u"/api/playlist/remove/create/list"_s,
          [](const StubRequest &r, MakerListsState &s) { return stubListsRemove(r, s, true); });
    route("POST", u"/api/playlist/remove/star/list"_s,
          [](const StubRequest &r, MakerListsState &s) { return stubListsRemove(r, s, false); });
    route("POST", u"/api/playlist/order/create/list"_s, [](const StubRequest &r, MakerListsState &s) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isArray())
            return stubListsAnswer(4010);
        QList<qint64> order;
        for (const QJsonValue &v : doc.array())
            order << qint64(v.toDouble());
        // The body replaces the whole order. A pid left out of it disappears from the created
        // lists, although its list can still be read by pid.
        s.created = order;
        s.createdChangedSec = stubListsNow();
        return stubListsAnswer(2000);
    });
    // The object storage: the presigned address and the stored copy are on this server too (its
    // own address: the Host header the client sends may name the server without its port).
    route("GET", u"/api/proxy/cos/upload/geturl"_s, [&server](const StubRequest &r, MakerListsState &) {
        const QString md5 = r.query(u"hash_md5"_s);
        if (md5.isEmpty() || r.query(u"size"_s).toLongLong() <= 0)
            return stubListsAnswer(4010);
        // The name follows from the hash alone, so the same picture gets the same name again: hash
        // "ab" gives "pic-ab".
        const QString name = u"pic-"_s + md5;
        const QString url = server.url(u"/cos/put?name="_s + name).toString();
        return stubListsAnswer(2000, QJsonDocument(QJsonObject{{u"name"_s, name}, {u"url"_s, url}}).toJson(QJsonDocument::Compact));
    });
    // Registered without stubListsRoute, so neither a token nor a forced code plays a part and the
    // handler has to lock for itself. The bytes are stored under the name in the address,
    // replacing earlier ones.
    server.on(u"/cos/put"_s, [&state](const StubRequest &r) {
        if (r.method != "PUT")
            return StubResponse::text("", 405);
        QMutexLocker lock(&state.mutex);
        state.cosFiles.insert(r.query(u"name"_s), r.body);
        return StubResponse::text("");
    });
    route("GET", u"/api/proxy/cos/down/geturl"_s, [&server](const StubRequest &r, MakerListsState &s) {
        const QString name = r.query(u"name"_s);
        // An address is given only once the picture has been uploaded.
        if (!s.cosFiles.contains(name))
            return stubListsAnswer(4004);
        const QString url = server.url(u"/cos/get?name="_s + name).toString();
        return stubListsAnswer(2000, stubListsText(url.toUtf8()));
    });
    server.on(u"/cos/get"_s, [&state](const StubRequest &r) {
        QMutexLocker lock(&state.mutex);
        const auto it = state.cosFiles.constFind(r.query(u"name"_s));
        if (it == state.cosFiles.cend())
            return StubResponse::text("", 404);
        StubResponse resp;
        resp.body = *it;
        return resp;
    });
    route("GET", u"/api/search/list"_s, [](const StubRequest &r, MakerListsState &s) {
        if (r.query(u"str"_s).isEmpty())
            return stubListsAnswer(4010);
        // The text must not be empty but does not filter: the answer is the searchIds that the
        // test set.
        return stubListsAnswer(2000, stubListsPids(s.searchIds));
    }, false);
}

} // namespace sonvia::test

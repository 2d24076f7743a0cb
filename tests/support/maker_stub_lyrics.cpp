/*
 * Keeps created lyrics in memory and serves them over HTTP: a create appends an entry, the get
 * routes read it back, a remove drops it, and use reports are collected for the test to inspect.
 * Each route goes through one wrapper that checks the method and the caller, then runs the route's
 * function with the state's mutex held. Tests read the results through the ...Now() methods, which
 * copy under the same mutex.
 */
#include "support/maker_stub_lyrics.h"

#include "support/maker_stub_updates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

StubResponse stubLyricsAnswer(int code, const QByteArray &data = "null")
{
    return StubResponse::json(makerEnvelope({code, data}));
}

// A key sent twice keeps its last value, since insert replaces.
QMap<QString, QString> stubLyricsPairs(const QString &encoded)
{
    QMap<QString, QString> out;
    const QUrlQuery q(encoded);
    for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

// The query stays encoded until it has been split, so name=a%26b gives the one value "a&b" and not
// two items.
QMap<QString, QString> stubLyricsQuery(const StubRequest &r)
{
    return stubLyricsPairs(QUrl(QString::fromLatin1(r.target), QUrl::TolerantMode).query(QUrl::FullyEncoded));
}

using StubLyricsFn = std::function<StubResponse(const StubRequest &, MakerLyricsState &)>;

// The handler keeps a reference to the state, which must therefore outlive the server's use of it.
// The sign-in check runs before the lock is taken; fn runs inside it and must not lock the mutex
// again, for instance through createdNow().
StubHttpServer::Handler stubLyricsRoute(MakerLyricsState &state, const QByteArray &method, StubLyricsFn fn)
{
    return [&state, method, fn](const StubRequest &r) {
        if (r.method != method)
            return StubResponse::text("method not allowed", 405);
        if (state.authorized && !state.authorized(r))
            return stubLyricsAnswer(4000);
        QMutexLocker lock(&state.mutex);
        return fn(r, state);
    };
}

// Ids count up from nextId, so the first two creates get 501 and 502. A refused create uses up no
// id.
StubResponse stubLyricsCreate(const StubRequest &r, MakerLyricsState &s)
{
    const QMap<QString, QString> query = stubLyricsQuery(r);
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    if (query.value(u"name"_s).isEmpty() || !body.value(u"src"_s).isObject())
        return stubLyricsAnswer(4010);
    MakerStubCreatedLyric c;
    c.lrcid = s.nextId++;
    c.query = query;
    c.src = QJsonDocument(body.value(u"src"_s).toObject()).toJson(QJsonDocument::Compact);
    s.created << c;
    StubResponse answer = stubLyricsAnswer(2000, QByteArray::number(c.lrcid));
    // The delay is only noted on the answer; nothing waits here with the mutex held.
    answer.delayMs = s.createDelayMs;
    return answer;
}

StubResponse stubLyricsUse(const StubRequest &r, MakerLyricsState &s)
{
    QMap<QString, QString> use = stubLyricsPairs(QString::fromUtf8(r.body));
    const QMap<QString, QString> query = stubLyricsQuery(r);
    // Hashes from the query join the form fields in one map; on an equal key the query's value
    // wins.
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        use.insert(it.key(), it.value());
    if (!use.contains(u"lyric_src"_s))
        return stubLyricsAnswer(4010);
    s.uses << use;
    return stubLyricsAnswer(2000);
}

StubResponse stubLyricsSrc(const StubRequest &r, MakerLyricsState &s)
{
    bool ok = false;
    const qint64 id = r.query(u"lrcid"_s).toLongLong(&ok);
    if (!ok)
        return stubLyricsAnswer(4010);
    for (const MakerStubCreatedLyric &c : std::as_const(s.created))
        if (c.lrcid == id)
            return stubLyricsAnswer(2000, c.src);
    return stubLyricsAnswer(4012);
}

StubResponse stubLyricsCreatedIds(const StubRequest &, MakerLyricsState &s)
{
    QByteArray ids = "[";
    // A size above 1 means that an id already follows the bracket, so a comma is due: "[501"
    // becomes "[501,502". With no lyrics the answer is "[]".
    for (const MakerStubCreatedLyric &c : std::as_const(s.created))
        ids += (ids.size() > 1 ? "," : "") + QByteArray::number(c.lrcid);
    return stubLyricsAnswer(2000, ids + ']');
}

StubResponse stubLyricsCreatedInfo(const StubRequest &, MakerLyricsState &s)
{
    QJsonArray all;
    for (const MakerStubCreatedLyric &c : std::as_const(s.created)) {
        QJsonObject o{{u"lrcid"_s, c.lrcid}, {u"type"_s, 200}};
        if (!c.srcHash.isEmpty())
            o.insert(u"src_hash"_s, c.srcHash);
        // These three are always present, as empty texts when the create did not send them.
        for (const char *key : {"name", "artist", "depict"})
            o.insert(QLatin1StringView(key), c.query.value(QLatin1StringView(key)));
        // Query values are texts, but the answer gives these as numbers: access "200" becomes 200.
        // Keys that are not in the query are left out.
        for (const char *key : {"timeType", "copyright", "access", "from_action"})
            if (c.query.contains(QLatin1StringView(key)))
                o.insert(QLatin1StringView(key), c.query.value(QLatin1StringView(key)).toLongLong());
        all.append(o);
    }
    return stubLyricsAnswer(2000, QJsonDocument(all).toJson(QJsonDocument::Compact));
}

StubResponse stubLyricsRemove(const StubRequest &r, MakerLyricsState &s)
{
    bool ok = false;
    const qint64 id = r.query(u"lrcid"_s).toLongLong(&ok);
    if (!ok)
        return stubLyricsAnswer(4010);
    // An unchanged size shows that no entry had the id; such a call is not noted in `removed`.
    const qsizetype before = s.created.size();
    s.created.removeIf([id](const MakerStubCreatedLyric &c) { return c.lrcid == id; });
    if (s.created.size() == before)
        return stubLyricsAnswer(4011);
    s.removed << id;
    return stubLyricsAnswer(2000);
}

} // namespace

// Returns a copy, so the test can walk it while the server's thread goes on adding lyrics.
QList<MakerStubCreatedLyric> MakerLyricsState::createdNow() const
{
    QMutexLocker lock(&mutex);
    return created;
}

QList<QMap<QString, QString>> MakerLyricsState::usesNow() const
{
    QMutexLocker lock(&mutex);
    return uses;
}

void installLyricRoutes(StubHttpServer &server, MakerLyricsState &state)
{
    server.on(u"/api/lyric/add/create/v2"_s, stubLyricsRoute(state, "POST", &stubLyricsCreate));
    server.on(u"/api/lyric/add/use"_s, stubLyricsRoute(state, "POST", &stubLyricsUse));
    server.on(u"/api/lyric/get/src"_s, stubLyricsRoute(state, "GET", &stubLyricsSrc));
    server.on(u"/api/lyric/get/create"_s, stubLyricsRoute(state, "GET", &stubLyricsCreatedIds));
    server.on(u"/api/lyric/get/create/info"_s, stubLyricsRoute(state, "GET", &stubLyricsCreatedInfo));
    server.on(u"/api/lyric/remove/create"_s, stubLyricsRoute(state, "POST", &stubLyricsRemove));
}

} // namespace sonvia::test

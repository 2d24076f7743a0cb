/*
 * Plays the catalogue and release calls against JSON arrays held in the state, so what a test
 * publishes is what the reading routes answer next. Each route first asks `pre` for a forced
 * answer or a refusal; only when there is none does it go on to its own work. The publishing
 * routes then log their parameters with `record` before checking them, so invalid posts are logged
 * too, while forced or refused ones are not. The mutex is not recursive: `pre` and `record` take
 * and release it themselves, so a handler locks it only after calling them.
 */
#include "support/maker_stub_orvex.h"

#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

// Also written as the uid of each stored model and song, even when no uidOf is set.
constexpr qint64 kOrvexAdminUid = 1000000;

StubResponse orvexAnswer(int code, const QJsonValue &data = QJsonValue(QString()), const QString &tip = {})
{
    return StubResponse::json(
        QJsonDocument(QJsonObject{{u"code"_s, code}, {u"data"_s, data}, {u"tip"_s, tip}}).toJson(QJsonDocument::Compact));
}

// Keeps order and repeated keys, as the log of posts needs. Each part is cut at its first "=", so
// "k=a=b" has the value "a=b" and a bare "k" an empty one.
QList<QPair<QString, QString>> orvexPairs(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> out;
    // Splitting an empty text would give one empty part, and so a pair with an empty key.
    if (encoded.isEmpty())
        return out;
    for (const QByteArray &part : encoded.split('&')) {
        const int eq = part.indexOf('=');
        const QByteArray k = eq < 0 ? part : part.left(eq);
        const QByteArray v = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // Plus signs become blanks before the percent codes are decoded; the other way round, a
        // real plus sent as %2B would turn into a blank. "a%2Bb+c" gives "a+b c".
        auto dec = [](QByteArray b) { return QString::fromUtf8(QByteArray::fromPercentEncoding(b.replace('+', ' '))); };
        out << qMakePair(dec(k), dec(v));
    }
    return out;
}

QList<QPair<QString, QString>> orvexQuery(const StubRequest &r)
{
    const int q = r.target.indexOf('?');
    return q < 0 ? QList<QPair<QString, QString>>() : orvexPairs(r.target.mid(q + 1));
}

// The first pair with the key wins. `has` tells a key that is missing from one sent with an empty
// value, which both return an empty text.
QString orvexValue(const QList<QPair<QString, QString>> &params, const QString &key, bool *has = nullptr)
{
    for (const auto &[k, v] : params)
        if (k == key) {
            if (has)
                *has = true;
            return v;
        }
    if (has)
        *has = false;
    return QString();
}

} // namespace

// Counts logged publishing posts, including those answered 4010 or 4011 by the route's own checks.
int MakerOrvexState::postCount(const QString &path) const
{
    QMutexLocker l(&mutex);
    int n = 0;
    for (const auto &p : posts)
        n += p.first == path ? 1 : 0;
    return n;
}

void installOrvexRoutes(StubHttpServer &server, MakerOrvexState &state)
{
    // Forced answers first; then, for publishing, the administrator check.
    auto pre = [&state](const StubRequest &r, bool publish) -> std::optional<StubResponse> {
        QMutexLocker l(&state.mutex);
        // A forced code comes before everything else and carries the path's forced data if there
        // is any. Forced data alone is answered with 2000.
        if (state.forceCode.contains(r.path)) {
            const int code = state.forceCode.value(r.path);
            return code == -1 ? StubResponse::text("", 500) : orvexAnswer(code, state.forceData.value(r.path, QString()));
        }
        if (state.forceData.contains(r.path))
            return orvexAnswer(2000, state.forceData.value(r.path));
        // uidOf is called with the mutex held, so it must not lock this state itself.
        if (publish && state.uidOf) {
            const std::optional<qint64> uid = state.uidOf(r);
            if (!uid)
                return orvexAnswer(4000, QString(), u"请先登录"_s);
            if (*uid != kOrvexAdminUid)
                return orvexAnswer(4001, QString(), u"权限不足"_s);
        }
        return std::nullopt;
    };
    // Captures the state by reference, as the handlers do, so the state must stay alive while the
    // server can still call them.
    auto record = [&state](const StubRequest &r, const QList<QPair<QString, QString>> &params) {
        QMutexLocker l(&state.mutex);
        state.posts << qMakePair(r.path, params);
    };

    server.on(u"/api/orvex/get/modelList"_s, [&state, pre](const StubRequest &r) {
        if (auto f = pre(r, false))
            return *f;
        QMutexLocker l(&state.mutex);
        return orvexAnswer(2000, state.models);
    });
    server.on(u"/api/orvex/get/modelSongList"_s, [&state, pre](const StubRequest &r) {
        if (auto f = pre(r, false))
            return *f;
        bool has = false;
        const QString lmid = orvexValue(orvexQuery(r), u"lmid"_s, &has);
        if (!has)
            return orvexAnswer(4010);
        QMutexLocker l(&state.mutex);
        // A model without songs, or an unknown lmid, answers an empty array.
        return orvexAnswer(2000, state.songs.value(lmid.toLongLong()));
    });
    server.on(u"/api/orvex/add/model"_s, [&state, pre, record](const StubRequest &r) {
        if (auto f = pre(r, true))
            return *f;
        const auto form = orvexPairs(r.body);
        record(r, form);
        if (orvexValue(form, u"name"_s).isEmpty())
            return orvexAnswer(4010);
        QMutexLocker l(&state.mutex);
        bool hasId = false;
        const qint64 lmid = orvexValue(form, u"lmid"_s, &hasId).toLongLong();
        // The counter moves only when no lmid was sent: the first new model gets 100, the next
        // 101. The object is built afresh, so a field left out of an update ends up empty and does
        // not keep its old value.
        QJsonObject m{{u"lmid"_s, hasId ? lmid : state.nextLmid++}, {u"uid"_s, kOrvexAdminUid}, {u"state"_s, 200}};
        for (const QString &key : {u"name"_s, u"depict"_s, u"own"_s, u"icon"_s, u"icon_96"_s, u"appendInfo"_s})
            m.insert(key, orvexValue(form, key));
        for (int i = 0; i < state.models.size(); ++i)
            if (hasId && state.models[i].toObject().value(u"lmid"_s).toInteger() == lmid) {
                state.models[i] = m;
                return orvexAnswer(2000);
            }
        // An lmid that was sent but matches no model is refused; it does not create one.
        if (hasId)
            return orvexAnswer(4011);
        state.models.append(m);
        return orvexAnswer(2000);
    });
    server.on(u"/api/orvex/add/song"_s, [&state, pre, record](const StubRequest &r) {
        if (auto f = pre(r, true))
            return *f;
        const auto form = orvexPairs(r.body);
        record(r, form);
        bool numeric = false;
        const qint64 lmid = orvexValue(form, u"lmid"_s).toLongLong(&numeric);
        QMutexLocker l(&state.mutex);
        bool known = false;
        // A song needs an existing model, so a test must add or preset the model first.
        for (const QJsonValue &m : std::as_const(state.models))
            known = known || m.toObject().value(u"lmid"_s).toInteger() == lmid;
        if (!numeric || !known || orvexValue(form, u"name"_s).isEmpty())
            return orvexAnswer(4011);
        bool hasId = false;
        const qint64 lsid = orvexValue(form, u"lsid"_s, &hasId).toLongLong();
        QJsonObject s{{u"lsid"_s, hasId ? lsid : state.nextLsid++}, {u"lmid"_s, lmid}, {u"uid"_s, kOrvexAdminUid},
                      {u"state"_s, 200}, {u"created_time"_s, 1700000000}, {u"lasted_time"_s, 1700000000}};
        s.insert(u"duration_type"_s, orvexValue(form, u"duration_type"_s).toLongLong());
        for (const QString &key : {u"name"_s, u"artist"_s, u"album"_s, u"icon"_s, u"icon_96"_s, u"depict"_s, u"audio"_s, u"lyric"_s})
            s.insert(key, orvexValue(form, key));
        const QString duration = orvexValue(form, u"duration"_s);
        // Without a duration the key is left out of the song altogether, which differs from a
        // duration of 0.
        if (!duration.isEmpty())
            s.insert(u"duration"_s, duration.toLongLong());
        // Makes an empty list for the model's first song. The reference points into the map and is
        // good only under the lock.
        QJsonArray &list = state.songs[lmid];
        // Only this model's songs are searched. Unlike an unknown lmid for a model, an lsid that
        // is not found is appended under the id that was sent.
        for (int i = 0; i < list.size(); ++i)
            if (hasId && list[i].toObject().value(u"lsid"_s).toInteger() == lsid) {
                list[i] = s;
                return orvexAnswer(2000);
            }
        list.append(s);
        return orvexAnswer(2000);
    });
    server.on(u"/api/procedure/add/version"_s, [&state, pre, record](const StubRequest &r) {
        if (auto f = pre(r, true))
            return *f;
        const auto query = orvexQuery(r);
        const auto form = orvexPairs(r.body);
        record(r, query + form);
        QMutexLocker l(&state.mutex);
        // With 2, two posts get past this point and each one after them fails, since the counter
        // then stays at 0. A negative value turns this off. A post that passes here is counted
        // even if the next check answers 4010.
        if (state.failVersionAfter == 0)
            return orvexAnswer(4011, QString(), u"发布失败"_s);
        if (state.failVersionAfter > 0)
            --state.failVersionAfter;
        bool numeric = false;
        const qint64 version = orvexValue(query, u"version"_s).toLongLong(&numeric);
        if (!numeric || orvexValue(query, u"type"_s).isEmpty() || orvexValue(query, u"application"_s) != u"Sonvia"_s)
            return orvexAnswer(4010);
        // Ids follow the list's length, so the first release in an empty list gets 1.
        QJsonObject rel{{u"id"_s, state.releases.size() + 1}, {u"version"_s, version}, {u"created_time"_s, 1700000000}};
        for (const QString &key : {u"name"_s, u"version_str"_s, u"application"_s, u"branch"_s, u"type"_s, u"depict"_s, u"link"_s})
            rel.insert(key, orvexValue(query, key));
        for (const QString &key : {u"important"_s, u"access"_s, u"necessary"_s})
            rel.insert(key, orvexValue(query, key).toLongLong());
        // These two come from the form body, where long texts fit; the fields above come from the
        // query.
        rel.insert(u"downlist"_s, orvexValue(form, u"downlist"_s));
        rel.insert(u"log"_s, orvexValue(form, u"log"_s));
        state.releases.append(rel);
        return orvexAnswer(2000);
    });
    server.on(u"/api/procedure/get/download/list"_s, [&state, pre](const StubRequest &r) {
        if (auto f = pre(r, false))
            return *f;
        if (orvexValue(orvexQuery(r), u"application"_s) != u"Sonvia"_s)
            return orvexAnswer(4010);
        // All releases are answered, whatever their type or branch, in the order they were
        // published.
        QMutexLocker l(&state.mutex);
        return orvexAnswer(2000, state.releases);
    });
}

} // namespace sonvia::test

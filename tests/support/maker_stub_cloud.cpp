/*
 * Plays the server side of a music cloud over one shared MakerCloudState: a root folder record,
 * file contents keyed by id, and logs of what came in. An upload starts at upload/geturl, which
 * names the file by its two hashes, and ends with a PUT to the address it returned;
 * download/geturl then leads to the stored bytes. The handlers run after installCloudRoutes has
 * returned and refer to the state and the server, so both must outlive them. They read and change
 * the state under state.mutex.
 */
#include "support/maker_stub_cloud.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

// With no data given, the envelope carries an empty string, not null.
StubResponse cloudAnswer(int code, const QJsonValue &data = QJsonValue(QString()), const QString &tip = {})
{
    return StubResponse::json(
        QJsonDocument(QJsonObject{{u"code"_s, code}, {u"data"_s, data}, {u"tip"_s, tip}}).toJson(QJsonDocument::Compact));
}

QMap<QString, QString> cloudForm(const QByteArray &body)
{
    QMap<QString, QString> out;
    // QUrlQuery leaves a plus sign alone, so form spaces are restored first; an encoded %2B still
    // becomes a plus afterwards. "a+b%2Bc" reads as "a b+c".
    QUrlQuery q(QString::fromUtf8(body).replace(u'+', u' '));
    for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

QString cloudIdOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) + u'_'
           + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

void installCloudRoutes(StubHttpServer &server, MakerCloudState &state)
{
    StubHttpServer *http = &server;
    // Takes and releases the lock itself, so a handler must call it before locking: QMutex is not
    // recursive and a second lock would hang. A forced code stays in force until the test takes it
    // out of forceCode.
    auto forced = [&state](const QString &path) -> std::optional<StubResponse> {
        QMutexLocker l(&state.mutex);
        if (!state.forceCode.contains(path))
            return std::nullopt;
        const int code = state.forceCode.value(path);
        return code == -1 ? StubResponse::text("", 500) : cloudAnswer(code);
    };
    server.on(u"/api/cloud/rootDir/get"_s, [&state, forced](const StubRequest &r) {
        if (auto f = forced(r.path))
            return *f;
        QMutexLocker l(&state.mutex);
        const QString cache = r.query(u"cache_time"_s);
        // A copy stamped in the same second as the change counts as current: with rootChangedSec
        // 100, cache_time 100 gives 2304 and 99 gives the whole root.
        if (!cache.isEmpty() && cache.toLongLong() >= state.rootChangedSec)
            return cloudAnswer(2304);
        return cloudAnswer(2000, state.root);
    });
    server.on(u"/api/cloud/dir/set"_s, [&state, forced](const StubRequest &r) {
        if (auto f = forced(r.path))
            return *f;
        QMutexLocker l(&state.mutex);
        const QMap<QString, QString> form = cloudForm(r.body);
        // Recorded before the id check, so saves of other folders show up too. A root with no
        // numeric id reads as -1, which a form without an id, read as 0, does not match.
        state.dirSets << form;
        // The saved root is what later loads answer; the save is newer than any copy offered so far.
        if (form.value(u"id"_s).toLongLong() == state.root.value(u"id"_s).toInteger(-1)) {
            state.root.insert(u"name"_s, form.value(u"name"_s));
            state.root.insert(u"size"_s, form.value(u"size"_s).toLongLong());
            state.root.insert(u"files"_s, form.value(u"files"_s));
            // A save in second 500 sets 501, so a copy stamped 500 is answered with the new root
            // instead of 2304.
            state.rootChangedSec = QDateTime::currentSecsSinceEpoch() + 1;
        }
        return cloudAnswer(2000);
    });
    server.on(u"/api/cloud/file/remove"_s, [&state, forced](const StubRequest &r) {
        if (auto f = forced(r.path))
            return *f;
        QMutexLocker l(&state.mutex);
        state.removeBodies << r.body;
        for (const QString &id : cloudForm(r.body).values())
            state.files.remove(id);
        return cloudAnswer(2000);
    });
    server.on(u"/api/proxy/cloud/download/geturl"_s, [&state, forced, http](const StubRequest &r) {
        if (auto f = forced(r.path))
            return *f;
        QMutexLocker l(&state.mutex);
        const QString id = r.query(u"name"_s);
        if (!state.files.contains(id))
            return cloudAnswer(4011);
        QString url = http->url(u"/cloud/cos/"_s + id).toString();
        if (state.urlT)
            url += u"?t="_s + QString::number(*state.urlT);
        return cloudAnswer(2000, url);
    });
    server.on(u"/api/proxy/cloud/hasfile"_s, [&state](const StubRequest &r) {
        QMutexLocker l(&state.mutex);
        const QString id = r.query(u"hash_md5"_s) + u'_' + r.query(u"hash_sha1"_s);
        // An unknown file is a normal answer here: code 2000 with empty data, so the code alone
        // does not tell whether the file exists.
        if (!state.files.contains(id))
            return cloudAnswer(2000);
        return cloudAnswer(2000, QJsonObject{{u"name"_s, id}, {u"size"_s, qint64(state.files.value(id).size())}});
    });
    server.on(u"/api/proxy/cloud/upload/geturl"_s, [&state, forced, http](const StubRequest &r) {
        if (auto f = forced(r.path))
            return *f;
        QMutexLocker l(&state.mutex);
        const QString id = r.query(u"hash_md5"_s) + u'_' + r.query(u"hash_sha1"_s);
        if (state.files.contains(id))
            return cloudAnswer(4013, id);
        return cloudAnswer(2000, QJsonObject{{u"name"_s, id}, {u"url"_s, http->url(u"/put/"_s + id).toString()}});
    });
    server.on(u"/put/*"_s, [&state](const StubRequest &r) {
        QMutexLocker l(&state.mutex);
        const QString id = r.path.mid(5);
        // The id in the path must match both hashes of the body, and the header must repeat its
        // MD5 half; otherwise the upload is refused before the stored files change.
        if (r.method != "PUT" || cloudIdOf(r.body) != id
            || r.headers.value("x-cos-meta-md5") != id.section(u'_', 0, 0).toLatin1())
            return StubResponse::text("bad upload", 400);
        state.files.insert(id, r.body);
        return StubResponse::text("");
    });
    server.on(u"/api/cloud/vip/get"_s, [&state, forced](const StubRequest &r) {
        if (auto f = forced(r.path))
            return *f;
        QMutexLocker l(&state.mutex);
        return cloudAnswer(2000, QJsonObject{{u"has_size"_s, state.hasSize}, {u"use_size"_s, state.useSize}});
    });
    // Its own folder of the storage: the maker stub's pictures are under "/cos/" too.
    server.on(u"/cloud/cos/*"_s, [&state](const StubRequest &r) {
        QMutexLocker l(&state.mutex);
        const QString id = r.path.mid(QStringView(u"/cloud/cos/").size());
        if (!state.files.contains(id))
            return StubResponse::text("", 404);
        return serveBytes(r, state.files.value(id), "audio/mpeg");
    });
}

} // namespace sonvia::test

/*
 * Serves a small in-memory drive over loopback HTTP: device-code sign-in, token refresh, listing,
 * search, download links and changes to files. Each request runs through answer() under m_mutex:
 * it is logged, may be met by a scripted failure, is tried against the paths that need no token,
 * and only then has its Bearer token checked. m_files holds the entries by id and m_order the
 * order they were added in; both must change together, because listings walk m_order and look up
 * each id. A sign-in carries one uid through three calls: a challenge is stored, the QR status is
 * polled, and a matching verifier is exchanged for tokens.
 */
#include "support/drive115_stub.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

StubResponse drive115StubJson(const QJsonObject &o, int status = 200)
{
    return StubResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
}

// The failure is told by the body; the HTTP status stays 200 unless the caller passes another, as
// the unknown paths do with 404.
StubResponse drive115StubFail(const QString &message, int status = 200)
{
    return drive115StubJson(QJsonObject{{u"state"_s, false}, {u"code"_s, 40100}, {u"message"_s, message}}, status);
}

QMap<QString, QString> drive115StubPairs(const QString &encoded)
{
    QMap<QString, QString> out;
    QString plus = encoded;
    // Form encoding writes a space as '+', which QUrlQuery would leave alone. Doing this before
    // the percent decoding keeps real pluses: "a+b%2Bc" gives "a b+c".
    plus.replace(u'+', u' ');
    for (const auto &[k, v] : QUrlQuery(plus).queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

} // namespace

Drive115Stub::Drive115Stub()
{
    m_http.otherwise([this](const StubRequest &r) { return answer(r); });
}

Drive115Stub::~Drive115Stub() = default;

QString Drive115Stub::origin() const { return u"http://127.0.0.1:%1"_s.arg(m_http.port()); }

QString Drive115Stub::addFile(Drive115StubFile file)
{
    QMutexLocker l(&m_mutex);
    // A serial of 1 gives the id "3000001". An entry that brings its own id does not raise the
    // serial.
    if (file.id.isEmpty())
        file.id = QString::number(3000000 + ++m_serial);
    Stored s;
    s.file = file;
    // Moves the time on by the serial, so entries with generated ids get rising times in the order
    // they were added.
    s.time += m_serial;
    m_files.insert(file.id, s);
    m_order << file.id;
    return file.id;
}

// Lists direct children only, folders among them, in the order they were added.
QStringList Drive115Stub::names(const QString &parent) const
{
    QMutexLocker l(&m_mutex);
    QStringList out;
    for (const QString &id : m_order)
        if (m_files.contains(id) && m_files[id].file.parent == parent)
            out << m_files[id].file.name;
    return out;
}

bool Drive115Stub::hasFile(const QString &id) const
{
    QMutexLocker l(&m_mutex);
    return m_files.contains(id);
}

// Replaces the steps but not the position each uid has reached: a uid that was polled twice goes
// on with the third step of the new list.
void Drive115Stub::scriptQr(QList<Drive115StubQrStep> steps)
{
    QMutexLocker l(&m_mutex);
    m_qrSteps = std::move(steps);
}

QString Drive115Stub::lastChallenge() const
{
    QMutexLocker l(&m_mutex);
    return m_lastChallenge;
}

void Drive115Stub::revoke(const QString &accessToken)
{
    QMutexLocker l(&m_mutex);
    m_revoked.insert(accessToken);
}

QMap<QString, QStringList> Drive115Stub::authorizations() const
{
    QMutexLocker l(&m_mutex);
    return m_auth;
}

QStringList Drive115Stub::issuedTokens() const
{
    QMutexLocker l(&m_mutex);
    return m_issued;
}

// An empty map means either that the path was never called or that the last call had no
// parameters; params() tells the two apart.
QMap<QString, QString> Drive115Stub::lastParams(const QString &path) const
{
    QMutexLocker l(&m_mutex);
    const auto list = m_params.value(path);
    return list.isEmpty() ? QMap<QString, QString>() : list.last();
}

QList<QMap<QString, QString>> Drive115Stub::params(const QString &path) const
{
    QMutexLocker l(&m_mutex);
    return m_params.value(path);
}

// Failures queue up per exact path, and each is spent on one request. They come before every check
// in answer(), so they also work on the paths that need no token.
void Drive115Stub::failNext(const QString &path, int status, const QByteArray &body)
{
    QMutexLocker l(&m_mutex);
    m_fail[path] << StubResponse::json(body, status);
}

// Goes by the end of the name alone, in any case: "A.MP3" counts, whatever its bytes are.
bool Drive115Stub::isMedia(const Stored &s) const
{
    const QString lower = s.file.name.toLower();
    for (const char *ext : {".mp3", ".flac", ".m4a", ".wav", ".ogg", ".mp4", ".mkv"})
        if (lower.endsWith(QLatin1String(ext)))
            return true;
    return false;
}

QJsonObject Drive115Stub::itemOf(const Stored &s) const
{
    QJsonObject o{{u"fid"_s, s.file.id},
                  {u"aid"_s, u"1"_s},
                  {u"pid"_s, s.file.parent},
                  {u"fc"_s, s.file.folder ? u"0"_s : u"1"_s},
                  {u"fn"_s, s.file.name},
                  {u"upt"_s, s.time},
                  {u"uppt"_s, s.time},
                  {u"pc"_s, pickCodeOf(s.file.id)},
                  {u"fs"_s, qint64(s.file.bytes.size())}};
    if (!s.file.folder) {
        // Computed from the bytes on each call, so the hash fits what the download serves. It goes
        // out as upper-case hex.
        o.insert(u"sha1"_s, QString::fromLatin1(QCryptographicHash::hash(s.file.bytes, QCryptographicHash::Sha1).toHex().toUpper()));
        if (isMedia(s))
            o.insert(u"play_long"_s, 20);
    }
    // Inserted last, so an extra can replace a field set above as well as add a new one.
    for (auto it = s.file.extra.begin(); it != s.file.extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The count covers all matches, not just this page. With 5 items, limit 2 and offset 4, one item
// goes out with count 5. A limit that is zero, negative or not a number becomes 1.
StubResponse Drive115Stub::page(const QList<QJsonObject> &all, const QMap<QString, QString> &q) const
{
    const int limit = std::max(1, q.value(u"limit"_s, u"20"_s).toInt());
    const int offset = std::max(0, q.value(u"offset"_s, u"0"_s).toInt());
    QJsonArray data;
    for (int i = offset; i < all.size() && i < offset + limit; ++i)
        data << all[i];
    return drive115StubJson(QJsonObject{{u"state"_s, true}, {u"data"_s, data}, {u"count"_s, qint64(all.size())}, {u"offset"_s, offset}});
}

QJsonObject Drive115Stub::tokens()
{
    // Each call adds two strings to m_issued, so the numbers go up in twos: first "115-at-1" with
    // "115-rt-1", then "115-at-3" with "115-rt-3". Both are built before the append, which gives a
    // pair the same number.
    const QString access = u"115-at-%1"_s.arg(m_issued.size() + 1);
    const QString refresh = u"115-rt-%1"_s.arg(m_issued.size() + 1);
    m_issued << access << refresh;
    return QJsonObject{{u"access_token"_s, access}, {u"refresh_token"_s, refresh}, {u"expires_in"_s, expiresIn}};
}

StubResponse Drive115Stub::answer(const StubRequest &r)
{
    QMutexLocker l(&m_mutex);
    const QString auth = QString::fromUtf8(r.headers.value("authorization"));
    // Logged before any check, so refused requests show up in authorizations() too.
    m_auth[r.path] << auth;
    QMap<QString, QString> p = r.method == "POST" ? drive115StubPairs(QString::fromUtf8(r.body))
                                                  : drive115StubPairs(QString::fromUtf8(r.target.mid(r.target.indexOf('?') + 1)));
    // Without a '?', indexOf() gives -1 and the path itself was parsed as a query; this drops that
    // stray key.
    if (r.method == "GET" && !r.target.contains('?'))
        p.clear();
    m_params[r.path] << p;
    if (!m_fail.value(r.path).isEmpty())
        return m_fail[r.path].takeFirst();

    // No authorization on the passport, the QR status host and the download links.
    if (r.method == "GET" && r.path.startsWith(u"/download/"_s)) {
        // mid(10) cuts off "/download/", leaving the id. The query that "downurl" puts on the link
        // is not checked.
        const QString id = r.path.mid(10);
        if (!m_files.contains(id))
            return StubResponse::text("gone", 404);
        return serveBytes(r, m_files[id].file.bytes, "audio/mpeg");
    }
    if (r.path == u"/open/authDeviceCode"_s) {
        if (p.value(u"client_id"_s) != clientId || p.value(u"code_challenge_method"_s) != u"sha256"_s
            || p.value(u"code_challenge"_s).isEmpty())
            return drive115StubFail(u"client_id 无效"_s);
        const QString uid = u"uid-%1"_s.arg(++m_uids);
        // Kept under the uid until "deviceCodeToToken" brings the verifier that belongs to it.
        m_challenges.insert(uid, p.value(u"code_challenge"_s));
        m_lastChallenge = p.value(u"code_challenge"_s);
        const QJsonObject data{{u"uid"_s, uid},
                               {u"time"_s, 1700000000 + m_uids},
                               {u"qrcode"_s, QString(u"https://115.com/scan/dg-"_s + uid)},
                               {u"sign"_s, QString(u"sign-"_s + uid)}};
        return drive115StubJson(QJsonObject{{u"state"_s, 1}, {u"data"_s, data}});
    }
    if (r.path == u"/get/status/"_s) {
        const QString uid = p.value(u"uid"_s);
        // The sign follows from the uid, so it needs no storing: "uid-1" goes with "sign-uid-1".
        // Once a uid has been exchanged for tokens, it is unknown here as well.
        if (!m_challenges.contains(uid) || p.value(u"sign"_s) != u"sign-"_s + uid)
            return drive115StubJson(QJsonObject{{u"state"_s, 0}, {u"data"_s, QJsonObject{{u"msg"_s, u"无效"_s}}}});
        if (m_qrSteps.isEmpty())
            return drive115StubJson(QJsonObject{{u"state"_s, 1}, {u"data"_s, QJsonObject{}}});
        const int at = m_qrAt.value(uid);
        // Each poll takes the next step and the last one repeats: with two steps, four polls
        // answer 1, 2, 2, 2. The position is kept per uid, so two sign-ins do not use up each
        // other's steps.
        const Drive115StubQrStep step = m_qrSteps[std::min<qsizetype>(at, m_qrSteps.size() - 1)];
        m_qrAt[uid] = at + 1;
        QJsonObject data;
        // A negative status leaves the field out, which lets a script play an answer without one.
        if (step.status >= 0)
            data.insert(u"status"_s, step.status);
        return drive115StubJson(QJsonObject{{u"state"_s, step.state}, {u"data"_s, data}});
    }
    if (r.path == u"/open/deviceCodeToToken"_s) {
        const QString uid = p.value(u"uid"_s);
        const QString verifier = p.value(u"code_verifier"_s);
        // The challenge must be the standard Base64 of the verifier's SHA-256, with its padding; a
        // form without the closing '=' does not match.
        const QString challenge =
            QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64());
        if (!m_challenges.contains(uid) || m_challenges.value(uid) != challenge)
            return drive115StubFail(u"code_verifier 校验失败"_s);
        // A uid can be exchanged once. A wrong verifier returns before this, so the client may try
        // again with the right one.
        m_challenges.remove(uid);
        return drive115StubJson(QJsonObject{{u"state"_s, 1}, {u"data"_s, tokens()}});
    }
    if (r.path == u"/open/refreshToken"_s) {
        // The prefix alone is enough, so a test can start from a stored "115-rt-" token without
        // signing in first. The set of revoked tokens is not looked at here.
        if (!m_issued.contains(p.value(u"refresh_token"_s)) && !p.value(u"refresh_token"_s).startsWith(u"115-rt-"_s))
            return drive115StubFail(u"refresh_token 无效"_s);
        return drive115StubJson(QJsonObject{{u"state"_s, 1}, {u"data"_s, tokens()}});
    }

    // Guards all the paths below. "Bearer " is 7 characters long, so a header with nothing after
    // it is refused too. The token need not have been issued here; it only must not be revoked.
    if (!auth.startsWith(u"Bearer "_s) || auth.size() <= 7 || m_revoked.contains(auth.mid(7)))
        return drive115StubJson(QJsonObject{{u"state"_s, 0}, {u"code"_s, 40140125}, {u"message"_s, u"access_token 无效"_s}}, 401);

    if (r.path == u"/open/user/info"_s) {
        const QJsonObject space{{u"all_total"_s, QJsonObject{{u"size"_s, qint64(2199023255552)}, {u"size_format"_s, total}}},
                                {u"all_use"_s, QJsonObject{{u"size"_s, qint64(1288490188)}, {u"size_format"_s, used}}},
                                {u"all_remain"_s, QJsonObject{{u"size"_s, 1}, {u"size_format"_s, u"2TB"_s}}}};
        const QJsonObject data{{u"user_id"_s, 3141592},
                               {u"user_name"_s, userName},
                               {u"user_face_m"_s, QString()},
                               {u"rt_space_info"_s, space},
                               {u"vip_info"_s, QJsonObject{{u"level_name"_s, levelName}}}};
        return drive115StubJson(QJsonObject{{u"state"_s, true}, {u"data"_s, data}});
    }
    if (r.path == u"/open/ufile/files"_s) {
        const QString cid = p.value(u"cid"_s);
        const bool mediaOnly = p.value(u"type"_s) == u"3"_s;
        QList<QJsonObject> all;
        for (const QString &id : m_order) {
            // m_files[id] would create an empty entry for an unknown id, so m_order must not name
            // an id that m_files lacks.
            const Stored &s = m_files[id];
            // Type 3 hides files that are not media but keeps folders, so a client can still walk
            // down the tree.
            if (s.file.parent != cid || (mediaOnly && !s.file.folder && !isMedia(s)))
                continue;
            all << itemOf(s);
        }
        return page(all, p);
    }
    if (r.path == u"/open/ufile/search"_s) {
        const QString text = p.value(u"search_value"_s);
        const bool mediaOnly = p.value(u"type"_s) == u"3"_s;
        const QString suffix = p.value(u"suffix"_s);
        QList<QJsonObject> all;
        for (const QString &id : m_order) {
            const Stored &s = m_files[id];
            // Looks through the whole drive, whatever the parent. Unlike the listing, type 3 tests
            // folders by name too, so most of them drop out.
            if (!s.file.name.contains(text, Qt::CaseInsensitive) || (mediaOnly && !isMedia(s)))
                continue;
            // The suffix comes without its dot: "mp3" is matched as ".mp3". Giving one drops
            // folders.
            if (!suffix.isEmpty() && (s.file.folder || !s.file.name.endsWith(u'.' + suffix, Qt::CaseInsensitive)))
                continue;
            all << itemOf(s);
        }
        return page(all, p);
    }
    // The paths above do not look at the method; those below answer only to POST, and a GET gets
    // the same 404 as an unknown path.
    if (r.method != "POST")
        return drive115StubFail(u"not found"_s, 404);
    if (r.path == u"/open/ufile/downurl"_s) {
        const QString code = p.value(u"pick_code"_s);
        for (const QString &id : m_order) {
            // Pick codes are not stored but derived from the id, so the entry is found by deriving
            // each one again. A folder's code counts as not found.
            if (pickCodeOf(id) != code || m_files[id].file.folder)
                continue;
            const QJsonObject file{{u"file_name"_s, m_files[id].file.name},
                                   {u"pick_code"_s, code},
                                   {u"url"_s, QJsonObject{{u"url"_s, QString(origin() + u"/download/"_s + id + u"?t=4102444800&s=x"_s)}}}};
            return drive115StubJson(QJsonObject{{u"state"_s, true}, {u"data"_s, QJsonObject{{id, file}}}});
        }
        return drive115StubFail(u"文件不存在"_s);
    }
    if (r.path == u"/open/ufile/delete"_s) {
        const QStringList ids = p.value(u"file_ids"_s).split(u',', Qt::SkipEmptyParts);
        // All ids are checked before the first is removed, so a single unknown id leaves the drive
        // unchanged.
        for (const QString &id : ids)
            if (!m_files.contains(id))
                return drive115StubFail(u"文件不存在"_s);
        for (const QString &id : ids) {
            m_files.remove(id);
            m_order.removeAll(id);
        }
        return drive115StubJson(QJsonObject{{u"state"_s, true}, {u"data"_s, QJsonArray()}});
    }
    if (r.path == u"/open/ufile/update"_s) {
        const QString id = p.value(u"file_id"_s);
        if (!m_files.contains(id))
            return drive115StubFail(u"文件不存在"_s);
        // Id and pick code stay the same, but a new extension can change whether the entry counts
        // as media.
        m_files[id].file.name = p.value(u"file_name"_s);
        return drive115StubJson(QJsonObject{{u"state"_s, true}, {u"data"_s, QJsonObject{{u"file_name"_s, p.value(u"file_name"_s)}}}});
    }
    if (r.path == u"/open/folder/add"_s) {
        // The entry is built here without addFile(), since that locks m_mutex, which answer()
        // already holds.
        Stored s;
        s.file.name = p.value(u"file_name"_s);
        s.file.folder = true;
        s.file.parent = p.value(u"pid"_s);
        s.file.id = QString::number(3000000 + ++m_serial);
        m_files.insert(s.file.id, s);
        m_order << s.file.id;
        return drive115StubJson(QJsonObject{{u"state"_s, true}, {u"data"_s, QJsonObject{{u"file_id"_s, s.file.id}}}});
    }
    return drive115StubFail(u"not found"_s, 404);
}

} // namespace sonvia::test

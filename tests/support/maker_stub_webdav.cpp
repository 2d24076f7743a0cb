/*
 * Keeps WebDAV records in memory and offers routes to list, read, add, change and remove them.
 * Records are held as plain text, and link, username and passwd are encrypted only when a record
 * is answered. WebdavTestKey supplies the matching private key, which install() writes to the
 * config folder so that the program under test can decrypt them. Each route first calls `pre`,
 * which logs the call and may answer in the route's place, and only then locks the state for its
 * own work.
 */
#include "support/maker_stub_webdav.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using namespace Qt::StringLiterals;

namespace sonvia::test {

namespace {

// Made on first use and then shared by the whole process, so the installed PEM and the encrypted
// fields belong together. Another run has another key, and a PEM left from an earlier one does not
// fit it.
EVP_PKEY *webdavStubKey()
{
    static EVP_PKEY *key = EVP_RSA_gen(2048);
    return key;
}

StubResponse webdavAnswer(int code, const QJsonValue &data = QJsonValue(QString()), const QString &tip = {})
{
    return StubResponse::json(
        QJsonDocument(QJsonObject{{u"code"_s, code}, {u"data"_s, data}, {u"tip"_s, tip}}).toJson(QJsonDocument::Compact));
}

// A key sent twice keeps its last value.
QMap<QString, QString> webdavParams(const QString &query)
{
    QMap<QString, QString> out;
    QUrlQuery q(query);
    for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

QMap<QString, QString> webdavQueryOf(const StubRequest &r)
{
    const QByteArray t = r.target;
    const int q = t.indexOf('?');
    return q < 0 ? QMap<QString, QString>() : webdavParams(QString::fromUtf8(t.mid(q + 1)));
}

// Blanks are restored before decoding, so "a+b%2Bc" gives "a b+c".
QMap<QString, QString> webdavFormOf(const StubRequest &r)
{
    return webdavParams(QString::fromUtf8(r.body).replace(u'+', u' '));
}

// Empty fields stay empty and are not encrypted, so a reader can tell that they are unset. The
// certificate and the other fields go out as they are.
QJsonObject webdavRecordJson(const MakerWebdavState::Record &w)
{
    auto enc = [](const QString &s) { return s.isEmpty() ? s : WebdavTestKey::encryptHex(s); };
    return QJsonObject{{u"id"_s, w.id},
                       {u"uid"_s, w.uid},
                       {u"access"_s, w.access},
                       {u"state"_s, 200},
                       {u"name"_s, w.name},
                       {u"depict"_s, w.depict},
                       {u"link"_s, enc(w.link)},
                       {u"username"_s, enc(w.username)},
                       {u"passwd"_s, enc(w.passwd)},
                       {u"selfSignedCertPEM"_s, w.pem},
                       {u"appinfo"_s, u""_s},
                       {u"created_time"_s, 1700000000},
                       {u"lasted_time"_s, 1700000000}};
}

} // namespace

QByteArray WebdavTestKey::privatePem()
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey_traditional(bio, webdavStubKey(), nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    // The data pointer belongs to the BIO, so the bytes are copied before it is freed.
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, int(n));
    BIO_free(bio);
    return out;
}

// The padding is random: the same text gives a different result each time, so compare decrypted
// values, not these. With the 2048-bit key the result is 256 bytes, or 512 hex digits, and the
// text may have at most 245 bytes in UTF-8.
QString WebdavTestKey::encryptHex(const QString &plain)
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(webdavStubKey(), nullptr);
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    const QByteArray in = plain.toUtf8();
    size_t outLen = 0;
    // The first call, without an output buffer, only asks for the size needed; the second one
    // encrypts and sets the real length.
    EVP_PKEY_encrypt(ctx, nullptr, &outLen, reinterpret_cast<const unsigned char *>(in.constData()), size_t(in.size()));
    QByteArray out(qsizetype(outLen), Qt::Uninitialized);
    EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char *>(out.data()), &outLen,
                     reinterpret_cast<const unsigned char *>(in.constData()), size_t(in.size()));
    out.truncate(qsizetype(outLen));
    EVP_PKEY_CTX_free(ctx);
    return QString::fromLatin1(out.toHex());
}

// With configHome "/tmp/c" the key goes to /tmp/c/sonvia/webdav_private_key.pem; an empty one
// means the user's general config folder. Returns the path written.
QString WebdavTestKey::install(const QString &configHome)
{
    const QString base = configHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : configHome;
    const QString path = QDir(base).filePath(u"sonvia/webdav_private_key.pem"_s);
    // Opening a file does not create its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(privatePem());
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void installWebdavRoutes(StubHttpServer &server, MakerWebdavState &state)
{
    // Calls are logged first, so forced and refused ones appear in `calls` as well. A forced code
    // comes before the sign-in check, and -1 stands for HTTP 500 with an empty body. uidOf runs
    // under the mutex here and must not lock it.
    auto pre = [&state](const StubRequest &r, QMap<QString, QString> params) -> std::optional<StubResponse> {
        QMutexLocker l(&state.mutex);
        state.calls << qMakePair(r.path, params);
        if (state.forceCode.contains(r.path)) {
            const int code = state.forceCode.value(r.path);
            return code == -1 ? StubResponse::text("", 500) : webdavAnswer(code);
        }
        if (state.uidOf && !state.uidOf(r))
            return webdavAnswer(4000);
        return std::nullopt;
    };
    // Without a uidOf every caller is user 12, so records that a test presets need that uid to be
    // listed, changed or removed.
    auto uidOf = [&state](const StubRequest &r) -> qint64 {
        return state.uidOf ? state.uidOf(r).value_or(0) : 12;
    };
    server.on(u"/api/webdav/get/create/webdav"_s, [&state, pre, uidOf](const StubRequest &r) {
        if (auto f = pre(r, {}))
            return *f;
        const qint64 uid = uidOf(r);
        QMutexLocker l(&state.mutex);
        QJsonArray arr;
        // Only the caller's own records are listed; with none, the answer is an empty array.
        for (const auto &w : state.records)
            if (w.uid == uid)
                arr.append(webdavRecordJson(w));
        return webdavAnswer(2000, arr);
    });
    server.on(u"/api/webdav/get/webdav"_s, [&state, pre](const StubRequest &r) {
        const auto q = webdavQueryOf(r);
        if (auto f = pre(r, q))
            return *f;
        if (!q.contains(u"id"_s))
            return webdavAnswer(4010);
        QMutexLocker l(&state.mutex);
        // Finds the record by its id alone, whoever created it.
        for (const auto &w : state.records)
            if (w.id == q.value(u"id"_s).toLongLong())
                return webdavAnswer(2000, webdavRecordJson(w));
        return webdavAnswer(4012);
    });
    server.on(u"/api/webdav/add/create/webdav"_s, [&state, pre, uidOf](const StubRequest &r) {
        const auto q = webdavQueryOf(r);
        if (auto f = pre(r, q))
            return *f;
        if (q.value(u"name"_s).isEmpty())
            return webdavAnswer(4010);
        const qint64 uid = uidOf(r);
        QMutexLocker l(&state.mutex);
        MakerWebdavState::Record w;
        // The new id is not part of the answer; a client learns it by listing its records.
        w.id = state.nextId++;
        w.uid = uid;
        w.access = q.value(u"access"_s).toLongLong();
        w.name = q.value(u"name"_s);
        w.depict = q.value(u"depict"_s);
        w.link = q.value(u"link"_s);
        w.username = q.value(u"username"_s);
        w.passwd = q.value(u"passwd"_s);
        w.pem = q.value(u"pem"_s);
        state.records << w;
        return webdavAnswer(2000);
    });
    server.on(u"/api/webdav/set/webdav"_s, [&state, pre, uidOf](const StubRequest &r) {
        const auto form = webdavFormOf(r);
        if (auto f = pre(r, form))
            return *f;
        if (!form.contains(u"id"_s))
            return webdavAnswer(4010);
        const qint64 uid = uidOf(r);
        QMutexLocker l(&state.mutex);
        // Taken by reference, so the changes reach the stored record.
        for (auto &w : state.records)
            if (w.id == form.value(u"id"_s).toLongLong()) {
                if (w.uid != uid)
                    return webdavAnswer(4001);
                // All fields are replaced together: one left out of the form becomes empty, and a
                // missing access becomes 0.
                w.access = form.value(u"access"_s).toLongLong();
                w.name = form.value(u"name"_s);
                w.depict = form.value(u"depict"_s);
                w.link = form.value(u"link"_s);
                w.username = form.value(u"username"_s);
                w.passwd = form.value(u"passwd"_s);
                w.pem = form.value(u"pem"_s);
                return webdavAnswer(2000);
            }
        // An unknown id gets the same code as another user's record, whereas a remove answers 4011
        // for it.
        return webdavAnswer(4001);
    });
    server.on(u"/api/webdav/remove/create/webdav"_s, [&state, pre, uidOf](const StubRequest &r) {
        const auto q = webdavQueryOf(r);
        if (auto f = pre(r, q))
            return *f;
        if (!q.contains(u"id"_s))
            return webdavAnswer(4010);
        const qint64 uid = uidOf(r);
        QMutexLocker l(&state.mutex);
        for (int i = 0; i < state.records.size(); ++i)
            if (state.records[i].id == q.value(u"id"_s).toLongLong()) {
                if (state.records[i].uid != uid)
                    return webdavAnswer(4001);
                // Returning right after the removal keeps the loop from going on with shifted
                // indexes.
                state.records.removeAt(i);
                return webdavAnswer(2000);
            }
        return webdavAnswer(4011);
    });
}

} // namespace sonvia::test

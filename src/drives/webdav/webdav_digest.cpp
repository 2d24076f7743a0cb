/*
 * Turns a server's Digest challenge into an object and computes Authorization header values from
 * it. fromChallenge() splits the header into parameters and gives nothing for challenges it cannot
 * answer; authorization() then hashes the credentials, method and URI with the stored nonce. Each
 * such call raises the object's nonce count, so one object has to serve all requests made under
 * the same nonce.
 */
#include "drives/webdav/webdav_digest.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QByteArray digestMd5Hex(const QByteArray &data)
{
    // The scheme chains hashes as lowercase hex text, not as raw bytes.
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// name=value pairs of a challenge; quoted values keep their commas.
QMap<QString, QString> digestParams(const QByteArray &text)
{
    QMap<QString, QString> out;
    int i = 0;
    const int n = int(text.size());
    // For realm="a,b", qop=auth this yields realm as a,b and qop as auth. Names are lowercased,
    // and a repeated name keeps its last value.
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == ','))
            ++i;
        const int nameStart = i;
        while (i < n && text[i] != '=' && text[i] != ',')
            ++i;
        const QString name = QString::fromLatin1(text.mid(nameStart, i - nameStart)).trimmed().toLower();
        // A token without an equals sign is dropped, and the step moves past its comma.
        if (i >= n || text[i] != '=') {
            ++i;
            continue;
        }
        ++i;
        QByteArray value;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (text[i] == '\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            // Steps over the closing quote. If the quote is missing, i passes n and the outer loop
            // simply ends.
            ++i;
        } else {
            const int vs = i;
            while (i < n && text[i] != ',')
                ++i;
            value = text.mid(vs, i - vs).trimmed();
        }
        if (!name.isEmpty())
            out.insert(name, QString::fromUtf8(value));
    }
    return out;
}

} // namespace

std::optional<WebdavDigest_c> WebdavDigest_c::fromChallenge(const QByteArray &header)
{
    const QByteArray h = header.trimmed();
    if (!h.toLower().startsWith("digest "))
        return std::nullopt;
    // Seven is the length of "digest " with its space, which the check above has established.
    const auto p = digestParams(h.mid(7));
    WebdavDigest_c d;
    d.realm = p.value(u"realm"_s);
    d.nonce = p.value(u"nonce"_s);
    d.opaque = p.value(u"opaque"_s);
    // A challenge without an algorithm means MD5, and authorization() then names MD5 in its
    // answer.
    d.algorithm = p.value(u"algorithm"_s, u"MD5"_s);
    if (d.nonce.isEmpty())
        return std::nullopt;
    if (d.algorithm.compare(u"MD5"_s, Qt::CaseInsensitive) != 0
        && d.algorithm.compare(u"MD5-sess"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Without qop the list is empty and the older formula, without count and cnonce, applies.
    // "auth,auth-int" sets qopAuth.
    const QStringList qops = p.value(u"qop"_s).split(u',', Qt::SkipEmptyParts);
    for (const QString &q : qops)
        if (q.trimmed() == u"auth"_s)
            d.qopAuth = true;
    if (!qops.isEmpty() && !d.qopAuth)
        return std::nullopt; // only auth-int offered
    return d;
}

QString WebdavDigest_c::authorization(const QString &user, const QString &password, const QString &method,
                                      const QString &uri, const QByteArray &cnonceIn)
{
    // A caller can pass its own cnonce to get a repeatable result; otherwise 64 random bits are
    // used.
    const QByteArray cnonce = cnonceIn.isEmpty() ? QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                                                 : cnonceIn;
    ++nonceCount;
    // Eight hex digits, zero-padded: the tenth use of a nonce is sent as 0000000a. The hash and
    // the header must carry the same text.
    const QByteArray nc = QByteArray::number(nonceCount, 16).rightJustified(8, '0');
    QByteArray ha1 = digestMd5Hex(user.toUtf8() + ':' + realm.toUtf8() + ':' + password.toUtf8());
    const bool sess = algorithm.compare(u"MD5-sess"_s, Qt::CaseInsensitive) == 0;
    // The session variant binds the first hash to this nonce and cnonce.
    if (sess)
        ha1 = digestMd5Hex(ha1 + ':' + nonce.toUtf8() + ':' + cnonce);
    const QByteArray ha2 = digestMd5Hex(method.toUtf8() + ':' + uri.toUtf8());
    const QByteArray response = qopAuth
                                    ? digestMd5Hex(ha1 + ':' + nonce.toUtf8() + ':' + nc + ':' + cnonce + ":auth:" + ha2)
                                    : digestMd5Hex(ha1 + ':' + nonce.toUtf8() + ':' + ha2);
    auto quoted = [](const QString &v) -> QString {
        QString e = v;
        // Backslashes go first; otherwise those added before quotes would be doubled. Only the
        // header text is escaped, while the hashes use the raw values.
        e.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        return u'"' + e + u'"';
    };
    QString out = u"Digest username="_s + quoted(user) + u", realm="_s + quoted(realm) + u", nonce="_s + quoted(nonce)
                  + u", uri="_s + quoted(uri) + u", response=\""_s + QString::fromLatin1(response) + u'"';
    if (!algorithm.isEmpty())
        out += u", algorithm="_s + algorithm;
    if (qopAuth)
        out += u", qop=auth, nc="_s + QString::fromLatin1(nc) + u", cnonce=\""_s + QString::fromLatin1(cnonce) + u'"';
    // The server's opaque value is sent back unchanged apart from the quoting.
    if (!opaque.isEmpty())
        out += u", opaque="_s + quoted(opaque);
    return out;
}

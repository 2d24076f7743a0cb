#include "bilibili/bili_sign.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QMessageAuthenticationCode>

#include <algorithm>

using namespace Qt::StringLiterals;

const int BiliSign_c::mixinTable[64] = {46, 47, 18, 2,  53, 8,  23, 32, 15, 50, 10, 31, 58, 3,  45, 35,
                                        27, 43, 5,  49, 33, 9,  42, 19, 29, 28, 14, 39, 12, 38, 41, 13,
                                        37, 48, 7,  16, 24, 55, 40, 61, 26, 17, 0,  1,  60, 51, 30, 4,
                                        22, 25, 54, 21, 56, 59, 6,  63, 57, 62, 11, 36, 20, 34, 44, 52};


std::optional<QString> BiliSign_c::keyOfAddress(const QString &address)
{
    const qsizetype slash = address.lastIndexOf(u'/');
    const qsizetype dot = address.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return std::nullopt;
    return address.mid(slash + 1, dot - slash - 1);
}

std::optional<QString> BiliSign_c::mixinKeyOf(const QString &imgKey, const QString &subKey)
{
    const QString base = imgKey + subKey;
    QString out;
    out.reserve(64);
    for (const int i : mixinTable) {
        if (i >= base.size())
            return std::nullopt;
        out.append(base.at(i));
    }
    return out.left(32);
}

QString BiliSign_c::cleanValue(const QVariant &value)
{
    QString text = value.toString();
    text.removeIf([](QChar c) { return c == u'!' || c == u'\'' || c == u'(' || c == u')' || c == u'*'; });
    return text;
}

namespace {

// Appends the query-component form of a text's UTF-8 bytes.
void biliSignAppendEncoded(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    const qsizetype start = out.size();
    out.resize(start + utf8.size() * 3);
    char *w = out.data() + start;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            *w++ = char(c);
        } else if (c == ' ') {
            *w++ = '+';
        } else {
            *w++ = '%';
            *w++ = hex[c >> 4];
            *w++ = hex[c & 15];
        }
    }
    out.resize(w - out.constData());
}

// The day of the month in local time, recomputed only when a local midnight has passed.
int biliSignToday()
{
    static qint64 validUntil = 0;
    static int day = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now >= validUntil) {
        const QDateTime local = QDateTime::currentDateTime();
        day = local.date().day();
        validUntil = QDateTime(local.date().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    }
    return day;
}

} // namespace

bool BiliWbi_c::isAvailable() const
{
    return !imgKey.isEmpty() && day == biliSignToday();
}

int BiliWbi_c::today()
{
    return biliSignToday();
}

QString BiliSign_c::encodeComponent(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    biliSignAppendEncoded(out, text);
    return QString::fromLatin1(out);
}

QString BiliSign_c::signQuery(QList<QPair<QString, QVariant>> params, qint64 wts, const QString &mixinKey)
{
    // A key given twice keeps its last value, as a map does.
    QList<QPair<QString, QString>> entries;
    entries.reserve(params.size() + 1);
    auto put = [&entries](const QString &key, QString value) {
        for (auto &e : entries) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        entries.append({key, std::move(value)});
    };
    for (const auto &[key, value] : params)
        put(key, cleanValue(value));
    put(QStringLiteral("wts"), QString::number(wts));
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArray query;
    query.reserve(256);
    for (const auto &[key, value] : entries) {
        if (!query.isEmpty())
            query.append('&');
        biliSignAppendEncoded(query, key);
        query.append('=');
        biliSignAppendEncoded(query, value);
    }
    // Every character of the query is ASCII here; the key's characters are taken as one byte each.
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(query);
    md5.addData(mixinKey.toLatin1());
    query.append("&w_rid=");
    query.append(md5.result().toHex());
    return QString::fromLatin1(query);
}

QString BiliSign_c::hmacSha256Hex(const QString &key, const QString &text)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

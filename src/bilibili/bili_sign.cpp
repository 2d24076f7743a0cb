#include "bilibili/bili_sign.h"

#include <QCryptographicHash>
#include <QDate>
#include <QMessageAuthenticationCode>

#include <algorithm>

using namespace Qt::StringLiterals;

const int BiliSign_c::mixinTable[64] = {46, 47, 18, 2,  53, 8,  23, 32, 15, 50, 10, 31, 58, 3,  45, 35,
                                        27, 43, 5,  49, 33, 9,  42, 19, 29, 28, 14, 39, 12, 38, 41, 13,
                                        37, 48, 7,  16, 24, 55, 40, 61, 26, 17, 0,  1,  60, 51, 30, 4,
                                        22, 25, 54, 21, 56, 59, 6,  63, 57, 62, 11, 36, 20, 34, 44, 52};

bool BiliWbi_c::isAvailable() const
{
    return !imgKey.isEmpty() && day == QDate::currentDate().day();
}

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

QString BiliSign_c::encodeComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out.append(QLatin1Char(char(c)));
        } else if (c == ' ') {
            out.append(u'+');
        } else {
            out.append(u'%');
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 15]));
        }
    }
    return out;
}

QString BiliSign_c::signQuery(QList<QPair<QString, QVariant>> params, qint64 wts, const QString &mixinKey)
{
    // A key given twice keeps its last value, as a map does.
    QList<QPair<QString, QString>> entries;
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
    put(u"wts"_s, QString::number(wts));
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString query;
    for (const auto &[key, value] : entries) {
        if (!query.isEmpty())
            query.append(u'&');
        query.append(encodeComponent(key) + u'=' + encodeComponent(value));
    }
    // Every character of the query and the key is ASCII here; each is taken as one byte.
    const QByteArray hashed = (query + mixinKey).toLatin1();
    const QString rid = QString::fromLatin1(QCryptographicHash::hash(hashed, QCryptographicHash::Md5).toHex());
    return query + u"&w_rid="_s + rid;
}

QString BiliSign_c::hmacSha256Hex(const QString &key, const QString &text)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

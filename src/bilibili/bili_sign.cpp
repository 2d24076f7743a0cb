#include "bilibili/bili_sign.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <type_traits>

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
    QString text = value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : value.toString();
    const bool clean = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'!' || c == u'\'' || c == u'(' || c == u')' || c == u'*';
    });
    if (clean)
        return text;
    text.removeIf([](QChar c) { return c == u'!' || c == u'\'' || c == u'(' || c == u')' || c == u'*'; });
    return text;
}

namespace {

// Appends the query-component form of a text's UTF-8 bytes.
template<typename Units>
char *biliSignEncodeUnits(char *w, const Units &units)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const auto unit : units) {
        unsigned char c;
        if constexpr (std::is_same_v<std::decay_t<decltype(unit)>, QChar>)
            c = static_cast<unsigned char>(unit.unicode());
        else
            c = static_cast<unsigned char>(unit);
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
    return w;
}

void biliSignAppendEncoded(QByteArray &out, const QString &text)
{
    const qsizetype start = out.size();
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    char *w;
    if (ascii) {
        out.resize(start + text.size() * 3);
        w = biliSignEncodeUnits(out.data() + start, QStringView(text));
    } else {
        const QByteArray utf8 = text.toUtf8();
        out.resize(start + utf8.size() * 3);
        w = biliSignEncodeUnits(out.data() + start, utf8);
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

QString BiliSign_c::signQuery(const QList<QPair<QString, QVariant>> &params, qint64 wts, const QString &mixinKey)
{
    // Entries point into the parameters; a key given twice keeps its last value, as a map does.
    struct Entry
    {
        QStringView key;
        QString value;
    };
    QVarLengthArray<Entry, 16> entries;
    const QString wtsKey = QStringLiteral("wts");
    auto put = [&entries](QStringView key, QString value) {
        for (auto &e : entries) {
            if (e.key == key) {
                e.value = std::move(value);
                return;
            }
        }
        entries.append({key, std::move(value)});
    };
    for (const auto &[key, value] : params)
        put(key, cleanValue(value));
    // The time's digits without a heap text.
    char16_t wtsDigits[24];
    qsizetype wtsLength = 0;
    {
        char16_t reversed[24];
        quint64 v = wts < 0 ? quint64(-wts) : quint64(wts);
        do {
            reversed[wtsLength++] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v);
        qsizetype at = 0;
        if (wts < 0)
            wtsDigits[at++] = u'-';
        while (wtsLength)
            wtsDigits[at++] = reversed[--wtsLength];
        wtsLength = at;
    }
    put(wtsKey, QString::fromRawData(reinterpret_cast<const QChar *>(wtsDigits), wtsLength));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });

    // The query, then the mixing key right after it, hashed as one run of bytes.
    QVarLengthArray<char, 512> buf;
    auto encode = [&buf](QStringView text) {
        const qsizetype start = buf.size();
        bool ascii = true;
        for (const QChar c : text)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            buf.resize(start + text.size() * 3);
            buf.resize(biliSignEncodeUnits(buf.data() + start, text) - buf.data());
        } else {
            // UTF-8 bytes on the stack, then their query form.
            QStringEncoder toUtf8(QStringEncoder::Utf8);
            QVarLengthArray<char, 256> utf8(toUtf8.requiredSpace(text.size()));
            utf8.resize(toUtf8.appendToBuffer(utf8.data(), text) - utf8.data());
            buf.resize(start + utf8.size() * 3);
            buf.resize(biliSignEncodeUnits(buf.data() + start, utf8) - buf.data());
        }
    };
    for (const auto &e : entries) {
        if (!buf.isEmpty())
            buf.append('&');
        encode(e.key);
        buf.append('=');
        encode(e.value);
    }
    const qsizetype queryLength = buf.size();
    // Every character of the query is ASCII here; the key's characters are taken as one byte each.
    for (const QChar c : mixinKey)
        buf.append(char(c.unicode()));
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(buf.data(), buf.size()), QCryptographicHash::Md5);

    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr QLatin1StringView kRid("&w_rid=");
    QString out(queryLength + kRid.size() + digest.size() * 2, Qt::Uninitialized);
    QChar *w = out.data();
    for (qsizetype i = 0; i < queryLength; ++i)
        *w++ = QChar(char16_t(uchar(buf[i])));
    for (const char c : kRid)
        *w++ = QChar(char16_t(uchar(c)));
    for (const char byte : digest) {
        *w++ = QChar(char16_t(kHex[uchar(byte) >> 4]));
        *w++ = QChar(char16_t(kHex[uchar(byte) & 15]));
    }
    return out;
}

QString BiliSign_c::hmacSha256Hex(const QString &key, const QString &text)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

#include "bilibili/bili_ids.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kBiliIdAlphabet[] = u"FcwAPNKTMug3GV5Lj7EJnHpWsx4tb8haYeviqBz6rkCy12mUSDQX9RdoZf";
constexpr qint64 kBiliIdXor = 23442827791579LL;
constexpr qint64 kBiliIdTopBit = 2251799813685248LL;
constexpr qint64 kBiliIdMask = 2251799813685247LL;

// Position of a character in the alphabet; -1 when it is not in it.
const std::array<int, 128> &biliIdIndex()
{
    static const std::array<int, 128> table = [] {
        std::array<int, 128> t{};
        t.fill(-1);
        for (int i = 0; i < 58; ++i)
            t[kBiliIdAlphabet[i]] = i;
        return t;
    }();
    return table;
}

QString biliIdsNoSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

std::optional<QString> biliIdsFind(const QString &text, const QRegularExpression &re, const QString &prefix)
{
    const QRegularExpressionMatch m = re.match(biliIdsNoSpace(text));
    if (!m.hasMatch())
        return std::nullopt;
    return prefix + m.captured(0).mid(2);
}

std::optional<qint64> biliIdsDigits(const QString &idText)
{
    bool ok = false;
    const qint64 n = idText.mid(2).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<QString> BiliIds_c::filterBvid(const QString &text)
{
    static const QRegularExpression re(u"[bB][vV][0-9a-zA-Z]{10}"_s);
    return biliIdsFind(text, re, u"BV"_s);
}

std::optional<QString> BiliIds_c::filterAvid(const QString &text)
{
    static const QRegularExpression re(u"[aA][vV][0-9]+"_s);
    return biliIdsFind(text, re, u"AV"_s);
}

std::optional<QString> BiliIds_c::filterAuid(const QString &text)
{
    static const QRegularExpression re(u"[aA][uU][0-9]+"_s);
    return biliIdsFind(text, re, u"AU"_s);
}

std::optional<qint64> BiliIds_c::getAuidFromStrToInt(const QString &text)
{
    const auto au = filterAuid(text);
    return au ? biliIdsDigits(*au) : std::nullopt;
}

std::optional<QString> BiliIds_c::getBvidFromStr(const QString &text)
{
    if (auto bv = filterBvid(text))
        return bv;
    return biliAvidToBvid(text);
}

std::optional<QString> BiliIds_c::biliAvidToBvid(const QString &text)
{
    const auto av = filterAvid(text);
    if (!av)
        return std::nullopt;
    const auto n = biliIdsDigits(*av);
    if (!n || *n <= 0 || *n > kBiliIdMask)
        return std::nullopt;
    return avToBv(*n);
}

std::optional<qint64> BiliIds_c::biliBvidToAvid(const QString &text)
{
    const auto bv = filterBvid(text);
    if (!bv)
        return std::nullopt;
    return bvToAv(*bv);
}

QString BiliIds_c::avToBv(qint64 av)
{
    QString out = u"BV1000000000"_s;
    qint64 n = (av | kBiliIdTopBit) ^ kBiliIdXor;
    for (int i = 11; n > 0 && i >= 0; --i) {
        out[i] = QChar(kBiliIdAlphabet[n % 58]);
        n /= 58;
    }
    std::swap(out[3], out[9]);
    std::swap(out[4], out[7]);
    return out;
}

qint64 BiliIds_c::bvToAv(QStringView bvid)
{
    QString s = bvid.toString();
    std::swap(s[3], s[9]);
    std::swap(s[4], s[7]);
    const auto &index = biliIdIndex();
    qint64 value = 0;
    for (int i = 3; i < 12; ++i) {
        const char16_t c = s[i].unicode();
        // A character outside the alphabet counts as -1, as the published rule does.
        value = value * 58 + (c < 128 ? index[c] : -1);
    }
    return (value & kBiliIdMask) ^ kBiliIdXor;
}

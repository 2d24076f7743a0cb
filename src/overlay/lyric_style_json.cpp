/*
 * Reads and writes single style values for the lyric style classes, so that they share one rule
 * for missing, odd and wrongly typed input. Readers return a fallback or none for an absent key
 * and let JsonTypeError_c pass through; lyricStyleFromJsonStr catches it and reports through
 * logReadError.
 */
#include "overlay/lyric_style_json.h"

#include <cmath>

#include "core/logger.h"

using namespace Qt::StringLiterals;

double LyricStyleJson_c::readReal(const JsonNode_c &map, const QString &key, double def)
{
    // A number too large for a double (1e2400) reads as infinity: not a style value.
    const std::optional<double> v = map.optDouble(key);
    return v && std::isfinite(*v) ? *v : def;
}

bool LyricStyleJson_c::readFlag(const JsonNode_c &map, const QString &key, bool def)
{
    // A stored false is kept; the fallback applies only when there is no value.
    return map.optBool(key).value_or(def);
}

MyLyricColor LyricStyleJson_c::readColor(const JsonNode_c &map, const QString &key)
{
    const std::optional<qint64> v = map.optInt(key);
    if (!v)
        return std::nullopt;
    // Masking accepts signed and unsigned spellings of one colour: -16777216 and 4278190080 both
    // give 0xFF000000.
    return quint32(quint64(*v) & 0xFFFFFFFFu);
}

// An out-of-range number gives INT_MIN, not none, so a present but unknown code stays distinct
// from an absent one. The direction handling in MyLyricDesktopStyle_c::fromJson depends on that
// difference.
std::optional<int> LyricStyleJson_c::readCode(const JsonNode_c &map, const QString &key)
{
    const std::optional<qint64> v = map.optInt(key);
    if (!v)
        return std::nullopt;
    // Codes are small; anything beyond int is simply no known code.
    if (*v < INT_MIN || *v > INT_MAX)
        return INT_MIN;
    return int(*v);
}

Qt::AlignmentFlag LyricStyleJson_c::readAlign(const JsonNode_c &map, const QString &key, Qt::AlignmentFlag def)
{
    // An absent code becomes 0, which matches no case and so shares the default branch with
    // unknown codes.
    switch (readCode(map, key).value_or(0)) {
    case 1: return Qt::AlignLeft;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return def;
    }
}

JsonNode_c LyricStyleJson_c::color(const MyLyricColor &c)
{
    // Widening from quint32 keeps the number positive, and none is written as null, which
    // readColor turns back into none.
    return c ? JsonNode_c(qint64(*c)) : JsonNode_c();
}

JsonNode_c LyricStyleJson_c::align(Qt::AlignmentFlag a)
{
    switch (a) {
    case Qt::AlignLeft: return JsonNode_c(qint64(1));
    case Qt::AlignHCenter: return JsonNode_c(qint64(2));
    case Qt::AlignRight: return JsonNode_c(qint64(3));
    // A null here reads back as the field's default, so such an alignment does not survive a round
    // trip.
    default: return JsonNode_c();
    }
}

JsonNode_c LyricStyleJson_c::parseObject(QStringView text)
{
    return JsonNode_c::parseObjectOrThrow(text);
}

const Loggerzq &LyricStyleJson_c::log()
{
    // Built on the first call and shared by later ones.
    static const Loggerzq logger(u"ThemeStore"_s);
    return logger;
}

void LyricStyleJson_c::logReadError(const QString &error, const QString &text)
{
    log().severe(LogzqItem(u"json 解析错误"_s, QStringList{error, text}));
}

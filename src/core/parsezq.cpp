/*
 * Turns loosely typed values into integers, colours and geometry, and numbers into display text.
 * JSON text is wrapped in one more pair of brackets before Qt parses it; list elements that are
 * not integers already pass through dynamicText() and parseDecimal(), where whatever is no whole
 * decimal number drops out. Since Qt forgets whether a number was written 3 or 3.0, a small
 * scanner reads the raw text beside the parsed array. Unreadable input is dropped or gives an
 * empty optional, and JSON failures are logged too. No state is kept here between calls.
 */
#include "core/parsezq.h"

#include "core/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    // Bool ends here as well, so true is neither an integer in a list nor a number for fromJson_*.
    default:
        return false;
    }
}

bool isRealType(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Qt's JSON reader gives 10.0 back as the integer 10, so a stored real may arrive as an integer:
// both count as numbers here, or values written by toJson_* could never be read back.
bool isNumber(const QVariant &v)
{
    return isRealType(v) || isIntegerType(v);
}

QString pad2(qint64 n)
{
    // Pads but does not cut: 5 gives "05" and 125 stays "125", which the total-minutes format
    // relies on.
    return QString::number(n).rightJustified(2, u'0');
}

// For each element of the valid JSON array `text`: true when it is a number written with a
// fraction or an exponent. Qt's reader keeps 3.0 as the integer 3, so the text decides.
QList<bool> parsezqRealLiterals(QStringView text)
{
    // One flag per top-level element, in order, so that an index here matches the index in the
    // parsed array. For [3.0, 3, "1.5", 1e2] the flags are true, false, false, true.
    QList<bool> out;
    int depth = 0;
    bool inString = false;
    bool inNumber = false;
    bool expectElement = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string. Commas and brackets inside strings are passed over too.
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        // This runs before the depth changes below, so a nested list or object is counted once, by
        // its opening bracket. The test for ']' keeps an empty array from gaining an element.
        if (depth == 1 && expectElement && !c.isSpace() && c != u']') {
            out.append(false);
            expectElement = false;
            inNumber = c == u'-' || c.isDigit();
        }
        // inNumber matters here: the literal true contains an "e" but is no number. It also means
        // an element was appended, so last() exists.
        if (depth == 1 && inNumber && (c == u'.' || c == u'e' || c == u'E'))
            out.last() = true;
        if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            if (++depth == 1)
                expectElement = true;
        } else if (c == u']' || c == u'}') {
            --depth;
        } else if (depth == 1 && c == u',') {
            // Commas at greater depth belong to a nested value and start no new element.
            expectElement = true;
            inNumber = false;
        }
    }
    return out;
}

} // namespace

// ---- Parsezq_c ----

std::optional<qint64> Parsezq_c::parseDecimal(QStringView text)
{
    const auto t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        i = 1;
    // A sign alone is no number.
    if (i >= t.size())
        return std::nullopt;
    // The conversion below would accept more than a sign and digits, so "3.0" and other forms are
    // turned away first. What can still fail there is the range: 9223372036854775808 is one above
    // the largest qint64.
    for (auto j = i; j < t.size(); ++j) {
        if (t[j] < u'0' || t[j] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

QString Parsezq_c::dynamicText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return u"null"_s;
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (isRealType(v)) {
        const double d = v.toDouble();
        // A whole real keeps a ".0", so 3.0 becomes "3.0" and parseDecimal() refuses it at the
        // point. From 1e21 on, and for fractions, infinity and NaN, the shortest form is used,
        // which it refuses too.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e21)
            return QString::number(d, 'f', 0) + u".0"_s;
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? u"true"_s : u"false"_s;
    return v.toString();
}

QList<qint64> Parsezq_c::parseListDynamicToInt(const QVariantList &list)
{
    QList<qint64> out;
    out.reserve(list.size());
    for (const auto &e : list) {
        // Integers skip the text form. For example, 1, "2", " 3 ", 4.5 and true give 1, 2, 3.
        if (isIntegerType(e)) {
            out.append(e.toLongLong());
            continue;
        }
        if (auto n = parseDecimal(dynamicText(e)))
            out.append(*n);
    }
    return out;
}

std::optional<QVariant> Parsezq_c::decodeJson(const QString &text, const char *prefix, bool withStack)
{
    // Qt reads only objects and arrays at the top level: wrap the text to read any JSON value.
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson((u"["_s + text + u"]"_s).toUtf8(), &error);
    QString problem;
    // The wrapping makes new texts valid: "1,2" parses as two elements and an empty text as none.
    // The size check turns both away, since neither is a single JSON value.
    if (error.error != QJsonParseError::NoError)
        problem = u"FormatException: "_s + error.errorString();
    else if (doc.array().size() != 1)
        problem = u"FormatException: Unexpected character"_s;
    if (problem.isEmpty())
        return doc.array().at(0).toVariant();
    QStringList msg{problem};
    // With `withStack` an empty entry stands between the problem and the text, so the logged
    // message has three parts instead of two.
    if (withStack)
        msg << QString();
    msg << text;
    Loggerzq::to().severe(LogzqItem(QString::fromUtf8(prefix), msg));
    return std::nullopt;
}

std::optional<QList<qint64>> Parsezq_c::tryParseStringToListInt(const QString &text)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson((u"["_s + text + u"]"_s).toUtf8(), &error);
    QString problem;
    if (error.error != QJsonParseError::NoError)
        problem = u"FormatException: "_s + error.errorString();
    else if (doc.array().size() != 1)
        problem = u"FormatException: Unexpected character"_s;
    else if (!doc.array().at(0).isArray())
        problem = u"type is not a subtype of type 'List<dynamic>'"_s;
    if (!problem.isEmpty()) {
        Loggerzq::to().severe(LogzqItem(u"Parsezq_c.tryParseStringToListInt"_s, QStringList{problem, text}));
        return std::nullopt;
    }
    const QVariantList elements = doc.array().at(0).toArray().toVariantList();
    // The scanner gets the text without the added brackets, so the list's own bracket is depth 1
    // and the flags line up with `elements`.
    const QList<bool> reals = parsezqRealLiterals(QStringView(text).trimmed());
    QVariantList whole;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i < reals.size() && reals[i])
            continue; // 3.0 is no integer
        whole.append(elements[i]);
    }
    return parseListDynamicToInt(whole);
}

QString Parsezq_c::formatNumStr(qint64 count)
{
    if (count < 10000)
        return QString::number(count);
    // The divisor follows the count's size: 12345 is divided by 10000 and gives "1.2万".
    if (count < 100000000)
        return QString::number(double(count) / 10000.0, 'f', 1) + u"万"_s;
    return QString::number(double(count) / 100000000.0, 'f', 1) + u"亿"_s;
}

QString Parsezq_c::formatTwoDecimals(double number)
{
    if (number != std::trunc(number)) {
        const QString shortest = QString::number(number, 'g', QLocale::FloatingPointShortest);
        const auto dot = shortest.indexOf(u'.');
        // One decimal is returned as it stands, so 1.5 does not become "1.50". A number with more
        // digits goes on to the rounding below.
        if (dot >= 0 && !shortest.contains(u'e') && shortest.size() - dot - 1 < 2)
            return shortest;
    }
    // The remainder is the fraction in hundredths. 1.25 leaves 25 and prints two decimals; 1.004
    // leaves about 0.4, would round to "1.00", and so prints as "1".
    if (std::fmod(number * 100.0, 100.0) >= 0.5)
        return QString::number(number, 'f', 2);
    return QString::number(number, 'f', 0);
}

QString Parsezq_c::formatFileSizeToStr(qint64 bytes)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    // The logarithm below needs a positive count.
    if (bytes <= 0)
        return u"0 B"_s;
    // The whole part of the base-1024 logarithm is the unit's index: 1536 gives about 1.06, so
    // index 1, and 1536 / 1024 prints as "1.5 KB".
    int e = int(std::log(double(bytes)) / std::log(1024.0));
    // The clamp keeps the index inside `units`. 2^60 bytes would give 6; held at 5, it prints as
    // "1024 PB".
    e = std::clamp(e, 0, 5); // larger counts stay in PB
    const double shown = double(bytes) / std::pow(1024.0, e);
    return formatTwoDecimals(shown) + u' ' + QString::fromLatin1(units[e]);
}

std::optional<QString> Parsezq_c::tryFormatFileSizeToStr(std::optional<qint64> bytes)
{
    if (!bytes)
        return std::nullopt;
    return formatFileSizeToStr(*bytes);
}

QString Parsezq_c::formatDurationToStr(std::chrono::milliseconds duration, FormatzqDurationType_e type,
                                       SeparatorzqType_e separator)
{
    // Parts of a second are cut, not rounded: 1999 ms count as 1 second.
    const qint64 totalSeconds = std::max<qint64>(0, duration.count() / 1000);
    const qint64 hours = totalSeconds / 3600;
    // 3725 seconds give 1 hour, 62 total minutes, 2 minutes and 5 seconds. That prints as
    // "01:02:05" for hhMMSS, "62:05" for MMSS and "1:2" for AutoHM.
    const qint64 totalMinutes = totalSeconds / 60;
    const qint64 minutes = totalMinutes % 60;
    const qint64 seconds = totalSeconds % 60;

    QString h, m, s;
    switch (type) {
    case FormatzqDurationType_e::hhMMSS:
        if (hours >= 1)
            h = pad2(hours);
        m = pad2(minutes);
        s = pad2(seconds);
        break;
    case FormatzqDurationType_e::MMSS:
        m = pad2(totalMinutes);
        s = pad2(seconds);
        break;
    // Zero parts are left out, so a duration under one minute gives an empty text and exactly one
    // hour gives just the hour.
    case FormatzqDurationType_e::AutoHM:
        if (hours >= 1)
            h = QString::number(hours);
        if (minutes >= 1)
            m = QString::number(minutes);
        break;
    }

    QString out;
    if (separator == SeparatorzqType_e::Symbol) {
        for (const QString *part : {&h, &m, &s}) {
            if (part->isEmpty())
                continue;
            // The colon goes in only after an earlier part, so a missing hour leaves none at the
            // front.
            if (!out.isEmpty())
                out += u':';
            out += *part;
        }
    } else {
        if (!h.isEmpty())
            out += h + u"小时"_s;
        if (!m.isEmpty())
            out += m + u"分钟"_s;
        if (!s.isEmpty())
            out += s + u"秒"_s;
    }
    return out;
}

std::optional<QString> Parsezq_c::tryFormatDurationToStr(std::optional<std::chrono::milliseconds> duration)
{
    if (!duration)
        return std::nullopt;
    return formatDurationToStr(*duration);
}

QString Parsezq_c::formatTimeToStr(const QDateTime &time)
{
    const QTime t = time.time();
    return pad2(t.hour()) + u':' + pad2(t.minute()) + u':' + pad2(t.second());
}

// ---- VistraParsezq_c ----

std::optional<QString> VistraParsezq_c::parseColor2String(std::optional<quint32> argb)
{
    if (!argb)
        return std::nullopt;
    // The padding keeps a zero alpha: 0x00ff0000 gives "#00ff0000". Without it the text would be
    // "#ff0000", which parseString2Color() reads as opaque.
    return u"#"_s + QString::number(*argb, 16).rightJustified(8, u'0');
}

std::optional<quint32> VistraParsezq_c::parseString2Color(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QStringView rest(*text);
    if (rest.startsWith(u'#'))
        rest = rest.mid(1);
    // Sixteen hex digits are 64 bits, the most that the quint64 below can hold.
    if (rest.isEmpty() || rest.size() > 16)
        return std::nullopt;
    for (auto c : rest) {
        // Characters beyond ASCII are replaced by 0, which is no hex digit. A plain cast would
        // keep only their low byte, which could look like one.
        if (!std::isxdigit(static_cast<unsigned char>(c.unicode() < 128 ? c.unicode() : 0)))
            return std::nullopt;
    }
    bool ok = false;
    quint64 v = rest.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    // "ff0000" becomes 0xFFFF0000. Short forms are not expanded: "abc" gives 0xFF000ABC. From
    // seven digits on, the alpha is taken from the text.
    if (rest.size() <= 6)
        v += 0xFF000000u;
    // Of more than eight digits the last eight count: "1280ff0000" gives 0x80FF0000.
    return quint32(v & 0xFFFFFFFFu);
}

TimeOfDayzq_c VistraParsezq_c::parseMinute2TimeOfDay(int minutes)
{
    // 1510 minutes give hour 25 and minute 10.
    return {minutes / 60, minutes % 60};
}

// ---- MyJsonObj_c ----

QVariantMap MyJsonObj_c::toJson_Offset(const QPointF &offset)
{
    // The keys must stay the same as those fromJson_Offset() reads, or stored offsets no longer
    // load.
    return {{u"dx"_s, double(offset.x())}, {u"dy"_s, double(offset.y())}};
}

QVariantMap MyJsonObj_c::toJson_Size(const QSizeF &size)
{
    return {{u"width"_s, double(size.width())}, {u"height"_s, double(size.height())}};
}

std::optional<QPointF> MyJsonObj_c::fromJson_Offset(const QVariantMap &map)
{
    const auto x = map.value(u"dx"_s), y = map.value(u"dy"_s);
    // A missing key gives an invalid QVariant, which is no number type. A number stored as text,
    // such as "10", is refused as well.
    if (!isNumber(x) || !isNumber(y))
        return std::nullopt;
    return QPointF(x.toDouble(), y.toDouble());
}

std::optional<QSizeF> MyJsonObj_c::fromJson_Size(const QVariantMap &map)
{
    const auto w = map.value(u"width"_s), h = map.value(u"height"_s);
    // Both sides must be numbers, or no size is returned; their values are not checked, so zero or
    // negative sides pass through.
    if (!isNumber(w) || !isNumber(h))
        return std::nullopt;
    return QSizeF(w.toDouble(), h.toDouble());
}

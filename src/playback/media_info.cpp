/*
 * Reads tags, duration, size, bit rate and streams out of the JSON tree in the public field json.
 * The object keeps no other state: a getter walks json again at each call, so a change to it shows
 * the next time, and an absent "format" or "streams" reads as empty. Title, artist, album, track
 * and year go through firstTag, getTagProperty and getTags in turn, so the cleaning rules for tag
 * text sit in getTags alone. Sizes, rates and counts pass through mediaInfoInt, which gives
 * nothing for a value it cannot take.
 */
#include "playback/media_info.h"

#include "core/checked_number.h"
#include "core/text/gbk_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QJsonValue cleanValue(const QJsonValue &v)
{
    if (v.isString())
        return SnvMediaInfo_c::isUsableTagText(v.toString()) ? v : QJsonValue(QJsonValue::Null);
    return v;
}

// A whole number from a JSON number or its text; `nonNegative`: sizes, rates and counts.
std::optional<qint64> mediaInfoInt(const QJsonValue &v, bool nonNegative)
{
    // The lower bound serves both forms of a number: with nonNegative, a size of "-5" parses but
    // is then refused as below 0.
    const qint64 lo = nonNegative ? 0 : -SnvCheckedNumber_c::exactLimit;
    if (v.isDouble())
        return SnvCheckedNumber_c::exactInt(v.toDouble(), lo);
    if (!v.isString())
        return std::nullopt;
    const auto n = SnvCheckedNumber_c::parseInt(v.toString());
    if (!n || *n < lo)
        return std::nullopt;
    return n;
}

} // namespace

bool SnvMediaInfo_c::isUsableTagText(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The test is per UTF-16 unit, so a character beyond U+FFFF is refused through its surrogates:
    // U+1F3B5 is held as D83C DFB5, and one of them in a title makes the whole title unusable.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFC || u == 0xFFFD || (u >= 0xE000 && u <= 0xF8FF))
            return false;
    }
    return true;
}

QJsonObject SnvMediaInfo_c::cleanFormat(QJsonObject probe)
{
    QJsonObject format = probe.value(u"format"_s).toObject();
    // toObject() hands out copies, so a cleaned inner object has to be written back into format,
    // and format into probe. Only two levels are visited: arrays, and objects nested deeper than
    // "format"."tags", stay as they are.
    for (auto it = format.begin(); it != format.end(); ++it) {
        if (it->isObject()) {
            QJsonObject inner = it->toObject();
            for (auto jt = inner.begin(); jt != inner.end(); ++jt)
                *jt = cleanValue(*jt);
            *it = inner;
        } else {
            *it = cleanValue(*it);
        }
    }
    // Without this test a probe that has no "format" would gain an empty one.
    if (probe.contains(u"format"_s))
        probe.insert(u"format"_s, format);
    return probe;
}

QJsonObject SnvMediaInfo_c::getTags() const
{
    QJsonObject out;
    auto add = [&out](const QJsonObject &tags) {
        // The names are taken before the loop, so two tags of one map that differ only in case are
        // both kept; only names from the earlier map block a later one.
        const QStringList had = out.keys();
        for (auto it = tags.begin(); it != tags.end(); ++it) {
            if (!it->isString() || had.contains(it.key(), Qt::CaseInsensitive))
                continue;
            // The repaired text is the one judged. A format tag that fails the test is not
            // inserted, so the audio stream's tag of the same name can still fill the gap.
            const QString text = SnvGbkText_c::repairLatin1Misread(it->toString());
            if (isUsableTagText(text))
                out.insert(it.key(), text);
        }
    };
    add(json.value(u"format"_s).toObject().value(u"tags"_s).toObject());
    const QList<SnvStreamInformation_c> audio = getAudioStreams();
    if (!audio.isEmpty())
        add(audio.first().json.value(u"tags"_s).toObject());
    return out;
}

QList<std::pair<QString, QString>> SnvMediaInfo_c::getTagProperty(const QStringList &keys, bool limitOne) const
{
    QList<std::pair<QString, QString>> out;
    const QJsonObject tags = getTags();
    if (tags.isEmpty())
        return out;
    // A name found again keeps its first place and only gets its value replaced, so a tag matched
    // by several keys, as LYRICS is by both "LYRICS" and "LYRIC", is listed once.
    auto put = [&](const QString &name, const QString &value) {
        for (auto &e : out)
            if (e.first == name) {
                e.second = value;
                return;
            }
        out.append({name, value});
    };
    for (const QString &key : keys) {
        const QJsonValue exact = tags.value(key);
        if (exact.isString() && !exact.toString().trimmed().isEmpty()) {
            put(key, exact.toString());
            if (limitOne)
                return out;
        }
        // This pass meets the exact key again when limitOne is off; put() then rewrites the same
        // pair. Tags come in the sorted key order of QJsonObject, not in the order of the media
        // file.
        for (auto it = tags.begin(); it != tags.end(); ++it) {
            if (!it->isString() || it->toString().trimmed().isEmpty())
                continue;
            const QString &name = it.key();
            const bool equal = name.compare(key, Qt::CaseInsensitive) == 0;
            if (!equal && !name.contains(key, Qt::CaseInsensitive))
                continue;
            // An equal name is returned alone, dropping the partial matches gathered so far.
            // Without this, a name that merely contains the key and sorts earlier would come first
            // in the list.
            if (limitOne && equal)
                return {{name, it->toString()}};
            put(name, it->toString());
        }
    }
    return out;
}

// Takes the first pair only. When no tag equals any of the keys, a name containing one answers:
// with ALBUMARTIST alone present, getTagArtist() returns its value.
std::optional<QString> SnvMediaInfo_c::firstTag(const QStringList &keys) const
{
    const auto found = getTagProperty(keys);
    if (found.isEmpty())
        return std::nullopt;
    return found.first().second;
}

std::optional<QString> SnvMediaInfo_c::getTagTitle() const { return firstTag({u"TITLE"_s}); }
std::optional<QString> SnvMediaInfo_c::getTagArtist() const { return firstTag({u"ARTIST"_s, u"performer"_s}); }
std::optional<QString> SnvMediaInfo_c::getTagAlbum() const { return firstTag({u"ALBUM"_s}); }
std::optional<QString> SnvMediaInfo_c::getTagTrack() const { return firstTag({u"TRACK"_s}); }
std::optional<QString> SnvMediaInfo_c::getTagYear() const { return firstTag({u"YEAR"_s, u"TDOR"_s, u"DATE"_s}); }

QList<std::pair<QString, QString>> SnvMediaInfo_c::getTagLyricList() const
{
    // With limitOne off all matching tags are kept, so the caller can choose among several lyric
    // texts.
    return getTagProperty({u"LYRICS"_s, u"©lyr"_s, u"LYRIC"_s}, false);
}

std::optional<qint64> SnvMediaInfo_c::tryGetDuration() const
{
    const QJsonValue v = json.value(u"format"_s).toObject().value(u"duration"_s);
    std::optional<double> d;
    if (v.isString())
        d = SnvCheckedNumber_c::parseReal(v.toString());
    else if (v.isDouble())
        d = v.toDouble();
    if (!d)
        return std::nullopt;
    // The upper bound is divided by 1000 beforehand so that the multiplication below stays within
    // exactLimit. A duration of "215.84" gives 215 and then 215000 ms.
    const auto seconds = SnvCheckedNumber_c::truncInt(*d, 0, SnvCheckedNumber_c::exactLimit / 1000);
    if (!seconds)
        return std::nullopt;
    return *seconds * 1000;
}

std::optional<qint64> SnvMediaInfo_c::tryGetSize() const
{
    return mediaInfoInt(json.value(u"format"_s).toObject().value(u"size"_s), true);
}

std::optional<double> SnvMediaInfo_c::tryGetBitrate() const
{
    const auto n = mediaInfoInt(json.value(u"format"_s).toObject().value(u"bit_rate"_s), true);
    if (!n)
        return std::nullopt;
    return double(*n) / 1024.0;
}

// An array element that is not an object becomes a stream with empty json rather than being
// skipped, so list positions match those in "streams".
QList<SnvStreamInformation_c> SnvMediaInfo_c::getStreams() const
{
    QList<SnvStreamInformation_c> out;
    for (const QJsonValue &v : json.value(u"streams"_s).toArray())
        out << SnvStreamInformation_c(v.toObject());
    return out;
}

QList<SnvStreamInformation_c> SnvMediaInfo_c::getAudioStreams() const
{
    QList<SnvStreamInformation_c> out;
    for (const auto &s : getStreams())
        if (s.json.value(u"codec_type"_s).toString() == u"audio"_s)
            out << s;
    return out;
}

std::optional<SnvMediaInfo_c> SnvMediaInfo_c::fromJsonStr(const QString &text,
                                                           const std::function<QJsonValue(QJsonValue)> &convert)
{
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
        return std::nullopt;
    QJsonValue v = doc.isObject() ? QJsonValue(doc.object()) : doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
    if (convert)
        v = convert(v);
    // The type is tested after the conversion, so a converter may turn a top-level array into the
    // object that is wrapped.
    if (!v.isObject())
        return std::nullopt;
    return SnvMediaInfo_c(v.toObject());
}

std::optional<int> SnvStreamInformation_c::getChannels() const
{
    const auto n = mediaInfoInt(json.value(u"channels"_s), true);
    // The range is tested before the narrowing cast, which would otherwise change a count too
    // large for int.
    if (!n || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

QString SnvStreamInformation_c::getBitsPerRawSample() const
{
    return json.value(u"bits_per_raw_sample"_s).toString();
}

std::optional<double> SnvStreamInformation_c::getFps() const
{
    const QString text = json.value(u"avg_frame_rate"_s).toString();
    const QStringList parts = text.split(u'/');
    if (parts.size() == 2) {
        const auto a = SnvCheckedNumber_c::parseReal(parts[0]);
        const auto b = SnvCheckedNumber_c::parseReal(parts[1]);
        if (!a || !b)
            return std::nullopt;
        // A readable fraction without a positive rate, such as "0/0", gives 0.0, while an
        // unreadable part gives nothing; this also keeps the division from a zero divisor.
        // "30000/1001" gives about 29.97.
        if (*a <= 0 || *b <= 0)
            return 0.0;
        return *a / *b;
    }
    return SnvCheckedNumber_c::parseReal(text);
}

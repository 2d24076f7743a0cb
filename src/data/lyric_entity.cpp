/*
 * Decodes server lyric records from JSON, encodes them back without their lyric text, and hashes
 * lyric texts. fromJsonStr parses a text and passes it to fromJson, which fills the record and
 * leaves the lyric body to LyricSrcEntityBase_c. The body also travels on its own: toJson_noSrc
 * omits it, and src_fromJsonStr decodes it from a separate JSON text. The text readers turn a type
 * error into a log entry and a fallback result, while fromJson lets errors in the record's own
 * fields reach its caller.
 */
#include "data/lyric_entity.h"

#include "core/logger.h"
#include "data/data_log.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

LyricEntity_c::LyricEntity_c() : src(LyricSrcEntityBase_c::empty()) {}

// An empty optional is unequal to every number, so a missing code ends as Unknown just like 0 or
// 3; code 2 gives Line.
LyricTimeType_e LyricEntity_c::timeTypeFromCode(std::optional<qint64> code)
{
    if (code == 1)
        return LyricTimeType_e::Verbatim;
    if (code == 2)
        return LyricTimeType_e::Line;
    return LyricTimeType_e::Unknown;
}

LyricEntity_c LyricEntity_c::fromJson(const JsonNode_c &obj)
{
    LyricEntity_c l;
    // An absent id or code becomes -1, whereas the counters love and used fall back to 0.
    l.lrcid = obj.optInt(u"lrcid"_s).value_or(-1);
    l.uid = obj.optInt(u"uid"_s).value_or(-1);
    l.copyright = obj.optInt(u"copyright"_s).value_or(-1);
    l.state = obj.optInt(u"state"_s).value_or(-1);
    l.access = obj.optInt(u"access"_s).value_or(-1);
    l.type = obj.optInt(u"type"_s).value_or(-1);
    l.from_action = obj.optInt(u"from_action"_s).value_or(-1);
    l.timeType = timeTypeFromCode(obj.optInt(u"timeType"_s));
    l.name = obj.optString(u"name"_s).value_or(QString(u""_s));
    l.artist = obj.optString(u"artist"_s).value_or(QString(u""_s));
    l.depict = obj.optString(u"depict"_s).value_or(QString(u""_s));
    l.love = obj.optInt(u"love"_s).value_or(0);
    l.used = obj.optInt(u"used"_s).value_or(0);
    l.infoAvailable = obj.optBool(u"infoAvailable"_s).value_or(false);
    l.srcAvailable = obj.optBool(u"srcAvailable"_s).value_or(false);
    l.src_hash = obj.optString(u"src_hash"_s);
    l.src_crude = obj.optString(u"src_crude"_s);
    l.created_time = obj.optInt(u"created_time"_s);
    l.lasted_time = obj.optInt(u"lasted_time"_s);
    // The source info is nested as JSON text, not as an object, which is the form toJson_noSrc
    // writes.
    if (auto info = obj.optString(u"src_info"_s))
        l.src_info.oFromJsonStr(*info);
    const JsonNode_c srcNode = obj.value(u"src"_s);
    // Null, {} and "" all count as "no text supplied": the empty lyric set by the constructor
    // stays and nothing is logged. A non-empty string or an array is not an object either, but it
    // goes on to the decoder, which throws, and is logged.
    const bool empty = srcNode.isNull() || (srcNode.isObject() && srcNode.size() == 0)
                       || (srcNode.isString() && srcNode.toString().isEmpty());
    if (!empty) {
        try {
            l.src = LyricSrcEntityBase_c::fromJson(srcNode);
        } catch (const JsonTypeError_c &e) {
            snvLyricStoreLog().severe(
                LogzqItem(u"json['src'] 解析错误"_s, QStringList{e.text(), srcNode.toJsonText()}));
        }
    }
    return l;
}

std::optional<LyricEntity_c> LyricEntity_c::fromJsonStr(const QString &text)
{
    try {
        // Malformed text and a wrongly typed field end in the same handler, so one bad field costs
        // the whole record.
        return fromJson(JsonNode_c::parseObjectOrThrow(text));
    } catch (const JsonTypeError_c &e) {
        snvLyricStoreLog().severe(LogzqItem(u"json 解析错误"_s, QStringList{e.text(), text}));
        return std::nullopt;
    }
}

JsonNode_c LyricEntity_c::toJson_noSrc() const
{
    return JsonNode_c::object({
        {u"lrcid"_s, lrcid},
        {u"uid"_s, uid},
        {u"copyright"_s, copyright},
        {u"state"_s, state},
        {u"access"_s, access},
        {u"type"_s, type},
        {u"timeType"_s, int(timeType)},
        {u"name"_s, name},
        {u"artist"_s, artist},
        {u"depict"_s, depict},
        {u"love"_s, love},
        {u"used"_s, used},
        {u"infoAvailable"_s, infoAvailable},
        {u"src_info"_s, src_info.toString()},
        {u"src_hash"_s, JsonNode_c(src_hash)},
        {u"src_crude"_s, JsonNode_c(src_crude)},
        {u"srcAvailable"_s, srcAvailable},
        {u"from_action"_s, from_action},
        {u"created_time"_s, JsonNode_c(created_time)},
        {u"lasted_time"_s, JsonNode_c(lasted_time)},
    });
}

std::shared_ptr<LyricSrcEntityBase_c> LyricEntity_c::src_fromJsonStr(const QString &text)
{
    try {
        QString err;
        const auto v = JsonNode_c::parse(text, &err);
        // Rethrown as a type error so that the single handler below covers bad syntax as well as a
        // wrong shape.
        if (!v)
            throw JsonTypeError_c(err);
        return LyricSrcEntityBase_c::fromJson(*v);
    } catch (const JsonTypeError_c &e) {
        snvLyricStoreLog().severe(LogzqItem(u"json解析错误"_s, QStringList{e.text(), text}));
        return LyricSrcEntityBase_c::empty();
    }
}

LyricTimeType_e LyricEntity_c::updateTimeType(bool isMust)
{
    if (!srcAvailable)
        return timeType;
    // A kind the text already carries is trusted unless isMust is set: with src at 2 and isMust
    // false nothing is recomputed and the record becomes Line. A kind of 0 is recomputed each
    // time.
    if (isMust || src->timeType() == 0)
        src->updateTimeType();
    timeType = timeTypeFromCode(src->timeType());
    return timeType;
}

// The hash covers the serialized form, so a change in what toJson emits changes the hash even if
// the lines are the same.
QString LyricEntity_c::getLrcHash(const LyricSrcEntityBase_c &lyric)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(lyric.toJson().toJsonText().toUtf8(), QCryptographicHash::Md5).toHex());
}

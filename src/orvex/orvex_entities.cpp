/*
 * Converts catalogue songs and models between the server's JSON and the app's own types. Reading
 * lets absent keys fall back to defaults but throws JsonTypeError_c on a wrong kind, while faults
 * inside the texts that hold JSON themselves ("audio", "appendInfo") are absorbed here. A song's
 * audio travels as a JSON array packed into one string, so fromJson and audioToJsonText have to
 * agree on that form. buildAudioSrc nests one source in another and videoId unwraps it again.
 * toSong turns a catalogue song into the entity the song lists work with.
 */
#include "orvex/orvex_entities.h"

#include "core/logger.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"

using namespace Qt::StringLiterals;

namespace {

QString orvexWrongType(const JsonNode_c &v, const QString &want)
{
    return u"type '"_s + JsonNode_c::kindName(v.kind()) + u"' is not a subtype of type '"_s + want + u"'"_s;
}

// An absent image stays absent, so toJson writes null for it and not a text.
std::optional<QString> orvexImageText(const std::optional<MySrcImage_c> &img)
{
    return img ? std::optional<QString>(img->toString()) : std::nullopt;
}

} // namespace

// ---- songs

OrvexAISong_c OrvexAISong_c::createNew(qint64 uid)
{
    OrvexAISong_c s;
    s.uid = uid;
    s.state = 200;
    s.duration_type = 200;
    // The member initialisers give a duration of 0 and an empty audio list, so both need an
    // explicit reset for a new song to have neither.
    s.duration = std::nullopt;
    s.audio = std::nullopt;
    return s;
}

OrvexAISong_c OrvexAISong_c::fromJson(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(orvexWrongType(obj, u"Map<String, dynamic>"_s));
    OrvexAISong_c s;
    const QString audioText = obj.optString(u"audio"_s).value_or(QString());
    if (!audioText.isEmpty()) {
        // Declared outside the try so that entries read before a fault survive: in ["a", 5, "b"]
        // the 5 throws, and the list keeps the source made from "a" alone.
        QList<MySrc_c> sources;
        try {
            QString error;
            const std::optional<JsonNode_c> list = JsonNode_c::parse(audioText, &error);
            if (!list)
                throw JsonTypeError_c(error);
            if (!list->isArray())
                throw JsonTypeError_c(orvexWrongType(*list, u"List<dynamic>"_s));
            for (const JsonNode_c &item : list->toArray()) {
                if (!item.isString())
                    throw JsonTypeError_c(orvexWrongType(item, u"String"_s));
                sources.append(SongAudioSrcInfo_c::fromString(item.toString()));
            }
        } catch (const JsonTypeError_c &e) {
            // The fault ends here with a log entry, so a broken audio text does not cost the
            // remaining fields of the song.
            PlaylistStore::mylog().severe(LogzqItem(u"OrvexAISong_c json 解析错误"_s, QStringList{e.text(), audioText}));
        }
        s.audio = sources;
    }
    s.lsid = obj.optInt(u"lsid"_s).value_or(-1);
    s.lmid = obj.optInt(u"lmid"_s).value_or(-1);
    s.uid = obj.optInt(u"uid"_s).value_or(-1);
    s.state = obj.optInt(u"state"_s).value_or(-1);
    s.duration_type = obj.optInt(u"duration_type"_s).value_or(-1);
    s.name = obj.optString(u"name"_s).value_or(QString());
    s.artist = obj.optString(u"artist"_s).value_or(QString());
    s.album = obj.optString(u"album"_s).value_or(QString());
    s.icon = MySrcImage_c::fromStringOrNull(obj.optString(u"icon"_s));
    s.icon_96 = MySrcImage_c::fromStringOrNull(obj.optString(u"icon_96"_s));
    // Absent reads as 0, so a song read from JSON holds a duration, unlike one made by createNew.
    s.duration = obj.optInt(u"duration"_s).value_or(0);
    s.depict = obj.optString(u"depict"_s).value_or(QString());
    const std::optional<QString> lyricText = obj.optString(u"lyric"_s);
    // An empty text counts as no lyric, which keeps a source without a body from being made.
    if (lyricText && !lyricText->isEmpty())
        s.lyric = MySrc_c::fromString(*lyricText, std::make_shared<SongAppendLyricInfo_c>());
    s.created_time = obj.optInt(u"created_time"_s).value_or(0);
    s.lasted_time = obj.optInt(u"lasted_time"_s).value_or(0);
    return s;
}

QStringList OrvexAISong_c::audioToJson() const
{
    QStringList out;
    // Unset audio and an empty list give the same result. An unset audio is therefore written as
    // the text [] and comes back from fromJson as an empty list.
    if (audio)
        for (const MySrc_c &src : *audio)
            out << src.toString();
    return out;
}

QString OrvexAISong_c::audioToJsonText() const
{
    JsonNode_c::Array items;
    for (const QString &t : audioToJson())
        items.append(JsonNode_c(t));
    return JsonNode_c::array(items).toJsonText();
}

JsonNode_c OrvexAISong_c::toJson() const
{
    return JsonNode_c::object({
        {u"lsid"_s, lsid},
        {u"lmid"_s, lmid},
        {u"uid"_s, uid},
        {u"state"_s, state},
        {u"duration_type"_s, duration_type},
        {u"name"_s, name},
        {u"artist"_s, artist},
        {u"album"_s, album},
        {u"icon"_s, JsonNode_c(orvexImageText(icon))},
        {u"icon_96"_s, JsonNode_c(orvexImageText(icon_96))},
        {u"duration"_s, JsonNode_c(duration)},
        {u"depict"_s, depict},
        {u"audio"_s, audioToJsonText()},
        {u"lyric"_s, lyric ? JsonNode_c(lyric->toString()) : JsonNode_c(nullptr)},
        {u"created_time"_s, created_time},
        {u"lasted_time"_s, lasted_time},
    });
}

// Not const, because it writes the song id into the first audio source: lsid 42 becomes appInfo1
// "42". The mark has to come before the SongEntity_c is constructed from the audio list. Later
// sources are not marked.
SongEntity_c OrvexAISong_c::toSong()
{
    if (audio && !audio->isEmpty())
        if (auto *info = (*audio)[0].infoAs<SongAudioSrcInfo_c>())
            info->appInfo1 = QString::number(lsid);
    SongEntity_c song(name, artist, audio.value_or(QList<MySrc_c>()), lsid);
    song.info.name = name;
    song.info.artist = artist;
    song.info.album = album;
    song.info.duration = duration;
    song.info.created_time = created_time;
    song.info.lasted_time = lasted_time;
    // Without an icon or lyric the entity keeps its own default for them, whereas icon_96 is
    // assigned even when it is absent.
    if (icon)
        song.icon = *icon;
    song.icon_96 = icon_96;
    if (lyric)
        song.lyric = *lyric;
    return song;
}

MySrc_c OrvexAISong_c::buildAudioSrc(const QString &bvid, const QString &name, std::optional<qint64> durationMs)
{
    auto innerInfo = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    innerInfo->duration = durationMs;
    innerInfo->fileName = name;
    innerInfo->appInfo1 = u"1"_s;
    // The inner info must be complete by the time toString() is called below, because the outer
    // source carries only that text and not the object. Later changes to innerInfo would not reach
    // it.
    const MySrc_c inner(bvid, innerInfo);
    auto outerInfo = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Orvexzq);
    outerInfo->duration = durationMs;
    outerInfo->fileName = name;
    return MySrc_c(inner.toString(), outerInfo);
}

// Reverses buildAudioSrc for the first source: the outer raw text is read back into the inner
// source, whose raw text is the id. No audio, or no inner source to be had, gives an empty string.
QString OrvexAISong_c::videoId() const
{
    if (!audio || audio->isEmpty())
        return QString();
    const std::optional<MySrc_c> inner = SongAudioSrcInfo_c::orvexzq_extend_biliSrc(&audio->first());
    return inner ? inner->src : QString();
}

// ---- models

OrvexAIModel_c::OrvexAIModel_c(qint64 lmid, QString name, QString depict, QString own, std::optional<MySrcImage_c> icon,
                               std::optional<MySrcImage_c> icon_96)
    : lmid(lmid), name(std::move(name)), depict(std::move(depict)), own(std::move(own)), icon(std::move(icon)),
      icon_96(std::move(icon_96))
{
}

OrvexAIModel_c OrvexAIModel_c::fromJson(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(orvexWrongType(obj, u"Map<String, dynamic>"_s));
    // The results are dropped; the calls matter for their type check alone, and removing them
    // would let an object with, say, a text as "uid" through.
    obj.optInt(u"uid"_s);
    obj.optInt(u"state"_s);
    OrvexAIModel_c m(obj.optInt(u"lmid"_s).value_or(-1), obj.optString(u"name"_s).value_or(QString()),
                     obj.optString(u"depict"_s).value_or(QString()), obj.optString(u"own"_s).value_or(QString()),
                     MySrcImage_c::fromStringOrNull(obj.optString(u"icon"_s)),
                     MySrcImage_c::fromStringOrNull(obj.optString(u"icon_96"_s)));
    // Uses find and a kind test where the other keys use optString, so a wrong kind is passed over
    // and does not throw. Text that fails to parse, or parses to something like [1], leaves the
    // default empty object, which viewImg and viewText search without checking.
    const JsonNode_c *info = obj.find(u"appendInfo"_s);
    if (info && info->isString() && !info->toString().isEmpty()) {
        const std::optional<JsonNode_c> parsed = JsonNode_c::parse(info->toString());
        if (parsed && parsed->isObject())
            m.appendInfo = *parsed;
    }
    return m;
}

std::optional<MySrcImage_c> OrvexAIModel_c::viewImg() const
{
    const JsonNode_c *v = appendInfo.find(u"viewImg"_s);
    if (!v || !v->isString())
        return std::nullopt;
    return MySrcImage_c::fromStringOrNull(v->toString());
}

// A non-string counts as no caption, but an empty string is returned as it is.
std::optional<QString> OrvexAIModel_c::viewText() const
{
    const JsonNode_c *v = appendInfo.find(u"viewText"_s);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

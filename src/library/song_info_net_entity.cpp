/*
 * Turns song information records into JSON and form fields, and JSON back into records. Reading
 * goes through one strict reader that throws on a wrong type; a wrapper catches this and hands out
 * a default record instead. Writing starts from toJson, and both the form fields and the emptiness
 * test are derived from it, so a field added there reaches all three.
 */
#include "library/song_info_net_entity.h"

#include "core/json_node.h"
#include "core/logger.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"

using namespace Qt::StringLiterals;

SongInfoNetEntity_c SongInfoNetEntity_c::fromJsonStrict(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(obj.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    SongInfoNetEntity_c e;
    // -1 and 200 repeat the member defaults of the header, so an object without these keys reads
    // as a default record, and isEmptyRecord finds it empty.
    e.uid = obj.optInt(u"uid"_s).value_or(-1);
    e.state = obj.optInt(u"state"_s).value_or(200);
    if (const auto src = obj.optString(u"src"_s))
        e.src = SongAudioSrcInfo_c::fromString(*src);
    e.src_hash = obj.optString(u"src_hash"_s);
    e.hash_md5 = obj.optString(u"hash_md5"_s);
    e.hash_sha1 = obj.optString(u"hash_sha1"_s);
    e.filename = obj.optString(u"filename"_s);
    e.size = obj.optInt(u"size"_s);
    e.title = obj.optString(u"title"_s);
    e.artist = obj.optString(u"artist"_s);
    e.album = obj.optString(u"album"_s);
    e.track = obj.optInt(u"track"_s);
    e.duration = obj.optInt(u"duration"_s);
    e.icon_crude = MySrcImage_c::fromStringOrNull(obj.optString(u"icon_crude"_s));
    e.icon_96 = MySrcImage_c::fromStringOrNull(obj.optString(u"icon_96"_s));
    e.lrcid = obj.optInt(u"lrcid"_s);
    e.created_time = obj.optInt(u"created_time"_s);
    e.lasted_time = obj.optInt(u"lasted_time"_s);
    return e;
}

SongInfoNetEntity_c SongInfoNetEntity_c::fromJson(const JsonNode_c &obj)
{
    try {
        return fromJsonStrict(obj);
    } catch (const JsonTypeError_c &e) {
        PlaylistStore::mylog().severe(LogzqItem(u"SongInfoNetEntity_c.fromJson 解析错误"_s, QStringList{e.text()}));
        // One badly typed key costs the whole record: the fields read before the throw are lost
        // with the strict reader's local object.
        return SongInfoNetEntity_c();
    }
}

JsonNode_c SongInfoNetEntity_c::toJson() const
{
    // An absent value becomes a JSON null, which toFormFields looks for to leave the key out.
    auto text = [](const std::optional<QString> &v) { return v ? JsonNode_c(*v) : JsonNode_c(); };
    auto num = [](const std::optional<qint64> &v) { return v ? JsonNode_c(*v) : JsonNode_c(); };
    return JsonNode_c::object({
        {u"uid"_s, uid},
        {u"state"_s, state},
        {u"src"_s, src ? JsonNode_c(src->toString()) : JsonNode_c()},
        {u"src_hash"_s, text(src_hash)},
        {u"hash_md5"_s, text(hash_md5)},
        {u"hash_sha1"_s, text(hash_sha1)},
        {u"filename"_s, text(filename)},
        {u"size"_s, num(size)},
        {u"title"_s, text(title)},
        {u"artist"_s, text(artist)},
        {u"album"_s, text(album)},
        {u"track"_s, num(track)},
        {u"duration"_s, num(duration)},
        {u"icon_crude"_s, icon_crude ? icon_crude->toString() : QString()},
        {u"icon_96"_s, icon_96 ? icon_96->toString() : QString()},
        {u"lrcid"_s, num(lrcid)},
        {u"created_time"_s, num(created_time)},
        {u"lasted_time"_s, num(lasted_time)},
    });
}

QVariantMap SongInfoNetEntity_c::toFormFields() const
{
    QVariantMap form;
    for (const JsonNode_c::Member &m : toJson().toObject()) {
        // The covers are not caught here, as toJson writes an empty text for an absent one, so
        // both icon keys are always in the form.
        if (m.second.isNull())
            continue;
        // Past the null test toJson leaves only texts and integers, so what is no string is read
        // as an integer: a size of 2048 goes in as a number.
        form.insert(m.first, m.second.isString() ? QVariant(m.second.toString()) : QVariant(m.second.toInt()));
    }
    return form;
}

bool SongInfoNetEntity_c::isEmptyRecord() const
{
    // Comparing the JSON forms covers each field toJson writes: a record with only a title set is
    // not empty, nor is one with uid 5.
    return toJson() == SongInfoNetEntity_c().toJson();
}

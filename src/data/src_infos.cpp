/*
 * Reads, writes, hashes and copies the details attached to a media source: audio, video, lyric and
 * WebDAV. The fromString functions pass the source parser an empty info of the wanted class. The
 * oFromJson methods let the base read first and then fill their own fields, and toJson goes the
 * other way, giving an empty object while the type is Undefined.
 */
#include "data/src_infos.h"

#include "core/logger.h"
#include "core/text/string_util.h"
#include "data/data_log.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
size_t h(const QString &s)
{
    return MySrcInfo_c::hashText(s);
}
size_t h(const std::optional<QString> &s)
{
    // An absent text gets a fixed number, while an empty text still goes through hashText.
    return s ? MySrcInfo_c::hashText(*s) : size_t(0x1234);
}
size_t h(const std::optional<qint64> &v)
{
    return v ? qHash(*v, size_t(7)) : size_t(0x1234);
}
size_t h(const std::optional<double> &v)
{
    return v ? qHash(*v, size_t(7)) : size_t(0x1234);
}
// Folds the values in from left to right: with two values a and b, the seed is first combined with
// h(a), and that result with h(b). A type without a matching h overload does not compile here.
template<typename... Ts>
size_t combine(size_t seed, const Ts &...vs)
{
    ((seed = MySrcInfo_c::hashCombine(seed, h(vs))), ...);
    return seed;
}
// Treats zero and negative numbers as unknown: 0 and -5 become nothing, 1 stays 1.
std::optional<qint64> positive(std::optional<qint64> v)
{
    if (v && *v < 1)
        return std::nullopt;
    return v;
}
// The caller must have checked that the node is an array. An empty array and a leading null both
// give the text "null" rather than no value. A string comes back without quotes, anything else as
// JSON text, so ["a", 2] gives a and [true] gives true.
QString firstElementText(const JsonNode_c &array)
{
    if (array.toArray().isEmpty())
        return u"null"_s;
    const JsonNode_c &first = array.toArray().first();
    switch (first.kind()) {
    case JsonNode_c::Kind::String: return first.toString();
    case JsonNode_c::Kind::Null: return u"null"_s;
    default: return first.toJsonText();
    }
}
} // namespace

// ---- audio ----

JsonNode_c SongAudioSrcInfo_c::toJson() const
{
    // An Undefined type drops the other fields from the output, even those that are set.
    if (type == MySrcType_e::Undefined)
        return JsonNode_c::object();
    // These four keys are written for every defined type, while the ones below appear only when
    // they have a value.
    JsonNode_c o = JsonNode_c::object({{u"type"_s, typeStr()},
                                       {u"size"_s, JsonNode_c(size)},
                                       {u"duration"_s, JsonNode_c(duration)},
                                       {u"quality"_s, MyAudioQuality_c::toCode(quality)}});
    if (fileName)
        o.insert(u"fileName"_s, *fileName);
    if (appInfo1)
        o.insert(u"appInfo1"_s, *appInfo1);
    if (hash_md5)
        o.insert(u"hash_md5"_s, *hash_md5);
    if (hash_sha1)
        o.insert(u"hash_sha1"_s, *hash_sha1);
    return o;
}

bool SongAudioSrcInfo_c::oFromJson(const JsonNode_c &obj)
{
    // The base goes first because type is tested further down. When it refuses the object, the
    // fields of this class stay as they were.
    if (!MySrcInfo_c::oFromJson(obj))
        return false;
    size = positive(obj.optInt(u"size"_s));
    duration = positive(obj.optInt(u"duration"_s));
    const auto code = obj.optInt(u"quality"_s);
    // A missing code and an unknown one both end as Undefined; neither makes the read fail.
    quality = code ? MyAudioQuality_c::toEnum(*code).value_or(MyAudioQuality_e::Undefined)
                   : MyAudioQuality_e::Undefined;
    appInfo1 = obj.optString(u"appInfo1"_s);
    fileName = obj.optString(u"fileName"_s);
    hash_md5 = obj.optString(u"hash_md5"_s);
    hash_sha1 = obj.optString(u"hash_sha1"_s);
    // For this type, addInfos can override the appInfo1 just read. It may be an array or a string
    // holding the JSON of one: ["7"] in either form sets appInfo1 to 7. A null node or a string
    // that fails to decode keeps the value from above, and any other kind clears it.
    if (type == MySrcType_e::Bili) {
        const JsonNode_c add = obj.value(u"addInfos"_s);
        if (add.isArray()) {
            appInfo1 = firstElementText(add);
        } else if (add.isString()) {
            QString err;
            const auto decoded = JsonNode_c::parse(add.toString(), &err);
            if (decoded && decoded->isArray()) {
                appInfo1 = firstElementText(*decoded);
            } else {
                // Here the text was valid JSON but not an array, so the parser had no error to
                // report and the message is built by hand.
                if (decoded)
                    err = u"type '"_s + JsonNode_c::kindName(decoded->kind())
                          + u"' is not a subtype of type 'List<dynamic>'"_s;
                snvPlaylistStoreLog().severe(
                    LogzqItem(u"json['addInfos']解析失败"_s, QStringList{err, add.toString()}));
            }
        } else if (!add.isNull()) {
            appInfo1.reset();
        }
    }
    return true;
}

size_t SongAudioSrcInfo_c::hashCode() const
{
    // The enum is turned into its code and wrapped as an optional integer so that an h overload
    // accepts it. A field added to the class affects the hash only if it is listed here.
    return combine(MySrcInfo_c::hashCode(), size, duration,
                   std::optional<qint64>(MyAudioQuality_c::toCode(quality)), appInfo1, fileName,
                   hash_md5, hash_sha1);
}

// The outer optional says whether to change appInfo1, the inner one what to set. Leaving the
// argument out keeps the old text, while an outer value holding an empty inner one clears it.
std::shared_ptr<SongAudioSrcInfo_c>
SongAudioSrcInfo_c::copyWithT(std::optional<std::optional<QString>> newAppInfo1,
                              std::optional<MySrcType_e> newType) const
{
    auto c = std::make_shared<SongAudioSrcInfo_c>(*this);
    if (newAppInfo1)
        c->appInfo1 = *newAppInfo1;
    if (newType)
        c->type = *newType;
    return c;
}

bool SongAudioSrcInfo_c::hasHash() const
{
    // An empty hash text counts as no hash, the same rule SongHashEntityDB::findByHashSync
    // applies.
    return (hash_md5 && !hash_md5->isEmpty()) || (hash_sha1 && !hash_sha1->isEmpty());
}

MySrc_c SongAudioSrcInfo_c::fromString(const QString &text)
{
    return MySrc_c::fromString(text, std::make_shared<SongAudioSrcInfo_c>());
}

MySrc_c SongAudioSrcInfo_c::create(const QString &src, MySrcType_e type)
{
    return MySrc_c(src, std::make_shared<SongAudioSrcInfo_c>(type));
}

QList<MySrc_c> SongAudioSrcInfo_c::copySrcList(const QList<MySrc_c> &list)
{
    return list; // MySrc_c copies own a copy of their info
}

std::optional<QString> SongAudioSrcInfo_c::tryGetFileName(const MySrc_c *src)
{
    if (!src)
        return std::nullopt;
    // A stored fileName wins for every type, including those below that otherwise give no name.
    // The info can be null here, so later uses test it again.
    auto *info = src->infoAs<SongAudioSrcInfo_c>();
    if (info && info->fileName)
        return info->fileName;
    switch (src->type()) {
    case MySrcType_e::Bili:
    case MySrcType_e::AliDrive:
    case MySrcType_e::Drive115:
    case MySrcType_e::MyId:
    case MySrcType_e::Orvexzq:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::Disable:
        return std::nullopt;
    case MySrcType_e::BaiduPan:
        // The name comes from the path in appInfo1, not from the raw text.
        if (info && info->appInfo1)
            return StringUtilzq_c::getFileName(*info->appInfo1);
        return std::nullopt;
    case MySrcType_e::Webdav: {
        // The raw text of a WebDAV source is itself the text of a file source, so it is parsed
        // again to reach the path.
        const MySrc_c inner = WebdavSrcInfo_c::fromString(src->src);
        // The name is cut out before decoding, so an escaped slash inside it is not taken for a
        // separator.
        const QString name = StringUtilzq_c::getFileName(inner.infoAs<WebdavSrcInfo_c>()->path);
        // Matches a percent sign not followed by two hex digits. "100%.mp3" is returned as it
        // stands, while "a%20b.mp3" goes on to become "a b.mp3".
        static const QRegularExpression badEscape(u"%(?![0-9A-Fa-f]{2})"_s);
        if (badEscape.match(name).hasMatch())
            return name;
        const QByteArray bytes = name.toUtf8();
        const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
        // A malformed escape or bytes that are not UTF-8 leave the element undecoded.
        const QString text = QString::fromUtf8(decoded);
        // fromUtf8 puts a replacement character where bytes are invalid, so encoding back gives
        // different bytes. "%FF.mp3" fails this comparison and keeps its escaped form.
        if (text.toUtf8() != decoded)
            return name;
        return text;
    }
    case MySrcType_e::LocalContentUrl: {
        // Separators are escaped in these addresses, so the name starts after the last escaped
        // slash or colon, whichever comes later. In "primary%3AMusic%2Fa.mp3" they are at 7 and
        // 15; skipping the three characters of the escape at 15 leaves "a.mp3". With neither
        // present both searches give -1 and there is no name.
        const qsizetype a = src->src.lastIndexOf(u"%2F"_s);
        const qsizetype b = src->src.lastIndexOf(u"%3A"_s);
        const qsizetype at = std::max(a, b);
        if (at < 0)
            return std::nullopt;
        return src->src.mid(at + 3);
    }
    default:
        return StringUtilzq_c::getFileName(src->src);
    }
}

std::optional<MySrc_c> SongAudioSrcInfo_c::orvexzq_extend_biliSrc(const MySrc_c *src)
{
    if (!src)
        return std::nullopt;
    return fromString(src->src);
}

// ---- video ----

JsonNode_c SongVideoSrcInfo_c::toJson() const
{
    if (type == MySrcType_e::Undefined)
        return JsonNode_c::object();
    // Apart from the type, keys are left out when they have no value, unlike size and duration of
    // an audio source.
    JsonNode_c o = JsonNode_c::object({{u"type"_s, typeStr()}});
    if (size)
        o.insert(u"size"_s, *size);
    if (duration)
        o.insert(u"duration"_s, *duration);
    if (bitrate)
        o.insert(u"bitrate"_s, *bitrate);
    if (height)
        o.insert(u"height"_s, *height);
    if (width)
        o.insert(u"width"_s, *width);
    if (fps)
        o.insert(u"fps"_s, *fps);
    if (appInfo1)
        o.insert(u"appInfo1"_s, *appInfo1);
    return o;
}

bool SongVideoSrcInfo_c::oFromJson(const JsonNode_c &obj)
{
    if (!MySrcInfo_c::oFromJson(obj))
        return false;
    // Only the listed types are accepted for video. A refusal comes after the base has read the
    // object, so on false this info may already be partly changed.
    switch (type) {
    case MySrcType_e::Bili:
    case MySrcType_e::UrlLink:
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::Webdav:
    case MySrcType_e::MyId:
    case MySrcType_e::Local:
        break;
    default:
        return false;
    }
    // Numbers are taken as they come, so a zero size or duration is kept here, where the audio
    // reader would drop it.
    size = obj.optInt(u"size"_s);
    duration = obj.optInt(u"duration"_s);
    bitrate = obj.optDouble(u"bitrate"_s);
    height = obj.optDouble(u"height"_s);
    width = obj.optDouble(u"width"_s);
    fps = obj.optDouble(u"fps"_s);
    appInfo1 = obj.optString(u"appInfo1"_s);
    return true;
}

size_t SongVideoSrcInfo_c::hashCode() const
{
    return combine(MySrcInfo_c::hashCode(), size, duration, bitrate, height, width, fps, appInfo1);
}

// Makes the copy with the concrete class, so copying through a base pointer keeps the video
// fields.
std::shared_ptr<MySrcInfo_c> SongVideoSrcInfo_c::copyWith() const
{
    return std::make_shared<SongVideoSrcInfo_c>(*this);
}

MySrc_c SongVideoSrcInfo_c::fromString(const QString &text)
{
    return MySrc_c::fromString(text, std::make_shared<SongVideoSrcInfo_c>());
}

QList<MySrc_c> SongVideoSrcInfo_c::copySrcList(const QList<MySrc_c> &list)
{
    return list;
}

// ---- lyric bound to a song ----

JsonNode_c SongAppendLyricInfo_c::toJson() const
{
    if (type == MySrcType_e::Undefined)
        return JsonNode_c::object();
    // The offset key is written even when no offset is set.
    return JsonNode_c::object({{u"type"_s, typeStr()}, {u"offset"_s, JsonNode_c(offset)}});
}

bool SongAppendLyricInfo_c::oFromJson(const JsonNode_c &obj)
{
    if (!MySrcInfo_c::oFromJson(obj))
        return false;
    offset = obj.optDouble(u"offset"_s);
    return true;
}

size_t SongAppendLyricInfo_c::hashCode() const
{
    return combine(MySrcInfo_c::hashCode(), offset);
}

std::shared_ptr<MySrcInfo_c> SongAppendLyricInfo_c::copyWith() const
{
    return std::make_shared<SongAppendLyricInfo_c>(*this);
}

MySrc_c SongAppendLyricInfo_c::fromString(const QString &text)
{
    return MySrc_c::fromString(text, std::make_shared<SongAppendLyricInfo_c>());
}

MySrc_c SongAppendLyricInfo_c::copySrcItem(const MySrc_c &src)
{
    return src;
}

// ---- lyric record source ----

JsonNode_c LyricSrcInfo_c::toJson() const
{
    if (type == MySrcType_e::Undefined)
        return JsonNode_c::object();
    return JsonNode_c::object({{u"type"_s, typeStr()}, {u"src_position"_s, JsonNode_c(src_position)}});
}

bool LyricSrcInfo_c::oFromJson(const JsonNode_c &obj)
{
    if (!MySrcInfo_c::oFromJson(obj))
        return false;
    src_position = obj.optString(u"src_position"_s);
    return true;
}

size_t LyricSrcInfo_c::hashCode() const
{
    return combine(MySrcInfo_c::hashCode(), src_position);
}

std::shared_ptr<MySrcInfo_c> LyricSrcInfo_c::copyWith() const
{
    return std::make_shared<LyricSrcInfo_c>(*this);
}

// ---- WebDAV ----

JsonNode_c WebdavSrcInfo_c::toJson() const
{
    if (type == MySrcType_e::Undefined)
        return JsonNode_c::object();
    return JsonNode_c::object({{u"type"_s, typeStr()}, {u"path"_s, path}});
}

bool WebdavSrcInfo_c::oFromJson(const JsonNode_c &obj)
{
    if (!MySrcInfo_c::oFromJson(obj))
        return false;
    // The path is a plain text, not an optional, so a missing one becomes empty and the read still
    // succeeds.
    path = obj.optString(u"path"_s).value_or(QString(u""_s));
    return true;
}

size_t WebdavSrcInfo_c::hashCode() const
{
    return combine(MySrcInfo_c::hashCode(), path);
}

std::shared_ptr<MySrcInfo_c> WebdavSrcInfo_c::copyWith() const
{
    return std::make_shared<WebdavSrcInfo_c>(*this);
}

MySrc_c WebdavSrcInfo_c::fromString(const QString &text)
{
    return MySrc_c::fromString(text, std::make_shared<WebdavSrcInfo_c>());
}

// The connection id becomes the raw text and the path goes into the info: path "/a.mp3" with
// connection 12 gives raw text "12".
MySrc_c WebdavSrcInfo_c::create(const QString &path, qint64 connectionId)
{
    auto info = std::make_shared<WebdavSrcInfo_c>(MySrcType_e::MyId);
    info->path = path;
    return MySrc_c(QString::number(connectionId), info);
}

// This class adds no fields and leaves JSON and hashing to the base, but it needs its own copyWith
// for copies to keep their class.
std::shared_ptr<MySrcInfo_c> WebdavAppInfo_c::copyWith() const
{
    return std::make_shared<WebdavAppInfo_c>(*this);
}

MySrc_c WebdavAppInfo_c::fromString(const QString &text)
{
    return MySrc_c::fromString(text, std::make_shared<WebdavAppInfo_c>());
}

#include "data/song_entity.h"

#include <atomic>

#include "core/logger.h"
#include "core/text/string_util.h"
#include "data/data_asks.h"
#include "data/data_log.h"
#include "data/src_infos.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {
const QString kJsonErr = u"json 解析错误"_s;

void logErr(const QStringList &msgs)
{
    snvPlaylistStoreLog().severe(LogzqItem(kJsonErr, msgs));
}

// "absent, null or a string": the string, nothing, or a type error.
std::optional<QString> strictString(const JsonNode_c &obj, const QString &key)
{
    return obj.optString(key);
}

// Reads the array-of-text-forms string of "audio"/"video"; keeps what was read before a failure.
QList<MySrc_c> readSrcList(const QString &text, MySrc_c (*make)(const QString &))
{
    QList<MySrc_c> out;
    if (text.isEmpty())
        return out;
    QString err;
    const auto v = JsonNode_c::parse(text, &err);
    if (!v || !v->isArray()) {
        if (v)
            err = u"type '"_s + JsonNode_c::kindName(v->kind()) + u"' is not a subtype of type 'List<dynamic>'"_s;
        logErr({err, text});
        return out;
    }
    // Sized at once: a growing list keeps spare room, and a library holds one list per song.
    out.reserve(v->toArray().size());
    for (const JsonNode_c &e : v->toArray()) {
        if (!e.isString()) {
            logErr({u"type '"_s + JsonNode_c::kindName(e.kind()) + u"' is not a subtype of type 'String'"_s, text});
            return out;
        }
        out << make(e.toString());
    }
    return out;
}

QString srcListToJson(const QList<MySrc_c> &list)
{
    JsonNode_c::Array arr;
    for (const MySrc_c &s : list)
        arr << JsonNode_c(s.toString());
    return JsonNode_c(arr).toJsonText();
}
} // namespace

// ---- tags ----

std::optional<qint64> SongInfoEntity_c::tryToUnixTime(std::optional<qint64> t)
{
    if (t && *t >= 10000000000LL)
        return *t / 1000;
    return t;
}

SongInfoEntity_c SongInfoEntity_c::fromJson(const JsonNode_c &obj)
{
    SongInfoEntity_c i;
    i.name = obj.optString(u"name"_s).value_or(QString(u""_s));
    i.artist = obj.optString(u"artist"_s).value_or(QString(u""_s));
    i.album = obj.optString(u"album"_s);
    i.track = obj.optInt(u"track"_s);
    i.duration = obj.optInt(u"duration"_s);
    i.created_time = tryToUnixTime(obj.optInt(u"created_time"_s));
    i.lasted_time = tryToUnixTime(obj.optInt(u"lasted_time"_s));
    i.append_time = tryToUnixTime(obj.optInt(u"append_time"_s));
    return i;
}

std::optional<SongInfoEntity_c> SongInfoEntity_c::fromJsonStr(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    try {
        return fromJson(JsonNode_c::parseObjectOrThrow(*text));
    } catch (const JsonTypeError_c &e) {
        logErr({e.text(), *text});
        return std::nullopt;
    }
}

JsonNode_c SongInfoEntity_c::toJson() const
{
    JsonNode_c o = JsonNode_c::object({{u"name"_s, name}, {u"artist"_s, artist}});
    if (album)
        o.insert(u"album"_s, *album);
    if (track)
        o.insert(u"track"_s, *track);
    if (duration)
        o.insert(u"duration"_s, *duration);
    if (created_time)
        o.insert(u"created_time"_s, *created_time);
    if (lasted_time)
        o.insert(u"lasted_time"_s, *lasted_time);
    if (append_time)
        o.insert(u"append_time"_s, *append_time);
    return o;
}

SongInfoEntity_c SongInfoEntity_c::copyWith(std::optional<QString> n, std::optional<QString> a,
                                            std::optional<QString> al, std::optional<qint64> t,
                                            std::optional<qint64> d) const
{
    SongInfoEntity_c c = *this;
    if (n)
        c.name = *n;
    if (a)
        c.artist = *a;
    if (al)
        c.album = al;
    if (t)
        c.track = t;
    if (d)
        c.duration = d;
    return c;
}

// ---- song ----

quint64 SongEntity_c::nextObjectId()
{
    // Songs are also made on worker threads (folder walks).
    static std::atomic<quint64> next{0};
    return ++next;
}

SongEntity_c::SongEntity_c() : lyric(QString(u""_s), std::make_shared<SongAppendLyricInfo_c>()) {}

namespace {
const std::shared_ptr<MySrcInfo_c> &emptyCoverInfo()
{
    static const std::shared_ptr<MySrcInfo_c> info = std::make_shared<MySrcInfo_c>();
    return info;
}
const std::shared_ptr<MySrcInfo_c> &emptyLyricInfo()
{
    static const std::shared_ptr<MySrcInfo_c> info = std::make_shared<SongAppendLyricInfo_c>();
    return info;
}
} // namespace

SongEntity_c::SongEntity_c(Decoding) : icon(QString(u""_s), emptyCoverInfo()), lyric(QString(u""_s), emptyLyricInfo()) {}

SongEntity_c::SongEntity_c(QString n, QString a, QList<MySrc_c> au, qint64 s)
    : sid(s), name(std::move(n)), artist(std::move(a)), audio(std::move(au)),
      lyric(QString(u""_s), std::make_shared<SongAppendLyricInfo_c>())
{
    info.name = name;
    info.artist = artist;
}

SongEntity_c SongEntity_c::fromJson(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(obj.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    SongEntity_c s{Decoding{}};
    if (auto a = strictString(obj, u"audio"_s))
        s.audio = readSrcList(*a, &SongAudioSrcInfo_c::fromString);
    if (auto v = strictString(obj, u"video"_s))
        s.video = readSrcList(*v, &SongVideoSrcInfo_c::fromString);
    s.sid = obj.optInt(u"sid"_s).value_or(-1);
    s.name = obj.optString(u"name"_s).value_or(QString(u""_s));
    s.artist = obj.optString(u"artist"_s).value_or(QString(u""_s));
    const auto infoText = strictString(obj, u"info"_s);
    if (auto info = SongInfoEntity_c::fromJsonStr(infoText)) {
        s.info = std::move(*info);
        // The tags usually repeat the shown name and artist: one text each, shared.
        if (s.info.name == s.name)
            s.info.name = s.name;
        if (s.info.artist == s.artist)
            s.info.artist = s.artist;
    } else {
        s.info = SongInfoEntity_c();
        s.info.name = s.name;
        s.info.artist = s.artist;
    }
    if (auto icon = strictString(obj, u"icon"_s); icon && !icon->isEmpty())
        s.icon = MySrcImage_c::fromString(*icon);
    if (auto icon = strictString(obj, u"icon_96"_s); icon && !icon->isEmpty())
        s.icon_96 = MySrcImage_c::fromString(*icon);
    if (auto lyric = strictString(obj, u"lyric"_s); lyric && !lyric->isEmpty())
        s.lyric = SongAppendLyricInfo_c::fromString(*lyric);
    if (const JsonNode_c script = obj.value(u"script"_s); script.isObject())
        s.script = ScriptEntityBase_c::fromJson(script);
    return s;
}

std::optional<SongEntity_c> SongEntity_c::fromJsonStr(const QString &text)
{
    try {
        return fromJson(JsonNode_c::parseObjectOrThrow(text));
    } catch (const JsonTypeError_c &e) {
        logErr({e.text(), text});
        return std::nullopt;
    }
}

std::optional<QList<SongEntity_c>> SongEntity_c::listFromJson(const JsonNode_c &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<SongEntity_c> out;
    out.reserve(value.toArray().size());
    try {
        for (const JsonNode_c &e : value.toArray())
            out << fromJson(e);
    } catch (const JsonTypeError_c &e) {
        logErr({e.text()});
        return std::nullopt;
    }
    return out;
}

std::optional<QList<SongEntity_c>> SongEntity_c::listFromJsonStr(const JsonNode_c &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return listFromJsonStr(value.toString());
}

std::optional<QList<SongEntity_c>> SongEntity_c::listFromJsonStr(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString err;
    const auto v = JsonNode_c::parse(text, &err);
    if (!v) {
        logErr({err, text});
        return std::nullopt;
    }
    return listFromJson(*v);
}

std::optional<QList<SongEntity_c>> SongEntity_c::listAutoFromJson(const JsonNode_c &value)
{
    if (value.isArray())
        return listFromJson(value);
    if (value.isString())
        return listFromJsonStr(value);
    return std::nullopt;
}

JsonNode_c SongEntity_c::listToJson(const QList<SongEntity_c> &songs)
{
    JsonNode_c::Array arr;
    arr.reserve(songs.size());
    for (const SongEntity_c &s : songs)
        arr << s.toJson();
    return JsonNode_c(arr);
}

JsonNode_c SongEntity_c::toJson() const
{
    JsonNode_c scriptJson;
    if (script)
        if (auto j = script->toJsonOrNull())
            scriptJson = *j;
    return JsonNode_c::object({
        {u"sid"_s, sid},
        {u"name"_s, name},
        {u"artist"_s, artist},
        {u"info"_s, info.toString()},
        {u"icon"_s, icon.toString()},
        {u"icon_96"_s, icon_96 ? icon_96->toString() : QString(u""_s)},
        {u"audio"_s, audioToJson()},
        {u"video"_s, videoToJson()},
        {u"lyric"_s, lyric.toString()},
        {u"script"_s, scriptJson},
    });
}

QString SongEntity_c::audioToJson() const
{
    return srcListToJson(audio);
}

QString SongEntity_c::videoToJson() const
{
    return srcListToJson(video);
}

namespace {
// A text or list that is the other's storage: equal without reading it (a change detaches it).
template<typename S>
bool sameStorage(const S &a, const S &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}
bool sameStorage(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || sameStorage(*a, *b));
}
// Sources copy their infos: the text, the type and the info's own kind.
bool sameSrc(const MySrc_c &a, const MySrc_c &b)
{
    if (!sameStorage(a.src, b.src) || !a.info || !b.info || a.info->type != b.info->type)
        return false;
    const auto &ia = *a.info, &ib = *b.info;
    return typeid(ia) == typeid(ib);
}
} // namespace

bool SongEntity_c::sharesValueWith(const SongEntity_c &o) const
{
    const SongInfoEntity_c &a = info, &b = o.info;
    return objectId == o.objectId && sid == o.sid && sameStorage(name, o.name) && sameStorage(artist, o.artist)
           && sameStorage(a.name, b.name) && sameStorage(a.artist, b.artist) && sameStorage(a.album, b.album)
           && a.track == b.track && a.duration == b.duration && a.created_time == b.created_time
           && a.lasted_time == b.lasted_time && a.append_time == b.append_time && sameStorage(audio, o.audio)
           && sameStorage(video, o.video) && sameSrc(icon, o.icon) && icon_96.has_value() == o.icon_96.has_value()
           && (!icon_96 || sameSrc(*icon_96, *o.icon_96)) && sameSrc(lyric, o.lyric) && tempIcon == o.tempIcon
           && script == o.script;
}

SongEntity_c SongEntity_c::copyWith(std::optional<qint64> newSid) const
{
    SongEntity_c c = *this; // sources and images copy their infos; tempIcon stays shared
    c.objectId = nextObjectId();
    if (newSid)
        c.sid = *newSid;
    c.icon = icon.copyWith();
    if (icon_96)
        c.icon_96 = icon_96->copyWith();
    if (script)
        c.script = script->copyWith();
    return c;
}

std::optional<MySrcImage_c> SongEntity_c::tryGetTempIcon() const
{
    if (tempIcon && !tempIcon->src.isEmpty())
        return *tempIcon;
    return std::nullopt;
}

std::optional<MySrcImage_c> SongEntity_c::tryGetIcon_96() const
{
    if (icon_96 && !icon_96->src.isEmpty())
        return icon_96;
    return std::nullopt;
}

bool SongEntity_c::isNetLyriczq() const
{
    if (lyric.type() != MySrcType_e::MyId)
        return false;
    bool ok = false;
    const qint64 id = lyric.src.toLongLong(&ok);
    return ok && id > 0;
}

bool SongEntity_c::isAudioSrcEmpty() const
{
    return std::all_of(audio.begin(), audio.end(), [](const MySrc_c &s) { return s.src.isEmpty(); });
}

bool SongEntity_c::isVideoSrcEmpty() const
{
    return std::all_of(video.begin(), video.end(), [](const MySrc_c &s) { return s.src.isEmpty(); });
}

qint64 SongEntity_c::randSid(const std::function<bool(qint64)> &taken, std::optional<qint64> crudeSid)
{
    qint64 candidate = crudeSid ? *crudeSid : qint64(QRandomGenerator::global()->bounded(quint32(1u << 31)));
    while (taken(candidate))
        candidate = qint64(QRandomGenerator::global()->bounded(quint32(1u << 31)));
    return candidate;
}

qint64 SongEntity_c::randSid(const QList<SongEntity_c> &list, std::optional<qint64> crudeSid)
{
    return randSid([&](qint64 sid) { return std::any_of(list.begin(), list.end(), [&](const SongEntity_c &s) { return s.sid == sid; }); },
                   crudeSid);
}

qint64 SongEntity_c::randSid(const QSet<qint64> &taken, std::optional<qint64> crudeSid)
{
    return randSid([&](qint64 sid) { return taken.contains(sid); }, crudeSid);
}

QString SongEntity_c::audioSrcKeyText(const MySrc_c &src)
{
    auto *info = src.infoAs<SongAudioSrcInfo_c>();
    const QString app = info && info->appInfo1 ? *info->appInfo1 : QString();
    switch (src.type()) {
    case MySrcType_e::Bili: return u"bili"_s + app + src.src;
    case MySrcType_e::AliDrive: return u"aliDrive"_s + app + src.src;
    case MySrcType_e::Webdav: {
        const MySrc_c inner = WebdavSrcInfo_c::fromString(src.src);
        return u"webdav"_s + inner.info->typeStr() + inner.infoAs<WebdavSrcInfo_c>()->path + inner.src;
    }
    case MySrcType_e::Undefined: return src.src;
    default: return src.info->typeStr() + src.src;
    }
}

QString SongEntity_c::audioSrcToKey(const MySrc_c &src)
{
    const QString text = audioSrcKeyText(src);
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text.at(i).unicode() & 0xff);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

std::optional<QString> SongEntity_c::tryAudioSrcToKey(const MySrc_c *src)
{
    if (!src)
        return std::nullopt;
    return audioSrcToKey(*src);
}

bool SongEntity_c::contrastAudioSrc(const MySrc_c *a, const MySrc_c *b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    if (a->type() != b->type())
        return false;
    switch (a->type()) {
    case MySrcType_e::Bili:
    case MySrcType_e::AliDrive: {
        auto *ia = a->infoAs<SongAudioSrcInfo_c>();
        auto *ib = b->infoAs<SongAudioSrcInfo_c>();
        const auto appA = ia ? ia->appInfo1 : std::nullopt;
        const auto appB = ib ? ib->appInfo1 : std::nullopt;
        return appA == appB && a->src == b->src;
    }
    case MySrcType_e::Webdav: {
        const MySrc_c wa = WebdavSrcInfo_c::fromString(a->src);
        const MySrc_c wb = WebdavSrcInfo_c::fromString(b->src);
        return wa.infoAs<WebdavSrcInfo_c>()->path == wb.infoAs<WebdavSrcInfo_c>()->path
               && wa.src == wb.src;
    }
    default:
        return a->src == b->src;
    }
}

QString SongEntity_c::formatArtists(const QStringList &names)
{
    QString out;
    for (const QString &n : names) {
        if (!out.isEmpty())
            out += u"、"_s;
        out += n;
    }
    return out;
}

bool SongEntity_c::canDonwloadSrc(std::optional<MySrcType_e> type)
{
    if (!type)
        return SnvDataAsks::currentUid() == std::optional<qint64>(1000000);
    switch (*type) {
    case MySrcType_e::Webdav:
    case MySrcType_e::MyId:
    case MySrcType_e::UrlLink:
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::MyLink:
    case MySrcType_e::MyCos:
        return true;
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq:
        return SnvDataAsks::currentUid() == std::optional<qint64>(1000000);
    default:
        return false;
    }
}

std::optional<MySrcImage_c> SongEntity_c::tryGetAudioImageSrc(const SongEntity_c *song)
{
    if (song && !song->icon.src.isEmpty())
        return song->icon;
    const MySrc_c *first = song ? song->firstAudio() : nullptr;
    if (!first)
        return std::nullopt;
    switch (first->type()) {
    case MySrcType_e::Webdav:
    case MySrcType_e::MyId:
    case MySrcType_e::UrlLink:
    case MySrcType_e::Local:
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::MyLink:
        if (song->tempIcon)
            return *song->tempIcon;
        return MySrcImage_c(audioSrcToKey(*first), MySrcType_e::LocalCacheId);
    default:
        return std::nullopt;
    }
}

QList<SongEntity_c> SongEntity_c::sortByTrackId(const QList<SongEntity_c> &songs)
{
    QList<SongEntity_c> out = songs;
    std::stable_sort(out.begin(), out.end(), [](const SongEntity_c &a, const SongEntity_c &b) {
        const auto ta = a.info.track;
        const auto tb = b.info.track;
        if (ta && tb && *ta != *tb)
            return *ta < *tb;
        if (ta.has_value() != tb.has_value())
            return ta.has_value();
        return StringUtilzq_c::compareExtend(a.name, b.name) < 0;
    });
    return out;
}

std::optional<SongInfoNetArg_c> SongInfoNetArg_c::fromAudioSrc(const MySrc_c *src)
{
    if (!src)
        return std::nullopt;
    SongInfoNetArg_c a;
    a.src_hash = SongEntity_c::audioSrcToKey(*src);
    if (auto *i = src->infoAs<SongAudioSrcInfo_c>()) {
        a.hash_md5 = i->hash_md5;
        a.hash_sha1 = i->hash_sha1;
        a.size = i->size;
    }
    return a;
}

JsonNode_c SongInfoNetArg_c::toJson() const
{
    return JsonNode_c::object({{u"src_hash"_s, src_hash},
                               {u"hash_md5"_s, JsonNode_c(hash_md5)},
                               {u"hash_sha1"_s, JsonNode_c(hash_sha1)},
                               {u"filename"_s, JsonNode_c(filename)},
                               {u"size"_s, JsonNode_c(size)}});
}

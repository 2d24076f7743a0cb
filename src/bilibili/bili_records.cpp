#include "bilibili/bili_records.h"

#include "data/src_infos.h"

using namespace Qt::StringLiterals;

namespace {

qint64 biliRecInt(const JsonNode_c &o, const QString &key, qint64 def)
{
    return o.optInt(key).value_or(def);
}

QString biliRecText(const JsonNode_c &o, const QString &key)
{
    return o.optString(key).value_or(QString());
}

} // namespace

BiliVideoInfoPagesItem_c BiliVideoInfoPagesItem_c::fromJson(const JsonNode_c &json)
{
    BiliVideoInfoPagesItem_c p;
    p.duration = biliRecInt(json, u"duration"_s, 0) * 1000;
    p.img = MySrcImage_c::buildImageSrc(json.value(u"first_frame"_s));
    p.part = biliRecText(json, u"part"_s);
    p.page = biliRecInt(json, u"page"_s, 0);
    return p;
}

QPair<QString, QStringList> BiliVideoInfoEntity_c::nameArtist(const QString &title, const QString &uploader)
{
    // The uploader stands for the artist until a title analyser finds better names.
    QStringList artists;
    if (!uploader.trimmed().isEmpty())
        artists << uploader.trimmed();
    return {title.trimmed(), artists};
}

QString BiliVideoInfoEntity_c::fromatNameArtists(const QString &name, const std::optional<QStringList> &artists)
{
    if (!artists || artists->isEmpty())
        return name;
    return name + (name.isEmpty() ? QString() : u" "_s) + SongEntity_c::formatArtists(*artists);
}

BiliVideoInfoEntity_c BiliVideoInfoEntity_c::fromJson(const JsonNode_c &data)
{
    const QString title = biliRecText(data, u"title"_s);
    const JsonNode_c owner = data.value(u"owner"_s);
    const QString own = owner.isObject() ? biliRecText(owner, u"name"_s) : QString();
    const auto na = nameArtist(title, own);
    BiliVideoInfoEntity_c v(biliRecText(data, u"bvid"_s), MySrcImage_c::buildImageSrc(data.value(u"pic"_s)));
    v.subtitle = fromatNameArtists(na.first, na.second);
    v.avid = biliRecInt(data, u"avid"_s, -1);
    v.title = title;
    v.own = own;
    v.playNum = biliRecInt(data, u"play"_s, 0);
    v.duration = biliRecInt(data, u"duration"_s, 0) * 1000;
    v.created_time = biliRecInt(data, u"pubdate"_s, 0);
    const JsonNode_c pages = data.value(u"pages"_s);
    if (pages.isArray()) {
        for (const JsonNode_c &p : pages.toArray()) {
            BiliVideoInfoPagesItem_c item = BiliVideoInfoPagesItem_c::fromJson(p);
            if (item.img.src.isEmpty())
                item.img = v.img;
            v.pages << item;
        }
        if (v.pages.size() == 1)
            v.pages[0].img = v.img;
    }
    const JsonNode_c season = data.value(u"ugc_season"_s);
    if (season.isObject()) {
        v.ugcSeason = std::make_shared<BiliUpFolderEntity_c>();
        v.ugcSeason->cover = MySrcImage_c::buildImageSrc(season.value(u"cover"_s));
        const JsonNode_c sections = season.value(u"sections"_s);
        if (sections.isArray()) {
            for (const JsonNode_c &section : sections.toArray()) {
                const JsonNode_c episodes = section.value(u"episodes"_s);
                if (!episodes.isArray())
                    continue;
                for (const JsonNode_c &ep : episodes.toArray()) {
                    const JsonNode_c arc = ep.value(u"arc"_s);
                    if (!arc.isObject())
                        continue;
                    MySrcImage_c img = v.img;
                    if (arc.value(u"pic"_s).isString() && !arc.value(u"pic"_s).toString().isEmpty())
                        img = MySrcImage_c::buildImageSrc(arc.value(u"pic"_s));
                    else if (!v.ugcSeason->cover.src.isEmpty())
                        img = v.ugcSeason->cover;
                    BiliVideoInfoEntity_c e(biliRecText(ep, u"bvid"_s), img);
                    e.attr = biliRecInt(arc, u"state"_s, 0);
                    e.avid = biliRecInt(ep, u"aid"_s, -1);
                    e.title = biliRecText(ep, u"title"_s);
                    e.subtitle = v.subtitle;
                    e.own = own;
                    e.playNum = v.playNum;
                    e.duration = biliRecInt(arc, u"duration"_s, 0) * 1000;
                    e.created_time = biliRecInt(arc, u"ctime"_s, 0);
                    const JsonNode_c page = ep.value(u"page"_s);
                    if (page.isObject()) {
                        BiliVideoInfoPagesItem_c part;
                        part.part = biliRecText(page, u"part"_s);
                        part.page = biliRecInt(page, u"page"_s, 1);
                        part.duration = biliRecInt(page, u"duration"_s, 0) * 1000;
                        e.pages << part;
                    }
                    v.ugcSeason->list << e;
                }
            }
        }
    }
    return v;
}

QList<BiliVideoInfoEntity_c> BiliVideoInfoEntity_c::getList() const
{
    QList<BiliVideoInfoEntity_c> out;
    for (const BiliVideoInfoPagesItem_c &p : pages) {
        BiliVideoInfoEntity_c r(bvid, p.img.src.isEmpty() ? img : p.img);
        r.attr = attr;
        r.avid = avid;
        r.own = own;
        r.created_time = created_time;
        r.title = p.part;
        const auto na = nameArtist(p.part, own);
        r.subtitle = fromatNameArtists(na.first, na.second);
        r.duration = p.duration;
        r.playNum = 0;
        r.pages = {p};
        out << r;
    }
    if (ugcSeason)
        out << ugcSeason->list;
    return out;
}

std::optional<SongEntity_c> BiliVideoInfoEntity_c::toSong() const
{
    if (attr == 9 || pages.isEmpty())
        return std::nullopt;
    const BiliVideoInfoPagesItem_c &first = pages.first();
    const auto na = nameArtist(first.part, own);
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->duration = first.duration;
    info->quality = MyAudioQuality_e::Undefined;
    info->appInfo1 = QString::number(first.page);
    SongEntity_c song(na.first, SongEntity_c::formatArtists(na.second), {MySrc_c(bvid, info)});
    song.icon = first.img;
    song.info.name = song.name;
    song.info.artist = song.artist;
    song.info.duration = first.duration;
    song.info.created_time = created_time;
    return song;
}

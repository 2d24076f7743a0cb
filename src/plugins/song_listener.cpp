#include "plugins/song_listener.h"

#include "bilibili/bili_plugin.h"
#include "bilibili/bili_records.h"
#include "core/containers.h"
#include "core/logger.h"
#include "core/text/string_util.h"
#include "library/playlist_store.h"
#include "librarypages/local_songs_page.h"
#include "lists/playlist_local_songs.h"
#include "musiccloud/music_cloud_records.h"
#include "musiccloud/music_cloud_store.h"

#include <QHash>

#include <algorithm>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

struct ListenerKindRow_c
{
    qint64 id;
    const char16_t *name;
};

constexpr ListenerKindRow_c kListenerKinds[] = {
    {1, u"本地歌曲"},       {2, u"本地歌曲-文件夹"},  {3, u"本地歌曲-歌手"},    {4, u"本地歌曲-专辑"},
    {10, u"Bili收藏夹"},    {11, u"Bili视频合集"},    {20, u"WebDAV-文件夹"},    {30, u"音乐云盘"},
    {40, u"115云盘-文件夹"}, {50, u"阿里云盘-文件夹"}, {60, u"百度网盘-文件夹"},
};

const QString kListenerUnknown = u"『未知』"_s;

QHash<qint64, SongListenerBase_c::Loader> &listenerLoaders()
{
    static QHash<qint64, SongListenerBase_c::Loader> loaders;
    return loaders;
}

QString listenerLastPathElement(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    const qsizetype i = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    return i < 0 ? p : p.mid(i + 1);
}

QString listenerItemText(const JsonNode_c &item, const QString &key)
{
    const JsonNode_c *v = item.find(key);
    if (!v)
        return QString();
    return v->isString() ? v->toString() : (v->isNull() ? QString() : v->toJsonText());
}

// "listData": a list, or the JSON text of a list; entries that are not maps are dropped.
SongListenerBase_c::Items listenerReadItems(const JsonNode_c &value)
{
    JsonNode_c list = value;
    if (value.isString()) {
        const QString text = value.toString();
        if (text.isEmpty())
            return nullptr;
        QString err;
        const std::optional<JsonNode_c> parsed = JsonNode_c::parse(text, &err);
        if (!parsed) {
            SongListenerBase_c::mylog().severe(LogzqItem(u"SongListenerBase_c.listData"_s, QStringList{err, text}));
            return nullptr;
        }
        list = *parsed;
    }
    if (!list.isArray())
        return nullptr;
    auto items = std::make_shared<QList<SongListenerBase_c::Item>>();
    for (const JsonNode_c &e : list.toArray())
        if (e.isObject())
            items->append(std::make_shared<JsonNode_c>(e));
    return items;
}

QCoro::Task<> listenerRescanLibrary()
{
    auto update = PlaylistLocalSongs::updateLoadSongs(true);
    co_await std::move(update);
}

bool listenerCancelled(const SongListenerBase_c::CancelFlag &cancel)
{
    return cancel && cancel->value().value_or(false);
}

// Kinds 2, 3 and 4: the library's folder, artist or album index.
QCoro::Task<std::optional<QList<SongEntity_c>>> listenerLoadCategory(SongListenerBase_c b, SongListenerBase_c::CancelFlag cancel,
                                                                     bool rescan)
{
    const QString key = b.id == 2 ? u"path"_s : u"name"_s;
    IgnoreCaseSetzq_c wanted = STLzq_c::createIgnoreCaseSet();
    if (b.listData) {
        for (const SongListenerBase_c::Item &item : *b.listData) {
            const JsonNode_c *v = item->find(key);
            if (!v || !v->isString())
                throw JsonTypeError_c(u"listData item without a text \""_s + key + u'"');
            wanted.insert(v->toString());
        }
    }
    if (wanted.size() == 0)
        co_return std::nullopt;
    if (rescan) {
        auto update = listenerRescanLibrary();
        co_await std::move(update);
        if (listenerCancelled(cancel))
            co_return std::nullopt;
    }
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return std::nullopt;
    SnvSongsCategory_c &index = b.id == 2 ? store->cateFloders : (b.id == 3 ? store->cateArtists : store->cateAlbums);
    const QList<SongEntity_c> library = store->localSongs.song;
    std::function<std::optional<QString>(const QString &)> split;
    if (b.id != 2)
        split = [](const QString &k) -> std::optional<QString> { return k; };
    auto build = LocalSongsPage::initRootDir(index, library, {}, {}, split);
    QList<LocalSongsGroup_c> groups = co_await std::move(build);
    if (listenerCancelled(cancel))
        co_return std::nullopt;
    std::sort(groups.begin(), groups.end(),
              [](const LocalSongsGroup_c &a, const LocalSongsGroup_c &c) { return StringUtilzq_c::compareExtend(a.name, c.name) < 0; });
    QList<SongEntity_c> songs;
    for (const LocalSongsGroup_c &g : groups)
        if (wanted.contains(b.id == 2 ? g.path : g.name))
            songs.append(g.songs);
    co_return songs;
}

// Kind 10: the videos of the bound favourites folders.
QCoro::Task<std::optional<QList<SongEntity_c>>> listenerLoadBiliStar(SongListenerBase_c b, SongListenerBase_c::CancelFlag cancel)
{
    if (!b.listData || b.listData->isEmpty())
        co_return std::nullopt;
    QList<BiliVideoInfoEntity_c> videos;
    for (const SongListenerBase_c::Item &item : *b.listData) {
        const JsonNode_c *v = item->find(u"id"_s);
        if (!v || !v->isInt())
            continue;
        const QString mediaId = QString::number(v->toInt());
        auto info = BiliPlugin_c::to().getBiliStarListInfo(mediaId);
        const std::optional<BiliStarFolderEntity_c> folder = co_await std::move(info);
        if (!folder)
            continue;
        auto fetch = BiliPlugin_c::to().getBiliStarlistVideo(*folder, [cancel](const QList<BiliVideoInfoEntity_c> &) {
            return !listenerCancelled(cancel);
        });
        const std::optional<QList<BiliVideoInfoEntity_c>> got = co_await std::move(fetch);
        if (got)
            videos.append(*got);
    }
    QList<SongEntity_c> songs;
    for (const BiliVideoInfoEntity_c &video : videos)
        if (const std::optional<SongEntity_c> s = video.toSong())
            songs.append(*s);
    co_return songs;
}

// Kind 30: the files of the music cloud's root folder.
QCoro::Task<std::optional<QList<SongEntity_c>>> listenerLoadMusicCloud()
{
    auto get = MusicCloudStore::to().cloud_netGetRootDir();
    const std::shared_ptr<MusicCloudEntity_c> root = co_await std::move(get);
    if (!root)
        co_return std::nullopt;
    const std::optional<QList<MusicCloudListItem_c>> rows = musicCloudContentList(*root);
    if (!rows)
        co_return std::nullopt;
    QList<SongEntity_c> songs;
    for (const MusicCloudListItem_c &row : *rows)
        if (row.kind == MusicCloudListItemType_e::FileItem)
            if (const std::optional<SongEntity_c> s = row.toSong())
                songs.append(*s);
    co_return songs;
}

QCoro::Task<std::optional<QList<SongEntity_c>>> listenerLoad(SongListenerBase_c b, SongListenerBase_c::CancelFlag cancel, bool rescan)
{
    switch (b.id) {
    case 1: {
        if (rescan) {
            auto update = listenerRescanLibrary();
            co_await std::move(update);
        }
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            co_return std::nullopt;
        // A copy: QCoro moves from an lvalue of another type than the task's (the library would lose its songs).
        co_return QList<SongEntity_c>(store->localSongs.song);
    }
    case 2:
    case 3:
    case 4: {
        auto load = listenerLoadCategory(b, cancel, rescan);
        co_return co_await std::move(load);
    }
    case 10: {
        auto load = listenerLoadBiliStar(b, cancel);
        co_return co_await std::move(load);
    }
    case 30: {
        auto load = listenerLoadMusicCloud();
        co_return co_await std::move(load);
    }
    case 20:
    case 40:
    case 50:
    case 60: {
        if (b.id == 20 && (!b.contextData || !b.contextData->optInt(u"id"_s)))
            co_return std::nullopt;
        if (b.id == 50 && (!b.contextData || !b.contextData->find(u"drive_id"_s) || !b.contextData->value(u"drive_id"_s).isString()))
            co_return std::nullopt;
        if (!b.listData || b.listData->isEmpty())
            co_return std::nullopt;
        const SongListenerBase_c::Loader loader = listenerLoaders().value(b.id);
        if (!loader)
            co_return QList<SongEntity_c>{};
        auto load = loader(b, cancel);
        co_return co_await std::move(load);
    }
    default: co_return std::nullopt;
    }
}

} // namespace

SongListenerBase_c SongListenerBase_c::make(qint64 id, std::optional<JsonNode_c> context, std::optional<QList<JsonNode_c>> items)
{
    SongListenerBase_c b;
    b.id = id;
    if (context)
        b.contextData = std::make_shared<JsonNode_c>(*context);
    if (items) {
        b.listData = std::make_shared<QList<Item>>();
        for (const JsonNode_c &i : *items)
            b.listData->append(std::make_shared<JsonNode_c>(i));
    }
    return b;
}

std::optional<SongListenerBase_c> SongListenerBase_c::fromJson(const JsonNode_c &map)
{
    if (!map.isObject())
        return std::nullopt;
    const JsonNode_c idValue = map.value(u"id"_s);
    if (!idValue.isInt())
        return std::nullopt;
    SongListenerBase_c b;
    b.id = idValue.toInt();
    const JsonNode_c context = map.value(u"contextData"_s);
    if (context.isObject())
        b.contextData = std::make_shared<JsonNode_c>(context);
    else if (!context.isNull())
        return std::nullopt;
    b.listData = listenerReadItems(map.value(u"listData"_s));
    return b;
}

QList<SongListenerBase_c> SongListenerBase_c::listFromJson(const QList<JsonNode_c> &list)
{
    QList<SongListenerBase_c> out;
    for (const JsonNode_c &e : list)
        if (const auto b = fromJson(e))
            out.append(*b);
    return out;
}

JsonNode_c SongListenerBase_c::toJson() const
{
    JsonNode_c o = JsonNode_c::object({{u"id"_s, id}});
    if (contextData)
        o.insert(u"contextData"_s, *contextData);
    if (listData) {
        JsonNode_c::Array items;
        for (const Item &i : *listData)
            items.append(*i);
        o.insert(u"listData"_s, JsonNode_c::array(items));
    }
    return o;
}

QList<JsonNode_c> SongListenerBase_c::listToJson(const QList<SongListenerBase_c> &list)
{
    QList<JsonNode_c> out;
    for (const SongListenerBase_c &b : list)
        out.append(b.toJson());
    return out;
}

std::optional<QList<SongListenerBase_c>> SongListenerBase_c::copyList(const std::optional<QList<SongListenerBase_c>> &list)
{
    if (!list || list->isEmpty())
        return std::nullopt;
    QList<SongListenerBase_c> out;
    for (const SongListenerBase_c &b : *list)
        out.append(b.copyWith());
    return out;
}

SongListenerBase_c SongListenerBase_c::copyWith() const
{
    SongListenerBase_c c(id, contextData, nullptr);
    if (listData) {
        c.listData = std::make_shared<QList<Item>>();
        for (const Item &i : *listData) {
            const bool seen = std::any_of(c.listData->cbegin(), c.listData->cend(), [&i](const Item &x) { return x.get() == i.get(); });
            if (!seen)
                c.listData->append(i);
        }
    }
    return c;
}

QString SongListenerBase_c::cGetTypeName(qint64 id)
{
    for (const ListenerKindRow_c &k : kListenerKinds)
        if (k.id == id)
            return QString::fromUtf16(k.name);
    return kListenerUnknown;
}

std::optional<QString> SongListenerBase_c::getName() const
{
    switch (id) {
    case 1:
    case 30: return std::nullopt;
    case 2:
    case 20:
    case 60: return formatListStr(listData, [](const JsonNode_c &i) { return listenerLastPathElement(listenerItemText(i, u"path"_s)); });
    case 3:
    case 4:
    case 10:
    case 40:
    case 50: return formatListStr(listData, [](const JsonNode_c &i) { return listenerItemText(i, u"name"_s); });
    default: return kListenerUnknown;
    }
}

std::optional<QString> SongListenerBase_c::formatListStr(const Items &items, const std::function<QString(const JsonNode_c &)> &text)
{
    if (!items || items->isEmpty())
        return std::nullopt;
    QString out = u"『"_s + QString::number(items->size()) + u"』"_s;
    const qsizetype n = std::min<qsizetype>(3, items->size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            out += u"、"_s;
        out += text(*items->at(i));
    }
    if (items->size() > 3)
        out += u" ..."_s;
    return out;
}

qint64 SongListenerBase_c::hashCode() const
{
    return id + qint64(reinterpret_cast<std::uintptr_t>(contextData.get())) + qint64(reinterpret_cast<std::uintptr_t>(listData.get()));
}

QCoro::Task<std::optional<QList<SongEntity_c>>> SongListenerBase_c::loadSongs(CancelFlag cancel, bool rescan) const
{
    const SongListenerBase_c self = *this;
    std::optional<QList<SongEntity_c>> songs;
    try {
        auto load = listenerLoad(self, cancel, rescan);
        songs = co_await std::move(load);
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"SongListenerBase_c.loadSongs"_s,
                                 QStringList{self.toJson().toJsonText(), QString::fromUtf8(e.what()), QString()}));
        songs.reset();
    }
    if (listenerCancelled(cancel))
        co_return std::nullopt;
    co_return songs;
}

void SongListenerBase_c::registerLoader(qint64 id, Loader loader)
{
    listenerLoaders().insert(id, std::move(loader));
}

bool SongListenerBase_c::hasLoader(qint64 id)
{
    return listenerLoaders().contains(id);
}

const Loggerzq &SongListenerBase_c::mylog()
{
    static Loggerzq log(u"PlaylistStore"_s);
    return log;
}

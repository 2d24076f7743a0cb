#include "library/songs_category.h"

#include "core/logger.h"
#include "core/json_node.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/db_managers.h"

using namespace Qt::StringLiterals;

bool SnvSongsCategory_c::loadFlodersFromText(const std::optional<QString> &text, const QList<SongEntity_c> &songs)
{
    sidFloders.clear();
    floderSongs.clear();
    if (text && !text->isEmpty()) {
        QString error;
        const auto parsed = JsonNode_c::parse(*text, &error);
        try {
            if (!parsed)
                throw JsonTypeError_c(error);
            if (!parsed->isObject())
                throw JsonTypeError_c(u"not an object"_s);
            for (const auto &[sid, value] : parsed->toObject()) {
                QStringList &keys = sidFloders[sid];
                if (value.isString()) {
                    keys << value.toString();
                } else if (value.isArray()) {
                    for (const JsonNode_c &e : value.toArray()) {
                        if (!e.isString())
                            throw JsonTypeError_c(u"key of "_s + sid + u" is not a text"_s);
                        keys << e.toString();
                    }
                }
            }
        } catch (const std::exception &e) {
            Loggerzq::to().severe(LogzqItem(u"Json解析失败"_s, QStringList{QString::fromUtf8(e.what()), *text}));
            floderSongs.clear();
            return false;
        }
    }
    for (const SongEntity_c &s : songs) {
        const auto keys = sidFloders.value(QString::number(s.sid));
        if (!keys || keys->isEmpty())
            continue;
        // One object for all the song's keys.
        const auto shared = std::make_shared<const SongEntity_c>(s);
        for (const QString &k : *keys)
            floderSongs[k].appendOwn(shared);
    }
    return true;
}

QCoro::Task<bool> SnvSongsCategory_c::loadFloders(QList<SongEntity_c> songs)
{
    std::optional<QString> text;
    if (SnvDataBase::isOpen()) {
        const auto row = co_await SnvDataBase::singletion->get(dbKey);
        if (row)
            text = row->info.data;
    }
    co_return loadFlodersFromText(text, songs);
}

QCoro::Task<void> SnvSongsCategory_c::clear()
{
    clearLoad();
    if (SnvDataBase::isOpen())
        co_await SnvDataBase::setSingle(SnvSingleValue(u"{}"_s), dbKey);
}

void SnvSongsCategory_c::clearLoad()
{
    sidFloders.clear();
    floderSongs.clear();
}

namespace {
QString sidFlodersJsonOf(const IgnoreCaseMapzq_c<QStringList> &sidFloders)
{
    JsonNode_c::Object obj;
    obj.reserve(sidFloders.size());
    for (const auto &[sid, keys] : sidFloders) {
        JsonNode_c::Array arr;
        arr.reserve(keys.size());
        for (const QString &k : keys)
            arr.append(JsonNode_c(k));
        obj.append({sid, JsonNode_c::array(std::move(arr))});
    }
    return JsonNode_c::object(std::move(obj)).toJsonText();
}
} // namespace

QCoro::Task<void> SnvSongsCategory_c::saveSidFloders()
{
    // The text of a large library is made by the database's writer from a copy of the map.
    if (!SnvDataBase::isOpen())
        co_return;
    // Named outside co_await: GCC 12 destroys a co_await expression's temporaries twice.
    std::function<QString()> make = [map = sidFloders] { return sidFlodersJsonOf(map); };
    auto write = SnvDataBase::setSingleMadeOnWriter(dbKey, std::move(make));
    co_await std::move(write);
}

void SnvSongsCategory_c::addSong(const SongEntity_c &song, const QString &key, bool dedup)
{
    addSong(std::make_shared<const SongEntity_c>(song), key, dedup);
}

void SnvSongsCategory_c::addSong(const std::shared_ptr<const SongEntity_c> &song, const QString &key, bool dedup)
{
    if (!floderSongs[key].file(song, dedup))
        return;
    sidFloders[QString::number(song->sid)].append(key);
}

void SnvSongsCategory_c::removeSong(const SongEntity_c &song, const QString &key)
{
    sidFloders.remove(QString::number(song.sid));
    auto stored = floderSongs.storedKey(key);
    if (!stored)
        return;
    SnvFiledSongs_c &list = floderSongs[*stored];
    // After a scan the key holds the copies filed by addSong, each with a sid of its own: the
    // song's copy is the one with its sources. Same sid and sources first, then the sources, then
    // the sid alone.
    std::optional<qsizetype> bySources, bySid;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const bool sid = list.sidAt(i) == song.sid;
        const bool sources = PlaylistEntity_c::contrastSongAudio(list.audioAt(i), song.audio);
        if (sid && sources) {
            bySources = bySid = i;
            break;
        }
        if (sources && !bySources)
            bySources = i;
        if (sid && !bySid)
            bySid = i;
    }
    if (const auto at = bySources ? bySources : bySid)
        list.removeAt(*at);
    if (list.isEmpty())
        floderSongs.remove(*stored);
}

bool SnvSongsCategory_c::growFor(qsizetype more)
{
    if (sidFloders.growFor(more))
        return true;
    // A key of few songs grows at little cost, and most keys take none of the songs to come.
    constexpr qsizetype largeKey = 1024;
    for (const auto &[key, songs] : floderSongs.entries())
        if (songs.size() >= largeKey && floderSongs[key].growFor(more))
            return true;
    return false;
}

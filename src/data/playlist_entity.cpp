/*
 * Reads and writes playlists as JSON, edits their song lists and compares playlists and songs.
 * Edits go through the member methods, which change the list and then bring song_num and
 * first_song_icon into line with it; the static c-prefixed helpers touch only the list they are
 * given. Songs enter by the add and prepend methods as copies with a new sid and append time,
 * whereas setSongs takes them unchanged. songIndex speeds up sid and duplicate checks and is
 * synced with the list before each use. Songs are left out of the JSON written here, so they have
 * to be stored separately.
 */
#include "data/playlist_entity.h"

#include "core/parsezq.h"

#include "core/logger.h"
#include "data/data_asks.h"
#include "data/data_log.h"

#include <QDateTime>
#include <QMultiHash>
#include <QSet>

using namespace Qt::StringLiterals;

PlaylistEntity_c PlaylistEntity_c::fromJson(const JsonNode_c &obj)
{
    if (!obj.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(obj.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    PlaylistEntity_c p;
    // The script may arrive as JSON text or as an object; an empty string or any other kind leaves
    // the playlist without one.
    const JsonNode_c script = obj.value(u"script"_s);
    if (script.isString() && !script.toString().isEmpty())
        p.script = ScriptEntityBase_c::fromJsonStr(script.toString());
    else if (script.isObject())
        p.script = ScriptEntityBase_c::fromJson(script);
    p.pid = obj.optInt(u"pid"_s).value_or(-1);
    p.uid = obj.optInt(u"uid"_s).value_or(-1);
    p.state = obj.optInt(u"state"_s).value_or(-1);
    p.access = obj.optInt(u"access"_s).value_or(-1);
    p.type = obj.optInt(u"type"_s).value_or(-1);
    p.icon = MySrcImage_c::fromString(obj.optString(u"icon"_s).value_or(QString(u""_s)));
    p.icon_96 = MySrcImage_c::fromStringOrNull(obj.optString(u"icon_96"_s));
    p.first_song_icon = MySrcImage_c::fromStringOrNull(obj.optString(u"first_song_icon"_s));
    p.name = obj.optString(u"name"_s).value_or(QString(u""_s));
    p.passwd = obj.optString(u"passwd"_s).value_or(QString(u""_s));
    p.depict = obj.optString(u"depict"_s).value_or(QString(u""_s));
    p.listen = obj.optInt(u"listen"_s).value_or(0);
    p.love = obj.optInt(u"love"_s).value_or(0);
    p.star = obj.optInt(u"star"_s).value_or(0);
    p.song_num = obj.optInt(u"song_num"_s).value_or(0);
    p.songAvailable = obj.optBool(u"songAvailable"_s).value_or(false);
    p.islove = obj.optBool(u"islove"_s).value_or(false);
    p.isstar = obj.optBool(u"isstar"_s).value_or(false);
    p.created_time = obj.optInt(u"created_time"_s);
    p.lasted_time = obj.optInt(u"lasted_time"_s);
    JsonNode_c listeners = obj.value(u"song_listener"_s);
    if (listeners.isString()) {
        // The JSON text of the list: the list reader checks it (and logs a bad text as it logs any).
        const QString text = listeners.toString();
        // The callback accepts every element because only the question "is this text a list?"
        // matters here; the elements are then taken from a second parse as JSON nodes.
        const std::function<std::optional<bool>(const QVariant &)> any = [](const QVariant &) { return std::optional<bool>(true); };
        const bool isList = Parsezq_c::parseListToT<bool>(QVariant(text), any).has_value();
        listeners = isList ? JsonNode_c::parse(text).value_or(JsonNode_c()) : JsonNode_c();
    }
    if (listeners.isArray()) {
        QList<JsonNode_c> items;
        for (const JsonNode_c &e : listeners.toArray())
            if (e.isObject())
                items << e;
        p.song_listener = items;
    }
    const JsonNode_c songs = obj.value(u"song"_s);
    // Songs in the JSON override the first_song_icon read above, even when the list is empty or
    // unreadable. song_num keeps the value from the JSON and is not recounted.
    if (!songs.isNull()) {
        p.song = SongEntity_c::listAutoFromJson(songs).value_or(QList<SongEntity_c>());
        p.updateFirstSongImg();
    }
    return p;
}

std::optional<PlaylistEntity_c> PlaylistEntity_c::fromJsonStr(const QString &text)
{
    try {
        // One wrongly typed field makes the whole playlist fail, with its text in the log.
        return fromJson(JsonNode_c::parseObjectOrThrow(text));
    } catch (const JsonTypeError_c &e) {
        snvPlaylistStoreLog().severe(
            LogzqItem(u"PlaylistEntity_c.fromJsonStr"_s, QStringList{e.text(), QString(), text}));
        return std::nullopt;
    }
}

// The result still contains the password in passwd; PlaylistEntityDB::protectForStore deals with
// that field before storage.
JsonNode_c PlaylistEntity_c::toJson_noSong() const
{
    JsonNode_c scriptJson;
    if (script)
        if (auto j = script->toJsonOrNull())
            scriptJson = *j;
    // songAvailable is written as false whatever the member says, because a playlist read back
    // from this text has no songs.
    JsonNode_c o = JsonNode_c::object({
        {u"pid"_s, pid},
        {u"uid"_s, uid},
        {u"icon"_s, icon.toString()},
        {u"icon_96"_s, icon_96 ? JsonNode_c(icon_96->toString()) : JsonNode_c()},
        {u"name"_s, name},
        {u"state"_s, state},
        {u"access"_s, access},
        {u"type"_s, type},
        {u"passwd"_s, passwd},
        {u"depict"_s, depict},
        {u"listen"_s, listen},
        {u"love"_s, love},
        {u"star"_s, star},
        {u"song_num"_s, song_num},
        {u"songAvailable"_s, false},
        {u"islove"_s, islove},
        {u"isstar"_s, isstar},
        {u"created_time"_s, JsonNode_c(created_time)},
        {u"lasted_time"_s, JsonNode_c(lasted_time)},
        {u"script"_s, scriptJson},
        {u"first_song_icon"_s, first_song_icon ? JsonNode_c(first_song_icon->toString()) : JsonNode_c()},
    });
    // An empty listener list is omitted, so it reads back as null, the same form copyWith reduces
    // it to.
    if (song_listener && !song_listener->isEmpty())
        o.insert(u"song_listener"_s, JsonNode_c(JsonNode_c::Array(*song_listener)));
    return o;
}

// Images, script and songs are copied one by one so that edits to the copy do not reach this
// playlist. newScript has two levels: an empty optional copies the current script, while an
// optional holding a null pointer removes it.
PlaylistEntity_c PlaylistEntity_c::copyWith(std::optional<std::shared_ptr<ScriptEntityBase_c>> newScript,
                                            std::optional<QList<SongEntity_c>> newSong,
                                            std::optional<bool> newSongAvailable,
                                            std::optional<qint64> newSongNum) const
{
    PlaylistEntity_c c = *this;
    c.icon = icon.copyWith();
    if (icon_96)
        c.icon_96 = icon_96->copyWith();
    if (first_song_icon)
        c.first_song_icon = first_song_icon->copyWith();
    if (!song_listener || song_listener->isEmpty())
        c.song_listener.reset();
    c.script = newScript ? *newScript : (script ? script->copyWith() : nullptr);
    if (newSong) {
        // A supplied list is taken as it is; its songs are not copied with copyWith and song_num
        // is not derived from it, so pass newSongNum along.
        c.song = *newSong;
    } else {
        c.song.clear();
        for (const SongEntity_c &s : song)
            c.song << s.copyWith();
    }
    c.songAvailable = newSongAvailable.value_or(songAvailable);
    c.song_num = newSongNum.value_or(song_num);
    return c;
}

PlaylistEntity_c PlaylistEntity_c::copyWidth_noSong() const
{
    // Takes the newSong branch with an empty list, which avoids copying every song just to discard
    // them. first_song_icon survives, so the cover can still be shown.
    return copyWith(std::nullopt, QList<SongEntity_c>(), false, 0);
}

SongEntity_c PlaylistEntity_c::songForList(const SnvSongListIndex_c &index, const SongEntity_c &s,
                                           std::optional<qint64> crudeSid)
{
    // The sid is obtained from the index, so the index must be in step with the target list before
    // this call.
    SongEntity_c c = s.copyWith(index.freshSid(crudeSid));
    // In seconds, unlike the millisecond times of the database bookkeeping.
    c.info.append_time = QDateTime::currentSecsSinceEpoch();
    return c;
}

void PlaylistEntity_c::setSongs(std::optional<QList<SongEntity_c>> songs)
{
    // An empty list and no list differ: the first means "loaded, 0 songs" with songAvailable true,
    // the second "not loaded" with songAvailable false.
    if (songs) {
        song = *songs;
        song_num = song.size();
        songAvailable = true;
        updateFirstSongImg();
    } else {
        song.clear();
        song_num = 0;
        songAvailable = false;
    }
}

bool PlaylistEntity_c::addSong(const SongEntity_c &s, bool doDedup)
{
    // Both the duplicate check and the new sid rely on the index, so it is synced before either.
    // The index is then told of the append so that it does not fall behind the list.
    songIndex.sync(song);
    if (doDedup && songIndex.hasAudio(song, s.audio))
        return false;
    song << songForList(songIndex, s, s.sid);
    songIndex.appended(song);
    song_num = song.size();
    songAvailable = true;
    updateFirstSongImg();
    return true;
}

int PlaylistEntity_c::addSongs(const QList<SongEntity_c> &songs)
{
    // Duplicates are allowed here, so the count returned equals songs.size().
    const int n = cAddSongs(song, songs, false, &songIndex);
    song_num = song.size();
    songAvailable = true;
    updateFirstSongImg();
    return n;
}

bool PlaylistEntity_c::prevSong(const SongEntity_c &s)
{
    songIndex.sync(song);
    // The index is not updated for a prepend; the methods that use it sync it again first.
    song.prepend(songForList(songIndex, s, std::nullopt));
    song_num = song.size();
    songAvailable = true;
    updateFirstSongImg();
    return true;
}

int PlaylistEntity_c::prevSongs(const QList<SongEntity_c> &songs)
{
    // Unlike addSongs, this skips songs whose audio is already in the list, so the result can be
    // smaller than songs.size().
    const int n = cPrevSongs(song, songs);
    song_num = song.size();
    songAvailable = true;
    updateFirstSongImg();
    return n;
}

// An empty index means "not found" and returns false, which lets the two removeFirst methods pass
// a search result straight in. A given index must lie within the list, as it is not checked here.
bool PlaylistEntity_c::removeSongAt(std::optional<int> i)
{
    if (!i)
        return false;
    song.removeAt(*i);
    song_num = song.size();
    updateFirstSongImg();
    return true;
}

bool PlaylistEntity_c::removeFirstSongBySid(qint64 sid)
{
    return removeSongAt(findSongBySid(sid));
}

bool PlaylistEntity_c::removeFirstSongByAudio(const QList<MySrc_c> &audio)
{
    return removeSongAt(findSongByAudio(audio));
}

// Must run after each change that can alter the first song. An empty list passes a null pointer,
// since constFirst needs at least one element.
void PlaylistEntity_c::updateFirstSongImg()
{
    // Read without detaching: the songs are often shared with the caller's copy.
    first_song_icon = SongEntity_c::tryGetAudioImageSrc(song.isEmpty() ? nullptr : &song.constFirst());
}

int PlaylistEntity_c::cAddSongs(QList<SongEntity_c> &list, const QList<SongEntity_c> &songs, bool doDedup,
                                SnvSongListIndex_c *index)
{
    SnvSongListIndex_c own;
    // Without a caller's index a temporary one is built for this call; a caller that adds
    // repeatedly passes its own to keep it between calls.
    SnvSongListIndex_c &at = index ? *index : own;
    at.sync(list);
    int n = 0;
    for (const SongEntity_c &s : songs) {
        if (doDedup && at.hasAudio(list, s.audio))
            continue;
        list << songForList(at, s, std::nullopt);
        // Reported after every song, so with doDedup a song repeated within the batch is caught
        // the second time.
        at.appended(list);
        ++n;
    }
    return n;
}

// Puts the new songs in front in their given order and returns how many went in. With a list of A,
// B and songs C, A, D, song A is skipped, the list becomes C, D, A, B and the result is 2.
int PlaylistEntity_c::cPrevSongs(QList<SongEntity_c> &list, const QList<SongEntity_c> &songs)
{
    // The list's sids and audio are indexed once: a large list and a large import stay linear.
    const QList<SongEntity_c> &old = list;
    QMultiHash<size_t, qsizetype> byAudio;
    QSet<qint64> sids;
    byAudio.reserve(old.size());
    sids.reserve(old.size() + songs.size());
    for (qsizetype i = 0; i < old.size(); ++i) {
        byAudio.insert(SnvSongListIndex_c::audioHash(old.at(i).audio), i);
        sids.insert(old.at(i).sid);
    }
    QList<SongEntity_c> head;
    for (const SongEntity_c &s : songs) {
        const size_t key = SnvSongListIndex_c::audioHash(s.audio);
        bool present = false;
        // Different audio can share a hash, so every entry under the key is confirmed by a full
        // comparison. Entries with equal keys are adjacent in a QMultiHash, which is why the loop
        // may stop at the first other key.
        for (auto it = byAudio.constFind(key); !present && it != byAudio.cend() && it.key() == key; ++it)
            present = contrastSongAudio(old.at(*it).audio, s.audio);
        if (present)
            continue;
        SongEntity_c c = s.copyWith(SongEntity_c::randSid(sids));
        c.info.append_time = QDateTime::currentSecsSinceEpoch();
        // Recorded at once so that the sid drawn for the next song takes this one into account.
        sids.insert(c.sid);
        head << std::move(c);
    }
    // Counted before the old songs are appended to head. The move empties list, which old refers
    // to, so old must not be read after this point.
    const int added = int(head.size());
    head.append(std::move(list));
    list = std::move(head);
    return added;
}

std::optional<int> PlaylistEntity_c::cFindSongBySid(const QList<SongEntity_c> &list, qint64 sid)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].sid == sid)
            return i;
    return std::nullopt;
}

std::optional<int> PlaylistEntity_c::cFindSongByAudio(const QList<SongEntity_c> &list,
                                                      const QList<MySrc_c> &audio)
{
    for (int i = 0; i < list.size(); ++i)
        if (contrastSongAudio(list[i].audio, audio))
            return i;
    return std::nullopt;
}

// The sources must match pairwise in the same order. Two empty lists count as equal, so songs
// without any audio are duplicates of each other.
bool PlaylistEntity_c::contrastSongAudio(const QList<MySrc_c> &a, const QList<MySrc_c> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!SongEntity_c::contrastAudioSrc(&a[i], &b[i]))
            return false;
    return true;
}

bool PlaylistEntity_c::contrastPlaylist_resetslist(const PlaylistEntity_c &a, const PlaylistEntity_c &b)
{
    if (a.pid != b.pid || a.type != b.type || a.song.size() != b.song.size())
        return false;
    // Compares the pointers, not the contents: two equal scripts in separate objects make the
    // playlists differ.
    if (a.script != b.script)
        return false;
    // Only the first songs are compared, and not at all in simulated random play mode. The sizes
    // were found equal above, so b.song has a first element whenever a.song does.
    if (!SnvDataAsks::isSimulateRandPlayMode() && !a.song.isEmpty()
        && a.song.first().objectId != b.song.first().objectId)
        return false;
    return true;
}

bool PlaylistEntity_c::isMine() const
{
    const auto me = SnvDataAsks::currentUid();
    // With no current user the answer is false, even for a playlist whose uid is -1.
    return me && *me == uid;
}

std::optional<MySrcImage_c> PlaylistEntity_c::tryGetIcon_96() const
{
    // An icon present but with an empty source is reported as none, so callers need a single
    // check.
    if (icon_96 && !icon_96->src.isEmpty())
        return icon_96;
    return std::nullopt;
}

static PlaylistEntity_c special(qint64 pid, qint64 type)
{
    PlaylistEntity_c p;
    p.pid = pid;
    p.type = type;
    p.access = 200;
    p.state = 200;
    // Setting an empty list, rather than leaving the songs unset, marks the playlist as loaded, so
    // songAvailable is true from the start.
    p.setSongs(QList<SongEntity_c>());
    return p;
}

PlaylistEntity_c PlaylistPid_e::createPlaylist_Temp()
{
    return special(Temp, 104);
}

PlaylistEntity_c PlaylistPid_e::createPlaylist_ExternalFolder()
{
    return special(ExternalFolder, 101);
}

PlaylistEntity_c PlaylistPid_e::createPlaylist_PublicList()
{
    return special(PublicList, 105);
}

// Any code other than 1, 2 or 3 gives an empty optional, which the caller has to handle.
std::optional<PlayListContentType_e> PlayListContentType_c::toEnum(qint64 code)
{
    switch (code) {
    case 1: return PlayListContentType_e::Mine;
    case 2: return PlayListContentType_e::Star;
    case 3: return PlayListContentType_e::Local;
    default: return std::nullopt;
    }
}

QString PlayListContentType_c::toNameKey(PlayListContentType_e t)
{
    switch (t) {
    case PlayListContentType_e::Mine: return u"btn_createdPlaylist"_s;
    case PlayListContentType_e::Star: return u"btn_starPlaylist"_s;
    case PlayListContentType_e::Local: return u"btn_localPlaylist"_s;
    }
    // Reached only when t holds a value outside the enumerators.
    return {};
}

QString PlayListContentType_c::toName(PlayListContentType_e t)
{
    QString fallback;
    switch (t) {
    case PlayListContentType_e::Mine: fallback = u"我的歌单"_s; break;
    case PlayListContentType_e::Star: fallback = u"收藏歌单"_s; break;
    case PlayListContentType_e::Local: fallback = u"本地歌单"_s; break;
    }
    // The built-in name is used directly while no translate hook is set; otherwise the hook
    // receives it together with the key and decides the result.
    return translate ? translate(toNameKey(t), fallback) : fallback;
}

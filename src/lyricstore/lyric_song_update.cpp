/*
 * Brings a newly started song's name, artist and lyric up to date in four steps driven by
 * onSourceOpened: trim, find the lyric, fill from tags or a probe, write back. All state lives in
 * the playlist store, the lyric store and the player, so the functions here hold nothing between
 * calls except the replaceable side-car option. The work suspends at several co_await points,
 * during which the user may start another song; the sid is therefore compared with the current
 * song again before results are applied. Changes go to the current song and current list first,
 * and only at the end to the local list in the database.
 */
#include "lyricstore/lyric_song_update.h"

#include "core/text/string_util.h"
#include "core/utilzq.h"
#include "library/playlist_events.h"
#include "library/playlist_store.h"
#include "lyricstore/lyric_store.h"
#include "lyricstore/lyricstore_asks.h"
#include "playback/media_coder.h"
#include "playback/media_info.h"
#include "playback/my_media_player.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Called again after each suspension that precedes a change, since an answer from before the
// co_await says nothing about the song playing now. Without a playlist store the answer is false,
// so callers simply stop.
bool songUpdateIsCurrent(qint64 sid)
{
    PlaylistStore *ps = PlaylistStore::to();
    return ps && ps->currentSong.value().sid == sid;
}

// A file opened from outside is named after its file until its tags are read.
bool songUpdateNamedAfterFile(const PlaylistStore &ps, const SongEntity_c &song)
{
    // The name counts as a file name only in the external-folder list, with a local first source,
    // and when it equals exactly what getFileName gives for that source. A name edited by the user
    // no longer matches and is then kept.
    const MySrc_c *first = song.firstAudio();
    return ps.currentList.value().pid == PlaylistPid_e::ExternalFolder && first && first->type() == MySrcType_e::Local
           && song.name == StringUtilzq_c::getFileName(first->src, true);
}

// Fills the current song's name (only when empty, or named after its file) and artist, in the
// current song and in the current list; answers whether it changed.
bool songUpdateTry(qint64 sid, std::optional<QString> name, std::optional<QString> artist)
{
    PlaylistStore *ps = PlaylistStore::to();
    if (!ps || ps->currentSong.value().sid != sid)
        return false;
    // The incoming tags pass through getAvailSongInfo first; a value that is none or empty
    // afterwards changes nothing.
    name = SnvGlobalUtil_c::getAvailSongInfo(name);
    artist = SnvGlobalUtil_c::getAvailSongInfo(artist);
    SongEntity_c song = ps->currentSong.value();
    bool changed = false;
    // The name and artist follow different rules. A song named "A" with artist "B" and tags "X" /
    // "Y" keeps "A" unless that is its file name, but its artist becomes "Y". Equal values do not
    // count as a change.
    if (name && !name->isEmpty() && (song.name.isEmpty() || songUpdateNamedAfterFile(*ps, song)) && song.name != *name) {
        song.name = *name;
        changed = true;
    }
    if (artist && !artist->isEmpty() && song.artist != *artist) {
        song.artist = *artist;
        changed = true;
    }
    // Nothing is notified for an unchanged song, and the false answer lets onSourceOpened go on to
    // a probe and skip the write back.
    if (!changed)
        return false;
    // Works on a copy and publishes it, so that listeners of currentList hear of the change. A
    // song no longer in the list is skipped here but still updated as the current song.
    PlaylistEntity_c list = ps->currentList.value();
    if (const std::optional<int> at = list.findSongBySid(sid)) {
        list.song[*at].name = song.name;
        list.song[*at].artist = song.artist;
        ps->currentList.notify(list, true);
    }
    ps->currentSong.notify(song, true);
    ps->update({QStringList{u"SongInfo"_s}});
    return true;
}

// Copies the current song's name and artist into the local list with the current list's pid and
// saves that list. It reads the values from the store, so songUpdateTry must have run before. If
// no local list has that pid, nothing is stored.
QCoro::Task<void> songUpdateWriteBack(qint64 sid)
{
    PlaylistStore *ps = PlaylistStore::to();
    if (!ps)
        co_return;
    const SongEntity_c song = ps->currentSong.value();
    if (song.sid != sid)
        co_return;
    const qint64 pid = ps->currentList.value().pid;
    for (PlaylistEntity_c &list : ps->lists_local) {
        if (list.pid != pid)
            continue;
        const std::optional<int> at = list.findSongBySid(sid);
        if (!at)
            co_return;
        list.song[*at].name = song.name;
        list.song[*at].artist = song.artist;
        // The names are held twice, on the song and in its info, and both are set so that they
        // agree in the saved row.
        list.song[*at].info.name = song.name;
        list.song[*at].info.artist = song.artist;
        co_await ps->localDB_setSongs(list);
        // Leaving right after the save matters: the loop's iterator is not used again after a
        // suspension in which lists_local may have changed.
        co_return;
    }
}

} // namespace

std::function<bool(MySrcType_e)> &LyricSongUpdate_c::extendOutLyricOption()
{
    // One function shared by the whole program. The reference lets a caller assign a replacement,
    // which takes effect at the next onSourceOpened.
    static std::function<bool(MySrcType_e)> f = [](MySrcType_e) { return true; };
    return f;
}

QString LyricSongUpdate_c::lyricSearchStr(const QString &name, const QString &artist, bool weakArtist)
{
    // Both parts are cleaned as in the first step of onSourceOpened, so callers may pass raw
    // names.
    return LyricStoreAsks::lyricSearchStr(StringUtilzq_c::removeBetweenSpace(name), StringUtilzq_c::removeBetweenSpace(artist),
                                          weakArtist);
}

bool LyricSongUpdate_c::isWeakArtist(const SongEntity_c &song)
{
    // The empty check must come first, because first() may not be called on an empty list.
    return !song.audio.isEmpty() && song.audio.first().type() == MySrcType_e::Bili;
}

bool LyricSongUpdate_c::allowsAutoMatch(const QString &name)
{
    // The name is refused if invalid or if it marks a track without singing: the two Chinese words
    // mean pure music and accompaniment. "Song (Instrumental)" is refused as well, whatever its
    // letter case.
    if (!MyGlobalUtil_c::isVaildString(name))
        return false;
    return !name.contains(u"纯音乐"_s) && !name.contains(u"伴奏"_s) && !StringUtilzq_c::isIgnoreCaseContains(name, u"instrumental");
}

QCoro::Task<void> LyricSongUpdate_c::updateLyric(qint64 sid, std::optional<MySrc_c> audioSrc, bool enableExtendOutLyric,
                                                 SongEntity_c song, std::optional<MySrc_c> playedSrc,
                                                 bool enableAutoGetLyric, bool enableCache)
{
    // The lookup runs in this order: the cached answer, the song's own lyric through
    // load_lyricSrc_fromSong, an automatic match, and finally clearing the lyric. Each stage
    // returns when it succeeds.
    if (!songUpdateIsCurrent(sid))
        co_return;
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // Sources the caller leaves out come from the player; if either is still unknown, the shown
    // lyric stays as it is.
    if (!audioSrc && player)
        audioSrc = player->audioSrc();
    if (!playedSrc && player)
        playedSrc = player->playAudioSrc;
    if (!audioSrc || !playedSrc)
        co_return;
    // The store can be destroyed while a lookup is suspended, so it is held by QPointer and tested
    // after each co_await before use.
    QPointer<LyricStore> store(LyricStore::to());
    if (!store)
        co_return;
    // The song that starts again (a repeat, a replay) keeps the lyric its lookup found: no
    // second lookup, decode or layout of a lyric that may hold many thousand lines. (A match
    // made on the server follows the automatic-lyric switch at each start.)
    const QString songKey = QString::number(sid) + u'\n' + audioSrc->toString() + u'\n' + playedSrc->toString() + u'\n'
                            + song.lyric.toString();
    // The key contains the song's lyric binding, so choosing another lyric changes the key and
    // forces a new lookup. It is recorded only for a disabled lyric or one found below, not for an
    // automatic match.
    if (enableCache && store->currentLyric() && store->lyricLookedUpFor() == songKey) {
        store->startAtPlayerPosition();
        co_return;
    }
    LyricLookupArgs_c args;
    args.doUploadLyric = true;
    args.enableCache = enableCache;
    args.doErrTip = false;
    args.enableCloudLyric = true;
    args.enableExtendOutLyric = enableExtendOutLyric;
    LyricLookupResult_c r = co_await store->load_lyricSrc_fromSong(song, *audioSrc, *playedSrc, args);
    if (!store || !songUpdateIsCurrent(sid))
        co_return;
    // A disabled lyric is set as an empty lyric with a Disable binding and recorded under the key,
    // so a replay does not look it up again.
    if (r.kind == LyricSourceType_e::Disable) {
        store->setSlyric_bySrc(LyricSrcEntity_c(), std::nullopt, LyricSourceType_e::Disable,
                               MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Disable)),
                               std::nullopt, -1);
        store->setLyricLookedUpFor(sid, songKey);
        co_return;
    }
    if (r.lyric) {
        store->setSlyric_bySrc(*r.lyric, r.lrcid, r.kind, r.binding, r.srcInfo, r.type.value_or(400));
        store->setLyricLookedUpFor(sid, songKey);
        co_return;
    }
    // Without automatic matching, a failed lookup leaves the shown lyric alone instead of clearing
    // it.
    if (!enableAutoGetLyric)
        co_return;
    auto *info = audioSrc->infoAs<SongAudioSrcInfo_c>();
    const qint64 recorded = info && info->duration ? *info->duration : 0;
    // The current song is read again because the trimming or a tag may have given it a better name
    // than the `song` argument holds.
    const SongEntity_c current = PlaylistStore::to() ? PlaylistStore::to()->currentSong.value() : song;
    const QString &name = current.name;
    const QString &artist = current.artist;
    // A missing recorded duration counts as 0 and passes the limit; a recorded one of 900000 or
    // more skips the match and falls through to clearing.
    if (store->enableAutoGetLyric && recorded < 900000 && allowsAutoMatch(name)) {
        std::optional<qint64> duration = recorded > 0 ? std::optional<qint64>(recorded) : std::nullopt;
        if (!duration && player)
            duration = player->duration.value() / 1000;
        // The hashes are picked outside co_await: GCC 12 destroys a conditional's temporaries there twice.
        std::optional<QString> md5 = info ? info->hash_md5 : std::nullopt;
        std::optional<QString> sha1 = info ? info->hash_sha1 : std::nullopt;
        auto size = info ? info->size : std::nullopt;
        auto list = co_await store->load_recommend_lyric(lyricSearchStr(name, artist, isWeakArtist(current)), *audioSrc, duration,
                                                         std::move(md5), std::move(sha1), size);
        if (!store)
            co_return;
        if (list && !list->isEmpty()) {
            // Only the first recommendation is tried. If its text can't be loaded, the lyric is
            // cleared rather than the next entry tried.
            LyricEntity_c first = list->first();
            first.type = 200;
            LyricLoaded_c loaded = co_await store->load_lyric_src(first, false);
            if (!store)
                co_return;
            if (songUpdateIsCurrent(sid) && loaded.lyric) {
                store->setSlyric_bySrc(*loaded.lyric, first.lrcid, LyricSourceType_e::AutoMyId);
                co_return;
            }
        }
    }
    // Reached when nothing was found or matching is off. It removes the previous song's lyric,
    // which would otherwise stay on screen.
    if (songUpdateIsCurrent(sid))
        co_await store->setSlyric(std::nullopt, std::nullopt);
}

QCoro::Task<void> LyricSongUpdate_c::onSourceOpened(PlaylistSourceOpened_c opened)
{
    const qint64 sid = opened.song.sid;
    if (!songUpdateIsCurrent(sid))
        co_return;
    PlaylistStore *ps = PlaylistStore::to();
    // 1. Trim, then fill from the player's tags.
    {
        SongEntity_c cur = ps->currentSong.value();
        const QString n = StringUtilzq_c::removeBetweenSpace(cur.name);
        const QString a = StringUtilzq_c::removeBetweenSpace(cur.artist);
        // Notifies only when trimming altered something, so listeners are not woken for a clean
        // name.
        if (n != cur.name || a != cur.artist) {
            cur.name = n;
            cur.artist = a;
            ps->currentSong.notify(cur, true);
        }
    }
    const MySrcType_e at = opened.audioSrc.type();
    bool updated = false;
    bool wantProbe = false;
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // Held as std::function: a lambda's type in a coroutine frame has no linkage.
    std::function<std::optional<QString>()> tagTitle = [player]() -> std::optional<QString> {
        return player && player->mediaInfo ? player->mediaInfo->getTagTitle() : std::nullopt;
    };
    std::function<std::optional<QString>()> tagArtist = [player]() -> std::optional<QString> {
        return player && player->mediaInfo ? player->mediaInfo->getTagArtist() : std::nullopt;
    };
    switch (at) {
    case MySrcType_e::Asset:
    case MySrcType_e::Orvexzq:
    case MySrcType_e::Disable:
    case MySrcType_e::Undefined:
        break;
    case MySrcType_e::Bili:
        wantProbe = true;
        break;
    // The remaining source kinds try the tags before the lyric search when a name or artist is
    // missing, since the automatic match searches by them. A probe is wanted only if that changed
    // nothing.
    default: {
        const SongEntity_c &cur = ps->currentSong.value();
        if (cur.name.isEmpty() || cur.artist.isEmpty()) {
            updated = songUpdateTry(sid, tagTitle(), tagArtist());
            wantProbe = !updated;
        }
        break;
    }
    }
    // 2. The lyric.
    if (opened.song.lyric.type() != MySrcType_e::Disable) {
        bool extendOut = true;
        switch (at) {
        case MySrcType_e::Bili:
        case MySrcType_e::Orvexzq:
        case MySrcType_e::Undefined:
            extendOut = false;
            break;
        case MySrcType_e::AliDrive:
        case MySrcType_e::BaiduPan:
        case MySrcType_e::Drive115:
        case MySrcType_e::Webdav:
            // An empty function in the option counts as true, because calling an empty
            // std::function would throw.
            extendOut = extendOutLyricOption() ? extendOutLyricOption()(at) : true;
            break;
        default:
            break;
        }
        co_await updateLyric(sid, opened.audioSrc, extendOut, opened.song, opened.openedSrc);
    }
    // 3. The player's tags, then a probe of the file.
    if (!songUpdateIsCurrent(sid))
        co_return;
    // A second try: the player may have read the tags while the lyric was being looked up.
    if (!updated)
        updated = songUpdateTry(sid, tagTitle(), tagArtist());
    if (wantProbe && !updated && at != MySrcType_e::Bili) {
        auto probed = co_await MyMediaCoder_c::to().loadMediaInfoByAudioSrc(opened.openedSrc);
        const std::optional<SnvMediaInfo_c> &info = std::get<1>(probed);
        // The probe may take long, so the song is checked once more before its result is applied.
        if (info && songUpdateIsCurrent(sid))
            updated = songUpdateTry(sid, info->getTagTitle(), info->getTagArtist());
    }
    // 4. Write a changed name back into a local list.
    if (updated)
        co_await songUpdateWriteBack(sid);
}

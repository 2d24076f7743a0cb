#pragma once
// The commands another device posts to /control: play a song or a list here, add songs to the
// play list, choose a lyric, switch the theme, set volumes and speed, hide, show or close the
// program, and drive the player. Each answers a code (2000 done, 4010 refused or not reported
// as done, 4004 unknown id).

#include "data/playlist_entity.h"
#include "data/song_entity.h"

#include <QByteArray>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class JsonNode_c;

// What the commands do on this device's stores; the module installs the real actions.
struct SnvLanControlActions_c
{
    using Songs = QList<SongEntity_c>;
    std::function<PlaylistEntity_c()> currentList = [] { return PlaylistEntity_c(); };
    // Plays a song in a list (PlaylistStore::play_ssong); finishes when it has started.
    std::function<QCoro::Task<>(PlaylistEntity_c, SongEntity_c)> playSong =
        [](PlaylistEntity_c, SongEntity_c) -> QCoro::Task<> { co_return; };
    // Adds songs to the play list (SongBottomSheet::showAppendSongToPlay).
    std::function<void(Songs, bool tipIsNextPlay)> appendSongsToPlay = [](Songs, bool) {};
    // Makes a list the current list (PlaylistStore::set_slist).
    std::function<void(PlaylistEntity_c)> setCurrentList = [](PlaylistEntity_c) {};
    // The list of a pid with its songs loaded; nothing when it does not load.
    std::function<QCoro::Task<std::optional<PlaylistEntity_c>>(qint64 pid)> loadListWithSongs =
        [](qint64) -> QCoro::Task<std::optional<PlaylistEntity_c>> { co_return std::nullopt; };
    // Applies a chosen lyric (MusicWarp::onReSelectLyric); false when it failed.
    std::function<QCoro::Task<bool>(JsonNode_c lyric, QString lyricSrc, SongEntity_c song, PlaylistEntity_c list)>
        selectLyric = [](JsonNode_c, QString, SongEntity_c, PlaylistEntity_c) -> QCoro::Task<bool> { co_return false; };
    std::function<void(bool night)> useNight = [](bool) {};
    std::function<void(double)> setVolume = [](double) {};
    std::function<void(double)> setSystemVolume = [](double) {};
    std::function<void(double)> setSpeed = [](double) {};
    // Ids 50 and 51: the confirm snack bar and what follows it.
    std::function<void()> remoteClose = [] {};
    std::function<void()> remoteHideOrShow = [] {};
    std::function<void()> play = [] {};
    std::function<void()> pause = [] {};
    std::function<void()> prev = [] {};
    std::function<void()> next = [] {};
    std::function<void(double fraction)> seekPercent = [](double) {};

    // The process-wide actions the module installs.
    static SnvLanControlActions_c &to();
};

class SnvLanControl_c
{
public:
    // Runs the command of a request body and answers its code.
    QCoro::Task<int> onRequest(QByteArray body);

    // The common play step of the ids 21 to 23.
    QCoro::Task<> _onRequest_control_playSongList(PlaylistEntity_c list, QList<SongEntity_c> songs, SongEntity_c song);

    // Reads "song": one object or an array; a task set ("script") received from a peer is dropped.
    static std::optional<QList<SongEntity_c>> readSongs(const JsonNode_c &value);
    static std::optional<SongEntity_c> readSong(const JsonNode_c &value);
    // The body's "song" read as above; empty when it is missing or unreadable.
    static QList<SongEntity_c> bodySongs(const JsonNode_c &body);

    // Every song a command body carries ("song", "songlist", "ssong", the songs of "playlist" and "slist").
    static QList<SongEntity_c> songsOf(const JsonNode_c &body);
    // Whether a song of the body names what a peer may not (SnvLanPeerSongs_c::kindOf): a file, a
    // cache id or an asset this device does not hold as its own, an address of another scheme
    // than http(s), or one of this device or a link-local one; its audio, video, cover and lyric
    // sources, and the lyric source the body binds ("lyricSrc"), are looked at. When none does,
    // the songs new to this device are remembered as a peer's.
    static QCoro::Task<bool> namesForbiddenSource(JsonNode_c body);

private:
    QCoro::Task<int> run(const JsonNode_c &body, qint64 id);
    QCoro::Task<int> play21(const JsonNode_c &body);
    QCoro::Task<int> play22(const JsonNode_c &body);
    QCoro::Task<int> play23(const JsonNode_c &body);
    QCoro::Task<int> lyric24(const JsonNode_c &body);
};

#pragma once
// What the player and the audio store ask of the stores above them (the playlist store, the lyric
// store, the media controls, the LAN server, the overlay, the plugin store). The shell installs
// one PlaybackHooks_c at start-up; until then the defaults answer: no current song, sources that
// need no resolution, no peers, no overlay. Tests install a recording subclass.
//
//   PlaybackHooks_c::current().mustToNextSong(true);

#include "core/media_src/my_src.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The answer of PlaylistStore::mediaSrcToUrl: failure, success without a value (the source needs
// no resolution), or success with resolved audio and video lists.
struct PlaybackUrlAnswer_c
{
    bool success = true;
    bool hasValue = false;
    qint64 deadline = 0;
    QList<MySrc_c> audioList;
    QList<MySrc_c> videoList;
};

using PlaybackHeaders = QList<QPair<QString, QString>>;

class PlaybackHooks_c
{
public:
    virtual ~PlaybackHooks_c() = default;

    // PlaylistStore: the current song's id (nothing when there is none).
    virtual std::optional<qint64> currentSongId() const { return std::nullopt; }
    // PlaylistStore::mediaSrcToUrl.
    virtual QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src);
    // PlaylistStore::mustToNextSongEvent.notify(flag).
    virtual void mustToNextSong(bool afterError) { Q_UNUSED(afterError); }
    // PlaylistStore::songSrcAvailableShiftItemNum for the current song.
    virtual void songSrcAvailableShift(int succNum, int faildNum)
    {
        Q_UNUSED(succNum);
        Q_UNUSED(faildNum);
    }
    // PlaylistStore::switchNextWhenPlayFaild is Disable.
    virtual bool switchNextWhenPlayFaildDisabled() const { return false; }
    // PlaylistStore: the app did not start from a song request and restored the previous run's
    // song (the condition of restoring the saved position).
    virtual bool restoredSongAtStart() const { return false; }
    // PlaylistStore::post_playlist_addListen of the current song.
    virtual void postListen() {}

    // MyMediaHandler: the operating system's media item and playback state.
    virtual void updateMediaItem(const QString &title, const QString &album, const QString &artist,
                                 qint64 durationMs, const std::optional<MySrcImage_c> &cover)
    {
        Q_UNUSED(title);
        Q_UNUSED(album);
        Q_UNUSED(artist);
        Q_UNUSED(durationMs);
        Q_UNUSED(cover);
    }
    virtual void updateMediaItemDuration(qint64 durationMs) { Q_UNUSED(durationMs); }
    virtual void updatePlaybackState() {}

    // SnvNetServerExt::tryParseSrcByClients: a LAN peer's address of the source, within 3 s.
    virtual QCoro::Task<std::optional<QString>> lanParseSrc(MySrc_c src);

    // Request headers of a remote source by its type (the SnvNetClient_c helpers).
    virtual QCoro::Task<PlaybackHeaders> requestHeaders(MySrc_c src, QString url);

    // SnvLocalFileFinder_c::isFileVideo.
    virtual bool isFileVideo(const QString &fileName) const;

    // LyricStore: clears a server-matched lyric of a long media (the duration step).
    virtual void onLongMediaDuration(qint64 durationMs) { Q_UNUSED(durationMs); }
    // The music-animation value (0 when paused or stopped).
    virtual void setMusicAnimationValue(double value) { Q_UNUSED(value); }
    // Overlay messages (BarrageStore::outData) and the desktop lyric's song line.
    virtual void sendOverlay(int cmd, bool content)
    {
        Q_UNUSED(cmd);
        Q_UNUSED(content);
    }
    virtual void sendDesktopAppendInfo() {}

    // MyPopup::showEasyToast.
    virtual void showToast(const QString &text);

    static PlaybackHooks_c &current();
    // Installs hooks (not owned); nullptr returns to the defaults.
    static void install(PlaybackHooks_c *hooks);
};

class PlaybackHooksGuard_c
{
public:
    explicit PlaybackHooksGuard_c(PlaybackHooks_c *hooks) { PlaybackHooks_c::install(hooks); }
    ~PlaybackHooksGuard_c() { PlaybackHooks_c::install(nullptr); }
    PlaybackHooksGuard_c(const PlaybackHooksGuard_c &) = delete;
    PlaybackHooksGuard_c &operator=(const PlaybackHooksGuard_c &) = delete;
};

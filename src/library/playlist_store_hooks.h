#pragma once
// What the playlist store asks of the stores beside it (script manager, lyric store, theme store,
// overlay, sleep timer, Bilibili plugin, global store, permission page, settings store, online
// source resolvers). The shell installs one PlaylistStoreHooks_c at start-up; until then the
// defaults below answer: nothing bound, nothing shown, no song intent, permission granted.

#include "core/media_src/my_src.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class SongEntity_c;
class PlaylistEntity_c;
struct SongSrcCacheValue_c;

class PlaylistStoreHooks_c
{
public:
    virtual ~PlaylistStoreHooks_c() = default;

    // SnvScriptManager.
    virtual void disposeSongScript() {}
    virtual void bindSongScript(const SongEntity_c &song) { Q_UNUSED(song); }
    virtual void disposePlaylistScript() {}
    virtual void bindPlaylistScript(const PlaylistEntity_c &list) { Q_UNUSED(list); }

    // LyricStore::clearSlyric; the empty Disable lyric of a song whose lyric is switched off.
    virtual void clearSlyric() {}
    virtual void setDisabledLyric() {}
    // LyricStore::setSlyricIndex_byIndex(none).
    virtual void scrollLyricToCurrentLine() {}
    // AudioIcon::tryLoadIcon flag, and SnvBarrageOverlay::clear when the StatuBar or Desktop
    // overlay is shown: the steps of a newly chosen source.
    virtual void onSourceChosen() {}
    // ThemeStore::flushMusicWarpBackground.
    virtual void flushMusicWarpBackground() {}
    // The song-info and lyric step, 500 ms after a song's source opened (when still current).
    virtual void songInfoAndLyric(const SongEntity_c &song, const MySrc_c &audioSrc, const MySrc_c &openedSrc)
    {
        Q_UNUSED(song);
        Q_UNUSED(audioSrc);
        Q_UNUSED(openedSrc);
    }

    // SnvClocking_c: the running sleep timer's finishPause, finishSleepSpeedMode and finish.
    virtual void finishSleepTimer() {}
    // GlobalStore::getServerAvailable's state (200 until a check answers otherwise).
    virtual int serverAvailableState() const { return 200; }
    // BiliPlugin_c::addPlayAndLikeEvent.
    virtual void biliPlayReport(const MySrc_c &src, qint64 count)
    {
        Q_UNUSED(src);
        Q_UNUSED(count);
    }
    // GlobalStore::initSongIntent: handles the start link and plays the command-line files;
    // true only when files were given.
    virtual QCoro::Task<bool> initSongIntent();
    // PermissionSettingPage::requiredNormalStoragePermission.
    virtual QCoro::Task<bool> requiredNormalStoragePermission();
    // SettingStore: the offline-start option.
    virtual bool offlineInitApp() const { return false; }
    // The signed-in user's uid, when one is signed in.
    virtual std::optional<qint64> signedInUid() const { return std::nullopt; }
    // The resolution of one online source type to URLs (Bili, AliDrive, BaiduPan, Drive115,
    // MyId): nothing means it cannot be resolved now.
    virtual QCoro::Task<std::optional<SongSrcCacheValue_c>> resolveOnlineSrc(MySrc_c src);

    static PlaylistStoreHooks_c &current();
    // Installs hooks (not owned); nullptr returns to the defaults.
    static void install(PlaylistStoreHooks_c *hooks);
};

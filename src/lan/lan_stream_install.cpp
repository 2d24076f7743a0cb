/*
 * Connects streaming to peers and DLNA casting to the rest of the program. The entry point fills
 * the shared streaming environment with callbacks that parse sources, find cache files and check
 * whether a source or file belongs to the program's own songs. It then installs the providers
 * through which the playback, source, list and now-playing code reach the LAN server and the share
 * sheet, and after them the automation commands. Last it queues a startup step that loads the LAN
 * settings and ties the notification to their changes. The callbacks look up the player, store or
 * server when they run and give an empty answer when it is null.
 */
#include "lan/lan_stream_install.h"

#include "lan/lan_notify.h"
#include "lan/lan_peer_songs.h"
#include "lan/lan_settings.h"
#include "lan/lan_share_sheet.h"
#include "lan/lan_stream_automation.h"
#include "lan/lan_stream_env.h"
#include "lan/snv_net_server_ext.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "data/src_asks.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "nowplaying/nowplaying_asks.h"
#include "playback/file_cache_manager.h"
#include "playback/my_media_player.h"
#include "playback/playback_asks.h"
#include "playback/src_store.h"

#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Calls `hit` for every song the program holds as its own (the local library and the current
// list without the songs peers put there).
bool lanStreamAnySong(const std::function<bool(const SongEntity_c &)> &hit)
{
    // The search stops at the first hit, so the answer true means that some song matched and not
    // that all were seen. A missing store counts as no match.
    const PlaylistStore *ps = PlaylistStore::to();
    if (!ps)
        return false;
    for (const SongEntity_c &s : ps->localSongs.song)
        if (hit(s))
            return true;
    // Songs that peers put in the current list are passed over, so a peer's own song does not make
    // its source count as known here.
    for (const SongEntity_c &s : ps->currentList.value().song)
        if (!SnvLanPeerSongs_c::isPeerGiven(s) && hit(s))
            return true;
    return false;
}

// Both paths are made canonical first, which resolves links and ".." parts and gives an empty text
// for a path that does not exist; such a path is not inside. The added slash keeps sibling folders
// apart: for the folder /a/cache, the file /a/cache/x.mp3 is inside and /a/cache2/x.mp3 is not.
// The folder itself is not inside either.
bool lanStreamIsInside(const QString &path, const QString &folder)
{
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !dir.isEmpty() && !file.isEmpty() && file.startsWith(dir + u'/');
}

QCoro::Task<std::optional<MySrc_c>> lanStreamParseCrude(MySrc_c src)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const PlaylistStore *ps = PlaylistStore::to();
    if (!p)
        co_return std::nullopt;
    // Without a playlist store there is no chosen quality to read, so Upper stands in; a missing
    // player, in contrast, ends the parse with nothing.
    const MyAudioQuality_e quality = ps ? ps->useAudioQuality : MyAudioQuality_e::Upper;
    auto parse = p->parseAVSrc(std::move(src), quality, false, false);
    const MyParsedAVSrc_c parsed = co_await std::move(parse);
    co_return parsed.audio;
}

QCoro::Task<SnvResolvedSrc> lanStreamResolveRelay(MySrc_c cacheSrc, MySrc_c parsed)
{
    // Both sources are parameters held by value in this coroutine's frame, so they last until the
    // awaited resolve has finished.
    auto resolve = SongAudioSrcInfo_c::parsedAudioSrc2PathAndHeaders(cacheSrc, parsed, false, true, false);
    co_return co_await std::move(resolve);
}

void lanStreamFillEnv()
{
    SnvLanStreamEnv_c &e = SnvLanStreamEnv_c::to();
    e.parseCrude = &lanStreamParseCrude;
    e.resolveRelay = &lanStreamResolveRelay;
    // The flag picks the cache: true looks the id up among the audio files, false among the
    // images. The text is empty when there is no store.
    e.cachePath = [](const QString &id, bool isMediaSrc) {
        SrcStore *s = SrcStore::to();
        if (!s)
            return QString();
        return (isMediaSrc ? s->audioFileCache() : s->imageFileCache()).getPathByLocalCacheId(id);
    };
    // A source is known when type and text both equal those of a source of some own song; the same
    // text under another type does not match. The captures by reference hold because the search
    // finishes before the callback returns.
    e.isKnownSource = [](const MySrc_c &src) {
        return lanStreamAnySong([&src](const SongEntity_c &song) {
            for (const MySrc_c &a : SnvLanPeerSongs_c::sourcesOf(song))
                if (a.type() == src.type() && a.src == src.src)
                    return true;
            return false;
        });
    };
    e.isCacheFile = [](const QString &path, bool isMediaSrc) {
        SrcStore *s = SrcStore::to();
        return s && lanStreamIsInside(path, (isMediaSrc ? s->audioFileCache() : s->imageFileCache()).getCacheDirPath());
    };
    // The path is compared as text with the song's icons and is not made canonical, so another
    // spelling of the same file does not match. Icons of other types, such as links, are passed
    // over even if their text is equal.
    e.isKnownImageFile = [](const QString &path) {
        return lanStreamAnySong([&path](const SongEntity_c &song) {
            const auto isFile = [&path](const MySrcImage_c &i) {
                return (i.type() == MySrcType_e::Local || i.type() == MySrcType_e::LocalCache) && i.src == path;
            };
            return isFile(song.icon) || (song.icon_96 && isFile(*song.icon_96));
        });
    };
}

void lanStreamInstallProviders()
{
    // The lambda captures nothing and asks for the server at each call, so it can be installed
    // before a server exists and follows a later change of instance.
    PlaybackAsks::lanParseSrc.install([](MySrc_c src) -> QCoro::Task<std::optional<QString>> {
        SnvNetServerExt *s = SnvNetServerExt::instance();
        if (!s)
            co_return std::nullopt;
        auto search = s->tryParseSrcByClients(std::move(src));
        co_return co_await std::move(search);
    });
    // Until the server has finished its init there may be no port to put in an address, so the
    // answer is an empty text.
    SnvSrcAsks::lanGetSrcUrl.install([](const MySrc_c &image) {
        const SnvNetServerExt *s = SnvNetServerExt::instance();
        if (!s || !s->isInit())
            return QString();
        return s->getHttpUrl_getSrc(std::nullopt, std::nullopt, false, image);
    });
    // No chosen songs count as none given: the playlist's songs are shared.
    const auto given = [](QList<SongEntity_c> songs) {
        return songs.isEmpty() ? std::nullopt : std::optional<QList<SongEntity_c>>(std::move(songs));
    };
    // The sheet runs as a detached task: the caller gets control back at once and does not learn
    // how the sheet ended.
    ListsAsks::showLanShare.install([given](std::optional<PlaylistEntity_c> list, QList<SongEntity_c> songs, bool dlna) {
        snvDetach(LanShareSheet::showSelectLanSharePlaylistAndSong(std::move(list), given(std::move(songs)), dlna),
                  "LanShareSheet.show");
    });
    // Unlike the list screens, which pass their own flag, the now-playing screen asks for the
    // sheet with the DLNA flag set.
    NowplayingAsks::showLanShare.install([given](PlaylistEntity_c list, QList<SongEntity_c> songs) {
        snvDetach(LanShareSheet::showSelectLanSharePlaylistAndSong(std::move(list), given(std::move(songs)), true),
                  "LanShareSheet.show");
    });
}

} // namespace

void installLanStream()
{
    lanStreamFillEnv();
    lanStreamInstallProviders();
    installLanStreamAutomation();
    // The notification as the first frame shows it follows the settings (read here: the server
    // reads them again as it starts, after that frame); the server's peers join it once it runs.
    SnvAppModules_c::addStep(SnvPhase_e::ReadyHelloTip, u"SnvLanNotify"_s, []() -> QCoro::Task<> {
        auto load = SnvLanSettings_c::to().load();
        co_await std::move(load);
        // The context outlives the step so that the connection stays. If the step runs again,
        // deleting the old context drops its connection first; otherwise one settings change would
        // flush the notification twice.
        static QPointer<QObject> context;
        delete context.data();
        context = new QObject();
        QObject::connect(&SnvLanSettings_c::to(), &SnvLanSettings_c::changed, context,
                         [] { SnvLanNotify_c::lanServerFlushNotify(); });
        // Runs after the awaited load, so this flush already sees the loaded settings.
        SnvLanNotify_c::lanServerFlushNotify();
    });
}

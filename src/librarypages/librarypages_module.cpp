// The playback and library pages module: the system media controls, the sleep timer, the
// downloads page, the cache settings page, the playlist forms and the playlist, local library,
// play history and search pages.

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "librarypages/cache_manager_page.h"
#include "librarypages/download_page.h"
#include "librarypages/history_pages.h"
#include "librarypages/local_songs_page.h"
#include "librarypages/media_handler.h"
#include "librarypages/pages_automation.h"
#include "librarypages/playlist_forms.h"
#include "librarypages/search_automation.h"
#include "librarypages/search_page.h"
#include "librarypages/songs_page.h"
#include "librarypages/clocking_sheet.h"
#include "lists/lists_asks.h"
#include "lyricstore/lyric_store.h"
#include "mainpages/mainpages_asks.h"
#include "playback/download_asks.h"
#include "playback/download_src_controller.h"
#include "playback/playback_asks.h"
#include "shell/shell_asks.h"
#include "shell/automation.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// The lyric store's lookup for a downloaded song; its own local lyric without the store.
QCoro::Task<std::optional<LyricSrcEntity_c>> libraryPagesSongLyric(SongEntity_c song, MySrc_c audio, MySrc_c saved)
{
    // A null store is a normal case here: the lookup then goes to snvLocalSongLyric(), and the
    // three arguments can be moved into it because that branch returns.
    LyricStore *store = LyricStore::to();
    if (!store)
        co_return co_await snvLocalSongLyric(std::move(song), std::move(audio), std::move(saved));
    auto looking = store->load_lyricSrc_fromSong(song, audio, saved);
    const LyricLookupResult_c found = co_await std::move(looking);
    // Only the lyric of the lookup's answer is passed on, in the same optional form as the
    // fallback gives.
    co_return found.lyric;
}

// The notice put up after songs are added to the downloads: a count of 3 gives "已添加下载3首". It asks
// for 3 seconds, and its button opens "/DownloadSrc", the route registered further down.
void libraryPagesShowAdded(int count)
{
    MyBtnParams p;
    p.text = u"查看"_s;
    p.isInContentBlock = false;
    p.selected = false;
    p.shadow = false;
    p.onTap = [] { SnvRoute_c::open(u"/DownloadSrc"_s); };
    MyPopup::showSnackBar(u"已添加下载"_s + QString::number(count) + u"首"_s, QString(), std::chrono::seconds(3), nullptr,
                          new MyBtn(p));
}

} // namespace

// Connects this module to the rest of the program by storing callbacks and route builders. A page
// is built when its route calls the builder, not here, so an entry must not rely on a page
// existing at this point.
void snvInstall_librarypages()
{
    // The init is queued for the StoresBuilt phase instead of being called here.
    SnvAppModules_c::addStep(SnvPhase_e::StoresBuilt, u"MyMediaHandler"_s, [] { return MyMediaHandler::init(); });
    ShellAsks::setWindowToolbar.install([] { MyMediaHandler::setWindowToolbar(); });
    // The update is a coroutine and the callback returns nothing, so the task is detached; the
    // text is the label given to it. The clocking sheet and the search type below do the same.
    ShellAsks::updateMediaArt.install(
        [](const MySrcImage_c &cover) { snvDetach(MyMediaHandler::cUpdateArt(cover), "MyMediaHandler.art"); });
    ShellAsks::updateWindowsToolbarAvailable.install([] { MyMediaHandler::updateWindowsToolbarAvailable(); });
    PlaybackAsks::setScreenMaskButton.install([](std::optional<PlaybackScreenMaskButton_c> b) {
        // Playback has its own button struct, so the three fields are copied into the handler's
        // type. An empty optional is handed on as empty and must not be read through b->.
        MyMediaHandler::setScreenMask(b ? std::optional(MyMediaScreenMask_c{b->isEnabled, b->show, b->close}) : std::nullopt);
    });

    DownloadAsks::songLyric.install(&libraryPagesSongLyric);
    DownloadSrcController::showAdded = &libraryPagesShowAdded;
    ListsAsks::canDownload.install([] { return true; });
    // The controller is looked up when songs are added, not when the callback is installed, so
    // nothing is needed from it yet.
    ListsAsks::addDownloadSongList.install([](QList<SongEntity_c> songs) { DownloadSrcController::to().addDownloadSongList(songs); });
    MainPagesAsks::showSetClocking.install([] { snvDetach(ClockingSheet_c::showSetClocking(), "LibraryPages.showSetClocking"); });

    // Adding and editing a playlist share one form; the first argument, true or false, tells them
    // apart.
    SnvRoute_c::registerPage(u"/playlist/addlist"_s, [](const QVariant &a) { return PlaylistInfoForm_c::build(true, a); });
    SnvRoute_c::registerPage(u"/playlist/editlist"_s, [](const QVariant &a) { return PlaylistInfoForm_c::build(false, a); });
    SnvRoute_c::registerPage(u"/playlist/editsong"_s, [](const QVariant &a) { return SongInfoForm_c::build(a); });
    SnvRoute_c::registerPage(u"/playlist/songFolderView"_s, [](const QVariant &a) { return SongFolderView_c::build(a); });
    // Tested once, during installation: switching automation on later would not add these two
    // installers.
    if (ShellAutomation_c::enabled()) {
        snvInstallPagesAutomation();
        snvInstallSearchAutomation();
    }
    // This route, the whole history, the local songs and the cache settings take no arguments, so
    // their builders drop the value they are given.
    SnvRoute_c::registerPage(u"/DownloadSrc"_s, [](const QVariant &) { return DownloadSrcPage::build(); });
    SnvRoute_c::registerPage(u"/song/history"_s, [](const QVariant &) { return HistorySongsPage::build(); });
    SnvRoute_c::registerPage(u"/song/history/artist/item"_s, [](const QVariant &a) { return HistoryArtistSongPage::build(a); });
    SnvRoute_c::registerPage(u"/song/history/alumb/item"_s, [](const QVariant &a) { return HistoryAlbumSongPage::build(a); });
    SnvRoute_c::registerPage(u"/songs"_s, [](const QVariant &a) { return SongsPage::build(a); });
    SnvRoute_c::registerPage(u"/songs/local"_s, [](const QVariant &) { return LocalSongsPage::build(); });
    // The search page; its route restores the last source each time it opens.
    ShellAsks::initSearchType.install([] { snvDetach(SearchPage::initSearchType(), "SearchPage.initSearchType"); });
    SnvRoute_c::registerPage(u"/search"_s, [](const QVariant &a) { return SearchPage::build(a); });
    SnvRoute_c::registerPage(u"/setting/cacheManager"_s, [](const QVariant &) -> QWidget * { return CacheManagerPage::build(); });
}

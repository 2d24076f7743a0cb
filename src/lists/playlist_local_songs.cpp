/*
 * Shows the store's local song library as a list and runs its loads, scans, removals and file
 * deletions. The store holds the library and the list's controller holds the rows on screen: loads
 * fill the rows through callbacks, and edited rows are copied back into the store. Removing a song
 * keeps its file but adds its path to the ignored ones, while deleting moves the file to the
 * trash. The tip text, its timer, the cancel token and the newly found songs are process-wide, so
 * a load can run with no list at all. Loads and menu actions are coroutines that may outlast the
 * widget, so they hold it through a QPointer.
 */
#include "lists/playlist_local_songs.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/text/string_util.h"
#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "core/completer.h"
#include "kit/buttons.h"
#include "lists/lists_asks.h"
#include "lists/scan_path_remove.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "playback/media_coder.h"
#include "shell/global_pages.h"
#include "shell/global_store.h"
#include "shell/snv_route.h"
#include "lists/song_bottom_sheet.h"
#include "lists/song_menu_rows.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace {

// One slot for the whole process, like the tip text it belongs to: a tip shown by one list takes
// over the slot from a tip shown by another.
std::unique_ptr<LoopTimer_c> &localTipTimer()
{
    static std::unique_ptr<LoopTimer_c> t;
    return t;
}

// Turns the caller's options into those of the general song list. Search, checking, the edit,
// position and item callbacks and the selection pass through; the other switches are fixed here,
// so a caller cannot turn on downloads, scripts or dropping for local songs.
PlaylistSongsOptions_c localSongsOptions(const PlaylistLocalSongsOptions_c &lo)
{
    PlaylistSongsOptions_c o;
    o.enable_search = lo.enable_search;
    o.enableCheck = lo.enableCheck;
    o.enable_indexBar = true;
    o.enable_addToOther = true;
    o.enable_searchMultiRemove = true;
    o.enable_itemScript = false;
    o.enable_download = false;
    o.enableDrop = false;
    // The remove action is titled "ignore in scans" because removing a row here puts the song's
    // path among the ignored paths and leaves the file on disk.
    o.removeTipTitle = u"忽略扫描"_s;
    o.onEditOpen = lo.onEditOpen;
    o.onPositionTap = lo.onPositionTap;
    o.selected = lo.selected;
    o.onItemTap = lo.onItemTap;
    return o;
}

// Starts with whatever songs the store holds at this moment, so a library that is already loaded
// is on screen before the constructor's own load has done anything. Without a store the list
// starts empty.
SongListCtrlPtr localSongsCtrl(const PlaylistLocalSongsOptions_c &lo)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = lo.autoLayoutTypeByWidth;
    PlaylistStore *store = PlaylistStore::to();
    auto ctrl = SongListCtrl::make(store ? store->localSongs.song : QList<SongEntity_c>(), co, PlaylistSongs::initControllerWorker());
    ctrl->initialize();
    return ctrl;
}

// Path of the song's first audio source, or an empty string when it has none. Callers test for
// empty before they ignore, delete or reveal a path.
QString localSongPath(const SongEntity_c &s)
{
    const MySrc_c *f = s.firstAudio();
    return f ? f->src : QString();
}

// Resets the loaded folder, artist and album groupings in the store. Called after songs have left
// the library, since groupings loaded earlier would still contain them.
void localClearCategories(PlaylistStore *store)
{
    store->cateFloders.clearLoad();
    store->cateArtists.clearLoad();
    store->cateAlbums.clearLoad();
}

QString localPathLabel(const QString &path, const std::optional<QString> &label)
{
    if (label && !label->isEmpty())
        return *label;
    if (path.startsWith(u"content://"_s))
        return {};
    return StringUtilzq_c::getFileName(path);
}

using PathEntry = ScanPathEntry;

// A list of folder entries with a remove button per row.
class LocalPathList_c : public MyListWidget<PathEntry>
{
public:
    LocalPathList_c(std::shared_ptr<MyListController<PathEntry>> ctrl, MyListWidgetOptions_c<PathEntry> o,
                    std::function<void()> onChanged)
        : MyListWidget<PathEntry>(ctrl, &LocalPathList_c::rowInfo, withActions(ctrl, std::move(o), onChanged))
    {
    }
    static QWidget *rowInfo(const PathEntry &e, int)
    {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(int(r(30)), 0, 0, 0);
        col->addStretch(1);
        const QString label = localPathLabel(e.first, e.second);
        if (!label.isEmpty())
            col->addWidget(new MyTextMain(label, MyTextStyle::main(std::nullopt, std::nullopt, 400)));
        auto *p = new MyTextCross(e.first);
        p->setObjectName(u"pathText"_s);
        col->addWidget(p);
        col->addStretch(1);
        return w;
    }
    static MyListWidgetOptions_c<PathEntry> withActions(std::shared_ptr<MyListController<PathEntry>> ctrl,
                                                        MyListWidgetOptions_c<PathEntry> o, std::function<void()> onChanged)
    {
        std::weak_ptr<MyListController<PathEntry>> weak = ctrl;
        o.itemActions = [weak, onChanged](const PathEntry &e, int) -> QWidget * {
            return scanPathRemoveButton(weak, e.first, onChanged);
        };
        o.base.enableCheck = false;
        o.base.enableDrop = false;
        o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<PathEntry>::EditSaveFun>::hide();
        o.showBtnTipCount = true;
        return o;
    }
};

} // namespace

// ---- state

MyRxObj_c<QString> &PlaylistLocalSongs::tipString()
{
    static MyRxObj_c<QString> s{QString()};
    return s;
}

// Token of the load or scan under way. It is null until a load takes one, and the loads reset it
// when they end, so a later load does not inherit an old cancel.
std::shared_ptr<MyRxObj_c<bool>> &PlaylistLocalSongs::currentCancelToken()
{
    static std::shared_ptr<MyRxObj_c<bool>> token;
    return token;
}

// Songs found by the latest automatic scan, kept apart from the library rows. Created on first use
// and then kept for the life of the process; each scan empties it at its start and appends to it
// batch by batch.
SongListCtrlPtr PlaylistLocalSongs::newSonglistCtrl()
{
    static SongListCtrlPtr ctrl;
    if (!ctrl) {
        MyListControllerOptions_c co;
        co.layoutType = MyListLayoutType_e::Auto;
        co.autoLayoutEnableGrid = false;
        co.enableAutoDelete = false;
        ctrl = std::make_shared<SongListCtrl>(QList<SongEntity_c>(), co, PlaylistSongs::initControllerWorker());
        ctrl->initialize();
    }
    return ctrl;
}

namespace {
// Picks the token a load obeys: the given one, else the one already current, else a new one set to
// false. The choice becomes current, so when a second load starts without a token during a first,
// both share one token and a single cancel reaches both.
std::shared_ptr<MyRxObj_c<bool>> localTakeToken(std::shared_ptr<MyRxObj_c<bool>> given)
{
    auto &cur = PlaylistLocalSongs::currentCancelToken();
    auto token = given ? given : (cur ? cur : std::make_shared<MyRxObj_c<bool>>(false));
    cur = token;
    return token;
}
// The store's cancel flag that follows the token.
std::shared_ptr<Streamzq_c<bool>> localStoreCancel(const std::shared_ptr<MyRxObj_c<bool>> &token, std::shared_ptr<StreamzqSubscription_c> &keep)
{
    // Starts from the token's present value, so a cancel made before this call is not lost.
    auto flag = std::make_shared<Streamzq_c<bool>>(token->value().value_or(false));
    std::weak_ptr<Streamzq_c<bool>> weak = flag;
    std::weak_ptr<MyRxObj_c<bool>> wt = token;
    // The watcher holds both ends weakly: it is registered on the token, so a strong pointer to
    // the token would keep the token alive through its own watcher. The subscription goes out
    // through `keep`, which the caller must hold for as long as the flag has to follow.
    keep = std::make_shared<StreamzqSubscription_c>(token->addWatcher([weak, wt] {
        auto f = weak.lock();
        auto t = wt.lock();
        if (f && t)
            f->setValue(t->value().value_or(false));
    }));
    return flag;
}
std::function<void(const std::optional<QList<SongEntity_c>> &)> localOnUpdateList(QPointer<PlaylistLocalSongs> list)
{
    return [list](const std::optional<QList<SongEntity_c>> &songs) {
        if (!list)
            return;
        // The rows the list holds already (the load's last offer repeats its first) stay.
        const QList<SongEntity_c> &held = list->songCtrl()->list;
        // Compares buffer addresses and sizes instead of songs. A QList shares its data until one
        // copy is changed, so the same address and length mean the same rows, at no cost for a
        // long library. An empty offer skips this test and goes on to clear the list.
        if (songs && !songs->isEmpty() && songs->constData() == held.constData() && songs->size() == held.size())
            return;
        // No list at all is treated like an empty one: the rows are cleared.
        list->songCtrl()->update_list(songs.value_or(QList<SongEntity_c>()));
    };
}
} // namespace

// Returns the callback through which a load passes on songs as it finds them. The feed is created
// once per call of this method, and each load calls it anew, so updates of two different loads do
// not share a feed. Once the list is gone the callback does nothing.
std::function<void(const QList<SongEntity_c> &, QList<SongEntity_c>)> PlaylistLocalSongs::grownListTaker(QPointer<PlaylistLocalSongs> list)
{
    // The load hands over only what it added since its last update (its contract): the feed.
    return [list, feed = MyListControllerBase::newGrowthFeed()](const QList<SongEntity_c> &songs, QList<SongEntity_c> added) {
        if (list)
            list->songCtrl()->update_list_grown(songs, std::move(added), feed);
    };
}

// The base class is built before the member `lo`, so `options` is still intact when the controller
// and the base options are made from it, and is moved from only afterwards. The playlist is handed
// over as a function, which reads the store at each call instead of keeping a snapshot from
// construction.
PlaylistLocalSongs::PlaylistLocalSongs(PlaylistLocalSongsOptions_c options, QWidget *parent)
    : PlaylistSongs(localSongsCtrl(options), [] {
          PlaylistStore *s = PlaylistStore::to();
          return s ? s->localSongs : PlaylistEntity_c();
      }, localSongsOptions(options), parent),
      lo(std::move(options))
{
    setObjectName(u"playlistLocalSongs"_s);
    QPointer<PlaylistLocalSongs> self = this;
    if (PlaylistStore *store = PlaylistStore::to()) {
        // A saved library may hold other songs or another order, so the index bar's categories are
        // dropped and worked out again when needed.
        m_saveSub = store->eventSaveLocalSongs.watch([self](const bool &) {
            if (self)
                self->clearSongsCateIndex();
        }, false);
        // The sort type is part of this configuration and decides whether the index bar groups by
        // name, artist or album, so a change makes the present categories stale.
        m_configSub = store->addWatcher([self] {
            if (self && self->so.enable_indexBar)
                self->clearSongsCateIndex();
        }, QStringList{u"LocalSongsConfig"_s});
    }
    // While the library loads, an empty list shows its loading placeholders under the tip line.
    m_loadingSub = loading->addWatcher([self] {
        if (!self)
            return;
        const bool busy = self->loading->value().value_or(false);
        // Acts on a real change alone, so that repeated settings of the same value do not rebuild
        // the list.
        if (self->songCtrl()->isLoading != busy) {
            self->songCtrl()->isLoading = busy;
            // Only an empty list shows the flag: its placeholders or its empty view.
            if (self->songCtrl()->list.isEmpty())
                self->songCtrl()->update();
        }
    });
    // Comes last so that the watcher above is in place before the load raises the loading flag.
    snvDetach(loadSongs(self), "PlaylistLocalSongs.load");
}

PlaylistLocalSongs::~PlaylistLocalSongs() = default;

void PlaylistLocalSongs::initFunction()
{
    // The base runs first, so the remove function assigned below is the one that stands. A handler
    // given in the options has priority and keeps this one from being installed.
    PlaylistSongs::initFunction();
    if (!so.onItemRemoveDo) {
        QPointer<PlaylistLocalSongs> self = this;
        use_onItemRemoveDo = [self](SongListCtrlPtr ctrl, SongEntity_c song, int index) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            auto run = self->removeIgnoring(std::move(ctrl), std::move(song), index);
            co_return co_await std::move(run);
        };
    }
}

// ---- loading

QCoro::Task<std::optional<bool>> PlaylistLocalSongs::loadSongs(QPointer<PlaylistLocalSongs> list,
                                                              std::shared_ptr<MyRxObj_c<bool>> cancleToken,
                                                              LoadLocalSongsType_e loadType)
{
    // The categories are dropped before the load, since they describe the old rows, and again
    // after it, since the bar may have rebuilt them from a half-filled list in the meantime.
    if (list)
        list->clearSongsCateIndex();
    auto run = _loadSongs(std::move(cancleToken), loadType, list);
    const auto r = co_await std::move(run);
    // The list may have been destroyed during the load, so the pointer is tested again. Lowering
    // the flag here also covers the ways through the load that never touch it, such as rows taken
    // directly from the store.
    if (list) {
        list->loading->setValue(false);
        list->clearSongsCateIndex();
    }
    co_return r;
}

// Does the work for one load type. The result is the store's own answer when a load or scan ran to
// its end, and no value when there was no store, the songs were already there, the sheet was
// shown, or the cached load threw.
QCoro::Task<std::optional<bool>> PlaylistLocalSongs::_loadSongs(std::shared_ptr<MyRxObj_c<bool>> cancleToken,
                                                               LoadLocalSongsType_e loadType, QPointer<PlaylistLocalSongs> list)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return std::nullopt;
    switch (loadType) {
    case LoadLocalSongsType_e::TryLoadCache: {
        // Songs that are present are shown at once, with no tip, token or pause. While another
        // load is running this shortcut is not taken even if songs are available, because they may
        // still be changing; the code below then joins that load's token.
        if (store->localSongs.songAvailable && !store->isLoadingLocalSongs.value()) {
            if (list)
                list->songCtrl()->update_list(store->localSongs.song);
            co_return std::nullopt;
        }
        auto token = localTakeToken(cancleToken);
        if (list)
            list->loading->setValue(true);
        // The saved library is read meanwhile; the load below takes it.
        const std::shared_ptr<void> ahead =
            SnvDataBase::isOpen() ? LocalSongEntityDB::readAhead(store->localSongsReadOrder()) : nullptr;
        // The loading flag is already up and the tip text follows after this pause, so for the
        // first 400 ms an empty list shows its placeholders without the loading text.
        co_await LoopSleep_c(std::chrono::milliseconds(400));
        tipString().setValue(SnvLangs::tip_loading_localSongs());
        // Lives in the coroutine frame across the await below. If it ended earlier, the store's
        // flag would no longer follow the token and a cancel would go unnoticed.
        std::shared_ptr<StreamzqSubscription_c> keep;
        SnvLoadLocalSongsArgs_c a;
        // Reads the saved library without looking through the folders on disk.
        a.reload = false;
        a.fromDB = true;
        a.doScan = false;
        a.cancleToken = localStoreCancel(token, keep);
        a.onUpdateList = localOnUpdateList(list);
        a.onGrownList = grownListTaker(list);
        // A failure is logged and shown as a tip, and ends in no value instead of an exception.
        // Both ways out lower the loading flag and release the token, so the next load starts with
        // a new one.
        try {
            auto load = store->load_localSongs(a);
            const bool r = co_await std::move(load);
            currentCancelToken().reset();
            clearTip();
            if (list)
                list->loading->setValue(false);
            co_return r;
        } catch (const std::exception &e) {
            PlaylistStore::mylog().severe(LogzqItem(SnvLangs::log_load_local_songs_faild(), QStringList{QString::fromUtf8(e.what())}));
            showTip(list, SnvLangs::tip_loadError_localSongs());
            if (list)
                list->loading->setValue(false);
            currentCancelToken().reset();
            co_return std::nullopt;
        }
    }
    case LoadLocalSongsType_e::AutoScan: {
        // Emptied before the scan starts, so the running count in the tip and the number in the
        // final message belong to this scan alone.
        newSonglistCtrl()->update_list({});
        auto token = localTakeToken(cancleToken);
        if (list)
            list->loading->setValue(true);
        tipString().setValue(SnvLangs::tip_loading_localSongs());
        std::shared_ptr<StreamzqSubscription_c> keep;
        SnvLoadLocalSongsArgs_c a;
        // Asks for an incremental scan of the folders instead of the saved library. Rows still
        // arrive through the same two callbacks as in the cached load, while newly found songs
        // come separately, in batches.
        a.reload = true;
        a.fromDB = false;
        a.doScan = true;
        a.incrementScan = true;
        a.cancleToken = localStoreCancel(token, keep);
        a.onUpdateList = localOnUpdateList(list);
        a.onGrownList = grownListTaker(list);
        // Takes no list pointer, since it touches process-wide state only. The tip counts all the
        // songs found so far: batches of 5 and 7 show 『5』 and then 『12』 after the loading text.
        a.onAddNewSongs = [](QList<SongEntity_c> batch) {
            auto c = newSonglistCtrl();
            c->list.append(std::move(batch));
            c->update();
            if (!c->list.isEmpty())
                tipString().setValue(SnvLangs::tip_loading_localSongs() % u"『"_s % QString::number(c->list.size()) % u"』"_s);
        };
        auto load = store->load_localSongs(a);
        const bool r = co_await std::move(load);
        // Read after the scan has ended. With 3 new songs the success text gets the suffix "(3)";
        // with none it gets no suffix.
        const int n = int(newSonglistCtrl()->list.size());
        if (r)
            showTip(list, SnvLangs::tip_loadSucc_localSongs() + (n > 0 ? u"("_s % QString::number(n) % u")"_s : QString()));
        else
            showTip(list, SnvLangs::tip_loadError_localSongs());
        if (list)
            list->loading->setValue(false);
        currentCancelToken().reset();
        co_return r;
    }
    // Here the user starts the scan from the sheet. The configuration is saved once the sheet's
    // task has ended, whatever was done there, so that folder choices made in it are kept.
    case LoadLocalSongsType_e::ShowPopupScan: {
        auto show = showScanSheet(list);
        co_await std::move(show);
        if (PlaylistStore *s = PlaylistStore::to())
            s->saveLocalSongsConfig();
        co_return std::nullopt;
    }
    }
    co_return std::nullopt;
}

// Loads with no list attached: the store and the shared tip change, and no rows are touched. The
// scan waits for the first load to end, so the two never run side by side from here.
QCoro::Task<> PlaylistLocalSongs::updateLoadSongs(bool autoScan)
{
    try {
        auto first = loadSongs(nullptr);
        co_await std::move(first);
        if (autoScan) {
            // The scan gets a token of its own, so a cancel meant for an earlier load does not
            // stop it.
            auto token = std::make_shared<MyRxObj_c<bool>>(false);
            currentCancelToken() = token;
            auto scan = loadSongs(nullptr, token, LoadLocalSongsType_e::AutoScan);
            co_await std::move(scan);
        }
    } catch (const std::exception &e) {
        // The error ends here: callers see a normal finish and the log holds the reason.
        Loggerzq::to().severe(LogzqItem(u"启动自动扫描本地歌曲出错"_s, QStringList{QString::fromUtf8(e.what())}));
    }
}

// Shows a text for five seconds. The list is looked at when the time is up, not now: if it is
// loading then, the text stays, because it may be that load's own tip, which the load replaces or
// clears itself. With a null list the text is always cleared.
void PlaylistLocalSongs::showTip(QPointer<PlaylistLocalSongs> list, const QString &text)
{
    localTipTimer().reset();
    tipString().setValue(text);
    localTipTimer() = LoopClock_c::current().startTimer(std::chrono::seconds(5), [list] {
        if (list && list->loading->value().value_or(false))
            return;
        clearTip();
    });
}

void PlaylistLocalSongs::clearTip()
{
    localTipTimer().reset();
    tipString().setValue(QString());
}

// ---- folder choice

namespace {
// Whether a typed path names an existing folder. A test that fails (not a plain "missing") is
// logged and the path taken: the user may know better than a folder the program cannot look at.
bool manualDirAccepted(const QString &path)
{
    // The overload with an error code reports a failed test through `ec` instead of throwing,
    // which lets a folder that cannot be examined be told apart from one that is missing.
    std::error_code ec;
    const auto status = std::filesystem::status(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    // Must come before the test of `ec`, because a missing path may set the error code as well. In
    // the other order a mistyped folder would be logged and accepted as if it could not be
    // examined.
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (ec) {
        Loggerzq::to().severe(LogzqItem(u"手动输入文件夹检测存在失败"_s, QStringList{path, QString::fromStdString(ec.message())}));
        return true;
    }
    // The path exists and could be examined; a regular file is refused here.
    return status.type() == std::filesystem::file_type::directory;
}
} // namespace

// Offers three ways to pick a folder and returns the chosen path in a map, which stays empty when
// the user backs out at any point. Each row follows the same steps: note the choice, close the
// sheet, run its picker as a detached task, then complete `done`.
QCoro::Task<SnvPathMap> PlaylistLocalSongs::showSelectDir()
{
    // Shared, because the tap handlers and the detached pickers write to it alongside this
    // coroutine, which reads it at the end.
    auto result = std::make_shared<SnvPathMap>();
    QList<MySettingListItemData_c> rows;
    MySettingListItemData_c sys;
    sys.leaderSvgImg = u"picture_d"_s;
    sys.title = u"系统文件选择（推荐）"_s;
    sys.infoCross = u"建议优先使用，如果选择不了目标目录或扫描不了歌曲再尝试其他方式"_s;
    sys.longInfo = true;
    auto done = std::make_shared<Completerzq_c<bool>>();
    auto chosen = std::make_shared<bool>(false);
    // The choice is noted before the sheet closes. Closing ends the wait on the sheet further
    // down, and the code there reads `chosen` to decide whether a picker is still at work; set
    // later, the flag could be missed and an empty map returned.
    sys.onItemTap = [result, done, chosen](MySettingList *, const MySettingListItemData_c &, int) {
        *chosen = true;
        MyPopup::closeTop();
        // The coroutine takes its data as parameters, which are copied into its frame. Captures
        // would live in the lambda object, a temporary that is gone once this statement ends,
        // while the picker is still open.
        snvDetach([](std::shared_ptr<SnvPathMap> result, std::shared_ptr<Completerzq_c<bool>> done) -> QCoro::Task<> {
            auto pick = GlobalStore::pickDirectory();
            const auto path = co_await std::move(pick);
            if (path && !path->isEmpty())
                SnvLocalFileFinder_c::setPath(*result, *path, QString());
            // Completed also when the picker was cancelled, since the waiting caller would
            // otherwise never go on.
            done->complete(true);
        }(result, done), "PlaylistLocalSongs.pickDirectory");
    };
    rows.append(sys);
    MySettingListItemData_c own;
    own.leaderSvgImg = u"picture_d"_s;
    own.title = u"Sonvia内置文件选择"_s;
    own.infoCross = u"若使用系统文件选择时闪退或无响应可使用该功能"_s;
    own.longInfo = true;
    // The same steps with the built-in folder picker in place of the system one.
    own.onItemTap = [result, done, chosen](MySettingList *, const MySettingListItemData_c &, int) {
        *chosen = true;
        MyPopup::closeTop();
        snvDetach([](std::shared_ptr<SnvPathMap> result, std::shared_ptr<Completerzq_c<bool>> done) -> QCoro::Task<> {
            auto pick = ListsAsks::showSelectLocalDir();
            const auto path = co_await std::move(pick);
            if (path && !path->isEmpty())
                SnvLocalFileFinder_c::setPath(*result, *path, QString());
            done->complete(true);
        }(result, done), "PlaylistLocalSongs.builtInPicker");
    };
    rows.append(own);
    MySettingListItemData_c manual;
    manual.leaderSvgImg = u"addition"_s;
    manual.title = u"手动输入路径"_s;
    manual.infoCross = u"当以上方式都无响应、闪退时可尝试使用输入路径添加"_s;
    manual.longInfo = true;
    manual.onItemTap = [result, done, chosen](MySettingList *, const MySettingListItemData_c &, int) {
        *chosen = true;
        MyPopup::closeTop();
        snvDetach([](std::shared_ptr<SnvPathMap> result, std::shared_ptr<Completerzq_c<bool>> done) -> QCoro::Task<> {
            TextInputPageArg_c arg;
            arg.title = u"添加路径"_s;
            arg.tip = u"请输入文件夹路径"_s;
            arg.maxLines = 1;
            // Refused input shows a toast and leaves the page open for another try. A folder that
            // passes is stored first, and then the page is left, so the map is filled before the
            // waiting task resumes.
            arg.onConfirm = [result](TextInputPageArg_c &a) {
                const QString t = a.bindStr->value().value_or(QString()).trimmed();
                if (t.isEmpty()) {
                    MyPopup::showEasyToast(u"请输入文件夹路径"_s);
                    return;
                }
                if (!manualDirAccepted(t)) {
                    MyPopup::showEasyToast(u"该文件夹不存在"_s);
                    return;
                }
                // A relative entry is made absolute against the working directory: "music" typed
                // while that is /home/u is stored as /home/u/music.
                SnvLocalFileFinder_c::setPath(*result, QFileInfo(t).absoluteFilePath(), QString());
                SnvRoute_c::back();
            };
            auto open = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
            co_await std::move(open);
            // Reached whether a path was confirmed or the page was simply left; in the second case
            // the map is still empty.
            done->complete(true);
        }(result, done), "PlaylistLocalSongs.manualPath");
    };
    rows.append(manual);
    MySelectOptions_c so;
    so.data = rows;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto show = MyPopup::showSelect(u"选择文件夹"_s, so);
    co_await std::move(show);
    // A chosen way completes `done` when it has finished; a sheet closed without a choice never does.
    if (*chosen && !done->isCompleted())
        co_await *done;
    co_return *result;
}

// ---- hooks

QWidget *PlaylistLocalSongs::buildHeader() { return buildTip(); }

// View for an empty library, with a button that opens the scan sheet. The button shares the list's
// loading flag, so it shows a load that was started elsewhere too.
QWidget *PlaylistLocalSongs::buildEmpty()
{
    auto *w = new QWidget;
    w->setObjectName(u"localEmpty"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, int(r(100)), 0, int(r(100)));
    auto *t = new MyTextCross(SnvLangs::tip_list_empty());
    t->align = Qt::AlignCenter;
    col->addWidget(t);
    QPointer<PlaylistLocalSongs> self = this;
    MyBtnParams bp;
    bp.text = u"扫描本地歌曲"_s;
    bp.shadow = false;
    bp.isInContentBlock = true;
    bp.isLoading = self->loading;
    // The flag is tested at the moment of the tap, so a second sheet cannot be opened from here
    // during a load.
    bp.onTap = [self] {
        if (self && !self->loading->value().value_or(false))
            snvDetach(loadSongs(self, nullptr, LoadLocalSongsType_e::ShowPopupScan), "PlaylistLocalSongs.scan");
    };
    auto *b = new MyBtn(bp);
    b->setObjectName(u"scanLocal"_s);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b);
    row->addStretch(1);
    col->addLayout(row);
    return w;
}

// Builds the name and artist lines of one row. Returns null when the index has no song.
QWidget *PlaylistLocalSongs::buildItemInfo(int index)
{
    const SongEntity_c *s = itemAt(index);
    if (!s)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto *name = new MyTextMain(s->name, MyTextStyle::main(std::nullopt, std::nullopt, 400));
    name->setObjectName(u"songName"_s);
    col->addWidget(name);
    col->addSpacing(int(r(10)));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    const MySrc_c *first = s->firstAudio();
    const auto *info = first ? first->infoAs<SongAudioSrcInfo_c>() : nullptr;
    // The link tag appears when the first audio source carries a non-empty MD5 hash. A missing
    // source, other source info or an unset hash each leave it out.
    if (info && info->hash_md5 && !info->hash_md5->isEmpty())
        row->addWidget(MyTag::leadSvg(u"link"_s, QString()));
    if (!s->artist.isEmpty()) {
        auto *artist = new MyTextCross(s->artist);
        artist->setObjectName(u"songArtist"_s);
        row->addWidget(artist, 1);
    } else {
        // Without an artist the stretch fills the line, so the tag stays at the left edge.
        row->addStretch(1);
    }
    col->addLayout(row);
    col->addStretch(1);
    return w;
}

// Builds the index bar to match the library's sort order: `word` gives the text a song is grouped
// by and `tip` the text shown for it. Without a store it goes by name, and sort types other than
// name, artist and album use the base class's bar.
MyIndexBar *PlaylistLocalSongs::buildIndexBar()
{
    const PlaylistStore *store = PlaylistStore::to();
    const SnvLocalFileSortType_e type = store ? store->localSongsConfig.type : SnvLocalFileSortType_e::Name;
    std::function<QString(const SongEntity_c &)> word;
    std::function<QString(const SongEntity_c &)> tip;
    switch (type) {
    case SnvLocalFileSortType_e::Name:
        word = [](const SongEntity_c &s) { return s.name; };
        tip = word;
        break;
    case SnvLocalFileSortType_e::Artist:
        word = [](const SongEntity_c &s) { return s.artist; };
        // A song "Moon" without an artist is grouped under the empty word, but the tip still reads
        // "Moon" instead of being blank. Albums work the same way.
        tip = [](const SongEntity_c &s) { return s.artist.isEmpty() ? s.name : s.artist; };
        break;
    case SnvLocalFileSortType_e::Album:
        word = [](const SongEntity_c &s) { return s.info.album.value_or(QString()); };
        // The optional is dereferenced only after the first test has shown a non-empty album, so
        // it holds a value at that point.
        tip = [](const SongEntity_c &s) { return s.info.album.value_or(QString()).isEmpty() ? s.name : *s.info.album; };
        break;
    default:
        return PlaylistSongs::buildIndexBar();
    }
    QPointer<PlaylistLocalSongs> self = this;
    MyIndexBarCategorize<SongEntity_c>::Params p;
    p.controller = typedController;
    p.categories = songsCate.value();
    // Categories are worked out when the bar asks for them, which keeps long libraries from being
    // grouped while the bar is merely being built.
    p.onEnsureCategories = [self, word] {
        if (self)
            self->ensureSongsCate(word);
    };
    // Scrolls to the song without animation and returns its row, or no value when the list is gone
    // or the song is not found. With `play` set, the row is also tapped, half a second after the
    // scroll.
    p.onFocusItem = [self](const SongEntity_c &song, bool play) -> std::optional<int> {
        if (!self)
            return std::nullopt;
        const auto found = s_scrollToItem(self->typedController, song, MyAnimationUseType_e::Disable);
        if (play && found.first) {
            auto tap = self->effectiveItemTap();
            const int i = *found.first;
            // The parameter is a reference that need not outlast this call, whereas the tap comes
            // later, so the timer takes its own copy.
            const SongEntity_c copy = song;
            LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [tap, copy, i] { tap(copy, i); });
        }
        return found.first;
    };
    if (so.enable_search)
        p.onSearch = [self] {
            if (self)
                snvDetach(self->createSearchPopup(), "PlaylistLocalSongs.search");
        };
    p.itemTipName = tip;
    p.itemTexts = [](const SongEntity_c &s) { return QPair<QString, std::optional<QString>>(s.name, s.artist); };
    return MyIndexBarCategorize<SongEntity_c>::build(p);
}

// Adds the rescan button to the control bar. In edit mode it is left out, so a scan cannot replace
// rows that are being edited.
QList<QWidget *> PlaylistLocalSongs::buildBtnRightCtrlAppend()
{
    if (controller->isEdit())
        return {};
    QPointer<PlaylistLocalSongs> self = this;
    MyBtnParams bp;
    bp.svgName = u"reload"_s;
    bp.shadow = false;
    bp.isLoading = self->loading;
    bp.onTap = [self] {
        if (self && !self->loading->value().value_or(false))
            snvDetach(loadSongs(self, nullptr, LoadLocalSongsType_e::ShowPopupScan), "PlaylistLocalSongs.rescan");
    };
    auto *b = new MyBtn(bp);
    b->setObjectName(u"rescan"_s);
    return {buildCtrlBtn(b)};
}

namespace {

// The list menu's row with the length of the media coder's cover queue, told again after each
// cover it reads.
MySettingListItemData_c coverQueueRow()
{
    MySettingListItemData_c row;
    row.leaderSvgImg = u"loading"_s;
    row.title = u"封面读取队列"_s;
    row.infoCross = u"正在读取歌曲封面的队列长度，如果希望退出 App，建议先等待该队列读取完成"_s;
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.normalAction = [] {
        // The holder calls this function again at each refresh, so the queue length is read afresh
        // and not fixed when the menu opens. An empty queue shows "空" instead of 0.
        const SnvRebuildingHolder_c r = snvRebuildingHolder([] {
            const int n = MyMediaCoder_c::to().iconQueueLength();
            auto *t = new MyTextCross(n > 0 ? QString::number(n) : u"空"_s);
            t->setObjectName(u"coverQueueLength"_s);
            return static_cast<QWidget *>(t);
        });
        // The subscription lives as long as the holder widget, so it ends with the menu. Without a
        // store the length is still shown, but nothing refreshes it.
        if (PlaylistStore *store = PlaylistStore::to())
            StreamzqSubscription_c::keepWhileAlive(r.holder,
                                                   store->addWatcher(r.refresh, QStringList{u"MediaCoderCurrentLoadIconLine"_s}));
        return r.holder;
    };
    return row;
}

} // namespace

// Builds the list menu in this order: rescan, sort, the song list's own rows, delete files, the
// cover queue, and last the kit's rows.
MyList::MenuTapFun PlaylistLocalSongs::onMenuTapFun()
{
    QPointer<PlaylistLocalSongs> self = this;
    auto base = PlaylistSongs::onMenuTapFun();
    // `self` and `base` are captures, and `self` is read again after the await, so the function
    // object must stay alive until the task it returned has ended.
    return [self, base](MenuRows kitRows, bool isEdit) -> QCoro::Task<std::optional<MenuRows>> {
        if (!self)
            co_return kitRows;
        // Read once, as the menu opens: rescan and sort keep the enabled state they got then, even
        // if a load ends while the menu is showing.
        const bool busy = self->loading->value().value_or(false);
        MenuRows rows;
        MySettingListItemData_c rescan;
        rescan.leaderSvgImg = u"reload"_s;
        rescan.title = u"重新扫描歌曲"_s;
        rescan.enable = !busy;
        rescan.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
            MyPopup::closeTop();
            if (self)
                snvDetach(loadSongs(self, nullptr, LoadLocalSongsType_e::ShowPopupScan), "PlaylistLocalSongs.rescan");
        };
        rows.append(rescan);
        MySettingListItemData_c sort;
        sort.leaderSvgName = u"sort_alt"_s;
        sort.title = u"排序"_s;
        sort.infoCross = u"按 名称、时间或大小 重新排序"_s;
        sort.enable = !busy;
        sort.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
            MyPopup::closeTop();
            PlaylistStore *store = PlaylistStore::to();
            if (!self || !store)
                return;
            snvDetach(SongBottomSheet::showSortSongs(
                          [self](SnvLocalFileSortType_e type, MySortOrder_e order) -> QCoro::Task<> {
                              if (PlaylistStore *s = PlaylistStore::to()) {
                                  // Sorting is done on the library in the store, and the rows are
                                  // then taken from there, so list and store agree on the order.
                                  s->setLocalSongSort(type, order);
                                  if (self)
                                      self->songCtrl()->update_list(s->localSongs.song);
                              }
                              MyPopup::closeTop();
                              co_return;
                          },
                          store->localSongsConfig.order, store->localSongsConfig.type),
                      "PlaylistLocalSongs.sort");
        };
        rows.append(sort);
        auto baseRun = base(kitRows, isEdit);
        const auto baseRows = co_await std::move(baseRun);
        if (!self)
            co_return rows;
        // The list menu of the song list without the kit's own rows, which come last.
        MenuRows own = baseRows.value_or(MenuRows());
        // The base answer ends with the kit's rows, which are cut off here and added again at the
        // very end. An answer of 7 rows with 2 kit rows keeps its first 5; an answer shorter than
        // the kit's rows gives a length of 0, not a negative one, which `mid` would take as "up to
        // the end".
        own = own.mid(0, std::max<qsizetype>(0, own.size() - kitRows.size()));
        rows.append(own);
        MySettingListItemData_c del;
        del.leaderSvgName = u"delete"_s;
        del.title = u"删除歌曲文件"_s;
        del.infoCross = u"删除选中的本地歌曲源文件"_s;
        del.onItemTap = [self](MySettingList *, const MySettingListItemData_c &, int) {
            MyPopup::closeTop();
            if (!self)
                return;
            // The deletion runs inside the controller's save wrapper, which receives the behavior
            // it returns. A list that has gone by then answers with None.
            snvDetach(MyListControllerBase::autoSave(self->controller, [self]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                if (!self)
                    co_return MyListCtrlBehavior_e::None;
                auto run = self->deleteCheckedFiles();
                co_return co_await std::move(run);
            }), "PlaylistLocalSongs.deleteFiles");
        };
        rows.append(del);
        rows.append(coverQueueRow());
        rows.append(kitRows);
        co_return rows;
    };
}

// Extends the song menu of the base with two rows: one deletes the file, the other shows where it
// lies. If the list or the row has gone while the base was at work, the base's answer is returned
// as it is.
MyListCtrlBtn_c<MyListBase::ItemMenuFun> PlaylistLocalSongs::onItemMenuFun()
{
    auto base = PlaylistSongs::onItemMenuFun();
    QPointer<PlaylistLocalSongs> self = this;
    auto baseFun = base.fun;
    MyListBase::ItemMenuFun f = [self, baseFun](int index, QList<MySettingListItemData_c> kitRows) -> QCoro::Task<MyItemMenuAnswer_c> {
        MyItemMenuAnswer_c a;
        if (baseFun) {
            auto run = baseFun(index, kitRows);
            a = co_await std::move(run);
        }
        if (!self)
            co_return a;
        // Looked up after the await, because the rows may have changed while the base menu was
        // being built.
        const SongEntity_c *s = self->itemAt(index);
        if (!s)
            co_return a;
        // A copy, because the pointer leads into the list's rows, while the handlers below run
        // later, when those rows may have moved or gone.
        const SongEntity_c song = *s;
        QList<MySettingListItemData_c> rows = a.rows.value_or(QList<MySettingListItemData_c>());
        MySettingListItemData_c del;
        del.leaderSvgName = u"delete"_s;
        del.title = u"删除文件"_s;
        del.infoCross = u"这将把这个歌曲文件删除，而不是移出歌单！"_s;
        del.onItemTap = [self, song, index](MySettingList *, const MySettingListItemData_c &, int) {
            MyPopup::closeTop();
            if (!self)
                return;
            snvDetach(MyListControllerBase::autoSave(self->controller, [self, song, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                if (!self)
                    co_return MyListCtrlBehavior_e::None;
                auto run = self->deleteOneFile(song, index);
                co_return co_await std::move(run);
            }), "PlaylistLocalSongs.deleteFile");
        };
        rows.append(del);
        MySettingListItemData_c where;
        where.leaderSvgName = u"cube"_s;
        where.title = u"歌曲文件所在位置"_s;
        where.infoCross = localSongPath(song);
        where.longInfo = MySettingListItemData_c::isLongInfo(where.infoCross);
        where.onItemTap = [song](MySettingList *, const MySettingListItemData_c &, int) {
            // A song without an audio path has nothing to open, so the tap does nothing.
            const QString p = localSongPath(song);
            if (!p.isEmpty())
                snvDetach(GlobalStore::openDirectory(p), "PlaylistLocalSongs.reveal");
        };
        rows.append(where);
        co_return MyItemMenuAnswer_c{song.name, std::nullopt, rows};
    };
    return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(MyListCtrlBtnState_e::Show, f);
}

// Removing checked rows ignores their paths in later scans and leaves the files alone. The work is
// done by row number, so no songs are passed.
MyListCtrlBtn_c<MyList::RemoveDoFun> PlaylistLocalSongs::onRemoveDoFun()
{
    QPointer<PlaylistLocalSongs> self = this;
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show, [self](QList<int> checked) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        if (!self)
            co_return MyListCtrlBehavior_e::None;
        co_return self->removeCheckedIgnoring(checked, {});
    });
}

// Refreshing scans at once when there are rows, and opens the scan sheet when there are none. It
// reports success without waiting for the load; progress shows through the loading flag and the
// tip.
MyList::ReflushFun PlaylistLocalSongs::onReflushFun()
{
    QPointer<PlaylistLocalSongs> self = this;
    return [self]() -> QCoro::Task<bool> {
        if (self && !self->loading->value().value_or(false))
            snvDetach(loadSongs(self, nullptr,
                                self->songCtrl()->list.isEmpty() ? LoadLocalSongsType_e::ShowPopupScan : LoadLocalSongsType_e::AutoScan),
                      "PlaylistLocalSongs.reflush");
        co_return true;
    };
}

MyListCtrlBtn_c<MyList::EditSaveFun> PlaylistLocalSongs::onEditSaveFun()
{
    return PlaylistSongs::onEditSaveFun();
}

QCoro::Task<> PlaylistLocalSongs::onEditSaveDo()
{
    // The edited rows go into the library first, so that the save below writes them and not the
    // old order.
    syncLibraryFromRows();
    if (PlaylistStore *store = PlaylistStore::to()) {
        auto save = store->saveLocalSonglist();
        co_await std::move(save);
    }
    auto base = PlaylistSongs::onEditSaveDo();
    co_await std::move(base);
}

// Makes the present rows the library's songs, so the list must hold the whole library when this is
// called: a song missing from the rows is missing from the library afterwards.
void PlaylistLocalSongs::syncLibraryFromRows()
{
    if (PlaylistStore *store = PlaylistStore::to())
        store->localSongs.setSongs(songCtrl()->list);
}

// ---- library actions

QCoro::Task<bool> PlaylistLocalSongs::removeIgnoring(SongListCtrlPtr ctrl, SongEntity_c song, int index)
{
    QPointer<PlaylistLocalSongs> self = this;
    // `ctrl` is the list in which the song was removed, which may be a different one from this
    // widget's own. The index counts in that list alone and is checked against its length before
    // use.
    if (ctrl && index >= 0 && index < ctrl->list.size()) {
        ctrl->list.removeAt(index);
        ctrl->update();
    }
    auto own = songCtrl();
    // In this widget's own list the song may stand at another row, so it is looked for by `sid`.
    // The break stops after one removal, so the shortened list is not walked any further.
    if (own != ctrl)
        for (int i = int(own->list.size()) - 1; i >= 0; --i)
            if (own->list[i].sid == song.sid) {
                own->list.removeAt(i);
                own->update();
                break;
            }
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return false;
    // A song without an audio path cannot be ignored in later scans, so the library entry and the
    // ignored paths are left as they are; the saves below still run.
    const QString path = localSongPath(song);
    if (!path.isEmpty()) {
        store->localSongs.removeFirstSongByAudio(song.audio);
        SnvLocalFileFinder_c::setPath(store->localSongsConfig.ignorePaths, path);
    }
    // If the controller has a save function, it is used, so removal saves the same way as editing
    // does; otherwise the store's list is written directly.
    if (own->editSaveDo) {
        auto save = own->editSaveDo();
        co_await std::move(save);
    } else {
        auto save = store->saveLocalSonglist();
        co_await std::move(save);
    }
    // The ignored paths belong to the configuration, which the saving of the songs above is not
    // relied on to write.
    store->saveLocalSongsConfig();
    localClearCategories(store);
    // False in every case, whether or not something was removed: the rows have already been dealt
    // with above.
    co_return false;
}

// Removes rows given by number, then songs given by `sid`, and puts each non-empty path among the
// ignored ones. Without a store the rows still go, but no path is kept.
std::optional<MyListCtrlBehavior_e> PlaylistLocalSongs::removeCheckedIgnoring(QList<int> indexes, QList<SongEntity_c> songs)
{
    PlaylistStore *store = PlaylistStore::to();
    auto own = songCtrl();
    // Sorted and freed of duplicates, then worked from the highest row down, so a removal never
    // shifts a row still to come. With [5, 2, 5] rows 5 and 2 go; were the second 5 kept, the song
    // that moved up into row 5 would be lost too.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int k = int(indexes.size()) - 1; k >= 0; --k) {
        const int i = indexes[k];
        if (i < 0 || i >= own->list.size())
            continue;
        const QString path = localSongPath(own->list[i]);
        if (store && !path.isEmpty())
            SnvLocalFileFinder_c::setPath(store->localSongsConfig.ignorePaths, path);
        own->list.removeAt(i);
    }
    // Matched by `sid`, because row numbers no longer fit after the removals above.
    for (const SongEntity_c &s : songs) {
        const QString path = localSongPath(s);
        if (store && !path.isEmpty())
            SnvLocalFileFinder_c::setPath(store->localSongsConfig.ignorePaths, path);
        for (int i = 0; i < own->list.size(); ++i)
            if (own->list[i].sid == s.sid) {
                own->list.removeAt(i);
                break;
            }
    }
    // The checked numbers refer to positions before the removal and would now mark other songs.
    own->checkIndexList.clear();
    syncLibraryFromRows();
    if (store) {
        store->saveLocalSongsConfig();
        localClearCategories(store);
    }
    return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> PlaylistLocalSongs::deleteCheckedFiles()
{
    QPointer<PlaylistLocalSongs> self = this;
    auto own = songCtrl();
    // With nothing checked, the user gets a hint and the answer OpenAndUpdate; no question is
    // asked and no file is touched.
    if (own->checkIndexList.isEmpty()) {
        MyPopup::showEasyToast(u"请选中要删除的本地歌曲"_s);
        co_return MyListCtrlBehavior_e::OpenAndUpdate;
    }
    QString content = u"• 这真的会彻底失去它们的！\n"_s;
    // Counts the songs listed, not their rows, so the question numbers them 1, 2, 3 without gaps.
    int n = 0;
    for (int i : own->checkIndexList)
        if (i >= 0 && i < own->list.size())
            content += QString::number(++n) % u"."_s % own->list[i].name % u"\n"_s % localSongPath(own->list[i]) % u"\n"_s;
    // Becomes true through the confirm button alone, so closing the question in any other way ends
    // without a deletion.
    auto confirmed = std::make_shared<bool>(false);
    MyAlertOptions_c o;
    o.contentStr = content;
    o.onConfirm = [confirmed]() -> QVariant {
        *confirmed = true;
        MyPopup::closeTop();
        return true;
    };
    auto show = MyPopup::showAlert(u"是否删除选中的歌曲文件？"_s, o);
    co_await std::move(show);
    if (!*confirmed || !self)
        co_return MyListCtrlBehavior_e::None;
    QList<int> order = own->checkIndexList;
    const int total = int(order.size());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    // Highest row first; the files go to the trash off the loop, the rows go afterwards.
    QList<int> rowsDown;
    // Runs parallel to `rowsDown`: the path at k belongs to the row at k, and the results come
    // back in the same order. A song without a path keeps its place with an empty string.
    QStringList paths;
    for (int k = int(order.size()) - 1; k >= 0; --k) {
        const int i = order[k];
        if (i < 0 || i >= own->list.size())
            continue;
        rowsDown << i;
        paths << localSongPath(own->list[i]);
    }
    auto trash = [paths]() -> QCoro::Task<QList<bool>> {
        auto run = QtConcurrent::run([paths] {
            QList<bool> ok;
            // A song without a path or with a file that is already gone counts as success, so its
            // row is cleared away as well. What counts as failure is an existing file that could
            // not be moved.
            for (const QString &path : paths)
                ok << (path.isEmpty() || !QFileInfo::exists(path) || QFile::moveToTrash(path));
            return ok;
        });
        co_return co_await std::move(run);
    };
    QList<bool> removed;
    // Ten or more files show a loading popup while they are moved. If it yields no result, the
    // empty list makes the loop below run zero times and no row is taken out.
    if (rowsDown.size() >= 10) {
        auto shown = MyPopup::showEasyLoadingFuture<QList<bool>>(u"正在删除歌曲文件..."_s, trash());
        removed = (co_await std::move(shown)).value_or(QList<bool>());
    } else {
        auto run = trash();
        removed = co_await std::move(run);
    }
    if (!self)
        co_return MyListCtrlBehavior_e::None;
    int done = 0;
    int failed = 0;
    for (qsizetype k = 0; k < rowsDown.size() && k < removed.size(); ++k) {
        // A file that stays on disk keeps its row. With rows 7, 4 and 1, and a failure at 4, rows
        // 7 and 1 go; since the order is descending, removing 7 did not move row 1.
        if (!removed[k]) {
            PlaylistStore::mylog().severe(LogzqItem(u"删除歌曲文件失败"_s, QStringList{u"cannot move to the trash"_s, paths[k]}));
            ++failed;
            continue;
        }
        const int i = rowsDown[k];
        if (i < own->list.size())
            own->list.removeAt(i);
        ++done;
    }
    own->checkIndexList.clear();
    own->update();
    // Brings the library into line with the remaining rows before the returned behavior asks for a
    // save.
    syncLibraryFromRows();
    if (done > 0)
        if (PlaylistStore *store = PlaylistStore::to())
            localClearCategories(store);
    MyPopup::showEasyToast(u"共"_s % QString::number(total) % u" | "_s % QString::number(done) % u"删除成功, "_s %
                           QString::number(failed) % u"删除失败"_s);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> PlaylistLocalSongs::deleteOneFile(SongEntity_c song, int index)
{
    QPointer<PlaylistLocalSongs> self = this;
    const QString path = localSongPath(song);
    // Set inside the confirm handler and read once the alert has ended. Shared, because the
    // handler is stored in the alert's options while this coroutine waits.
    auto deleted = std::make_shared<bool>(false);
    MyAlertOptions_c o;
    o.contentStr = u"• 即将删除歌曲源文件，真的会失去它的！\n• "_s + path;
    // The file is moved while the question is still open. The early returns give an empty value
    // and do not close the popup here; success closes it.
    o.onConfirm = [self, path, song, index, deleted]() -> QVariant {
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            MyPopup::showEasyToast(u"该歌曲文件不存在"_s);
            return {};
        }
        if (!QFile::moveToTrash(path)) {
            MyPopup::showEasyToast(u"删除失败"_s);
            PlaylistStore::mylog().severe(LogzqItem(u"删除歌曲文件失败"_s, QStringList{u"cannot move to the trash"_s, path}));
            return {};
        }
        if (self) {
            auto own = self->songCtrl();
            // The row number dates from when the menu was opened, so the row is taken out only if
            // it still holds the same song. Otherwise another song would disappear from the list.
            if (index >= 0 && index < own->list.size() && own->list[index].sid == song.sid)
                own->list.removeAt(index);
            own->update();
        }
        if (PlaylistStore *store = PlaylistStore::to()) {
            // The library entry is found by its audio and not by row, so it also goes when the
            // list no longer exists.
            store->localSongs.removeFirstSongByAudio(song.audio);
            localClearCategories(store);
        }
        *deleted = true;
        MyPopup::showEasyToast(u"已删除"_s);
        MyPopup::closeTop();
        return true;
    };
    auto show = MyPopup::showAlert(u"是否删除该歌曲文件"_s, o);
    co_await std::move(show);
    // A save is asked for only after a file was really moved; refusal, a missing file and a failed
    // move all answer None.
    co_return *deleted ? MyListCtrlBehavior_e::SaveAndUpdate : MyListCtrlBehavior_e::None;
}

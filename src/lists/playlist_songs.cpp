/*
 * Shows a playlist's songs as a list or grid on top of the generic list widget, and adds playing,
 * saving, searching and an index bar. Callbacks given in the options come first; where one is
 * missing, a default works through PlaylistStore. The controller holds the rows on screen, while
 * getPlaylist is asked afresh for the playlist behind them. The index bar is rebuilt when
 * songsCate changes, and its categories must be cleared when the list is reloaded or saved. Async
 * work can outlive the widget, so it holds weak pointers and tests them before touching members.
 */
#include "lists/playlist_songs.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/text/string_util.h"
#include "core/utilzq.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "library/playlist_store.h"
#include "lists/my_song_icon.h"
#include "lists/song_bottom_sheet.h"
#include "playback/my_media_player.h"
#include "shell/music_warp_mask_style.h"
#include "shell/setting_store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Translates the song options into those of the generic list. Runs while the base class is being
// constructed, so it reads only its argument and no member of PlaylistSongs.
MyListWidgetOptions_c<SongEntity_c> songListKitOptions(const PlaylistSongsOptions_c &so)
{
    MyListWidgetOptions_c<SongEntity_c> o;
    o.headerBuilder = so.headerBuilder;
    o.itemActions = so.itemActions;
    if (so.enable_indexBar && so.itemActions)
        // The bar lies over the rows' right edge: their actions stand left of it.
        o.itemActions = [actions = so.itemActions](const SongEntity_c &song, int index) -> QWidget * {
            QWidget *w = actions(song, index);
            // An item without actions stays null, so no empty padded box is put in its row.
            if (!w)
                return nullptr;
            auto *box = new QWidget;
            auto *lay = new QHBoxLayout(box);
            // Rounded up so the actions clear the bar fully: a strip of 27.4 gives a margin of 28.
            lay->setContentsMargins(0, 0, int(std::ceil(MyIndexBar::stripWidth())), 0);
            lay->addWidget(w);
            return box;
        };
    o.onItemMenu = so.onItemMenu;
    o.onLoadMore = so.onLoadMore;
    o.onAddTap = so.onAddTap;
    o.onRemoveTap = so.onRemoveTap;
    o.onRemoveDo = so.onRemoveDo;
    o.onEditOpen = so.onEditOpen;
    o.onEditSave = so.onEditSave;
    o.positionBtnTitle = so.positionBtnTitle;
    o.removeTipTitle = so.removeTipTitle;
    o.base.enableCheck = so.enableCheck;
    o.base.enableDrop = so.enableDrop;
    o.base.shrinkWrap = false;
    return o;
}

// Null both when no setting store is current and when the current one is not a SettingStore, so
// callers test the result.
SettingStore *songListSettings() { return qobject_cast<SettingStore *>(MySettingStoreBase::current()); }

bool songListShowsCovers()
{
    const MySettingStoreBase *s = MySettingStoreBase::current();
    // Without a store, the default of the setting's own row decides.
    return s ? s->isShowIconInSongs : MySettingStoreBase::showIconInSongsRow.def;
}

// Empty when there is no user store or nobody is logged in, so a leftover uid of a signed-out user
// can't match a playlist's owner.
std::optional<qint64> songListUid()
{
    const UserStore *u = UserStore::to();
    if (!u || !u->isLogin.value())
        return std::nullopt;
    return u->user.value().uid;
}

} // namespace

// The base is initialised first and reads options by const reference; only afterwards are they
// moved into so. Code in the body must therefore use so, not options.
PlaylistSongs::PlaylistSongs(SongListCtrlPtr controller, GetPlaylist getPlaylist, PlaylistSongsOptions_c options, QWidget *parent)
    : MyListWidget<SongEntity_c>(controller, {}, songListKitOptions(options), parent), getPlaylist(std::move(getPlaylist)),
      so(std::move(options))
{
    setObjectName(u"playlistSongs"_s);
    if (so.enable_indexBar) {
        QPointer<PlaylistSongs> self = this;
        // The watcher holds a QPointer, so a late notification after the widget is gone does
        // nothing.
        m_cateSub = songsCate.addWatcher([self] {
            if (self)
                self->rebuildBar();
        });
        rebuildBar();
    }
}

PlaylistSongs::~PlaylistSongs() = default;

// Runs the base set-up first, so the two item callbacks assigned here stand whatever that set-up
// put in them. The menu's playlist and listener count are a snapshot of this moment; without
// getPlaylist they are an empty playlist and 0.
void PlaylistSongs::initFunction()
{
    MyListWidget<SongEntity_c>::initFunction();
    use_onItemRemoveDo = so.onItemRemoveDo;
    use_onItemEdit = so.onItemEdit;
    menuPlaylist = getPlaylist ? getPlaylist() : PlaylistEntity_c();
    menuListenerCount = menuPlaylist.song_listener ? int(menuPlaylist.song_listener->size()) : 0;
}

// ---- hooks

std::function<void(const SongEntity_c &, int)> PlaylistSongs::effectiveItemTap()
{
    if (so.onItemTap)
        return so.onItemTap;
    QPointer<PlaylistSongs> self = this;
    return [self](const SongEntity_c &song, int) {
        if (!self || self->controller->isEdit())
            return;
        snvDetach(self->defItemPlay(song), "PlaylistSongs.defItemPlay");
    };
}

MyListBase::IndexHandler PlaylistSongs::onItemTapFun()
{
    auto tap = effectiveItemTap();
    // The song is looked up at tap time, not when the handler is made, so the index refers to the
    // list as it is then.
    return [this, tap](int i) {
        if (const SongEntity_c *s = itemAt(i))
            tap(*s, i);
    };
}

// Without a test from the options, the row whose sid equals the current song's is selected. The
// store is read on each call, so a repaint after a song change moves the mark;
// initControllerWorker triggers that update.
MyListBase::IndexTest PlaylistSongs::selectedFun()
{
    if (so.selected)
        return [this](int i) { const SongEntity_c *s = itemAt(i); return s && so.selected(*s, i); };
    return [this](int i) {
        const SongEntity_c *s = itemAt(i);
        const PlaylistStore *store = PlaylistStore::to();
        return s && store && store->currentSong.value().sid == s->sid;
    };
}

MyListCtrlBtn_c<MyList::PositionFun> PlaylistSongs::onPositionTapFun()
{
    if (so.onPositionTap)
        return *so.onPositionTap;
    // Held weakly so the button's callback doesn't keep the controller alive.
    std::weak_ptr<SongListCtrl> weak = typedController;
    return MyListCtrlBtn_c<PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        if (auto c = weak.lock())
            defOnPosition(c);
    });
}

// Uses the reload from the options when one is set, even a disabled one; otherwise reloads through
// _onReflushDo with the cache allowed.
MyList::ReflushFun PlaylistSongs::onReflushFun()
{
    if (so.onReflush)
        return so.onReflush->enabledFun();
    QPointer<PlaylistSongs> self = this;
    // The captures of a lambda coroutine live in the closure, not in the coroutine frame. This one
    // reads self only before its first co_await, and later code added here should keep to that.
    return [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        auto run = self->_onReflushDo(true);
        co_return co_await std::move(run);
    };
}

// Leaves saving to the base when the options set onEditSave, even with no function in it.
// Otherwise the controller's whole list, as it stands when save is pressed, goes to defEditSave.
MyListCtrlBtn_c<MyList::EditSaveFun> PlaylistSongs::onEditSaveFun()
{
    if (so.onEditSave)
        return MyListWidget<SongEntity_c>::onEditSaveFun();
    QPointer<PlaylistSongs> self = this;
    std::weak_ptr<SongListCtrl> weak = typedController;
    return MyListCtrlBtn_c<EditSaveFun>(MyListCtrlBtnState_e::Show, [self, weak](bool) -> QCoro::Task<bool> {
        auto c = weak.lock();
        if (!self || !c)
            co_return false;
        auto save = self->defEditSave(c->list);
        co_return co_await std::move(save);
    });
}

// Drops the index categories before the base saves, because they were worked out from the list
// before this save.
QCoro::Task<> PlaylistSongs::onEditSaveDo()
{
    clearSongsCateIndex();
    auto run = MyListWidget<SongEntity_c>::onEditSaveDo();
    co_await std::move(run);
}

std::function<QString(int)> PlaylistSongs::onRemoveDoItemTipFun()
{
    return [this](int i) { const SongEntity_c *s = itemAt(i); return s ? s->name : QString(); };
}

QWidget *PlaylistSongs::buildEmpty()
{
    if (so.emptyBuilder)
        return so.emptyBuilder();
    auto *t = new MyTextCross(SnvLangs::tip_list_empty());
    t->align = Qt::AlignCenter;
    t->setObjectName(u"songListEmpty"_s);
    return new MySizedBox(std::nullopt, 400, t);
}

// Builds the cover. Tries the 96 icon first, in list layout only, then the temporary icon, then
// the image of the audio source, and ends with an empty image source when none is found.
QWidget *PlaylistSongs::buildItemLeading(int index)
{
    const SongEntity_c *s = itemAt(index);
    if (!s)
        return nullptr;
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    const double size = grid ? 600 : 160;
    MySongIcon::Options o;
    o.borderRadius = grid ? 30 : 25;
    // A list of 31 songs frees each cover's memory cache on disposal; one of 30 keeps it.
    o.clearMemoryCacheWhenDispose = typedController->list.size() > 30;
    if (!songListShowsCovers()) {
        // With covers turned off a list row simply loses its leading widget, but a grid cell is
        // built around the cover and keeps a placeholder.
        if (!grid)
            return nullptr;
        o.icon = MySrcImage_c();
        return new MySongIcon(*s, size, size, o);
    }
    std::optional<MySrcImage_c> icon;
    if (!grid)
        icon = s->tryGetIcon_96();
    if (!icon)
        icon = s->tryGetTempIcon();
    if (!icon)
        icon = SongEntity_c::tryGetAudioImageSrc(s);
    o.icon = icon.value_or(MySrcImage_c());
    auto *w = new MySongIcon(*s, size, size, o);
    w->setObjectName(u"songIcon"_s);
    return w;
}

// Uses the same size and radius per layout as buildItemLeading but loads no image. A missing song
// is replaced by a default entity, so the result is never null.
QWidget *PlaylistSongs::buildItemLeadingWhenHide(int index)
{
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    const double size = grid ? 600 : 160;
    MySongIcon::Options o;
    o.borderRadius = grid ? 30 : 25;
    o.icon = MySrcImage_c();
    const SongEntity_c *s = itemAt(index);
    return new MySongIcon(s ? *s : SongEntity_c(), size, size, o);
}

QWidget *PlaylistSongs::buildItemInfo(int index)
{
    const SongEntity_c *s = itemAt(index);
    if (!s)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    // This stretch and the one at the end share the spare height, which keeps the two text lines
    // centred vertically.
    col->addStretch(1);
    auto *name = new MyTextMain(s->name, so.useMaskStyle ? MyTextStyle::maskMain() : MyTextStyle::main(std::nullopt, std::nullopt, 400));
    name->setObjectName(u"songName"_s);
    col->addWidget(name);
    col->addSpacing(int(r(10)));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const MySrc_c *first = s->firstAudio();
    bool hasHash = false;
    // Only a source that carries SongAudioSrcInfo_c can have a hash; any other kind, or no source
    // at all, leaves hasHash false.
    if (first)
        if (const auto *info = first->infoAs<SongAudioSrcInfo_c>())
            hasHash = info->hasHash();
    row->addWidget(buildAudioSrcTypeTag(first ? std::optional<MySrcType_e>(first->type()) : std::nullopt, hasHash));
    if (!s->artist.isEmpty()) {
        auto *artist = new MyTextCross(s->artist, so.useMaskStyle ? std::optional<MyTextStyle>(MyTextStyle::maskCross()) : std::nullopt);
        artist->setObjectName(u"songArtist"_s);
        row->addWidget(artist, 1);
    } else {
        // With no artist the stretch takes the spare width, so the source tag stays at the left.
        row->addStretch(1);
    }
    col->addLayout(row);
    col->addStretch(1);
    return w;
}

// In mask style the block colour follows day or night only, and selected has no effect. A missing
// theme store counts as day.
std::optional<MyBoxDecoration_c> PlaylistSongs::createListBoxItemStyle(bool selected)
{
    if (!so.useMaskStyle)
        return MyListWidget<SongEntity_c>::createListBoxItemStyle(selected);
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    MyBoxDecoration_c d;
    d.color = MusicWarpCrudeMaskStyle_c::of(!(t && t->isNight())).blockColor;
    d.borderRadius = MyBorderRadius::circular(MyRadius{40});
    return d;
}

std::optional<MyBoxDecoration_c> PlaylistSongs::createGridBoxItemStyle(bool selected)
{
    if (!so.useMaskStyle)
        return MyListWidget<SongEntity_c>::createGridBoxItemStyle(selected);
    // The grid takes the list's mask style and changes only the corner radius, from 40 to 50, so a
    // colour change belongs in createListBoxItemStyle.
    auto d = createListBoxItemStyle(selected);
    if (d)
        d->borderRadius = MyBorderRadius::circular(MyRadius{50});
    return d;
}

// Adds the play-all button, except in edit mode, when the option is off or when the list is empty.
// Both the edit state and the list are read when the buttons are built, so a change shows only
// after a rebuild.
QList<QWidget *> PlaylistSongs::buildBtnLeftCtrlAppend()
{
    if (controller->isEdit() || !so.enable_btnPlay || typedController->list.isEmpty())
        return {};
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    MyBtnParams p;
    p.svgName = u"playMedia"_s;
    p.shadow = false;
    // A missing theme store falls into the second colour, the one for a theme that is not light.
    p.color = (t && t->isLight()) ? QColor::fromRgba(0xFF323232) : QColor::fromRgba(0xFFDDE8FC);
    QPointer<PlaylistSongs> self = this;
    p.onTap = [self] {
        if (self)
            snvDetach(self->onPlayBtnTap(), "PlaylistSongs.playBtn");
    };
    auto *b = new MyBtn(p);
    b->setObjectName(u"playAll"_s);
    return {buildCtrlBtn(b)};
}

// ---- operations

QCoro::Task<> PlaylistSongs::defItemPlay(SongEntity_c song)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !getPlaylist)
        co_return;
    auto play = store->play_ssong(getPlaylist(), std::move(song), true);
    const bool ok = co_await std::move(play);
    const SettingStore *settings = songListSettings();
    if (ok && settings && settings->autoIntoMusicWarp)
        snvDetach(MyRoute_c::toNamedRaw(u"/musicWarp"_s), "PlaylistSongs.toMusicWarp");
}

// Resumes the remembered song of this playlist if scroll memory is on and that song is still in
// it; otherwise starts with the first song, or a random one in the random modes.
QCoro::Task<> PlaylistSongs::onPlayBtnTap()
{
    QPointer<PlaylistSongs> self = this;
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !getPlaylist)
        co_return;
    const PlaylistEntity_c list = getPlaylist();
    if (store->songlistScrollType != SonglistAutoScrollType_e::None) {
        const auto [song, index, seconds] = getScrollToLastIndex(list);
        if (song) {
            auto play = store->play_ssong(list, *song, true, true);
            const bool ok = co_await std::move(play);
            if (ok && seconds && *seconds > 0) {
                const qint64 secs = *seconds;
                // The seek waits a second after playback has started. The position is stored in
                // seconds and the player takes milliseconds, so 95 becomes 95000. The timer
                // captures just the number and looks the player up again when it fires.
                LoopClock_c::current().startTimer(std::chrono::milliseconds(1000), [secs] {
                    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
                        player->setCurrent(secs * 1000, true);
                });
            }
            // A remembered song ends the method even if it failed to play; there is no second try
            // with another song.
            co_return;
        }
    }
    if (!self)
        co_return;
    const QList<SongEntity_c> songs = typedController->list;
    if (songs.isEmpty())
        co_return;
    int index = 0;
    const MyPlayMode_e mode = store->playModel;
    // The bound is the list size, so 12 songs give an index from 0 to 11; the modes not named here
    // keep index 0.
    if (mode == MyPlayMode_e::RealRand || mode == MyPlayMode_e::SimulateRand || mode == MyPlayMode_e::SimulateRandReflush)
        index = int(Utilzq_c::random().bounded(std::max<qint64>(1, songs.size())));
    if (index < 0 || index >= songs.size())
        co_return;
    auto play = store->play_ssong(list, songs[index], true, true);
    co_await std::move(play);
}

// Invalidates the index categories. Raising m_cateAsk makes a build already under way recognise
// its result as stale, and it goes up before the value is cleared so that a build started by the
// clearing carries the new number.
void PlaylistSongs::clearSongsCateIndex()
{
    if (!so.enable_indexBar)
        return;
    ++m_cateAsk;
    songsCate.setValue(std::nullopt);
}

// Builds the categories off the loop, at most one build at a time; a call while one runs, or while
// categories exist, returns at once. The callback compares the request number it started with to
// the present one: started at 3 and cleared meanwhile to 4, the result is dropped and the build
// runs again on the list as it now is.
void PlaylistSongs::ensureSongsCate(std::function<QString(const SongEntity_c &)> word)
{
    if (songsCate.value() || m_cateBuilding)
        return;
    m_cateBuilding = true;
    const QList<SongEntity_c> &items = typedController->list;
    QPointer<PlaylistSongs> self = this;
    auto done = [self, word, ask = m_cateAsk](SongCategories cats) {
        if (!self)
            return;
        // Must be reset before the repeat call below, which would otherwise return at its first
        // check.
        self->m_cateBuilding = false;
        if (ask != self->m_cateAsk) {
            releaseOffLoop(std::move(cats));
            self->ensureSongsCate(word);
            return;
        }
        self->songsCate.setValue(std::move(cats));
    };
    MyIndexBar::s_createTagListByWordOffLoop<SongEntity_c>(items, word, this, std::move(done));
}

// Reloads the songs and gives them to the controller. Returns false without touching the list when
// the store or getPlaylist is missing, the load yields nothing, or the widget has gone meanwhile.
QCoro::Task<bool> PlaylistSongs::_onReflushDo(bool tryCache)
{
    QPointer<PlaylistSongs> self = this;
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !getPlaylist)
        co_return false;
    // A local copy that lives in the coroutine frame, so it stays valid across the wait. The
    // returned songs are only tested; the ones shown are read from list.song afterwards.
    PlaylistEntity_c list = getPlaylist();
    auto load = store->load_playList_song(list, true, tryCache);
    const auto songs = co_await std::move(load);
    if (!songs || !self)
        co_return false;
    self->clearSongsCateIndex();
    self->typedController->update_list(list.song);
    co_return true;
}

// The current playlist with its listeners replaced by savedListeners when those are set, so a save
// built from it carries them.
PlaylistEntity_c PlaylistSongs::boundPlaylist() const
{
    PlaylistEntity_c list = getPlaylist ? getPlaylist() : PlaylistEntity_c();
    if (savedListeners)
        list.song_listener = *savedListeners;
    return list;
}

// Writes the songs to the store's own playlist first, so the views change without waiting, then
// persists them. Type 101 goes to the local database; other types are posted only when the
// logged-in uid equals list.uid. With uid 7, a list of uid 8 ends in true with nothing posted.
QCoro::Task<bool> PlaylistSongs::defEditSave(QList<SongEntity_c> songs)
{
    PlaylistStore *store = PlaylistStore::to();
    PlaylistEntity_c list = boundPlaylist();
    list.setSongs(std::move(songs));
    if (store) {
        // The pointer is used up before the first co_await, so no other work can change the
        // store's playlists while it is held.
        if (PlaylistEntity_c *own = store->findPlaylist(list)) {
            own->setSongs(list.song);
            // Views of the store's lists (their rows' song counts) follow the new songs.
            store->update(QStringList{PlaylistStore::listSongsId()});
        }
        if (list.type == 101) {
            auto save = store->localDB_setSongs(list);
            co_return co_await std::move(save);
        }
        const auto uid = songListUid();
        if (uid && *uid == list.uid) {
            auto post = store->post_setSong(list);
            co_return co_await std::move(post);
        }
    }
    co_return true;
}

// Collects the checked songs that pass onCheckItem, in the order of checkIndexList. Callers get
// either a non-empty list or nullopt, and in the second case a toast has already told the user
// why.
QCoro::Task<std::optional<QList<SongEntity_c>>> PlaylistSongs::showLoadCheckSongList(
    std::optional<QString> tip, std::function<bool(const SongEntity_c &)> onCheckItem)
{
    // Opens edit mode before looking at the checks. A first call outside edit mode thus shows the
    // check boxes and the tip, and a second call after checking picks up the songs.
    controller->ensureEditOpen();
    if (controller->checkIndexList.isEmpty()) {
        MyPopup::showEasyToast(tip.value_or(u"请选择要添加的歌曲"_s));
        co_return std::nullopt;
    }
    QList<SongEntity_c> out;
    const auto &l = typedController->list;
    for (int i : controller->checkIndexList) {
        // Checked indexes may lie outside the present list, so they are tested before use.
        if (i < 0 || i >= l.size())
            continue;
        if (!onCheckItem || onCheckItem(l[i]))
            out.append(l[i]);
    }
    if (out.isEmpty()) {
        MyPopup::showEasyToast(u"选择的内容中没有可操作的歌曲"_s);
        co_return std::nullopt;
    }
    co_return out;
}

// Opens a sheet with its own controller, filled with a copy of the playlist's songs, so searching
// there leaves this list alone. Removal is the action passed back to this list.
QCoro::Task<> PlaylistSongs::createSearchPopup()
{
    const PlaylistEntity_c list = getPlaylist ? getPlaylist() : PlaylistEntity_c();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2;
    auto ctrl = SongListCtrl::make(list.song, co, initControllerWorker());
    ctrl->initialize();
    PlaylistSongsOptions_c o;
    o.enableDrop = false;
    o.enable_search = false;
    o.enable_itemBind = false;
    o.enable_addToPlaylist = so.enable_addToPlaylist;
    o.enable_addToOther = so.enable_addToOther;
    o.enable_download = so.enable_download;
    o.removeTipTitle = so.removeTipTitle;
    o.onItemMenu = so.onItemMenu;
    o.onItemRemoveDo = use_onItemRemoveDo;
    // Setting this, even without a function, sends onEditSaveFun down the base path. The default
    // would store the sheet's list as the whole playlist.
    o.onEditSave = MyListCtrlBtn_c<PlaylistSongsOptions_c::EditSaveFun>(MyListCtrlBtnState_e::Show);
    // Likewise keeps the sheet from using the default reload, which would replace its songs.
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    if (so.enable_searchMultiRemove && !use_onRemoveDo.isHide()) {
        QPointer<PlaylistSongs> self = this;
        // Weak, so the remove callback doesn't keep the sheet's controller alive.
        std::weak_ptr<SongListCtrl> sheetWeak = ctrl;
        o.onRemoveDo = use_onRemoveDo.copyWith([self, sheetWeak](QList<int> checked) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            auto sheet = sheetWeak.lock();
            if (!sheet || !self)
                co_return MyListCtrlBehavior_e::None;
            // The songs are copied out before any row is removed, since the checked indexes fit
            // only the untouched list.
            QList<SongEntity_c> picked;
            for (int i : checked)
                if (i >= 0 && i < sheet->list.size())
                    picked.append(sheet->list[i]);
            QList<int> order = checked;
            // Sorted, stripped of duplicates and removed from the end, so earlier indexes stay
            // right. For 3, 1, 3 the order becomes 1, 3 and row 3 goes before row 1; a repeated 3
            // would have taken the next song as well.
            std::sort(order.begin(), order.end());
            order.erase(std::unique(order.begin(), order.end()), order.end());
            for (int k = int(order.size()) - 1; k >= 0; --k)
                if (order[k] >= 0 && order[k] < sheet->list.size())
                    sheet->list.removeAt(order[k]);
            sheet->checkIndexList.clear();
            sheet->update();
            auto ownRemove = self->use_onRemoveDo.fun;
            auto owner = self->typedController;
            if (ownRemove && owner) {
                // Through the owning list: its own remove of those songs (by identity).
                auto act = MyListControllerBase::autoSave(owner, [owner, picked, ownRemove]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                    // The sheet's indexes mean nothing in the owning list, so the rows are found
                    // again by objectId, just before removal. Rows already taken are skipped: with
                    // ids A, B, A in the list, picking A twice gives 0 and 2.
                    QList<int> idx;
                    for (const auto &s : picked)
                        for (int i = 0; i < owner->list.size(); ++i)
                            if (owner->list[i].objectId == s.objectId && !idx.contains(i)) {
                                idx.append(i);
                                break;
                            }
                    auto run = ownRemove(idx);
                    co_return co_await std::move(run);
                });
                co_await std::move(act);
            }
            co_return MyListCtrlBehavior_e::SaveAndUpdate;
        });
    }
    GetPlaylist get = getPlaylist;
    // The builder holds the controller strongly, so it lives as long as the builder does.
    auto builder = [ctrl, get, o]() -> PlaylistSongs * { return new PlaylistSongs(ctrl, get, o); };
    auto show = SongBottomSheet::showSearchSongs(ctrl, builder, list);
    co_await std::move(show);
}

// ---- statics

QList<SongEntity_c> PlaylistSongs::searchSongs(const QList<SongEntity_c> &songs, const QString &word,
                                               const std::function<void(const QList<SongEntity_c> &)> &onResult)
{
    if (word.isEmpty()) {
        if (onResult)
            onResult(songs);
        return songs;
    }
    QList<SongEntity_c> out;
    for (const SongEntity_c &s : songs)
        if ((!s.name.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(s.name, word)) ||
            (!s.artist.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(s.artist, word)))
            out.append(s);
    if (onResult)
        onResult(out);
    return out;
}

// Makes the start-up function that ties a controller to the stores. Without a PlaylistStore no
// watcher is added, not even the user one.
MyListControllerBase::Fun PlaylistSongs::initControllerWorker(bool connectUser, bool connectFavory)
{
    return [connectUser, connectFavory](MyListControllerBase &base) {
        // An unchecked cast: the returned function may be given only to a SongListCtrl.
        auto *ctrl = static_cast<SongListCtrl *>(&base);
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            return;
        // The controller ends its workers before it goes, so the raw pointer stays valid.
        ctrl->addWorker(store->currentSong.watch([ctrl](const SongEntity_c &) { ctrl->update(); }));
        if (connectUser)
            if (UserStore *u = UserStore::to())
                ctrl->addWorker(u->user.watch([ctrl](const UserDataEntity_c &) { ctrl->update(); }));
        // Replaces the controller's entire list whenever the favourites change, so connectFavory
        // suits only a controller that shows the favourites.
        if (connectFavory)
            ctrl->addWorker(store->playlist_favory.watch(
                [ctrl](const PlaylistEntity_c &fav) { ctrl->update_list(fav.song); }, false));
    };
}

// Scrolls to the first row with the song's sid. The flag just repeats whether an index was found:
// row 4 gives 4 and true, no match gives nullopt and false.
std::pair<std::optional<int>, bool> PlaylistSongs::s_scrollToItem(const SongListCtrlPtr &ctrl, const SongEntity_c &song,
                                                                  MyAnimationUseType_e useAnimatedType)
{
    if (!ctrl)
        return {std::nullopt, false};
    const qint64 sid = song.sid;
    const auto index = ctrl->scrollToFirstWhen([sid](const SongEntity_c &s, int) { return s.sid == sid; }, useAnimatedType).index;
    return {index, index.has_value()};
}

std::pair<std::optional<int>, bool> PlaylistSongs::defOnPosition(const SongListCtrlPtr &ctrl, MyAnimationUseType_e useAnimatedType)
{
    const PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return {std::nullopt, false};
    return s_scrollToItem(ctrl, store->currentSong.value(), useAnimatedType);
}

// Finds the remembered song and its position in seconds. Positions are keyed by the pid as text,
// so pid 42 is looked up as "42". The result is empty when memory is off, nothing is stored or the
// song has left the playlist. The index counts within list.song, which may differ from the
// controller's list.
std::tuple<std::optional<SongEntity_c>, std::optional<int>, std::optional<qint64>> PlaylistSongs::getScrollToLastIndex(
    const PlaylistEntity_c &list)
{
    const PlaylistStore *store = PlaylistStore::to();
    if (!store || store->songlistScrollType == SonglistAutoScrollType_e::None)
        return {};
    const auto it = store->songlistScrollPostion.constFind(QString::number(list.pid));
    if (it == store->songlistScrollPostion.constEnd())
        return {};
    for (int i = 0; i < list.song.size(); ++i)
        if (list.song[i].sid == it->sid)
            return {list.song[i], i, it->current};
    return {};
}

QString PlaylistSongs::audioSrcTypeTagText(std::optional<MySrcType_e> type)
{
    if (!type)
        return {};
    // There is no default label, so a compiler that checks enum switches can report a newly added
    // type; the return after the switch covers values outside the enum.
    switch (*type) {
    case MySrcType_e::Bili:
        return u"Bili"_s;
    case MySrcType_e::AliDrive:
        return u"阿里"_s;
    case MySrcType_e::BaiduPan:
        return u"百度"_s;
    case MySrcType_e::Drive115:
        return u"115"_s;
    case MySrcType_e::UrlLink:
    case MySrcType_e::MyLink:
    case MySrcType_e::MyCos:
        return SnvLangs::tag_link();
    case MySrcType_e::Orvexzq:
        return u"OrvexAI"_s;
    case MySrcType_e::Asset:
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::LocalContentUrl:
        return SnvLangs::tag_local();
    case MySrcType_e::Webdav:
        return u"DAV"_s;
    case MySrcType_e::MyId:
        return u"云盘"_s;
    case MySrcType_e::Disable:
    case MySrcType_e::Undefined:
        return {};
    }
    return {};
}

// Never returns null, so buildItemInfo can add the result untested. A hash gives the link tag even
// with empty text; without hash and text a box of zero size takes the place.
QWidget *PlaylistSongs::buildAudioSrcTypeTag(std::optional<MySrcType_e> type, bool hasHash)
{
    const QString text = audioSrcTypeTagText(type);
    QWidget *w = nullptr;
    if (hasHash)
        w = MyTag::leadSvg(u"link"_s, text);
    else if (!text.isEmpty())
        w = new MyTag(text);
    else
        w = new MySizedBox(0, 0);
    w->setObjectName(u"srcTag"_s);
    return w;
}

QString PlaylistSongs::songCateTag(const QString &name)
{
    return MyIndexBar::categoryKey(name);
}

// Type 101 may be changed without a login. Type 105 may be changed by uid 1000000 whoever owns it.
// Anything else needs a logged-in user whose uid equals list.uid.
bool PlaylistSongs::isModifiable(const PlaylistEntity_c &list)
{
    if (list.type == 101)
        return true;
    const auto uid = songListUid();
    if (list.type == 105 && uid && *uid == 1000000)
        return true;
    return uid && *uid == list.uid;
}

// ---- index bar

MyIndexBar *PlaylistSongs::buildIndexBar()
{
    QPointer<PlaylistSongs> self = this;
    MyIndexBarCategorize<SongEntity_c>::Params p;
    p.controller = typedController;
    // While this is empty the bar can ask for categories through onEnsureCategories; their arrival
    // changes songsCate, which builds a new bar with them.
    p.categories = songsCate.value();
    p.onEnsureCategories = [self] {
        if (self)
            self->ensureSongsCate([](const SongEntity_c &s) { return s.name; });
    };
    p.onFocusItem = [self](const SongEntity_c &song, bool play) -> std::optional<int> {
        if (!self)
            return std::nullopt;
        // Jumps without animation, so the row is in place before the delayed tap below.
        const auto [index, scrolled] = s_scrollToItem(self->typedController, song, MyAnimationUseType_e::Disable);
        if (play && index) {
            const int i = *index;
            const SongEntity_c copy = song;
            auto tap = self->effectiveItemTap();
            // The tap comes half a second after the jump. Handler, song and index are captured by
            // value, so the timer doesn't depend on this widget; the default handler tests its own
            // pointer.
            LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [tap, copy, i] { tap(copy, i); });
        }
        return index;
    };
    if (so.enable_search)
        p.onSearch = [self] {
            if (self)
                snvDetach(self->createSearchPopup(), "PlaylistSongs.search");
        };
    p.itemTipName = [](const SongEntity_c &s) { return s.name; };
    p.itemTexts = [](const SongEntity_c &s) { return QPair<QString, std::optional<QString>>(s.name, s.artist); };
    p.actionIcon = u"playMedia"_s;
    return MyIndexBarCategorize<SongEntity_c>::build(p);
}

void PlaylistSongs::rebuildBar()
{
    // deleteLater keeps the old bar alive until control is back in the event loop, so a rebuild
    // set off from one of its callbacks doesn't destroy it in mid-call.
    if (m_bar)
        m_bar->deleteLater();
    m_bar = buildIndexBar();
    if (!m_bar)
        return;
    m_bar->setParent(this);
    m_bar->setObjectName(u"songIndexBar"_s);
    placeBar();
    // Qt hides a widget when its parent is set, so the bar has to be shown explicitly, and raised
    // to lie above the viewport.
    m_bar->show();
    m_bar->raise();
}

// Lays the bar along the viewport's right edge at full height. Both are children of this widget,
// so the viewport's geometry can be used without mapping.
void PlaylistSongs::placeBar()
{
    if (!m_bar)
        return;
    const QRect vp = viewport()->geometry();
    const int w = m_bar->width() > 0 ? m_bar->width() : int(std::ceil(MyIndexBar::stripWidth()));
    // QRect::right() is the last column inside, hence the + 1: a viewport of 400 starting at 0 has
    // right 399, and a bar of 30 starts at 370.
    m_bar->setGeometry(vp.right() - w + 1, vp.top(), w, vp.height());
}

void PlaylistSongs::resizeEvent(QResizeEvent *e)
{
    // The base goes first so that the viewport has its new geometry when the bar is placed against
    // it.
    MyListWidget<SongEntity_c>::resizeEvent(e);
    placeBar();
    if (m_bar)
        m_bar->raise();
}

void PlaylistSongs::showEvent(QShowEvent *e)
{
    MyListWidget<SongEntity_c>::showEvent(e);
    // Places the bar again on showing, as the viewport may have got its final geometry only now.
    placeBar();
}

/*
 * Builds the page of one playlist and drives its loading, editing and resuming. build() reads the
 * arguments, wires the list's callbacks to a state object and calls start(), which shows the songs
 * at hand or runs load() behind skeleton rows. load() sets a network fetch against a timer and
 * falls back to the cache. The songs live both in the playlist and in the list controller, so
 * changes must reach both. Work that waits can outlast the page, so it checks a QPointer or the
 * shared m_alive flag before touching members again.
 */
#include "librarypages/songs_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/cover_view.h"
#include "librarypages/page_bits.h"
#include "lists/playlist_songs.h"
#include "playback/my_media_player.h"
#include "librarypages/songs_add_sheet.h"
#include "shell/global_pages.h"
#include "shell/page_frame.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Answers none when the input page is left without confirming, while confirming an empty field
// gives an empty string. The typed text sits in shared storage because the callback travels inside
// the route argument.
QCoro::Task<std::optional<QString>> songsPageAskPassword()
{
    if (SongsPage::askPassword)
        co_return co_await SongsPage::askPassword();
    // The shared text input page over an empty password; its confirm hands the typed text back.
    TextInputPageArg_c arg;
    arg.title = u"请输入访问密码"_s;
    auto typed = std::make_shared<std::optional<QString>>();
    arg.onConfirm = [typed](TextInputPageArg_c &a) {
        *typed = a.bindStr->value().value_or(QString());
        SnvRoute_c::back();
    };
    auto input = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(input);
    co_return *typed;
}

QCoro::Task<std::optional<SongEntity_c>> songsPageEditSong(SongEntity_c song)
{
    if (SongsPage::askEditSong) {
        auto asking = SongsPage::askEditSong(std::move(song));
        co_return co_await std::move(asking);
    }
    auto editing = SnvRoute_c::toNamedRaw(u"/playlist/editsong"_s, QVariant::fromValue(song));
    const QVariant r = co_await std::move(editing);
    // Only a result holding exactly a SongEntity_c counts as an edit; anything else, such as an
    // empty result from going back, is a cancel.
    if (r.metaType() == QMetaType::fromType<SongEntity_c>())
        co_return r.value<SongEntity_c>();
    co_return std::nullopt;
}

QCoro::Task<> songsPageAlert(QString content)
{
    MyAlertOptions_c o;
    o.contentStr = std::move(content);
    co_await MyPopup::showAlert(SnvLangs::tip_playlist_accessFaildTitle(), o);
}

// Gives the callbacks that must return a task something to return once the page is gone.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> songsPageNoAnswer() { co_return std::nullopt; }

} // namespace

// Waiting coroutines hold their own reference to this flag, so they can still read it after the
// object is destroyed.
SongsPage::~SongsPage() { *m_alive = false; }

// Works because build() makes the state a child object of the page widget.
SongsPage *SongsPage::of(QWidget *page) { return page ? page->findChild<SongsPage *>() : nullptr; }

// The keys are the ones build() reads; without a song the key is left out and nothing gets focused
// later.
QVariant SongsPage::arguments(const PlaylistEntity_c &list, std::optional<SongEntity_c> song)
{
    QVariantMap m;
    m.insert(u"playlist"_s, QVariant::fromValue(list));
    if (song)
        m.insert(u"song"_s, QVariant::fromValue(*song));
    return m;
}

QWidget *SongsPage::build(const QVariant &arguments, QWidget *parent)
{
    auto *state = new SongsPage();
    const QVariantMap m = arguments.toMap();
    const QVariant pl = m.value(u"playlist"_s);
    // The type must match exactly. An argument of another type, or JSON that can't be read, leaves
    // the default playlist in place.
    if (pl.metaType() == QMetaType::fromType<PlaylistEntity_c>())
        state->playlist = pl.value<PlaylistEntity_c>();
    else if (pl.metaType() == QMetaType::fromType<QString>()) // the list's JSON without its songs
        if (const std::optional<PlaylistEntity_c> read = PlaylistEntity_c::fromJsonStr(pl.toString()))
            state->playlist = *read;
    const QVariant so = m.value(u"song"_s);
    if (so.metaType() == QMetaType::fromType<SongEntity_c>())
        state->songToShow = so.value<SongEntity_c>();
    state->enableModify = state->playlist.isLocalOrNetMine();
    // A list of type 102 is shown with the songs it carries, even when songAvailable is false.
    state->needsLoad = !(state->playlist.songAvailable || state->playlist.type == 102);

    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    if (!state->needsLoad)
        co.hideItemLeadingDuration = std::chrono::milliseconds(400);
    PlaylistStore *store = PlaylistStore::to();
    const bool isFavory = store && store->playlist_favory.value().pid == state->playlist.pid;
    state->m_ctrl = SongListCtrl::make(state->needsLoad ? QList<SongEntity_c>() : state->playlist.song, co,
                                       PlaylistSongs::initControllerWorker(true, isFavory));
    state->m_ctrl->initialize();
    // The callbacks below are kept by the list and may be called after the state is gone; the
    // pointer then reads as null.
    QPointer<SongsPage> self(state);
    PlaylistSongsOptions_c o;
    o.enable_indexBar = true;
    o.enableSync = true;
    o.enable_menuEdit_sort = state->enableModify;
    o.enable_itemBind = state->enableModify;
    o.enableDrop = state->enableModify;
    o.enable_addToOther = true;
    o.enable_itemScript = true;
    o.enable_searchMultiRemove = true;
    o.positionBtnTitle = SnvLangs::btn_scrollToPlayingSong();
    if (state->enableModify) {
        o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, [self]() {
            return self ? self->showAddMusic() : songsPageNoAnswer();
        });
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                           [self](QList<int> checked) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                                               co_return self ? self->removeMany(checked) : std::nullopt;
                                                           });
        o.onItemRemoveDo = [self](SongListCtrlPtr ctrl, SongEntity_c song, int index) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            auto removing = self->removeOne(std::move(ctrl), std::move(song), index);
            co_return co_await std::move(removing);
        };
    } else {
        o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>::hide();
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
    }
    o.onItemEdit = MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemEditFun>(
        MyListCtrlBtnState_e::Show, [self](SongEntity_c &song, int index) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            auto editing = self->editSong(song, index);
            co_return co_await std::move(editing);
        });
    // The list's saves (songs added, removed, sorted or edited) and its pull-to-refresh: the
    // page's playlist takes the songs the list now shows, so that taps play them, the header
    // counts them and the store's copy is saved with them.
    o.onEditSave = MyListCtrlBtn_c<PlaylistSongsOptions_c::EditSaveFun>(
        MyListCtrlBtnState_e::Show, [self](const QList<SongEntity_c> &songs, bool) -> QCoro::Task<bool> {
            if (!self || !self->m_view)
                co_return false;
            // Set before the save, because the view gets the playlist through the getter passed to
            // its constructor and must find the new songs there.
            self->playlist.setSongs(songs);
            auto saving = self->m_view->defEditSave(songs);
            co_return co_await std::move(saving);
        });
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Enable, [self]() -> QCoro::Task<bool> {
        // A lambda's captures live in the lambda object, not in the coroutine. This local copy
        // stays valid after the wait even if the lambda has been destroyed.
        const QPointer<SongsPage> page = self;
        if (!page || !page->m_view)
            co_return false;
        auto reload = page->m_view->_onReflushDo(true);
        const bool ok = co_await std::move(reload);
        // A failed refresh leaves the playlist's songs as they were.
        if (ok && page)
            page->playlist.setSongs(page->songs());
        co_return ok;
    });
    o.emptyBuilder = [self]() -> QWidget * {
        auto *t = new MyText(SnvLangs::tip_list_empty(), MyTextStyle::cross());
        t->align = Qt::AlignCenter;
        // Lists the user can't modify get the bare text; the others get an add button below it.
        if (!self || !self->enableModify)
            return t;
        MyBtnParams p;
        p.svgImg = u"addition"_s;
        p.text = u"添加歌曲"_s;
        p.onTap = [self] {
            if (self && self->m_ctrl)
                snvDetach(MyListControllerBase::autoSave(self->m_ctrl, [self]() {
                              return self ? self->showAddMusic() : songsPageNoAnswer();
                          }),
                          "SongsPage.emptyAdd");
        };
        auto *btn = new MyBtn(p);
        btn->setObjectName(u"songsEmptyAdd"_s);
        auto *box = new QWidget();
        auto *lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, int(r(60)), 0, int(r(60)));
        lay->setSpacing(int(r(40)));
        lay->addWidget(t);
        lay->addWidget(btn, 0, Qt::AlignHCenter);
        return box;
    };
    o.onMenuTap = [self](MyList::MenuRows rows, bool) -> QCoro::Task<std::optional<MyList::MenuRows>> {
        PlaylistStore *store = PlaylistStore::to();
        // Built from the store's current setting each time the menu is prepared, or as on when
        // there is no store.
        auto flag = std::make_shared<MyRxObj_c<bool>>(store ? store->showPlaylistInfo : true);
        rows << MySettingListItemData_c::buildSwitchBoolObx(flag, u"显示歌单信息"_s,
                                                            u"在歌曲列表顶部显示歌单封面、名称、播放量等信息"_s, [self](bool) {
                                                                if (self)
                                                                    self->toggleShowPlaylistInfo();
                                                            });
        rows.last().leaderSvgImg = u"info_l"_s;
        co_return rows;
    };
    o.headerBuilder = [self]() -> QWidget * { return self ? self->buildIconAndInfo() : nullptr; };
    // The getter returns the playlist as it is at the time of the call, so a password or songs set
    // later are seen by the view.
    state->m_view = new PlaylistSongs(state->m_ctrl, [self] { return self ? self->playlist : PlaylistEntity_c(); }, o);
    state->m_view->setObjectName(u"songsList"_s);

    auto *page = new MyPageBase(u"歌曲"_s, state->m_view, true, parent);
    page->setObjectName(u"SongsPage"_s);
    // Ties the lifetime of the state to the page and lets of() find it. start() comes last because
    // it needs the controller set up above.
    state->setParent(page);
    state->start();
    return page;
}

// Answers null, meaning no header, while the skeleton shows or the setting is off. The counts are
// read when the header is built, so a later change shows only in a newly built one.
QWidget *SongsPage::buildIconAndInfo()
{
    PlaylistStore *store = PlaylistStore::to();
    if ((store && !store->showPlaylistInfo) || isSkeleton())
        return nullptr;
    auto *cover = new LpCoverView_c();
    cover->setImage(playlist.icon);
    cover->setFixedSize(int(r(300)), int(r(300)));
    QList<QWidget *> lines;
    auto *name = new MyText(playlist.name, MyTextStyle::main(60));
    lines << name;
    if (!playlist.isLocal())
        lines << new MyText(u"PID: "_s + QString::number(playlist.pid), MyTextStyle::cross());
    QStringList tags;
    if (playlist.isLocal()) {
        tags << u"本地歌单"_s;
    } else {
        // Access 0 reads as private, 100 as protected and any other value as public.
        const QString access = playlist.access == 0 ? u"私密"_s : playlist.access == 100 ? u"保护"_s : u"公开"_s;
        tags << access;
    }
    // The declared count wins when it is positive; with song_num 0 and 12 loaded songs the header
    // shows 12.
    tags << QString::number(playlist.song_num > 0 ? playlist.song_num : playlist.song.size()) + u" 首"_s;
    if (!playlist.isLocal())
        tags << QString::number(playlist.listen) + u" 次播放"_s;
    lines << new MyText(tags.join(u"  ·  "_s), MyTextStyle::cross());
    if (!playlist.depict.isEmpty()) {
        auto *d = new MyText(playlist.depict, MyTextStyle::cross());
        d->maxLines = 2;
        lines << d;
    }
    auto *row = new QWidget();
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
    h->setSpacing(int(r(40)));
    h->addWidget(cover);
    h->addWidget(lpColumn(lines, 10), 1);
    row->setObjectName(u"songsHeader"_s);
    // Cover height plus the top and bottom margins: 300 + 20 + 20 = 340 units.
    row->setFixedHeight(int(r(300)) + int(r(40)));
    return row;
}

void SongsPage::toggleShowPlaylistInfo()
{
    if (PlaylistStore *store = PlaylistStore::to())
        store->setShowPlaylistInfo();
    // The setting is only looked at while the header is built, so the list has to be updated after
    // it changes.
    if (m_ctrl)
        m_ctrl->update();
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> SongsPage::showAddMusic()
{
    if (!m_view || !m_ctrl)
        co_return std::nullopt;
    auto sheet = SongsAddSheet_c::show(m_ctrl);
    co_return co_await std::move(sheet);
}

// Replaces the row at the index with the edited song and answers true, or answers false when the
// edit was cancelled or the row no longer exists. The song parameter is a reference into the
// caller's data, so its content is not used after the wait.
QCoro::Task<bool> SongsPage::editSong(SongEntity_c &song, int index)
{
    // Copied before the wait: if the page closes meanwhile, m_alive itself can no longer be read,
    // but this copy can.
    std::shared_ptr<bool> alive = m_alive;
    auto editing = songsPageEditSong(song);
    const std::optional<SongEntity_c> edited = co_await std::move(editing);
    // The flag is tested first because the later tests read members. The index is checked against
    // the list as it is after the wait.
    if (!*alive || !edited || !m_ctrl || index < 0 || index >= m_ctrl->list.size())
        co_return false;
    // The list may have been replaced meanwhile: the answer goes to the row at the index.
    m_ctrl->list[index] = *edited;
    Q_UNUSED(song);
    co_return true;
}

// The index belongs to the list that was tapped, which can be a filtered one with positions of its
// own.
QCoro::Task<bool> SongsPage::removeOne(std::shared_ptr<MyListController<SongEntity_c>> ctrl, SongEntity_c song, int index)
{
    if (!ctrl || index < 0 || index >= ctrl->list.size())
        co_return false;
    ctrl->list.removeAt(index);
    ctrl->update();
    if (m_ctrl && ctrl != m_ctrl) {
        // Tapped in a filtered list of the search: the main list loses the same song.
        for (int i = 0; i < m_ctrl->list.size(); ++i) {
            // Matched by sid, since a song at 0 in the filtered list may be at 7 in the main one.
            // Only the first match goes.
            if (m_ctrl->list[i].sid != song.sid)
                continue;
            m_ctrl->list.removeAt(i);
            break;
        }
    }
    if (m_ctrl)
        m_ctrl->setEditChange(false);
    if (m_view) {
        auto saving = m_view->onEditSaveDo();
        co_await std::move(saving);
    }
    co_return false;
}

// Removes rows by position and then songs by sid, one match for each song given. It doesn't save
// anything itself: the answer asks the caller to save and update, even when nothing matched.
std::optional<MyListCtrlBehavior_e> SongsPage::removeMany(QList<int> positions, QList<SongEntity_c> songs)
{
    if (!m_ctrl)
        return std::nullopt;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From the highest position down, so that a removal never shifts one still to come: {4, 1, 4}
    // is reduced to {1, 4}, then row 4 goes before row 1. Positions outside the list are skipped.
    for (int k = int(positions.size()) - 1; k >= 0; --k) {
        if (positions[k] < 0 || positions[k] >= m_ctrl->list.size())
            continue;
        m_ctrl->list.removeAt(positions[k]);
        m_ctrl->setEditChange(false);
    }
    for (const SongEntity_c &s : songs) {
        for (int i = 0; i < m_ctrl->list.size(); ++i) {
            if (m_ctrl->list[i].sid != s.sid)
                continue;
            m_ctrl->list.removeAt(i);
            m_ctrl->setEditChange(false);
            break;
        }
    }
    // The checked positions refer to the rows before the removal and would now point at other
    // songs.
    m_ctrl->checkIndexList.clear();
    return MyListCtrlBehavior_e::SaveAndUpdate;
}

// With the songs at hand it only schedules scrolling and focusing. Otherwise it shows the
// skeleton, starts load() after 500 ms and acts on the answer: Leave closes the page, Stay keeps
// it and focuses the requested song a second later.
void SongsPage::start()
{
    std::shared_ptr<bool> alive = m_alive;
    QPointer<SongsPage> self(this);
    if (!needsLoad) {
        scrollToLastIndex();
        if (songToShow)
            m_timers.push_back(LoopClock_c::current().startTimer(1s, [self] {
                if (self)
                    self->focusSong();
            }));
        return;
    }
    setSkeleton(true);
    m_timers.push_back(LoopClock_c::current().startTimer(500ms, [self, alive] {
        if (!*alive || !self)
            return;
        // The page and the flag are passed as parameters because a coroutine copies those into its
        // own frame; captures would vanish with the lambda object when the timer callback returns.
        auto run = [](QPointer<SongsPage> s, std::shared_ptr<bool> alive) -> QCoro::Task<> {
            const LoadAnswer_e answer = co_await s->load();
            if (!*alive || !s)
                co_return;
            // Turned off for either answer, so a load that brought no songs doesn't leave the
            // skeleton on screen.
            s->setSkeleton(false);
            if (answer == LoadAnswer_e::Leave) {
                s->songToShow.reset();
                SnvRoute_c::back();
                co_return;
            }
            if (s->songToShow)
                s->m_timers.push_back(LoopClock_c::current().startTimer(1s, [s] {
                    if (s)
                        s->focusSong();
                }));
        };
        snvDetach(run(self, alive), "SongsPage.load");
    }));
}

// Updates the playlist first and then shows the playlist's own list, so both hold the same songs.
void SongsPage::showSongs(const QList<SongEntity_c> &songs)
{
    playlist.setSongs(songs);
    setSkeleton(false);
    setSongsShown(playlist.song);
}

// Finds the requested song by its first audio source, not by sid, and focuses the first match.
// Nothing happens when the requested song has no audio; list songs without audio are skipped.
void SongsPage::focusSong()
{
    if (!songToShow || songToShow->audio.isEmpty())
        return;
    const MySrc_c &want = songToShow->audio.first();
    const QList<SongEntity_c> songs = this->songs();
    for (int i = 0; i < songs.size(); ++i) {
        if (songs[i].audio.isEmpty() || !SongEntity_c::contrastAudioSrc(&songs[i].audio.first(), &want))
            continue;
        scrollTo(i);
        // m_ctrl is set here, because songs() is empty without it and the loop would not have run.
        m_ctrl->timerFocusCheck(i);
        return;
    }
}

// Checks access, then brings in the songs. Leave is answered only after an alert told the user
// why; a missing store or an empty result answers Stay.
QCoro::Task<SongsPage::LoadAnswer_e> SongsPage::load()
{
    std::shared_ptr<bool> alive = m_alive;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return LoadAnswer_e::Stay;
    // Lists of type 101 come from the cache alone and skip the state and access checks below.
    if (playlist.type == 101) {
        PlaylistEntity_c l = playlist;
        const auto songs = co_await store->load_playList_song(l, true, true, MyLoadPlain_e::OnlyCache);
        if (*alive && songs) {
            showSongs(*songs);
            // Its songs are known only now: the offer to resume the remembered song comes after them.
            scrollToLastIndex();
        }
        co_return LoadAnswer_e::Stay;
    }
    if (playlist.state != 200) {
        co_await songsPageAlert(u"不允许访问该歌单内容"_s);
        co_return LoadAnswer_e::Leave;
    }
    // The user's own and local lists need neither the access check nor a password.
    if (!enableModify) {
        if (playlist.access == 0) {
            co_await songsPageAlert(u"这是一个私有歌单，不允许他人访问"_s);
            co_return LoadAnswer_e::Leave;
        }
        // A password already in the playlist is used without asking. If the input is left without
        // confirming, the load goes on with the empty one.
        if (playlist.access == 100 && playlist.passwd.isEmpty()) {
            const std::optional<QString> typed = co_await songsPageAskPassword();
            if (!*alive)
                co_return LoadAnswer_e::Stay;
            if (typed)
                playlist.passwd = *typed;
        }
    }
    // The network and the cache race: the cached songs show after 2 s at the latest, the network
    // answer replaces them when it comes.
    auto netDone = std::make_shared<bool>(false);
    // Shared by the timer and netRace(): whichever comes first completes it, and the isCompleted()
    // tests keep the other from completing it again.
    auto waiter = std::make_shared<Completerzq_c<bool>>();
    snvDetach(netRace(QPointer<SongsPage>(this), netDone, waiter), "SongsPage.netLoad");
    auto timer = LoopClock_c::current().startTimer(std::chrono::milliseconds(netWaitMs), [waiter] {
        if (!waiter->isCompleted())
            waiter->complete(false);
    });
    // True when the network attempt ended before the timer. That attempt has then already fallen
    // back to the cache if it needed to, so only the timer's case reads the cache here.
    const bool netFirst = co_await *waiter;
    if (!*alive)
        co_return LoadAnswer_e::Stay;
    if (!netFirst)
        co_await tryLoadCache();
    if (!*alive)
        co_return LoadAnswer_e::Stay;
    scrollToLastIndex();
    co_return LoadAnswer_e::Stay;
}

// Reports the end of the network attempt to load(). After the wait it touches only the shared
// arguments, not the page, and it completes the waiter even when the page is gone, so load()
// doesn't hang on it.
QCoro::Task<> SongsPage::netRace(QPointer<SongsPage> page, std::shared_ptr<bool> done,
                                 std::shared_ptr<Completerzq_c<bool>> waiter)
{
    if (page)
        co_await page->netLoad(done);
    *done = true;
    if (!waiter->isCompleted())
        waiter->complete(true);
}

// Ends in one of three ways: the network songs are shown, a protected list of someone else is
// emptied, or the cache is tried. An empty network answer is treated like a failed one.
QCoro::Task<> SongsPage::netLoad(std::shared_ptr<bool> netDone)
{
    std::shared_ptr<bool> alive = m_alive;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return;
    PlaylistEntity_c l = playlist;
    const auto songs = co_await store->load_playList_song(l, true, true, MyLoadPlain_e::OnlyNet);
    if (!*alive)
        co_return;
    // The cache answer goes first when it has started.
    while (m_cacheStarted && !m_cacheDone) {
        co_await LoopSleep_c(20ms);
        if (!*alive)
            co_return;
    }
    if (songs && !songs->isEmpty()) {
        showSongs(*songs);
        co_return;
    }
    // Clearing the password makes the next load() ask for it again, and the cached songs are not
    // used in its place.
    if (!enableModify && playlist.access == 100) {
        playlist.passwd.clear();
        playlist.setSongs(std::nullopt);
        setSkeleton(false);
        setSongsShown({});
        co_return;
    }
    // Does nothing if the timer's path has already read the cache.
    co_await tryLoadCache();
}

// Reads the cache at most once per page, although both load() and netLoad() call it. The started
// flag is set before the first wait, so a second caller returns at once.
QCoro::Task<> SongsPage::tryLoadCache()
{
    if (m_cacheStarted)
        co_return;
    m_cacheStarted = true;
    std::shared_ptr<bool> alive = m_alive;
    PlaylistStore *store = PlaylistStore::to();
    if (store) {
        PlaylistEntity_c l = playlist;
        const auto songs = co_await store->load_playList_song(l, true, true, MyLoadPlain_e::OnlyCache);
        if (!*alive)
            co_return;
        if (songs && !songs->isEmpty())
            showSongs(*songs);
    }
    // Set even when there was no store or no cached song, because netLoad() keeps waiting until it
    // is.
    m_cacheDone = true;
}

// Looks up the song remembered for this playlist, with its present index and the position in
// seconds. It is found by sid, so it survives a reordered list; the answer is none when the song
// has been removed or the scroll setting is None.
std::optional<std::tuple<SongEntity_c, int, qint64>> SongsPage::getScrollToLastIndex() const
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || store->songlistScrollType == SonglistAutoScrollType_e::None)
        return std::nullopt;
    const auto it = store->songlistScrollPostion.constFind(QString::number(playlist.pid));
    if (it == store->songlistScrollPostion.constEnd())
        return std::nullopt;
    const std::optional<int> index = playlist.findSongBySid(it->sid);
    if (!index)
        return std::nullopt;
    return std::make_tuple(playlist.song[*index], *index, it->current);
}

// Waits for the page animation, then does one of two things. If this list is the one playing, it
// scrolls to the current song when the setting asks for it. If not, and the list is local or the
// user's own, it offers 400 ms later to resume the remembered song. The songs must already be in
// the playlist, since both look them up there.
void SongsPage::scrollToLastIndex()
{
    QPointer<SongsPage> self(this);
    m_timers.push_back(LoopClock_c::current().startTimer(MyAdaptiveLayout::routeAnimatedDuration(), [self] {
        if (!self)
            return;
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            return;
        const bool isCurrent = store->currentList.value().pid == self->playlist.pid;
        const bool autoScroll = MyStore::isRegistered<SettingStore>() && SettingStore::to().autoScrollToCurrentPlaySong;
        if (isCurrent && autoScroll) {
            if (auto i = self->playlist.findSongBySid(store->currentSong.value().sid))
                self->scrollTo(*i);
        }
        if (isCurrent || !(self->playlist.isNetMine() || self->playlist.isLocal()))
            return;
        self->m_timers.push_back(LoopClock_c::current().startTimer(400ms, [self] {
            if (!self)
                return;
            // Looked up when the offer is made, so songs that arrived or changed during the delay
            // count.
            const auto last = self->getScrollToLastIndex();
            if (!last)
                return;
            const auto [song, index, seconds] = *last;
            MyBtnParams p;
            p.text = SnvLangs::btn_play();
            p.isInContentBlock = false;
            p.selected = false;
            p.shadow = false;
            // The values are captured by name with initialisers, which copies them out of the
            // structured binding for a tap that comes later.
            p.onTap = [self, song = song, index = index, seconds = seconds] {
                if (self)
                    snvDetach(self->resumePlay(song, index, seconds), "SongsPage.resume");
            };
            auto *btn = new MyBtn(p);
            btn->setObjectName(u"resumePlay"_s);
            MyPopup::showSnackBar(u"上一次播放到"_s,
                                  u"『"_s + Parsezq_c::formatDurationToStr(std::chrono::seconds(seconds)) + u"』"_s + song.name,
                                  3s, nullptr, btn);
        }));
    }));
}

QCoro::Task<> SongsPage::resumePlay(SongEntity_c song, int index, qint64 seconds)
{
    std::shared_ptr<bool> alive = m_alive;
    // The first eight rows, index 0 to 7, are played without scrolling; index 8 is the first that
    // scrolls.
    if (index > 7)
        scrollTo(index);
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return;
    const bool ok = co_await store->play_ssong(playlist, song, true, true);
    // Without a successful start or a positive position there is nothing to seek to, and the song
    // simply plays from where the store started it.
    if (!ok || seconds <= 0)
        co_return;
    co_await LoopSleep_c(1s);
    // The remembered seconds are multiplied by 1000: 83 becomes 83000. Only the player is used
    // after the wait, so the seek still happens if the page has been closed.
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setCurrent(seconds * 1000, true);
}

// Returns a copy, so a caller can loop over it while the controller's list changes.
QList<SongEntity_c> SongsPage::songs() const { return m_ctrl ? m_ctrl->list : QList<SongEntity_c>(); }

bool SongsPage::isSkeleton() const { return m_ctrl && m_ctrl->isAllShimmer; }

void SongsPage::setSkeleton(bool on)
{
    if (m_ctrl)
        m_ctrl->setIsAllShimmer(on);
}

// Changes only what the list shows; showSongs() is the way to change the playlist along with it.
void SongsPage::setSongsShown(const QList<SongEntity_c> &songs)
{
    if (m_ctrl)
        m_ctrl->update_list(songs);
}

// Runs detached, so callers go on before the scrolling has finished.
void SongsPage::scrollTo(int index)
{
    if (m_ctrl)
        snvDetach(m_ctrl->scrollToIndex(index), "SongsPage.scroll");
}

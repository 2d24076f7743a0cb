/*
 * Builds the queue page and the lyric page of the now-playing screen. The queue page is a view
 * over one process-wide controller: listeners set in queueFollowStore carry changes of the store's
 * current list into it, and edits made on the page go back through saveToCurrentList. Each page
 * has a refresh() that can be called again and picks what is visible from the present state of its
 * store. Work that has to wait, such as scrolling to the playing song, hangs on timer handles kept
 * in the queue state or in the page.
 */
#include "nowplaying/warp_pages.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "lyrics/lyric_src_entity.h"
#include "lyrics/lyric_view_asks.h"
#include "lyricstore/lyric_store.h"
#include "core/loop_clock.h"
#include "kit/list/list_controller.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/theme_store_base.h"
#include "lists/playlist_songs.h"
#include "shell/music_warp_background.h"

#include <QVBoxLayout>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QColor pagesText()
{
    // Without a theme store the theme is not asked for and a fixed dark gray is used.
    return MyKit_c::themeStoreOrNull() ? MyKit_c::theme().textMaskMainColor : QColor(0x3C, 0x3C, 0x3C);
}

} // namespace

namespace {

// The queue controller's listeners and the debounce of its scroll to the current song.
struct QueueState
{
    std::shared_ptr<MyListController<SongEntity_c>> ctrl;
    StreamzqSubscriptions_c subs;
    // The store that subs belongs to. As a QPointer it turns null when that store is destroyed,
    // and controller() compares it with the present store to see whether to subscribe again.
    QPointer<PlaylistStore> followed;
    std::unique_ptr<LoopTimer_c> scroll;
};

QueueState &queueState()
{
    static QueueState s;
    return s;
}

void queueScrollLater()
{
    // Assigning drops the handle of a scroll still waiting, so quick song changes end in one
    // scroll: changes at 0 and 300 ms scroll once, at 800 ms.
    queueState().scroll = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [] {
        auto &q = queueState();
        q.scroll.reset();
        PlaylistStore *s = PlaylistStore::to();
        if (!s || !s->doScrollToSSong || !q.ctrl)
            return;
        const qint64 sid = s->currentSong.value().sid;
        q.ctrl->scrollToFirstWhen([sid](const SongEntity_c &song, int) { return song.sid == sid; });
    });
}

void queueFollowStore(QueueState &q)
{
    // The old subscriptions go first, so calling this again does not leave two sets of listeners.
    q.subs.clear();
    PlaylistStore *s = PlaylistStore::to();
    // Set even when there is no store: null then equals PlaylistStore::to(), and controller() does
    // not come back here until a store exists.
    q.followed = s;
    if (!s)
        return;
    if (q.ctrl)
        q.ctrl->update_list(s->currentList.value().song);
    q.subs << s->currentList.addListener([](const PlaylistEntity_c &list, std::optional<bool>) {
        if (auto c = queueState().ctrl)
            c->update_list(list.song);
    }, nullptr, false);
    q.subs << s->currentSong.addListener([](const SongEntity_c &, std::optional<bool>) {
        if (auto c = queueState().ctrl)
            c->update();
        queueScrollLater();
    }, nullptr, false);
}

} // namespace

std::shared_ptr<MyListController<SongEntity_c>> ListWarp::controller()
{
    auto &q = queueState();
    if (!q.ctrl) {
        MyListControllerOptions_c o;
        o.layoutType = MyListLayoutType_e::Auto;
        o.enableAutoDelete = false;
        if (MyThemeStoreBase *t = MyKit_c::themeStoreOrNull())
            o.autoLayoutTypeByWidth = t->windowWidth() / 2;
        // q.ctrl has to be set before queueFollowStore runs, which fills it with the current
        // songs.
        q.ctrl = MyListController<SongEntity_c>::make({}, o);
        q.ctrl->initialize();
        queueFollowStore(q);
    }
    // The store may come after the first use (tests, start-up): follow it once it is there.
    if (q.followed != PlaylistStore::to())
        queueFollowStore(q);
    return q.ctrl;
}

void ListWarp::saveToCurrentList()
{
    PlaylistStore *s = PlaylistStore::to();
    // Taken straight from the state: controller() could subscribe anew here and replace the edited
    // songs with the store's before they are saved.
    auto c = queueState().ctrl;
    if (!s || !c)
        return;
    PlaylistEntity_c list = s->currentList.value();
    list.setSongs(c->list);
    s->currentList.notify(list, true);
}

void ListWarp::removeIndexes(QList<int> indexes)
{
    auto c = controller();
    // Sorted and without repeats, the indexes can be taken from the back: {4, 1, 4} becomes {1,
    // 4}, then 4 goes before 1. Taking 1 first would move the old item 4 to 3, and a repeated 4
    // would remove a second song.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int k = int(indexes.size()) - 1; k >= 0; --k)
        if (indexes[k] >= 0 && indexes[k] < c->list.size())
            c->list.removeAt(indexes[k]);
    saveToCurrentList();
}

bool ListWarp::removeItem(const std::shared_ptr<MyListController<SongEntity_c>> &ctrl, const SongEntity_c &song, int index)
{
    auto queue = controller();
    if (ctrl && index >= 0 && index < ctrl->list.size()) {
        ctrl->list.removeAt(index);
        ctrl->update();
    }
    const auto at = PlaylistEntity_c::cFindSongBySid(queue->list, song.sid);
    if (at) {
        queue->list.removeAt(*at);
        queue->update();
    }
    saveToCurrentList();
    return at.has_value();
}

ListWarp::ListWarp(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto c = controller();
    if (PlaylistStore *s = PlaylistStore::to()) {
        c->update_list(s->currentList.value().song, false);
        m_subs << s->addWatcher([this] { refresh(); });
        m_subs << s->currentList.addListener([this](const PlaylistEntity_c &, std::optional<bool>) { refresh(); }, nullptr,
                                             false);
    }
    refresh();
    // A new page shows placeholders first and then scrolls to the playing song.
    const MySettingStoreBase *settings = MySettingStoreBase::current();
    if (m_songs && (!settings || settings->isShowIconInSongs)) {
        // The flag sits on the shared controller, so it would outlast this page if neither the
        // timer nor the destructor cleared it.
        c->setIsAllShimmer(true);
        m_placeholderEnd = LoopClock_c::current().startTimer(std::chrono::milliseconds(700), [this] {
            m_placeholderEnd.reset();
            controller()->setIsAllShimmer(false);
        });
    }
    // One second lies after the 700 ms of the placeholders, so the real rows are back when the
    // scroll runs.
    m_firstScroll = LoopClock_c::current().startTimer(std::chrono::seconds(1), [this] {
        m_firstScroll.reset();
        PlaylistSongs::defOnPosition(controller(), MyAnimationUseType_e::Disable);
    });
}

// Null while the tip is shown. The cast holds because refresh() stores nothing but a PlaylistSongs
// in m_songs.
PlaylistSongs *ListWarp::songs() const { return static_cast<PlaylistSongs *>(m_songs.data()); }

ListWarp::~ListWarp()
{
    // A handle still set means the 700 ms have not passed and the shared controller still shows
    // placeholders.
    if (m_placeholderEnd)
        controller()->setIsAllShimmer(false);
}

// Swaps between the tip and the song list. Once it has run, one of m_songs and m_empty is set;
// both are QPointers and turn null on delete, so a call that finds the right one in place changes
// nothing.
void ListWarp::refresh()
{
    PlaylistStore *s = PlaylistStore::to();
    // No store counts like a list without a valid pid: pid 0 or -1 shows the tip, 1 and up the
    // songs.
    const bool none = !s || s->currentList.value().pid < 1;
    if (none && !m_empty) {
        delete m_songs;
        auto *label = new QLabel(u"『请选择歌单』"_s, this);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPixelSize(std::max(8, int(r(45))));
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, pagesText());
        label->setPalette(pal);
        m_empty = label;
        layout()->addWidget(label);
    } else if (!none && !m_songs) {
        delete m_empty;
        PlaylistSongsOptions_c o;
        o.enable_indexBar = true;
        o.enable_menuEdit_sort = true;
        o.enable_addToOther = true;
        o.enable_addToPlaylist = false;
        o.enable_btnPlay = false;
        o.enable_itemScript = false;
        o.useMaskStyle = MusicWarpBackgroundType_c::useMaskStyle();
        o.removeTipTitle = SnvLangs::btn_remove();
        o.positionBtnTitle = SnvLangs::btn_scrollToPlayingSong();
        o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
        o.onItemEdit = MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemEditFun>::hide();
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(
            MyListCtrlBtnState_e::Show, [](QList<int> checked) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                removeIndexes(checked);
                co_return MyListCtrlBehavior_e::SaveAndUpdate;
            });
        o.onEditSave = MyListCtrlBtn_c<PlaylistSongsOptions_c::EditSaveFun>(
            MyListCtrlBtnState_e::Show, [](const QList<SongEntity_c> &, bool) -> QCoro::Task<bool> {
                saveToCurrentList();
                co_return true;
            });
        // Captures nothing, so the running coroutine does not depend on the lambda object staying
        // alive.
        o.onItemRemoveDo = [](std::shared_ptr<MyListController<SongEntity_c>> ctrl, SongEntity_c song,
                              int index) -> QCoro::Task<bool> { co_return removeItem(ctrl, song, index); };
        // The list is handed over as a function, so a call reads the store as it is at that time;
        // without a store it gives an empty entity.
        auto *songs = new PlaylistSongs(controller(), [] {
            PlaylistStore *st = PlaylistStore::to();
            return st ? st->currentList.value() : PlaylistEntity_c();
        }, o, this);
        songs->setObjectName(u"queueSongs"_s);
        m_songs = songs;
        layout()->addWidget(songs);
    }
}

LyricWarp::LyricWarp(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    const int edge = int(r(50));
    lay->setContentsMargins(0, edge, 0, edge);
    lay->setSpacing(0);
    // May be null; then the tip alone fills the page, and refresh() shows it even for a lyric with
    // lines.
    m_list = SnvLyricViewAsks::lyricPageBuilder(this);
    if (m_list)
        lay->addWidget(m_list, 1);
    m_tip = new QLabel(this);
    m_tip->setObjectName(u"lyricPageTip"_s);
    m_tip->setAlignment(Qt::AlignCenter);
    QFont f = m_tip->font();
    f.setPixelSize(std::max(8, int(r(45))));
    m_tip->setFont(f);
    QPalette pal = m_tip->palette();
    pal.setColor(QPalette::WindowText, pagesText());
    m_tip->setPalette(pal);
    lay->addWidget(m_tip, 1);
    if (LyricStore *store = LyricStore::to())
        m_subs << store->addWatcher([this] { refresh(); }, {LyricStore::slyricSrcId()});
    refresh();
}

void LyricWarp::refresh()
{
    LyricStore *store = LyricStore::to();
    const auto lyric = store ? store->currentLyric() : nullptr;
    const bool lines = lyric && !lyric->lrc.isEmpty();
    if (m_list)
        m_list->setVisible(lines);
    m_tip->setVisible(!lines || !m_list);
    m_tip->setText(lyric && !lines ? SnvLangs::tip_list_empty() : SnvLangs::tip_lyrics_notExist());
}

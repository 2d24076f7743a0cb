#include "librarypages/songs_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/cover_view.h"
#include "librarypages/page_bits.h"
#include "lists/lists_asks.h"
#include "lists/playlist_songs.h"
#include "playback/my_media_player.h"
#include "shell/page_frame.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QCoro::Task<std::optional<QString>> songsPageAskPassword()
{
    if (SongsPage::askPassword)
        co_return co_await SongsPage::askPassword();
    // The shared text input page answers the typed text (nothing when cancelled).
    const QVariant r = co_await SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant());
    if (r.metaType() == QMetaType::fromType<QString>())
        co_return r.toString();
    co_return std::nullopt;
}

QCoro::Task<> songsPageAlert(QString content)
{
    MyAlertOptions_c o;
    o.contentStr = std::move(content);
    co_await MyPopup::showAlert(SnvLangs::tip_playlist_accessFaildTitle(), o);
}

} // namespace

SongsPage::~SongsPage() { *m_alive = false; }

SongsPage *SongsPage::of(QWidget *page) { return page ? page->findChild<SongsPage *>() : nullptr; }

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
    if (pl.metaType() == QMetaType::fromType<PlaylistEntity_c>())
        state->playlist = pl.value<PlaylistEntity_c>();
    const QVariant so = m.value(u"song"_s);
    if (so.metaType() == QMetaType::fromType<SongEntity_c>())
        state->songToShow = so.value<SongEntity_c>();
    state->enableModify = state->playlist.isLocalOrNetMine();
    state->needsLoad = !(state->playlist.songAvailable || state->playlist.type == 102);

    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    if (!state->needsLoad)
        co.hideItemLeadingDuration = std::chrono::milliseconds(400);
    state->m_ctrl = SongListCtrl::make(state->needsLoad ? QList<SongEntity_c>() : state->playlist.song, co,
                                       PlaylistSongs::initControllerWorker(true, false));
    state->m_ctrl->initialize();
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
    // The add-songs sheet of an own list (the imports).
    if (state->enableModify)
        if (auto add = ListsAsks::addMusicAction(state->m_ctrl, state->playlist))
            o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, add);
    o.emptyBuilder = [] {
        auto *t = new MyText(SnvLangs::tip_list_empty(), MyTextStyle::cross());
        t->align = Qt::AlignCenter;
        return t;
    };
    state->m_view = new PlaylistSongs(state->m_ctrl, [self] { return self ? self->playlist : PlaylistEntity_c(); }, o);
    state->m_view->setObjectName(u"songsList"_s);

    auto *body = new QWidget();
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (QWidget *header = state->buildHeader())
        lay->addWidget(header);
    lay->addWidget(state->m_view, 1);
    auto *page = new MyPageBase(u"歌曲"_s, body, true, parent);
    page->setObjectName(u"SongsPage"_s);
    state->setParent(page);
    state->start();
    return page;
}

QWidget *SongsPage::buildHeader()
{
    PlaylistStore *store = PlaylistStore::to();
    if (store && !store->showPlaylistInfo)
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
        const QString access = playlist.access == 0 ? u"私密"_s : playlist.access == 100 ? u"保护"_s : u"公开"_s;
        tags << access;
    }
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
    return row;
}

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
        auto run = [](QPointer<SongsPage> s, std::shared_ptr<bool> alive) -> QCoro::Task<> {
            const LoadAnswer_e answer = co_await s->load();
            if (!*alive || !s)
                co_return;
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

void SongsPage::showSongs(const QList<SongEntity_c> &songs)
{
    playlist.setSongs(songs);
    setSkeleton(false);
    setSongsShown(playlist.song);
}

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
        m_ctrl->timerFocusCheck(i);
        return;
    }
}

QCoro::Task<SongsPage::LoadAnswer_e> SongsPage::load()
{
    std::shared_ptr<bool> alive = m_alive;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return LoadAnswer_e::Stay;
    if (playlist.type == 101) {
        PlaylistEntity_c l = playlist;
        const auto songs = co_await store->load_playList_song(l, true, true, MyLoadPlain_e::OnlyCache);
        if (*alive && songs)
            showSongs(*songs);
        co_return LoadAnswer_e::Stay;
    }
    if (playlist.state != 200) {
        co_await songsPageAlert(u"不允许访问该歌单内容"_s);
        co_return LoadAnswer_e::Leave;
    }
    if (!enableModify) {
        if (playlist.access == 0) {
            co_await songsPageAlert(u"这是一个私有歌单，不允许他人访问"_s);
            co_return LoadAnswer_e::Leave;
        }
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
    auto waiter = std::make_shared<Completerzq_c<bool>>();
    auto net = [](QPointer<SongsPage> s, std::shared_ptr<bool> done, std::shared_ptr<Completerzq_c<bool>> w) -> QCoro::Task<> {
        if (s)
            co_await s->netLoad(done);
        *done = true;
        if (!w->isCompleted())
            w->complete(true);
    };
    snvDetach(net(QPointer<SongsPage>(this), netDone, waiter), "SongsPage.netLoad");
    auto timer = LoopClock_c::current().startTimer(std::chrono::milliseconds(netWaitMs), [waiter] {
        if (!waiter->isCompleted())
            waiter->complete(false);
    });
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
    if (!enableModify && playlist.access == 100) {
        playlist.passwd.clear();
        playlist.setSongs(std::nullopt);
        setSkeleton(false);
        setSongsShown({});
        co_return;
    }
    co_await tryLoadCache();
}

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
    m_cacheDone = true;
}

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
            const auto last = self->getScrollToLastIndex();
            if (!last)
                return;
            const auto [song, index, seconds] = *last;
            MyBtnParams p;
            p.text = SnvLangs::btn_play();
            p.isInContentBlock = false;
            p.selected = false;
            p.shadow = false;
            p.onTap = [self, song, index, seconds] {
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
    if (index > 7)
        scrollTo(index);
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return;
    const bool ok = co_await store->play_ssong(playlist, song, true, true);
    if (!ok || seconds <= 0)
        co_return;
    co_await LoopSleep_c(1s);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setCurrent(seconds * 1000, true);
}

QList<SongEntity_c> SongsPage::songs() const { return m_ctrl ? m_ctrl->list : QList<SongEntity_c>(); }

bool SongsPage::isSkeleton() const { return m_ctrl && m_ctrl->isAllShimmer; }

void SongsPage::setSkeleton(bool on)
{
    if (m_ctrl)
        m_ctrl->setIsAllShimmer(on);
}

void SongsPage::setSongsShown(const QList<SongEntity_c> &songs)
{
    if (m_ctrl)
        m_ctrl->update_list(songs);
}

void SongsPage::scrollTo(int index)
{
    if (m_ctrl)
        snvDetach(m_ctrl->scrollToIndex(index), "SongsPage.scroll");
}

#include "lan/lan_remote_page.h"

#include "lan/lan_remote_menu.h"
#include "lan/lan_remote_views.h"
#include "lan/lan_share_sheet.h"
#include "lan/snv_net_server.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "kit/ticker.h"
#include "lists/playlist_songs.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/mini_lyric.h"
#include "lyrics/word_lyric_controller.h"
#include "lyricstore/lyric_list_view.h"
#include "playback/audio_store.h"
#include "shell/global_store.h"
#include "core/my_store.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QPointer<LanServerCtrlpage> g_lanRemotePage;

MyPageBaseParams_c lanRemotePageParams()
{
    MyPageBaseParams_c p;
    p.title = u"远程控制"_s;
    p.body = new QWidget();
    return p;
}

QCoro::Task<> lanRemoteSend(std::shared_ptr<bool> alive, MyAvailableLanClient_c peer, MyHttpServerCmd_c cmd)
{
    SnvNetServer_c *server = SnvNetServer_c::instance();
    if (!server)
        co_return;
    auto send = MyAvailableLanClientzq::sendHttpControlMsg(server, std::move(peer), std::move(cmd));
    co_await std::move(send);
}

QCoro::Task<> lanRemoteConnectFirst(QPointer<LanServerCtrlpage> page)
{
    if (!page)
        co_return;
    auto run = page->connect();
    co_await std::move(run);
}

// The page switch to a tab: a stack that follows the page's currentIndex.
class LanRemotePager : public QStackedWidget
{
public:
    explicit LanRemotePager(LanServerCtrlpage *page, QWidget *lyric, QWidget *songs)
    {
        setObjectName(u"lanRemotePager"_s);
        addWidget(lyric);
        addWidget(songs);
        setCurrentIndex(page->currentIndex.value().value_or(0));
        QPointer<LanRemotePager> self(this);
        StreamzqSubscription_c::keepWhileAlive(this, page->currentIndex.addWatcher([self, page] {
            if (self)
                self->setCurrentIndex(page->currentIndex.value().value_or(0));
        }));
    }
};

// The peer's list: the program's song list over the page's list controller; taps play on the peer.
class _LanServerSongs : public PlaylistSongs
{
public:
    _LanServerSongs(LanServerCtrlpage *page, SongListCtrlPtr ctrl, PlaylistSongsOptions_c o)
        : PlaylistSongs(std::move(ctrl), [page = QPointer<LanServerCtrlpage>(page)] {
              return page ? page->remotePlaylist : PlaylistPid_e::createPlaylist_Temp();
          }, std::move(o)),
          m_page(page)
    {
    }
    QCoro::Task<> defItemPlay(SongEntity_c song) override
    {
        if (!m_page || !m_page->client)
            co_return;
        auto share = LanShareSheet::lanSharePlaylistAndSong(*m_page->client, std::nullopt, QList<SongEntity_c>{song}, false);
        co_await std::move(share);
    }

private:
    QPointer<LanServerCtrlpage> m_page;
};

} // namespace

LanServerCtrlpage *LanServerCtrlpage::current() { return g_lanRemotePage; }

LanServerCtrlpage::LanServerCtrlpage(const QVariant &arguments, QWidget *parent)
    : MyPageBase(lanRemotePageParams(), parent), controller(_LanServerController::make())
{
    setObjectName(u"LanServerCtrlpage"_s);
    g_lanRemotePage = this;
    controller->initialize();
    setFocusPolicy(Qt::StrongFocus);
    auto *lay = new QVBoxLayout(body());
    lay->setContentsMargins(0, 0, 0, 0);

    std::weak_ptr<bool> alive = m_alive;
    controller->onSongList = [this, alive](const QList<SongEntity_c> &songs) {
        if (alive.expired())
            return;
        listCtrl()->update_list(songs);
        remotePlaylist.setSongs(songs);
    };
    controller->onLyricIndex = [this, alive] {
        if (!alive.expired())
            lyricScrollToNow();
    };
    m_subs << controller->isConnect.watch([this](const bool &) { rebuildBody(); }, false);

    if (arguments.canConvert<LanServerCtrlArgs_c>() && arguments.metaType() == QMetaType::fromType<LanServerCtrlArgs_c>()) {
        const auto args = arguments.value<LanServerCtrlArgs_c>();
        client = args.client;
        socket = args.socket;
        if (socket)
            init();
        else
            controller->isConnect.notify(false);
    } else if (arguments.typeId() == QMetaType::QString) {
        // Opened by address: the page owns its socket and connects at once.
        const QString ip = arguments.toString();
        if (SnvNetServer_c *server = SnvNetServer_c::instance())
            for (const MyAvailableLanClient_c *peer : server->findAvailClientByAddr(ip))
                client = *peer;
        socket = std::make_shared<LanEventHolder>();
        m_ownsSocket = true;
        controller->isConnect.notify(false);
        if (client)
            snvDetach(lanRemoteConnectFirst(this), "LanServerCtrlpage.connect");
    } else {
        controller->isConnect.notify(false);
    }
    rebuildBody();
}

LanServerCtrlpage::~LanServerCtrlpage()
{
    m_alive.reset();
    m_left = true;
    controller->onSongList = nullptr;
    controller->onLyricIndex = nullptr;
    controller->onSongChanged = nullptr;
    m_subs.clear();
    // A page that connected by itself closes its socket; the opener closes the one it handed over.
    if (m_ownsSocket && socket && socket->value && *socket->value) {
        (*socket->value)->close();
        socket->value.reset();
    }
    releaseIfLeft();
}

void LanServerCtrlpage::releaseIfLeft()
{
    if (!m_left || controller->isDisposed)
        return;
    m_scroll.reset();
    m_word.reset();
    controller->dispose();
    controller->isConnect.setValue(false);
}

WordLyricController *LanServerCtrlpage::wordLyricController()
{
    if (!m_word) {
        std::weak_ptr<_LanServerController> weak = controller;
        m_word = std::make_unique<WordLyricController>([weak] {
            auto c = weak.lock();
            return c ? c->lyricOffset() : 0.0;
        });
        m_word->bind(&controller->current);
    }
    return m_word.get();
}

LyricScrollController *LanServerCtrlpage::lyricScrollController()
{
    if (!m_scroll) {
        std::weak_ptr<_LanServerController> weak = controller;
        m_scroll = std::make_unique<LyricScrollController>(wordLyricController(), [weak]() -> std::optional<int> {
            auto c = weak.lock();
            if (!c || !c->parsedLyric())
                return std::nullopt;
            return c->lyricLineCount();
        });
    }
    return m_scroll.get();
}

std::shared_ptr<MyListController<SongEntity_c>> LanServerCtrlpage::listCtrl()
{
    if (!m_list) {
        m_list = MyListController<SongEntity_c>::make({}, MyListControllerOptions_c{});
        m_list->initialize();
        std::weak_ptr<bool> alive = m_alive;
        m_subs << controller->currentSong.watch(
            [this, alive](const SongEntity_c &) {
                if (alive.expired() || !m_list)
                    return;
                m_list->update();
                m_listScrollDebounce = LoopClock_c::current().startTimer(500ms, [this, alive] {
                    if (alive.expired() || !m_list)
                        return;
                    PlaylistSongs::s_scrollToItem(m_list, controller->currentSong.value(), MyAnimationUseType_e::Auto);
                });
            },
            false);
    }
    return m_list;
}

void LanServerCtrlpage::init()
{
    if (!socket || !socket->value || !*socket->value)
        return;
    listenSocket(*socket->value);
}

void LanServerCtrlpage::listenSocket(const std::shared_ptr<SnvEventPeer> &peer)
{
    std::weak_ptr<_LanServerController> weak = controller;
    std::weak_ptr<bool> alive = m_alive;
    SnvEventPeer *raw = peer.get();
    peer->listen(
        [weak](const SnvEventSocketMsg_c &msg) {
            if (auto c = weak.lock())
                c->onMessage(msg);
        },
        [this, alive, raw] {
            if (!alive.expired())
                onSocketEnd(raw);
        });
}

void LanServerCtrlpage::onSocketEnd(SnvEventPeer *)
{
    // The peer left or the socket was replaced: the page keeps its last state.
}

QCoro::Task<bool> LanServerCtrlpage::connect()
{
    QPointer<LanServerCtrlpage> self(this);
    if (socket && socket->value && *socket->value) {
        std::shared_ptr<SnvEventPeer> old = *socket->value;
        socket->value.reset();
        old->close();
    }
    SnvNetServer_c *server = SnvNetServer_c::instance();
    std::unique_ptr<SnvEventPeer> made;
    Completerzq_c<bool> minDelay;
    auto timer = LoopClock_c::current().startTimer(500ms, [minDelay]() mutable { minDelay.complete(true); });
    if (server && client) {
        auto ask = MyAvailableLanClientzq::connectEventSocket(server, *client, false);
        made = co_await std::move(ask);
    }
    co_await minDelay;
    if (!self) {
        if (made)
            made->close();
        co_return false;
    }
    if (!socket)
        socket = std::make_shared<LanEventHolder>();
    if (!made) {
        socket->value.reset();
        controller->isConnect.setValue(false);
        MyPopup::showSnackBar(u"重新连接失败"_s, QString());
        co_return false;
    }
    std::shared_ptr<SnvEventPeer> held(made.release());
    socket->value = held;
    init();
    controller->isConnect.setValue(true);
    MyPopup::showSnackBar(u"重新连接成功"_s, QString());
    co_return true;
}

void LanServerCtrlpage::lyricScrollToNow()
{
    if (!controller->parsedLyric() || !m_scroll)
        return;
    const int line = LanRemoteMath_c::scrollLine(controller->lyricSelectIndex.value(), controller->lyricLineCount());
    snvDetach(m_scroll->listScrollToIndex(line, controller->lyricHasTranslate ? -1 : 0), "LanServerCtrlpage.lyricScroll");
}

void LanServerCtrlpage::setCurrentIndex(int index, bool move, bool usePageAnimated)
{
    Q_UNUSED(move);
    Q_UNUSED(usePageAnimated);
    currentIndex.setValue(index);
    if (index == 1) {
        std::weak_ptr<bool> alive = m_alive;
        m_pageScrollTimer = LoopClock_c::current().startTimer(500ms, [this, alive] {
            if (!alive.expired() && m_list)
                PlaylistSongs::s_scrollToItem(m_list, controller->currentSong.value(), MyAnimationUseType_e::Disable);
        });
    }
}

void LanServerCtrlpage::sendCmd(MyHttpServerCmd_c cmd)
{
    if (!client)
        return;
    snvDetach(lanRemoteSend(m_alive, *client, std::move(cmd)), "LanServerCtrlpage.send");
}

QCoro::Task<std::optional<MyResponse_c>> LanServerCtrlpage::sendCmdAwait(MyHttpServerCmd_c cmd)
{
    SnvNetServer_c *server = SnvNetServer_c::instance();
    if (!server || !client)
        co_return std::nullopt;
    auto send = MyAvailableLanClientzq::sendHttpControlMsg(server, *client, std::move(cmd));
    co_return co_await std::move(send);
}

void LanServerCtrlpage::onPlayOrPause()
{
    sendCmd({LanRemoteMath_c::playPauseCommand(controller->playerState.value().value_or(SnvPlayState_e::Stop)), std::nullopt});
}

void LanServerCtrlpage::onPrevSongTap() { sendCmd(MyHttpServerCmd_c::prev()); }

void LanServerCtrlpage::onNextSongTap() { sendCmd(MyHttpServerCmd_c::next()); }

void LanServerCtrlpage::seekStep(bool forward)
{
    const double step = MyStore::tryFind<AudioStore>() ? GlobalStore::audio_s().forwordRewindStep : 5.0;
    const auto f = LanRemoteMath_c::seekStepFraction(controller->current.value(), controller->duration.value().value_or(0),
                                                     step, forward);
    if (f)
        seekFraction(*f);
}

void LanServerCtrlpage::seekFraction(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    JsonNode_c params = JsonNode_c::object();
    params.insert(u"percent"_s, fraction);
    sendCmd({104, params});
}

void LanServerCtrlpage::onLyricLineTap(int index)
{
    if (m_scroll)
        m_scroll->resumeAutoScroll();
    const auto lyric = controller->parsedLyric();
    if (!lyric)
        return;
    const auto f = LanRemoteMath_c::lineTapFraction(lyric->lrc, index, controller->lyricOffset(),
                                                    controller->duration.value().value_or(0));
    if (f)
        seekFraction(*f);
}

void LanServerCtrlpage::onSongTap(const SongEntity_c &song)
{
    JsonNode_c params = JsonNode_c::object();
    params.insert(u"song"_s, song.toJson());
    sendCmd({21, params});
}

bool LanServerCtrlpage::showsConnected() const { return m_builtConnected.value_or(false); }

QList<QWidget *> LanServerCtrlpage::ctrlButtons() const
{
    QList<QWidget *> out;
    for (const auto &b : m_ctrlButtons)
        if (b)
            out << b.data();
    return out;
}

void LanServerCtrlpage::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Select:
        onPlayOrPause();
        return;
    case Qt::Key_Up:
        onPrevSongTap();
        return;
    case Qt::Key_Down:
        onNextSongTap();
        return;
    case Qt::Key_Left:
        seekStep(false);
        return;
    case Qt::Key_Right:
        seekStep(true);
        return;
    default:
        MyPageBase::keyPressEvent(e);
    }
}

void LanServerCtrlpage::showEvent(QShowEvent *e)
{
    MyPageBase::showEvent(e);
    setFocus(Qt::OtherFocusReason);
}

void LanServerCtrlpage::rebuildBody()
{
    const bool connected = controller->isConnect.value();
    if (m_builtConnected == connected)
        return;
    m_builtConnected = connected;
    myEmptyLayout(body()->layout());
    m_ctrlButtons.clear();
    QWidget *w = connected ? buildConnected() : buildDisconnected();
    body()->layout()->addWidget(w);
    m_content = w;
}

QWidget *LanServerCtrlpage::buildDisconnected()
{
    auto *box = new QWidget();
    box->setObjectName(u"lanRemoteDisconnected"_s);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(r(30)));
    v->addStretch(1);
    auto *text = new MyText(u"已断开连接"_s, MyTextStyle::main(std::nullopt, QColor::fromRgba(0xFFF54133)));
    text->align = Qt::AlignCenter;
    v->addWidget(text, 0, Qt::AlignHCenter);
    QPointer<LanServerCtrlpage> self(this);
    MyBtnParams p;
    p.text = u"重新连接"_s;
    p.isInContentBlock = true;
    p.onAsyncTap = [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        auto run = self->connect();
        co_await std::move(run);
    };
    auto *btn = MyBtn::loading(p);
    btn->setObjectName(u"lanRemoteReconnect"_s);
    v->addWidget(btn, 0, Qt::AlignHCenter);
    v->addStretch(1);
    MyContentBlockOptions_c o;
    return new MySettingContentBlock(box, o);
}

QWidget *LanServerCtrlpage::buildConnected()
{
    QPointer<LanServerCtrlpage> self(this);
    auto column = [self]() -> QWidget * {
        auto *box = new QWidget();
        if (!self)
            return box;
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(self->buildInfo());
        v->addWidget(self->buildPageView(), 1);
        v->addWidget(self->buildCtrlBtn());
        return box;
    };
    auto row = [self]() -> QWidget * {
        if (!self)
            return new QWidget();
        return new MyScrollView(MyEdgeInsets::all(0), Qt::Vertical, {self->buildInfo(), self->buildCtrlBtn()});
    };
    auto side = [self]() -> QWidget * { return self ? self->buildPageView() : new QWidget(); };
    auto *layout = new MyAdaptiveLayout(column, row, side, 0.5, 0.5);
    layout->setObjectName(u"lanRemoteLayout"_s);
    return layout;
}

QWidget *LanServerCtrlpage::buildInfo()
{
    return new LanRemoteInfoBlock(this);
}

QWidget *LanServerCtrlpage::buildPageView()
{
    return new LanRemotePager(this, buildLyric(), buildSonglist());
}

QWidget *LanServerCtrlpage::buildLyric()
{
    auto *tab = new LanRemoteLyricTab(this);
    std::weak_ptr<bool> alive = m_alive;
    QPointer<LanRemoteLyricTab> guard(tab);
    // Each new build scrolls to the current line 500 ms later.
    m_lyricScrollTimer = LoopClock_c::current().startTimer(500ms, [this, alive, guard] {
        if (!alive.expired() && guard)
            lyricScrollToNow();
    });
    StreamzqSubscription_c::keepWhileAlive(tab, controller->addWatcher(
                                                    [this, alive, guard] {
                                                        if (alive.expired() || !guard)
                                                            return;
                                                        m_lyricScrollTimer = LoopClock_c::current().startTimer(500ms, [this, alive, guard] {
                                                            if (!alive.expired() && guard)
                                                                lyricScrollToNow();
                                                        });
                                                    },
                                                    {_LanServerController::idLyric}));
    return tab;
}

QWidget *LanServerCtrlpage::buildSonglist()
{
    QPointer<LanServerCtrlpage> self(this);
    PlaylistSongsOptions_c o;
    o.enable_addToOther = true;
    o.enable_addToPlaylist = true;
    o.enable_indexBar = true;
    o.enable_menuEdit_sort = false;
    o.enable_itemBind = false;
    o.enableDrop = false;
    o.enable_download = false;
    o.enable_checkCtrlWorker = false;
    o.enable_itemScript = false;
    o.enable_btnPlay = false;
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    o.selected = [self](const SongEntity_c &song, int) {
        return self && song.sid == self->controller->currentSong.value().sid;
    };
    o.onItemTap = [self](const SongEntity_c &song, int) {
        if (self)
            self->onSongTap(song);
    };
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [self] {
        if (self && self->m_list)
            PlaylistSongs::s_scrollToItem(self->m_list, self->controller->currentSong.value());
    });
    auto *list = new _LanServerSongs(this, listCtrl(), o);
    list->setObjectName(u"lanRemoteSongs"_s);
    return list;
}

QWidget *LanServerCtrlpage::buildCtrlBtn()
{
    auto *block = new LanRemoteCtrlBlock(this);
    m_ctrlButtons.clear();
    for (QWidget *b : block->buttons())
        m_ctrlButtons << QPointer<QWidget>(b);
    return block;
}

/*
 * Runs the overlay as a child process and talks to it over a local socket, with all state in one
 * OverlayState_c. The first show() opens the server and starts the child; a connection waits in
 * `pending` until its token matches, then becomes the single `link` and the target of the
 * SnvBarrageOut sink. From there overlaySendInitial brings a user's picture up to date, and
 * subscriptions to the player, theme and playlist keep it so. Every way down, be it a failed
 * start, the child's exit or the last user leaving, ends in overlayStopSequence.
 */
#include "overlaylink/barrage_overlay.h"

#include "core/detached_task.h"
#include "core/my_store.h"
#include "core/net/my_socket_packge.h"
#include "core/setting_key.h"
#include "library/playlist_store.h"
#include "lyricstore/lyric_store.h"
#include "overlay/barrage_out.h"
#include "overlay/barrage_process.h"
#include "overlaylink/lyric_word.h"
#include "overlaylink/screen_mask_store.h"
#include "playback/my_media_player.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using OverlayLink = MySocketPackge_c<BarrageMsg_c>;

// A connection that has not yet been accepted. Acceptance moves the link out and drops the
// deadline; otherwise the whole entry is discarded.
struct OverlayPending_c
{
    std::unique_ptr<OverlayLink> link;
    std::unique_ptr<QTimer> deadline;
};

struct OverlayState_c
{
    // Not owned. show() tells users apart by id, while close() looks them up by address, so a user
    // must be the same object in both calls and must outlive its stay here.
    QList<SnvBarrageOverlayEvent *> eventList;
    QTcpServer *server = nullptr;
    std::unique_ptr<OverlayLink> link;
    std::vector<std::unique_ptr<OverlayPending_c>> pending;
    QProcess *child = nullptr;
    StreamzqSubscriptions_c positionWorker;
    StreamzqSubscriptions_c songWatch;
    StreamzqSubscriptions_c themeWatch;
    QString token;
    // The id of the user whose show() started the child. Its initial messages have to wait for the
    // link, so overlayAccept looks it up later.
    int startUser = 0;
    bool initialised = false;
    QString program;
    std::function<void(QProcess &)> childSetup;
    std::function<JsonNode_c()> screenMask;
    // The context object for the delayed calls and the child's signals; overlayStopSequence cuts a
    // child's connections by naming it.
    QObject timers;
};

OverlayState_c &overlayState()
{
    static OverlayState_c s;
    return s;
}

constexpr SnvSettingKey_c<bool> overlayShownKey{SnvBarrageOverlay::shownRowKey, false};

// 32 random bytes written as 64 hex digits. fillRange counts in 32-bit words, hence the division
// by 4.
QString overlayNewToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// `a` is the received text and `b` the expected token. The loop goes through all of `a` instead of
// stopping at the first difference.
bool overlayTokenEquals(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // The length difference has to count by itself because the index into `y` wraps: "abab"
    // against "ab" matches byte for byte, but 4 ^ 2 = 6 already makes `diff` non-zero.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= unsigned(x[i] ^ y[i % std::max<qsizetype>(1, y.size())]);
    return diff == 0 && !y.isEmpty();
}

void overlaySend(const BarrageMsg_c &msg) { SnvBarrageOut::send(msg); }

void overlayStopSequence();

// The main window's theme: the overlay draws its strips without a compositor in it.
void overlaySendTheme()
{
    if (const ThemeStore *t = MyStore::tryFind<ThemeStore>())
        overlaySend(BarrageMsg_c::theme(t->currentIndex.value()));
}

// The overlay reads the play position only to sweep word-timed lines, so the player's ticks go
// over the link only while the lyric has word times; every lyric sent is followed by the position.
bool overlayLyricHasWords()
{
    const LyricStore *lyric = LyricStore::to();
    const std::shared_ptr<const LyricSrcEntity_c> l = lyric ? lyric->currentLyric() : nullptr;
    return l && l->timeType == LyricTimeType_e::Verbatim;
}

// Position 0 stands in when there is no player, so a lyric source is still followed by a position.
BarrageMsg_c overlayPositionNow()
{
    const MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    return BarrageMsg_c::position(player ? player->position.value() : 0);
}

void overlaySubscribePosition()
{
    auto &s = overlayState();
    // Dropping the earlier subscriptions first keeps a second lyric show within one run from
    // sending every tick twice.
    s.positionWorker = StreamzqSubscriptions_c();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    if (!player)
        return;
    s.positionWorker << player->position.watch(
        [](const qint64 &ms) {
            // Tested on each tick, so a change of lyric takes effect without subscribing again.
            if (overlayLyricHasWords())
                overlaySend(BarrageMsg_c::position(ms));
        },
        false);
    s.positionWorker << player->playingEvent.watch(
        [](const std::monostate &) { overlaySend(BarrageMsg_c(BarrageCmd_c::Playing, JsonNode_c(true))); }, false);
    s.positionWorker << player->pauseEvent.watch(
        [](const std::monostate &) { overlaySend(BarrageMsg_c(BarrageCmd_c::Playing, JsonNode_c(false))); }, false);
}

std::optional<QString> overlayAppendInfo()
{
    PlaylistStore *pl = PlaylistStore::to();
    if (!pl)
        return std::nullopt;
    const SongEntity_c &song = pl->currentSong.value();
    return BarrageMsg_c::appendInfoText(song.name, song.artist);
}

// Sends one user the complete state it needs, whether it started the process or joined later. It
// sends nothing once the overlay counts as hidden, which matters for the delayed call from
// overlayAccept.
void overlaySendInitial(const SnvBarrageOverlayEvent &user)
{
    if (!SnvBarrageOverlay::isShowOverlay().value())
        return;
    if (user.id == SnvBarrageOverlayEvent::screenMask().id) {
        // Without a source the mask gets an empty node, the same payload that close() sends to
        // take the mask away.
        auto &src = overlayState().screenMask;
        overlaySend(BarrageMsg_c(BarrageCmd_c::ScreenMask, src ? src() : JsonNode_c()));
        return;
    }
    if (user.id != SnvBarrageOverlayEvent::lyricOverlay().id)
        return;
    overlaySend(BarrageMsg_c::clear());
    overlaySend(BarrageMsg_c::showLyric(true));
    ThemeStore *theme = MyStore::tryFind<ThemeStore>();
    // Word data needs both the plugin and the user's setting; LyricWordConfig_c is loaded in
    // init() before the overlay is restored.
    const bool word = ShellAsks::hasLyricWordPlugin() && LyricWordConfig_c::to().forOverlayLyric;
    overlaySend(BarrageMsg_c::init(theme ? theme->getBarrageInitData(word) : JsonNode_c::object()));
    SnvBarrageOverlay::sendDesktopAppendInfo();
    if (LyricStore *lyric = LyricStore::to())
        lyric->sendLyricSrcToBarrage();
    else
        overlaySend(SnvBarrageOut::lyricSrcMessage());
    // Subscribed here and not on acceptance, so a run that has shown only the screen mask has no
    // player subscriptions.
    overlaySubscribePosition();
    if (LyricStore *lyric = LyricStore::to())
        lyric->sendCurrentLinesToBarrage();
}

// Turns a pending connection into the current link. The call is deferred, so the entry may have
// been dropped by its deadline or by a stop in the meantime; the pointer is therefore only
// compared until it is found in the list.
void overlayAccept(OverlayPending_c *p)
{
    auto &s = overlayState();
    auto it = std::find_if(s.pending.begin(), s.pending.end(), [p](const auto &u) { return u.get() == p; });
    if (it == s.pending.end())
        return;
    std::unique_ptr<OverlayPending_c> owned = std::move(*it);
    s.pending.erase(it);
    // Stops the token deadline, which would otherwise still fire for a connection that has already
    // been accepted.
    owned->deadline.reset();
    // Newest wins: the accepted link replaces the one before.
    if (s.link)
        s.link->close();
    s.link = std::move(owned->link);
    OverlayLink *raw = s.link.get();
    // Set after the old link is closed, because that link's end callback clears the sink. The
    // captured pointer is compared with the current link on every message, so a sink that belongs
    // to a replaced link sends nothing.
    SnvBarrageOut::setSink([raw](const BarrageMsg_c &m) {
        auto &st = overlayState();
        if (st.link.get() != raw)
            return;
        raw->send(m);
        if (m.cmd == BarrageCmd_c::LyricSrc)
            raw->send(overlayPositionNow());
    });
    overlaySendTheme();
    const int starter = s.startUser;
    // The starter's first messages go out one second after acceptance. They are skipped if the
    // link has been replaced by then, or if the starter has closed and so left `eventList`.
    QTimer::singleShot(1000, &s.timers, [raw, starter] {
        auto &st = overlayState();
        if (st.link.get() != raw)
            return;
        for (SnvBarrageOverlayEvent *u : st.eventList)
            if (u->id == starter)
                overlaySendInitial(*u);
    });
}

// Reached from the deadline, a wrong token, an early disconnect and the stop sequence. More than
// one of these can happen to the same connection; the first call removes the entry and later ones
// find nothing.
void overlayDropPending(OverlayPending_c *p)
{
    auto &s = overlayState();
    auto it = std::find_if(s.pending.begin(), s.pending.end(), [p](const auto &u) { return u.get() == p; });
    if (it == s.pending.end())
        return;
    // Taken out of the list before closing, so a drop requested by the link's end callback has no
    // entry left to act on.
    std::unique_ptr<OverlayPending_c> owned = std::move(*it);
    s.pending.erase(it);
    owned->link->close();
    // Destroyed later: this may run inside the link's own callback.
    auto *keep = owned.release();
    QTimer::singleShot(0, &s.timers, [keep] { delete keep; });
}

void overlayOnConnection()
{
    auto &s = overlayState();
    if (!s.server)
        return;
    // One newConnection signal may stand for several waiting sockets, so the queue is drained.
    while (QTcpSocket *socket = s.server->nextPendingConnection()) {
        auto p = std::make_unique<OverlayPending_c>();
        OverlayPending_c *raw = p.get();
        p->link = std::make_unique<OverlayLink>(
            socket, [](const QString &t) { return BarrageMsg_c::formJsonStr(t); },
            [](const BarrageMsg_c &m) { return m.toJsonStr(); });
        p->deadline = std::make_unique<QTimer>();
        p->deadline->setSingleShot(true);
        QObject::connect(p->deadline.get(), &QTimer::timeout, &s.timers, [raw] { overlayDropPending(raw); });
        p->deadline->start(SnvBarrageOverlay::tokenWaitMs);
        OverlayLink *link = p->link.get();
        // Copied, so the connection is checked against the token of the run it arrived in even
        // after a stop clears `s.token`.
        const QString token = s.token;
        // Shared by the two callbacks below and freed by the end callback, so no text may be
        // delivered after the end.
        bool *authed = new bool(false);
        link->link().listenText(
            [raw, link, token, authed](const QString &text) {
                // The overlay speaks once: its token. Anything after it is ignored.
                if (*authed)
                    return;
                *authed = true;
                // Both outcomes wait for the event loop, because they close links or move this one
                // while it is still delivering its text.
                if (overlayTokenEquals(text, token))
                    QTimer::singleShot(0, &overlayState().timers, [raw] { overlayAccept(raw); });
                else
                    QTimer::singleShot(0, &overlayState().timers, [raw] { overlayDropPending(raw); });
                Q_UNUSED(link);
            },
            [raw, link, authed] {
                delete authed;
                auto &st = overlayState();
                // The accepted link has ended: sending and the player subscriptions stop at once,
                // while the link object itself goes later, outside its own callback.
                if (st.link.get() == link) {
                    SnvBarrageOut::setSink(nullptr);
                    st.positionWorker = StreamzqSubscriptions_c();
                    // The isOpen test keeps a newer link that was accepted between the callback
                    // and this call.
                    QTimer::singleShot(0, &st.timers, [] {
                        auto &st2 = overlayState();
                        if (st2.link && !st2.link->isOpen())
                            st2.link.reset();
                    });
                } else {
                    QTimer::singleShot(0, &st.timers, [raw] { overlayDropPending(raw); });
                }
            });
        s.pending.push_back(std::move(p));
    }
}

// The list is copied and cleared before the callbacks run, so an onClose that calls close() for
// its user finds it unregistered and returns, and the loop is not disturbed.
void overlayCloseAllUsers()
{
    auto &s = overlayState();
    const QList<SnvBarrageOverlayEvent *> users = s.eventList;
    s.eventList.clear();
    for (SnvBarrageOverlayEvent *u : users)
        if (u->onClose)
            u->onClose();
}

// Takes everything down and can be called in any state, since each part is tested before it is
// touched. The sink goes before the link so nothing more is sent, and users are told last, when
// the server, child and token are already gone.
void overlayStopSequence()
{
    auto &s = overlayState();
    s.positionWorker = StreamzqSubscriptions_c();
    SnvBarrageOut::setSink(nullptr);
    if (s.link) {
        s.link->close();
        OverlayLink *keep = s.link.release();
        QTimer::singleShot(0, &s.timers, [keep] { delete keep; });
    }
    // Each drop erases the entry it is given, so the loop ends.
    while (!s.pending.empty())
        overlayDropPending(s.pending.front().get());
    // Remembered because the pointer is cleared below. show() also calls this with no server
    // running, and then no user callback may fire.
    const bool hadServer = s.server != nullptr;
    if (s.server) {
        s.server->close();
        s.server->deleteLater();
        s.server = nullptr;
    }
    if (s.child) {
        QProcess *c = s.child;
        // The pointer is cleared and the signals are cut before the kill; otherwise
        // waitForFinished could deliver `finished` and enter this function again.
        s.child = nullptr;
        QObject::disconnect(c, nullptr, &s.timers, nullptr);
        if (c->state() != QProcess::NotRunning) {
            // Blocks the calling thread for up to two seconds.
            c->kill();
            c->waitForFinished(2000);
        }
        c->deleteLater();
    }
    s.token.clear();
    // Set before the users are closed, so their callbacks already see the overlay as hidden.
    SnvBarrageOverlay::isShowOverlay().setValue(false);
    // The listening socket's end closes every user still registered.
    if (hadServer && !s.eventList.isEmpty())
        overlayCloseAllUsers();
}

// Returns false only when the port cannot be opened. A program that fails to launch is reported
// later through errorOccurred, which runs the stop sequence.
bool overlayStart()
{
    auto &s = overlayState();
    s.server = new QTcpServer();
    // Port 0 lets the system choose a free port; the child learns the number from its second
    // argument.
    if (!s.server->listen(QHostAddress::LocalHost, 0)) {
        overlayStopSequence();
        return false;
    }
    QObject::connect(s.server, &QTcpServer::newConnection, s.server, &overlayOnConnection);
    s.token = overlayNewToken();
    s.child = new QProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed in the environment, which keeps the token off the command line, where process
    // listings would show it.
    env.insert(BarrageProcess_c::tokenEnvName(), s.token);
    s.child->setProcessEnvironment(env);
    s.child->setProcessChannelMode(QProcess::ForwardedChannels);
    s.child->setInputChannelMode(QProcess::ManagedInputChannel);
    s.child->setProgram(s.program.isEmpty() ? SnvBarrageOverlay::defaultProgram() : s.program);
    s.child->setArguments({u"overlayzq"_s, QString::number(s.server->serverPort())});
    // Runs last before the start, so it can override the program, arguments, environment and
    // channels set above.
    if (s.childSetup)
        s.childSetup(*s.child);
    QProcess *child = s.child;
    QObject::connect(child, &QProcess::finished, &s.timers, [child] {
        // A process that has already been replaced must not stop its successor.
        if (overlayState().child == child)
            overlayStopSequence();
    });
    QObject::connect(child, &QProcess::errorOccurred, &s.timers, [child](QProcess::ProcessError e) {
        // QProcess does not emit `finished` when the program never started, so this case needs its
        // own handler; a crash arrives through `finished`.
        if (e == QProcess::FailedToStart && overlayState().child == child)
            overlayStopSequence();
    });
    child->start();
    return true;
}

} // namespace

SnvBarrageOverlayEvent &SnvBarrageOverlayEvent::lyricOverlay()
{
    static SnvBarrageOverlayEvent e{1,
                                    [] {
                                        if (ThemeStore *t = MyStore::tryFind<ThemeStore>())
                                            t->setShowLyricOverlay(true);
                                    },
                                    [] {
                                        if (ThemeStore *t = MyStore::tryFind<ThemeStore>())
                                            t->setShowLyricOverlay(false);
                                    }};
    return e;
}

SnvBarrageOverlayEvent &SnvBarrageOverlayEvent::screenMask()
{
    // The mask's own switch follows its user, without calling back into the overlay.
    static SnvBarrageOverlayEvent e{2,
                                    [] {
                                        snvDetach(SnvScreenMask_c::setScreenMaskConfig(
                                                      [](ScreenMaskConfig_c &c) { c.enable = true; }, false),
                                                  "SnvBarrageOverlayEvent.screenMask.show");
                                    },
                                    [] {
                                        snvDetach(SnvScreenMask_c::setScreenMaskConfig(
                                                      [](ScreenMaskConfig_c &c) { c.enable = false; }, false),
                                                  "SnvBarrageOverlayEvent.screenMask.close");
                                    }};
    return e;
}

Streamzq_c<bool> &SnvBarrageOverlay::isShowOverlay()
{
    static Streamzq_c<bool> s{false, true};
    return s;
}

bool SnvBarrageOverlay::isShow()
{
    const bool shown = overlayState().server != nullptr;
    isShowOverlay().setValue(shown);
    return shown;
}

// A user that is already registered is ignored, without a second onShow. The first user starts the
// process and gets its messages once the link is accepted; a later one finds the server up and is
// sent its state at once.
void SnvBarrageOverlay::show(SnvBarrageOverlayEvent &user)
{
    auto &s = overlayState();
    for (SnvBarrageOverlayEvent *u : s.eventList)
        if (u->id == user.id)
            return;
    if (!hasPermission())
        return;
    if (!isShow()) {
        // Clears what an earlier run may have left before new state is built over it.
        overlayStopSequence();
        s.startUser = user.id;
        // On failure the user stays unregistered and its onShow is not called.
        if (!overlayStart())
            return;
        isShowOverlay().setValue(true);
        if (user.onShow)
            user.onShow();
        s.eventList.append(&user);
        return;
    }
    if (user.onShow)
        user.onShow();
    s.eventList.append(&user);
    overlaySendInitial(user);
}

// Closing an unregistered user does nothing. Closing all users runs their callbacks but sends no
// message per user, because the process itself is told to end just below.
void SnvBarrageOverlay::close(SnvBarrageOverlayEvent *user)
{
    auto &s = overlayState();
    if (user) {
        const qsizetype i = s.eventList.indexOf(user);
        if (i < 0)
            return;
        s.eventList.removeAt(i);
        if (user->onClose)
            user->onClose();
        if (user->id == SnvBarrageOverlayEvent::screenMask().id)
            overlaySend(BarrageMsg_c(BarrageCmd_c::ScreenMask, JsonNode_c()));
        else if (user->id == SnvBarrageOverlayEvent::lyricOverlay().id)
            overlaySend(BarrageMsg_c::showLyric(false));
    } else {
        overlayCloseAllUsers();
    }
    if (isShow() && s.eventList.isEmpty()) {
        // The child is asked to end by itself first; half a second later the stop sequence kills
        // it if it is still there. If it exits sooner, `finished` has cleared `s.child` and the
        // timer finds nothing to do.
        overlaySend(BarrageMsg_c::close());
        QProcess *child = s.child;
        QTimer::singleShot(500, &s.timers, [child] {
            // A show in between started another child: that one stays.
            if (overlayState().child == child && overlayState().eventList.isEmpty())
                overlayStopSequence();
        });
    }
}

QCoro::Task<> SnvBarrageOverlay::init(bool isMainApp)
{
    auto &s = overlayState();
    if (s.initialised)
        co_return;
    // Set before the first co_await, so a second call made while the settings load returns at
    // once.
    s.initialised = true;
    if (isMainApp) {
        // The overlay follows the main window's theme.
        if (ThemeStore *t = MyStore::tryFind<ThemeStore>())
            s.themeWatch << t->currentIndex.watch([](const MyThemeIndex_e &) { overlaySendTheme(); });
        // Loaded before the overlay is restored, because overlaySendInitial reads this
        // configuration.
        auto word = LyricWordConfig_c::load();
        co_await std::move(word);
        const std::optional<QString> row = co_await snv_setting_detail::read(shownRowKey);
        // A missing row, or any text other than "true", leaves the overlay closed.
        if (row && *row == u"true"_s && getPermission()) {
            show(SnvBarrageOverlayEvent::lyricOverlay());
            // The restore failed: closing an unregistered user changes nothing, but
            // showLyricOverlay then stores false, so the next start does not try again.
            if (!isShowOverlay().value()) {
                auto t = showLyricOverlay(false);
                co_await std::move(t);
            }
        }
        // The song line and the cleared lines follow the playing song.
        if (PlaylistStore *pl = PlaylistStore::to()) {
            // Only the status bar and desktop kinds are cleared on a new song; barrage lines
            // already on their way are left alone.
            s.songWatch << pl->currentSong.watch([](const SongEntity_c &) {
                if (!isShowOverlay().value())
                    return;
                ThemeStore *t = MyStore::tryFind<ThemeStore>();
                if (t && (t->lyricOverlayType == MyLyricOverlayType_e::StatuBar
                          || t->lyricOverlayType == MyLyricOverlayType_e::Desktop))
                    clear();
            });
        }
        if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
            s.songWatch << player->resetOkEvent.watch([](const std::monostate &) { sendDesktopAppendInfo(); }, false);
    }
    isShow();
}

void SnvBarrageOverlay::clear() { overlaySend(BarrageMsg_c::clear()); }

void SnvBarrageOverlay::sendDesktopAppendInfo()
{
    ThemeStore *t = MyStore::tryFind<ThemeStore>();
    if (!t || t->lyricOverlayType != MyLyricOverlayType_e::Desktop)
        return;
    overlaySend(BarrageMsg_c::desktopAppendInfo(overlayAppendInfo()));
}

// The stored flag is the outcome and not the request: a show that failed is written as false.
QCoro::Task<> SnvBarrageOverlay::showLyricOverlay(bool showIt, int minWaitMs)
{
    ThemeStore *t = MyStore::tryFind<ThemeStore>();
    // The store may be destroyed during the sleep below, so it is tested again through the
    // QPointer.
    QPointer<ThemeStore> theme = t;
    if (theme)
        theme->setShowLyricOverlayLoading(true);
    QElapsedTimer clock;
    clock.start();
    if (showIt)
        show(SnvBarrageOverlayEvent::lyricOverlay());
    else
        close(&SnvBarrageOverlayEvent::lyricOverlay());
    // Only the rest of the minimum is waited: with 700 asked for and 40 spent in show(), the sleep
    // is 660 ms.
    const qint64 left = minWaitMs - clock.elapsed();
    if (left > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(left));
    // Read after the wait, so a child that failed to launch in the meantime counts as not shown.
    const bool shown = showIt && isShowOverlay().value();
    overlayShownKey.write(shown);
    if (theme)
        theme->setShowLyricOverlayLoading(false);
}

void SnvBarrageOverlay::toggleLyricOverlay()
{
    ThemeStore *t = MyStore::tryFind<ThemeStore>();
    // Without a theme store the registered users tell whether the lyric is showing.
    const bool shown = t ? t->lyricOverlayShown : overlayState().eventList.contains(&SnvBarrageOverlayEvent::lyricOverlay());
    snvDetach(showLyricOverlay(!shown), "SnvBarrageOverlay.toggle");
}

void SnvBarrageOverlay::setProgram(const QString &path) { overlayState().program = path; }

QString SnvBarrageOverlay::defaultProgram()
{
    const QFileInfo beside(QCoreApplication::applicationDirPath() + u"/sonvia-overlay"_s);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QCoreApplication::applicationFilePath();
}
void SnvBarrageOverlay::setChildSetup(std::function<void(QProcess &)> setup) { overlayState().childSetup = std::move(setup); }
// The source is kept and called for each initial mask message, so it should answer with the
// configuration of that moment.
void SnvBarrageOverlay::setScreenMaskSource(std::function<JsonNode_c()> source) { overlayState().screenMask = std::move(source); }
QProcess *SnvBarrageOverlay::child() { return overlayState().child; }
// 0 means that no server is listening.
quint16 SnvBarrageOverlay::port() { return overlayState().server ? overlayState().server->serverPort() : 0; }
bool SnvBarrageOverlay::hasLink() { return overlayState().link && overlayState().link->isOpen(); }

void SnvBarrageOverlay::resetForTests()
{
    auto &s = overlayState();
    // Emptied before the stop sequence, which then has no user to call back. The program, the
    // child setup and the mask source are kept.
    s.eventList.clear();
    overlayStopSequence();
    s.initialised = false;
    s.songWatch = StreamzqSubscriptions_c();
    s.themeWatch = StreamzqSubscriptions_c();
}

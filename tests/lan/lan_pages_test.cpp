// The LAN pages over real loopback LAN servers: the remote-control page mirrors a peer from its
// event socket and drives it (keys, buttons, the menu's sheets), the menu's rows, the disconnected
// panel; the devices page lists the peers; the settings page shows and stores the LAN settings.
// Every page, sheet and menu is rendered in both themes, narrow and wide.

#include "lan/lan_control.h"
#include "lan/lan_devices_page.h"
#include "lan/lan_remote_menu.h"
#include "lan/lan_remote_page.h"
#include "lan/lan_remote_views.h"
#include "lan/lan_settings.h"
#include "lan/lan_settings_page.h"
#include "lan/snv_net_server_ext.h"

#include "lan_test_server.h"
#include "lyrics/lyric_src_binding.h"
#include "shell/route_middlewares.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include "kit/list/list_controller.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/setting_rows.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Polls every 20 ms with the event loop running, because the servers and the pages live in this
// same process and would stand still in a blocking wait. The condition is tested before the clock,
// so one that already holds returns at once. It gives false when more than ms milliseconds have
// passed.
bool pagesWaitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Two LAN servers run in this one process: the peer, and the one that the pages use. The control
// actions and the state source are shared by the whole process and replaced here, so a command
// that reaches the peer ends up as a text in calls, and what the peer reports comes from the state
// map.
class LanPagesTest : public ShellPageFixture
{
protected:
    LanPagesTest() : ShellPageFixture(u"lan"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;

    void SetUp() override
    {
        ShellPageFixture::SetUp();
        LyricSrcRef_c::install();
        // The hooks outlive the test, so the old ones are kept here and put back in TearDown.
        savedActions = SnvLanControlActions_c::to();
        savedState = SnvLanStateSource_c::to();
        SnvLanControlActions_c &a = SnvLanControlActions_c::to();
        a.play = [this] { calls << u"play"_s; };
        a.pause = [this] { calls << u"pause"_s; };
        a.prev = [this] { calls << u"prev"_s; };
        a.next = [this] { calls << u"next"_s; };
        // QString::number writes up to six significant digits and no trailing zeros, so 0.0625
        // becomes "seek 0.0625" and 1.0 becomes "1". The expected texts below depend on this.
        a.seekPercent = [this](double f) { calls << u"seek "_s + QString::number(f); };
        a.setVolume = [this](double v) { calls << u"volume "_s + QString::number(v); };
        a.setSystemVolume = [this](double v) { calls << u"system "_s + QString::number(v); };
        a.setSpeed = [this](double v) { calls << u"speed "_s + QString::number(v); };
        a.useNight = [this](bool n) { calls << (n ? u"night"_s : u"light"_s); };
        SnvLanStateSource_c &s = SnvLanStateSource_c::to();
        // A command without an entry gives an empty optional. Command 19, the lyric source, has
        // none here.
        s.current = [this](int cmd) -> std::optional<QString> { return state.value(cmd); };
        s.subscribe = [this](std::function<void(int)> cb) {
            // One callback is held at a time. The returned pointer holds null but still has a
            // deleter, which runs when its last copy goes and clears the callback, so push then
            // only changes the map.
            changed = cb;
            return std::shared_ptr<void>(nullptr, [this](void *) { changed = nullptr; });
        };
        // The keys are the event commands: 11 play state ("3" is read as paused), 12 song, 13
        // loading, 14 duration and 15 position in milliseconds, 16 song list, 17 lyric, 18 lyric
        // line, 20 night theme, 21 app volume, 22 system volume, 23 speed. Several expected seek
        // values below follow from 14 and 15.
        state[11] = u"3"_s;
        state[12] = SongEntity_c(u"Peer song"_s, u"Peer artist"_s, {}, 5).toJsonStr();
        state[13] = u"false"_s;
        state[14] = u"200000"_s;
        state[15] = u"3000"_s;
        state[16] = SongEntity_c::listToJson({SongEntity_c(u"Peer song"_s, u"Peer artist"_s, {}, 5),
                                              SongEntity_c(u"Second"_s, u"Other"_s, {}, 6)})
                        .toJsonText();
        LyricSrcEntity_c lyric;
        // Line times are in seconds, while the duration above is in milliseconds. The second
        // line's 12.5 s is what the line tap test below counts with.
        lyric.lrc = {LyricSrcItemEntity_c(u"第一行歌词"_s, 1.0), LyricSrcItemEntity_c(u"第二行歌词"_s, 12.5),
                     LyricSrcItemEntity_c(u"第三行歌词"_s, 20.0)};
        JsonNode_c l = JsonNode_c::object();
        l.insert(u"lrcid"_s, 77);
        l.insert(u"src"_s, lyric.toJson());
        state[17] = l.toJsonText();
        state[18] = u"1"_s;
        state[20] = u"false"_s;
        state[21] = u"0.8"_s;
        state[22] = u"0.5"_s;
        state[23] = u"1.0"_s;

        // Public lets the pages control the peer although no account is signed in on either side
        // here.
        peer.config.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
        runTask(peer.start());
        ASSERT_TRUE(peer.server.isInit());
        // This device's LAN server (the one the pages use), on loopback only.
        runTask(SnvNetServerExt::init([](SnvNetServerExt &s) {
            s.options.bindAddress = QHostAddress(QHostAddress::LocalHost);
            // Port 0 lets the system pick a free port, so the test does not depend on a fixed one.
            s.options.udpPort = 0;
            s.options.sendPort = 9;
            s.options.fixedTargets = QStringList{u"127.0.0.1"_s};
            s.env.clientId = [] { return u"pages-self"_s; };
            s.datagramSinkForTest = [](const MyUDPBroadcastMsg_c &, const std::optional<QString> &) {};
        }));
        ASSERT_TRUE(SnvNetServer_c::instance());
    }
    void TearDown() override
    {
        // Closes popups one by one until none is left; the body is empty because the condition
        // does the work.
        while (MyPopup::closeTop()) {
        }
        // Runs the event loop for a moment, so that work put off by the closing popups is done
        // while the server and the hooks are still in place.
        QTest::qWait(50);
        SnvNetServerExt::resetForTest();
        SnvLanControlActions_c::to() = savedActions;
        SnvLanStateSource_c::to() = savedState;
        // The flag is static. Left at true by a test that stopped early, it would make the next
        // test's control page count as a second one.
        LanServerCtrlMiddleware_c::isOpen = false;
        ShellPageFixture::TearDown();
    }

    // Describes the peer as if it had been found on the network, with the port its server really
    // listens on. Version 12 is the one for which the menu has all its rows, and application type
    // 1 counts as this app.
    MyAvailableLanClient_c peerClient(int version = 12) const
    {
        MyAvailableLanClient_c p;
        p.ip = u"127.0.0.1"_s;
        p.httpPort = peer.server.httpPort();
        p.version = version;
        p.appType = 1;
        p.viewName = u"客厅电脑"_s;
        p.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
        return p;
    }
    // A connected remote-control page for the peer, once its first state has arrived.
    LanServerCtrlpage *openPage()
    {
        auto socket = runTask(MyAvailableLanClientzq::connectEventSocket(SnvNetServer_c::instance(), peerClient(), false));
        EXPECT_TRUE(socket);
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // pointer. The failure is recorded above and null is handed to the caller, which has to
        // check it.
        if (!socket)
            return nullptr;
        // release() passes the socket's ownership to the shared pointer. The fixture keeps the
        // holder as well as the page, so deleting a page does not by itself let the holder go.
        holder = std::make_shared<LanEventHolder>(std::shared_ptr<SnvEventPeer>(socket.release()));
        auto *page = new LanServerCtrlpage(QVariant::fromValue(LanServerCtrlArgs_c{peerClient(), holder}));
        EXPECT_TRUE(pagesWaitFor([page] { return page->controller->currentSong.value().name == u"Peer song"_s; }));
        // The state arrives as separate messages, so having the song does not mean having the
        // rest. The mirrored speed is 1.0 from the start, so it is the three lyric lines that this
        // wait really depends on.
        EXPECT_TRUE(pagesWaitFor([page] { return page->controller->speed.value() == 1.0 && page->controller->lyricLineCount() == 3; }));
        return page;
    }
    // The value is stored before the callback runs, because the callback is told only the command
    // number and the new value has to be read back through current.
    void push(int cmd, const QString &data)
    {
        state[cmd] = data;
        if (changed)
            changed(cmd);
    }
    // Matches any earlier entry too. A test that expects the same call a second time must clear
    // calls first, or the old entry satisfies it at once.
    bool waitCall(const QString &call) { return pagesWaitFor([&] { return calls.contains(call); }); }

    SnvLanControlActions_c savedActions;
    SnvLanStateSource_c savedState;
    QMap<int, std::optional<QString>> state;
    // Declared before peer on purpose: members are destroyed in reverse order, so a subscription
    // released as the peer goes away still finds this member alive.
    std::function<void(int)> changed;
    QStringList calls;
    LanTestServer peer;
    std::shared_ptr<LanEventHolder> holder;
};

TEST_F(LanPagesTest, RemotePageMirrorsThePeerAndDrivesIt)
{
    MyScreen_c::setWindowSize({540, 960});
    LanServerCtrlpage *page = openPage();
    ASSERT_TRUE(page);
    page->resize(540, 960);
    page->show();
    EXPECT_TRUE(page->showsConnected());
    const _LanServerController &c = *page->controller;
    EXPECT_EQ(c.playerState.value(), SnvPlayState_e::Pause);
    EXPECT_EQ(c.duration.value(), 200000);
    EXPECT_EQ(page->remotePlaylist.song.size(), 2);
    EXPECT_EQ(page->listCtrl()->list.size(), 2);
    EXPECT_EQ(page->remotePlaylist.pid, PlaylistPid_e::Temp);

    // Paused: Space plays; playing: Space pauses.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // The event is delivered straight to the page, so it needs no keyboard focus. The command then
    // travels over HTTP, which is why its effect is waited for.
    QCoreApplication::sendEvent(page, &space);
    EXPECT_TRUE(waitCall(u"play"_s));
    push(11, u"2"_s);
    // The page chooses between play and pause by the mirrored state, not by what it sent last.
    // Without this wait the second Space could still see the paused state and send play again.
    ASSERT_TRUE(pagesWaitFor([&] { return c.playerState.value() == SnvPlayState_e::Play; }));
    QCoreApplication::sendEvent(page, &space);
    EXPECT_TRUE(waitCall(u"pause"_s));

    // Up and Down skip; Left and Right seek by the 5 s step from 0:03 of 3:20.
    for (auto key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &e);
    }
    EXPECT_TRUE(waitCall(u"prev"_s));
    EXPECT_TRUE(waitCall(u"next"_s));
    // Right gives (3 s + 5 s) / 200 s = 0.04. The command carries a fraction of the duration, not
    // a time.
    EXPECT_TRUE(waitCall(u"seek 0.04"_s));

    // The control buttons: previous, play or pause, next; the tab switch shows the song list.
    ASSERT_TRUE(pagesWaitFor([page] { return page->ctrlButtons().size() == 5; }));
    const QList<QWidget *> buttons = page->ctrlButtons();
    // The Down key has already recorded "next", so the click below would pass without doing
    // anything if the list were not emptied.
    calls.clear();
    QTest::mouseClick(buttons[3], Qt::LeftButton, {}, buttons[3]->rect().center());
    EXPECT_TRUE(waitCall(u"next"_s));
    QTest::mouseClick(buttons[4], Qt::LeftButton, {}, buttons[4]->rect().center());
    // Switching the tab is local to the page and sends no command, so it can be checked without
    // waiting.
    EXPECT_EQ(page->currentIndex.value(), 1);

    // A lyric line tap seeks to the line's time; the menu's sheets send volume, speed, night.
    page->onLyricLineTap(1);
    EXPECT_TRUE(waitCall(u"seek 0.0625"_s));
    LanRemoteMenu::sendAppVolume(page, 0.3);
    EXPECT_TRUE(waitCall(u"volume 0.3"_s));
    LanRemoteMenu::sendAppVolume(page, std::nullopt);
    // Sending no value asks for the full volume.
    EXPECT_TRUE(waitCall(u"volume 1"_s));
    LanRemoteMenu::sendSpeed(page, 1.25);
    EXPECT_TRUE(waitCall(u"speed 1.25"_s));
    LanRemoteMenu::sendSystemVolume(page, 0.6);
    EXPECT_TRUE(waitCall(u"system 0.6"_s));
    LanRemoteMenu::sendNight(page);
    // No theme is passed in: with command 20 last reported as "false", the peer is asked for
    // night.
    EXPECT_TRUE(waitCall(u"night"_s));

    // The peer's reports come back into the mirror.
    push(21, u"0.3"_s);
    push(23, u"1.25"_s);
    // Comparing for equality works because the texts are parsed to the same doubles as the
    // literals here.
    EXPECT_TRUE(pagesWaitFor([&] { return c.appVolume.value() == 0.3 && c.speed.value() == 1.25; }));
    delete page;
    // The page goes first and then the last holder of the socket, both while the two servers are
    // still running.
    holder.reset();
}

TEST_F(LanPagesTest, RemotePageRendersItsTabsMenuAndSheets)
{
    // Opened once just to stop here if the peer cannot be reached, since the page builders below
    // use the page without checking it.
    LanServerCtrlpage *page = openPage();
    ASSERT_TRUE(page);
    delete page;
    renderBoth(u"lan_remote_lyric"_s, [this]() -> QWidget * { return openPage(); });
    // The builder is called for a fresh page each time, so the song tab has to be chosen inside it
    // and not once beforehand.
    renderBoth(u"lan_remote_songs"_s, [this]() -> QWidget * {
        LanServerCtrlpage *p = openPage();
        p->setCurrentIndex(1, true);
        return p;
    });
    // An empty argument carries neither a socket nor an address, which leaves the page on its
    // disconnected panel.
    renderBoth(u"lan_remote_disconnected"_s, [] { return new LanServerCtrlpage(QVariant()); });

    LanServerCtrlpage *host = openPage();
    ASSERT_TRUE(host);
    host->resize(540, 960);
    // A peer of version 12 heard just now gets all ten rows.
    const auto rows = LanRemoteMenu::buildRows(host);
    // Has to stop the test on failure, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows.first().title, u"选择歌词"_s);
    // The port number after this text is chosen at run time, so the text is compared only up to
    // it. The next check makes sure that a number stands there and not the word for unknown.
    EXPECT_TRUE(rows.last().infoCross->contains(u"• 客厅电脑\n• 地址 127.0.0.1\n• TCP通信端口 "_s));
    EXPECT_FALSE(rows.last().infoCross->contains(u"『未知』"_s));
    renderPopupBoth(u"lan_remote_menu"_s, [host] { LanRemoteMenu::show(host); });
    renderPopupBoth(u"lan_remote_volume"_s, [host] { LanRemoteMenu::showVolumeSheet(host); });
    renderPopupBoth(u"lan_remote_speed"_s, [host] { LanRemoteMenu::showSpeedSheet(host); });
    renderPopupBoth(u"lan_remote_seek"_s, [host] { LanRemoteMenu::showSeekSheet(host); });
    delete host;
}

// The remote app-volume bar's fill stands out of its track in both themes (the night theme's own
// progress fill is nearly the track's colour).
TEST_F(LanPagesTest, TheRemoteAppVolumeBarShowsItsFillInBothThemes)
{
    LanServerCtrlpage *host = openPage();
    ASSERT_TRUE(host);
    // Set directly in the mirror, in place of the 0.8 reported on opening. At 0.5 the fill ends
    // midway, between the two points sampled below.
    host->controller->appVolume.notify(0.5); // as the peer reported it
    for (bool night : {false, true}) {
        useNight(night);
        MyScreen_c::setWindowSize({1280, 720});
        // Built after the theme is switched and deleted at the end of each round, so each picture
        // shows a sheet made under its own theme.
        QWidget *body = LanRemoteMenu::buildVolumeBody(host);
        body->resize(1280, 500);
        body->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The app volume's card holds the only bar of the sheet.
        auto *bar = body->findChild<QWidget *>(u"moreVolumeBar"_s);
        ASSERT_TRUE(bar);
        auto *fill = bar->findChild<MyProgressBar *>();
        ASSERT_TRUE(fill);
        // The fill may still be moving to its value; the picture needs its final width.
        finishAnimations(body);
        const QImage img = bar->grab().toImage();
        const QRect track = fill->geometry();
        const int y = track.center().y();
        // Samples along the middle of the track: with a width of 1000, the points lie 400 and 800
        // pixels from its left edge, one inside the fill and one beyond it.
        const auto at = [&](double f) { return img.pixelColor(track.left() + int(track.width() * f), y); };
        const QColor filled = at(0.4), empty = at(0.8);
        // The largest difference in a single colour channel. Fill (100, 180, 250) on track (90,
        // 120, 240) gives 10, 60 and 10, so 60, which passes the limit of 45.
        const int apart = std::max({std::abs(filled.red() - empty.red()), std::abs(filled.green() - empty.green()),
                                    std::abs(filled.blue() - empty.blue())});
        EXPECT_GE(apart, 45) << (night ? "night" : "light") << ": fill " << filled.name().toStdString() << ", track "
                             << empty.name().toStdString();
        delete body;
    }
    delete host;
}

TEST_F(LanPagesTest, ADisconnectedPageReconnects)
{
    auto *page = new LanServerCtrlpage(QVariant());
    EXPECT_FALSE(page->showsConnected());
    EXPECT_FALSE(runTask(page->connect()));
    EXPECT_FALSE(page->showsConnected());
    delete page;

    // Opened by the peer's address: it finds the peer and connects by itself.
    MyAvailableLanClient_c known = peerClient();
    // The page is given only an address, so the peer must be among the known clients before it is
    // opened.
    SnvNetServer_c::instance()->setAvailClient(u"peer-id"_s, known);
    auto *byAddress = new LanServerCtrlpage(QVariant(u"127.0.0.1"_s));
    EXPECT_TRUE(pagesWaitFor([byAddress] { return byAddress->showsConnected(); }));
    EXPECT_TRUE(pagesWaitFor([byAddress] { return byAddress->controller->currentSong.value().name == u"Peer song"_s; }));
    // Connecting again replaces the socket and stays connected.
    EXPECT_TRUE(runTask(byAddress->connect()));
    EXPECT_TRUE(byAddress->showsConnected());
    delete byAddress;
}

TEST_F(LanPagesTest, DevicesPageListsPeersAndRefusesASecondControlPage)
{
    SnvNetServer_c *self = SnvNetServer_c::instance();
    MyAvailableLanClient_c a = peerClient();
    MyAvailableLanClient_c other = peerClient();
    // Differs from the first in address, name and application type. The type is what takes away
    // its control button.
    other.ip = u"127.0.0.9"_s;
    other.viewName.reset();
    other.appType = 2;
    self->setAvailClient(u"a"_s, a);
    self->setAvailClient(u"b"_s, other);
    MyScreen_c::setWindowSize({540, 960});
    auto *page = new LanServerPage();
    page->resize(540, 960);
    page->show();
    ASSERT_TRUE(pagesWaitFor([page] { return page->list() != nullptr; }));
    EXPECT_EQ(page->list()->peers().size(), 2);
    // Only a peer of this app that may be controlled has the control button.
    EXPECT_FALSE(page->list()->tapCtrl(u"127.0.0.9"_s));
    // The toast needs a root to appear on. The root is taken back before the page is deleted, so
    // that it never points to a dead widget.
    MyOverlayManager::setRoot(page);
    LanServerCtrlMiddleware_c::isOpen = true;
    // The tap itself still succeeds. It is the route that is refused while a control page counts
    // as open, and the toast is the only sign of it.
    EXPECT_TRUE(page->list()->tapCtrl(u"127.0.0.1"_s));
    EXPECT_TRUE(pagesWaitFor([] { return MyPopup::currentToastText() == u"请勿重复进入控制页面"_s; }));
    LanServerCtrlMiddleware_c::isOpen = false;
    MyOverlayManager::setRoot(nullptr);
    delete page;

    LanServerConfig_c named;
    named.viewName = u"书房电脑"_s;
    SnvLanSettings_c::to().setLanServerConfig(named, false);
    renderBoth(u"lan_devices"_s, [] { return new LanServerPage(); });
    // Must come after the render above: the reset drops the server with its two known peers, and
    // the empty list is what the next picture shows.
    SnvNetServerExt::resetForTest();
    renderBoth(u"lan_devices_empty"_s, [] { return new LanServerPage(); });
    renderPopupBoth(u"lan_devices_help"_s, [] { LanServerPage::showHelp(); });
    EXPECT_TRUE(LanServerPage::helpMarkdown().contains(u"\"云盘服务器\""_s));
    // The stored settings are shared between tests, so the name must not stay behind.
    SnvLanSettings_c::to().setLanServerConfig(LanServerConfig_c(), false);
}

TEST_F(LanPagesTest, SettingsPageShowsAndStoresTheSettings)
{
    SnvLanSettings_c::to().setLanServerConfig(LanServerConfig_c(), false);
    const QStringList fresh = LanServerSettingPage::valueTexts();
    // The first text is the device name and is left out; the other three show the defaults.
    EXPECT_EQ(fresh.mid(1), (QStringList{u"仅自己账号"_s, u"开启"_s, u"自动"_s}));

    struct NameCase
    {
        QString name;
        std::optional<QString> error;
    };
    // The limit counts UTF-16 units, not visible characters: 30 pass and 31 fail, and 16 emoji
    // fail because they take 32 units. An empty name has a message of its own.
    const QList<NameCase> names{{QString(), u"请输入向其他设备展示的设备名称"_s},
                                {QString(30, u'名'), std::nullopt},
                                {QString(31, u'a'), u"名称长度需要在1到30之间"_s},
                                {u"😀"_s.repeated(16), u"名称长度需要在1到30之间"_s}};
    for (const NameCase &n : names)
        EXPECT_EQ(LanServerSettingPage::nameError(n.name), n.error) << n.name.toStdString();

    auto *page = new LanServerSettingPage();
    ASSERT_TRUE(page->list());
    EXPECT_EQ(page->list()->rows.size(), 4);
    // Starts from the stored settings, so that only the two fields set below change.
    LanServerConfig_c c = SnvLanSettings_c::to().config();
    c.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    c.viewName = u"书房"_s;
    SnvLanSettings_c::to().setLanServerConfig(c, false);
    EXPECT_EQ(LanServerSettingPage::valueTexts().mid(0, 2), (QStringList{u"书房"_s, u"公开"_s}));
    delete page;

    renderBoth(u"lan_settings"_s, [] { return new LanServerSettingPage(); });
    // The choice sheet of a row: the choices with their descriptions and the default marked.
    renderPopupBoth(u"lan_settings_accept"_s, [] {
        // This list serves only to run the tap handler of its second row, which opens the sheet.
        // It is deleted later and not at once, since the handler was given a pointer to it.
        auto *list = new MySettingList(LanServerSettingPage::items());
        list->rows[1].onItemTap(list, list->rows[1], 1);
        list->deleteLater();
    });
    SnvLanSettings_c::to().setLanServerConfig(LanServerConfig_c(), false);
}

} // namespace

// The LAN share and cast sheet: its play types, title and stored choices, the commands it sends to
// a peer (over loopback HTTP), its refusals, the renderer list and its release; the LAN
// notification entry; and renders of both sheets in both themes.

#include "lan/dlna_client_list.h"
#include "lan/lan_notify.h"
#include "lan/lan_devices_list.h"
#include "lan/lan_settings.h"
#include "lan/lan_share_sheet.h"
#include "lan/snv_net_server_ext.h"

#include "core/system/app_hooks.h"
#include "support/memory_row_hooks.h"
#include "support/run_task.h"
#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"
#include "support/stub_http_server.h"
#include "support/upnp_renderer_stub.h"

#include "data/src_infos.h"
#include "kit/popup/my_popup.h"
#include "shell/msg_store.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// An empty path falls back to one built from the name, so "a" gives /music/a.mp3. The calls here
// pass only a name, which means two songs of the same name also share the same path.
SongEntity_c shareSong(const QString &name, const QString &path = QString())
{
    SongEntity_c s(name, u"Artist"_s, {MySrc_c(path.isEmpty() ? u"/music/"_s + name + u".mp3"_s : path,
                                               std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local))},
                   1);
    return s;
}

// The songs are named by index: three songs give s0, s1 and s2, and a sheet for that list then
// counts 3 in its title.
PlaylistEntity_c shareList(qint64 pid, int songs)
{
    PlaylistEntity_c l;
    l.pid = pid;
    l.name = u"List"_s;
    QList<SongEntity_c> list;
    for (int i = 0; i < songs; ++i)
        list << shareSong(u"s"_s + QString::number(i));
    l.setSongs(list);
    return l;
}

// The defaults describe a peer that passes the checks: version 7 is above the 6 that adding a
// playlist needs, and Public lets anyone control it. The uid matters once a test switches to Self,
// where it is compared with the signed-in account. The port goes into viewName, so 40001 and 40002
// read as different devices.
MyAvailableLanClient_c sharePeer(quint16 port, int version = 7,
                                 LanServerConfig_AcceptRemoteCtrl_e accept = LanServerConfig_AcceptRemoteCtrl_e::Public)
{
    MyAvailableLanClient_c p;
    p.ip = u"127.0.0.1"_s;
    p.httpPort = port;
    p.version = version;
    p.uid = 1000007;
    p.name = u"peer"_s;
    p.viewName = u"Living room "_s + QString::number(port);
    p.acceptRemoteCtrl = accept;
    return p;
}

// Polls while the event loop runs, so coroutines, sockets and popups can make progress on the same
// thread. The condition is tested before the time, so one that already holds returns at once; a
// timeout returns false, and one wait can overrun the limit by about 20 ms.
bool shareWaitFor(const std::function<bool()> &done, int ms = 10000)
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

// The shared instance is reset first, so that the options set in the callback belong to a fresh
// server and not to one left by an earlier test. signedIn is captured by value because the env
// function outlives this call; nullopt stands for nobody signed in.
void shareStartServer(std::optional<qint64> signedIn = std::nullopt)
{
    SnvNetServerExt::resetForTest();
    runTask(SnvNetServerExt::init([signedIn](SnvNetServerExt &s) {
        s.options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        s.options.udpPort = 0;
        s.options.fixedTargets = QStringList{u"127.0.0.1"_s};
        // The sink takes the datagrams and drops them, so peers get into the list only where a
        // test calls setAvailClient.
        s.datagramSinkForTest = [](const MyUDPBroadcastMsg_c &, const std::optional<QString> &) {};
        s.env.pluginEnabled = [] { return true; };
        s.env.signedInUid = [signedIn] { return signedIn; };
    }));
}

class LanShareSheetTest : public ShellPageFixture
{
protected:
    LanShareSheetTest() : ShellPageFixture(u"lan"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        MsgStore::resetForTest();
        // The id is static and outlives a test. It is cleared along with the store, as otherwise
        // it would name an entry that the reset store no longer has.
        SnvLanNotify_c::lanServerMsgId.reset();
    }
    // Popups close first, while the server still exists, because a closing share sheet releases
    // the server's control point. The base fixture goes down last, after everything that was set
    // up on top of it.
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        SnvNetServerExt::resetForTest();
        // The settings object is shared between tests, so a showNotify value set by one of them
        // must not reach the next.
        SnvLanSettings_c::to().setLanServerConfig(LanServerConfig_c(), false);
        MsgStore::resetForTest();
        ShellPageFixture::TearDown();
    }
    MemoryRowHooks hooks;
    // Declared after hooks because it holds a pointer to it: members are destroyed in reverse
    // order, so the guard goes before the object it points at.
    AppHooksGuard_c guard{&hooks};
};

TEST_F(LanShareSheetTest, PlayTypesTitleAndStoredChoices)
{
    {
        LanShareSheet one(std::nullopt, QList<SongEntity_c>{shareSong(u"a"_s)}, true);
        // Type 1, the replacing one, is offered only when there is more than a single song, so a
        // lone song gets 0 and 2 and starts at 0.
        EXPECT_EQ(one.offeredPlayTypes(), (QList<int>{0, 2}));
        EXPECT_EQ(one.playType, 0);
        EXPECT_TRUE(one.showsTargetKind());
        EXPECT_EQ(one.title(), u"共享播放『1首』"_s);
        // A stored "替换" is not applied to one song; the row stays as it was.
        hooks.rows.insert(LanShareSheet::rowPlayType, u"1"_s);
        // This row stays in hooks for the following block too, where a sheet without a target
        // choice has to ignore it.
        hooks.rows.insert(LanShareSheet::rowTargetKind, u"1"_s);
        runTask(one.readRows());
        EXPECT_EQ(one.playType, 0);
        EXPECT_EQ(one.targetKind, 1);
        one.setPlayType(2);
        // Choosing a type other than the default writes it to the row at once; the sheet in the
        // next block reads this "2" back.
        EXPECT_EQ(hooks.rows.value(LanShareSheet::rowPlayType), u"2"_s);
    }
    {
        // Checked songs from the list menu: no DLNA, and a stored target kind is not applied.
        LanShareSheet two(std::nullopt, QList<SongEntity_c>{shareSong(u"a"_s), shareSong(u"b"_s)}, false);
        EXPECT_FALSE(two.showsTargetKind());
        EXPECT_EQ(two.offeredPlayTypes(), (QList<int>{0, 1, 2}));
        runTask(two.readRows());
        EXPECT_EQ(two.targetKind, 0);
        EXPECT_EQ(two.playType, 2);
        // For several songs 1 is the default, so choosing it removes the stored "2" and does not
        // write "1".
        two.setPlayType(1);
        EXPECT_FALSE(hooks.rows.contains(LanShareSheet::rowPlayType)) << "the default deletes the row";
    }
    {
        // A playlist and songs keep their own row; the playlist alone counts its songs.
        LanShareSheet both(shareList(5, 3), QList<SongEntity_c>{shareSong(u"a"_s)}, true);
        EXPECT_EQ(both.playTypeRow(), LanShareSheet::rowPlayTypeBoth);
        EXPECT_EQ(both.playType, 1);
        LanShareSheet list(shareList(5, 3), std::nullopt, true);
        EXPECT_EQ(list.title(), u"共享播放『3首』"_s);
        // The last constructor argument is true here as well, yet a playlist without separate
        // songs still offers no target kind.
        EXPECT_FALSE(list.showsTargetKind());
        LanShareSheet nothing(std::nullopt, std::nullopt, false);
        EXPECT_EQ(nothing.title(), u"共享播放"_s);
    }
}

TEST_F(LanShareSheetTest, CommandsAndWhoMayBeControlled)
{
    const QList<SongEntity_c> two{shareSong(u"a"_s), shareSong(u"b"_s)};
    const auto replace = LanShareSheet::resetPlaylistCmd(std::nullopt, two);
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->id, 23);
    // Without a playlist the key is expected to read as null, while the songs travel under
    // songlist.
    EXPECT_TRUE(replace->params->value(u"playlist"_s).isNull());
    EXPECT_EQ(replace->params->value(u"songlist"_s).toArray().size(), 2);
    // One song with no playlist is not enough to replace a peer's list, so no command is built.
    // The HTTP test relies on the same rule when it expects a send to fail without a request.
    EXPECT_FALSE(LanShareSheet::resetPlaylistCmd(std::nullopt, QList<SongEntity_c>{shareSong(u"a"_s)}));
    // With only a playlist given, songlist is filled from the playlist's own three songs, and the
    // playlist itself is sent as an object.
    const auto other = LanShareSheet::resetPlaylistCmd(shareList(5, 3), std::nullopt);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->id, 23);
    EXPECT_EQ(other->params->value(u"songlist"_s).toArray().size(), 3);
    EXPECT_FALSE(other->params->toObject().isEmpty());
    EXPECT_FALSE(other->params->value(u"playlist"_s).toObject().isEmpty());

    MyAvailableLanClient_c p = sharePeer(1);
    // Self compares the peer's uid, 1000007, with the signed-in one: 1000001 and nobody are
    // refused, 1000007 passes. No refuses even the same account, and Public passes without any
    // account.
    p.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Self;
    EXPECT_FALSE(LanShareSheet::mayControl(p, 1000001));
    EXPECT_FALSE(LanShareSheet::mayControl(p, std::nullopt));
    EXPECT_TRUE(LanShareSheet::mayControl(p, 1000007));
    p.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::No;
    EXPECT_FALSE(LanShareSheet::mayControl(p, 1000007));
    p.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    EXPECT_TRUE(LanShareSheet::mayControl(p, std::nullopt));
}

TEST_F(LanShareSheetTest, SendingToAPeerOverHttp)
{
    // Account 1000001 differs from the peer's 1000007, which is what makes the Self case further
    // down a refusal.
    shareStartServer(1000001);
    // Toasts show on a window's overlay.
    QWidget host;
    host.resize(540, 960);
    host.show();
    MyOverlayManager::setRoot(&host);
    StubHttpServer peer;
    peer.on(u"/control"_s, StubResponse::json(R"({"code":2000,"data":"","tip":""})"));
    const QList<SongEntity_c> two{shareSong(u"a"_s), shareSong(u"b"_s)};

    EXPECT_TRUE(runTask(LanShareSheet::lanSharePlaylistAndSong(sharePeer(peer.port()), std::nullopt, two, true)));
    ASSERT_EQ(peer.requestCount(u"/control"_s), 1);
    QJsonObject body = QJsonDocument::fromJson(peer.requests().last().body).object();
    EXPECT_EQ(body.value(u"id"_s).toInt(), 23);
    EXPECT_TRUE(body.value(u"playlist"_s).isNull());
    // The posted body names the songs "song" here, whereas the params of resetPlaylistCmd and the
    // body of command 25 use "songlist".
    EXPECT_EQ(body.value(u"song"_s).toArray().size(), 2);
    EXPECT_FALSE(peer.requests().last().query(u"sign"_s).isEmpty());

    // Not replacing: the songs alone, to play after the current one.
    EXPECT_TRUE(runTask(LanShareSheet::lanSharePlaylistAndSong(sharePeer(peer.port()), std::nullopt,
                                                               QList<SongEntity_c>{shareSong(u"c"_s)}, false)));
    body = QJsonDocument::fromJson(peer.requests().last().body).object();
    EXPECT_EQ(body.value(u"id"_s).toInt(), 21);

    // "下一首" needs version 6; a version 5 peer is refused before anything is sent.
    peer.clearRequests();
    EXPECT_FALSE(runTask(LanShareSheet::lanShareAddPlaylist(sharePeer(peer.port(), 5), two)));
    EXPECT_EQ(peer.requestCount(), 0);
    EXPECT_TRUE(MyPopup::currentToastText().contains(u"版本较低"_s)) << MyPopup::currentToastText().toStdString();
    EXPECT_TRUE(runTask(LanShareSheet::lanShareAddPlaylist(sharePeer(peer.port(), 6), two)));
    body = QJsonDocument::fromJson(peer.requests().last().body).object();
    EXPECT_EQ(body.value(u"id"_s).toInt(), 25);
    EXPECT_EQ(body.value(u"songlist"_s).toArray().size(), 2);

    // Only its own account may control it, and that is another account here.
    peer.clearRequests();
    EXPECT_FALSE(runTask(LanShareSheet::lanSharePlaylistAndSong(
        sharePeer(peer.port(), 7, LanServerConfig_AcceptRemoteCtrl_e::Self), std::nullopt, two, true)));
    EXPECT_EQ(MyPopup::currentToastText(), u"没有权限远程控制对方"_s);
    // Nothing to send, and a peer that answers with a failure.
    EXPECT_FALSE(runTask(LanShareSheet::lanSharePlaylistAndSong(sharePeer(peer.port()), std::nullopt,
                                                                QList<SongEntity_c>{shareSong(u"a"_s)}, true)));
    // The requests were cleared before the Self case, so zero covers both refusals: the missing
    // permission and the single song that cannot replace a list.
    EXPECT_EQ(peer.requestCount(), 0);
    peer.on(u"/control"_s, StubResponse::json(R"({"code":4004,"data":"","tip":""})"));
    EXPECT_FALSE(runTask(LanShareSheet::lanSharePlaylistAndSong(sharePeer(peer.port()), std::nullopt, two, true)));
    // This time the request does go out, so the false result comes from the code 4004 in the
    // peer's answer and not from a check made beforehand.
    EXPECT_EQ(peer.requestCount(), 1);
    while (MyPopup::closeTop()) {
    }
    // The overlay manager must let go of host before this function ends, since host is a local and
    // is destroyed on return.
    MyOverlayManager::setRoot(nullptr);
}

TEST_F(LanShareSheetTest, RenderersFollowTheControlPointAndTheSheetReleasesIt)
{
    shareStartServer();
    UpnpRendererStub renderer(u"Kitchen speaker"_s);
    // Points the search at the stub's port. It has to be set before the sheet opens and stays
    // until a renderer has been found.
    qputenv("SONVIA_DLNA_SSDP", "127.0.0.1:" + QByteArray::number(renderer.ssdpPort()));
    hooks.rows.insert(LanShareSheet::rowTargetKind, u"1"_s);
    auto *host = new QWidget;
    host->resize(540, 960);
    host->show();
    MyOverlayManager::setRoot(host);
    MyScreen_c::setWindowSize({540, 960});
    // The task is kept and not waited on, because the test has to act while the sheet is still
    // open.
    auto open = std::make_unique<QCoro::Task<>>(
        LanShareSheet::showSelectLanSharePlaylistAndSong(std::nullopt, QList<SongEntity_c>{shareSong(u"a"_s)}, true));
    ASSERT_TRUE(shareWaitFor([] { return LanShareSheet::current() != nullptr; }));
    LanShareSheet *sheet = LanShareSheet::current();
    EXPECT_EQ(sheet->targetKind, 1);
    ASSERT_TRUE(shareWaitFor([&] { return !sheet->renderers().isEmpty(); }));
    qunsetenv("SONVIA_DLNA_SSDP");
    EXPECT_EQ(sheet->renderers().first().friendlyName, u"Kitchen speaker"_s);
    DLNAClientList *list = host->findChild<DLNAClientList *>();
    ASSERT_TRUE(list);
    // The sheet's own renderers and the rows of the list widget are checked separately, as the
    // widget may catch up a little later.
    ASSERT_TRUE(shareWaitFor([&] { return list->shown().size() == 1; }));
    EXPECT_TRUE(SnvNetServerExt::instance()->dlnaWrapper);
    MyPopup::closeTop();
    // Closing takes effect through the event loop, so the test waits for current() to become null
    // before it looks at the wrapper. The sheet pointer must not be used from here on.
    ASSERT_TRUE(shareWaitFor([] { return LanShareSheet::current() == nullptr; }));
    EXPECT_FALSE(SnvNetServerExt::instance()->dlnaWrapper) << "closing the sheet stops the control point";
    // The root is cleared before the delete, so the overlay manager never holds a widget that is
    // gone.
    MyOverlayManager::setRoot(nullptr);
    delete host;
}

TEST_F(LanShareSheetTest, NotificationEntryFollowsPeersAndSetting)
{
    shareStartServer();
    SnvNetServerExt *s = SnvNetServerExt::instance();
    LanServerConfig_c c;
    c.showNotify = MyAbilityState_e::Enable;
    SnvLanSettings_c::to().setLanServerConfig(c, false);
    // Under Enable the entry appears even with no peers, hence the count of 0. Each change of
    // setting or peers here is followed by a flush, which brings the entry up to date.
    SnvLanNotify_c::lanServerFlushNotify();
    ASSERT_TRUE(SnvLanNotify_c::lanServerMsgId);
    EXPECT_EQ(MsgStore::to().getItem(*SnvLanNotify_c::lanServerMsgId)->text, u"共享与控制『0』"_s);

    c.showNotify = MyAbilityState_e::Auto;
    SnvLanSettings_c::to().setLanServerConfig(c, false);
    SnvLanNotify_c::lanServerFlushNotify();
    EXPECT_FALSE(SnvLanNotify_c::lanServerMsgId) << "under Auto with nobody heard the entry goes";

    s->setAvailClient(u"p1"_s, sharePeer(1));
    SnvLanNotify_c::lanServerFlushNotify();
    ASSERT_TRUE(SnvLanNotify_c::lanServerMsgId);
    const int id = *SnvLanNotify_c::lanServerMsgId;
    EXPECT_EQ(MsgStore::to().getItem(id)->text, u"共享与控制『1』"_s);
    EXPECT_TRUE(MsgStore::to().getItem(id)->selected);
    EXPECT_FALSE(MsgStore::to().getItem(id)->canClose);
    // A peer heard ten minutes ago still counts.
    MyAvailableLanClient_c old = sharePeer(2);
    old.lastSeen = QDateTime::currentDateTime().addSecs(-600);
    s->setAvailClient(u"p2"_s, old);
    SnvLanNotify_c::lanServerFlushNotify();
    // The id is unchanged while the text goes from 1 to 2: the existing entry is updated in place
    // and no second one is added.
    EXPECT_EQ(SnvLanNotify_c::lanServerMsgId, id);
    EXPECT_EQ(MsgStore::to().getItem(id)->text, u"共享与控制『2』"_s);

    c.showNotify = MyAbilityState_e::Disable;
    SnvLanSettings_c::to().setLanServerConfig(c, false);
    SnvLanNotify_c::lanServerFlushNotify();
    // Disable wins over the two known peers. Both the remembered id and the entry in the store
    // have to go, or a later flush could refer to a dead entry.
    EXPECT_FALSE(SnvLanNotify_c::lanServerMsgId);
    EXPECT_FALSE(MsgStore::to().getItem(id));
}

TEST_F(LanShareSheetTest, Renders)
{
    shareStartServer(1000007);
    SnvNetServerExt *s = SnvNetServerExt::instance();
    s->setAvailClient(u"p1"_s, sharePeer(40001));
    MyAvailableLanClient_c old = sharePeer(40002, 3);
    old.viewName = u"Old tablet"_s;
    s->setAvailClient(u"p2"_s, old);
    // Declared outside the callbacks because the task has to live on after the callback that
    // starts it, while the picture is taken. Each new opening replaces the task held before.
    std::unique_ptr<QCoro::Task<>> open;
    const QList<SongEntity_c> songs{shareSong(u"a"_s), shareSong(u"b"_s)};
    EXPECT_EQ(renderPopupBoth(u"lan_share_sheet_peers"_s,
                              [&open, &songs] {
                                  open = std::make_unique<QCoro::Task<>>(
                                      LanShareSheet::showSelectLanSharePlaylistAndSong(shareList(5, 4), songs, false));
                                  shareWaitFor([] { return MyPopup::modalCount() > 0; });
                              })
                  .size(),
              4);

    UpnpRendererStub renderer(u"Kitchen speaker"_s);
    qputenv("SONVIA_DLNA_SSDP", "127.0.0.1:" + QByteArray::number(renderer.ssdpPort()));
    hooks.rows.insert(LanShareSheet::rowTargetKind, u"1"_s);
    EXPECT_EQ(renderPopupBoth(u"lan_share_sheet_dlna"_s,
                              [&open] {
                                  open = std::make_unique<QCoro::Task<>>(LanShareSheet::showSelectLanSharePlaylistAndSong(
                                      std::nullopt, QList<SongEntity_c>{shareSong(u"a"_s)}, true));
                                  // Waiting for the modal alone would be too early here: the
                                  // picture should show the renderer, which is found only some
                                  // time after the sheet opens.
                                  shareWaitFor([] { return LanShareSheet::current() && !LanShareSheet::current()->renderers().isEmpty(); });
                              })
                  .size(),
              4);
    qunsetenv("SONVIA_DLNA_SSDP");

    EXPECT_EQ(renderPopupBoth(u"lan_notify_sheet"_s,
                              [] {
                                  SnvLanNotify_c::showSheet();
                                  shareWaitFor([] { return MyPopup::modalCount() > 0; });
                              })
                  .size(),
              4);
}

} // namespace

// The real program on the maker's server stub at the default window size (960×540), made so by
// the user dragging the window's border, read through "ui layout" (the layout faults of what is
// shown, icons and cards included): the lyric maker's "保存" button draws its page icon, not a
// plain block; the WebDAV page's cloud picture card is whole under its "设置" button; the music
// cloud page of a signed-in user shows its footer player's song texts and every song's title, and
// a tap on its space line opens the account page with the space read again from the server; in
// the minimum window (400×400) a button squeezed by its row draws its card whole.

#include "app_process.h"
#include "installed_plugins.h"
#include "user_app_test.h"
#include "user_steps.h"
#include "webdav_signed_in.h"

#include "data/db_managers.h"
#include "core/parsezq.h"
#include "data/snv_database.h"
#include "support/maker_stub_cloud_pages.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The window's layout findings that contain `part`, asked until none does or `ms` pass (pages
// settle after a resize); "" when none is left.
QString pageShapesFindings(UserHand &hand, const QString &part, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    QStringList hits;
    do {
        // "ui layout <n> <finding> || <finding> ...".
        const QString layout = hand.ask(u"ui layout"_s, u"ui layout "_s).section(u' ', 3);
        hits.clear();
        for (const QString &f : layout.split(u" || "_s))
            if (f.contains(part))
                hits << f;
        if (hits.isEmpty())
            return {};
        QThread::msleep(300);
    } while (t.elapsed() < ms);
    return hits.join(u"\n"_s);
}

class PageShapesEndToEnd : public WebdavSignedInTest
{
protected:
    // The program signed in by the user on the login page, its account holding the WebDAV
    // connection "NAS" (to a loopback address never asked here) and, with `cloud`, the music
    // cloud plugin installed.
    void startAndSignIn(bool cloud = false)
    {
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kBrowserPassword});
        connections.uidOf = [this](const StubRequest &r) { return maker.signedInUid(r); };
        connections.records.append({.id = 1, .uid = 12, .access = 0, .name = u"NAS"_s, .depict = QString(),
                                    .link = u"http://127.0.0.1:9/"_s, .username = kBrowserDavUser,
                                    .passwd = kBrowserDavPassword, .pem = QString()});
        connections.nextId = 2;
        installWebdavRoutes(maker.http(), connections);
        WebdavTestKey::install(qEnvironmentVariable("XDG_CONFIG_HOME"));
        const QString home = dir.path() + u"/home"_s;
        browserPrepare(home, maker.prefix());
        if (cloud)
            appInstallPlugins(home, {{2, u"音乐云盘"_s, 10000}});
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
        ASSERT_TRUE(userClick(*hand, u"登录"_s, 20000)) << hand->texts().toStdString();
        ASSERT_TRUE(userSignInByPassword(*hand, u"ada@example.org"_s, kBrowserPassword)) << hand->texts().toStdString();
    }
    std::unique_ptr<UserHand> hand;
    MakerCloudState cloud;  // the music cloud's server side, as long as the program runs
};

TEST_F(PageShapesEndToEnd, LyricMakerSaveButtonDrawsItsPageIcon)
{
    browserPrepare(dir.path() + u"/home"_s, maker.prefix());
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyrics"_s), u"route /lyrics"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"add"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/lyric/srcEditList"_s), u"route /lyric/srcEditList"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"保存"_s, 960, 540)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"保存"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"saveBtn"_s));
    const QString icons = pageShapesFindings(hand, u"icon"_s);
    EXPECT_TRUE(icons.isEmpty()) << icons.toStdString();
}

TEST_F(PageShapesEndToEnd, WebdavPictureCardIsWholeUnderItsSettingButton)
{
    startAndSignIn();
    if (HasFatalFailure())
        return;
    UserHand &hand = *this->hand;
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"WebDAV"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/webdav"_s), u"route /webdav"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"设置"_s, 960, 540)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"设置"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"NAS"_s, false, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"pageSvgImg"_s)) << hand.texts().toStdString();
    const QString cards = pageShapesFindings(hand, u"card at"_s);
    EXPECT_TRUE(cards.isEmpty()) << cards.toStdString();
}

// A button given less room than its design size draws its card whole, smaller: the back button
// of the full-screen scrolling text, in a strip lower than the button.
TEST_F(PageShapesEndToEnd, AButtonLowerThanItsDesignDrawsItsCardWhole)
{
    const QString home = dir.path() + u"/home"_s;
    browserPrepare(home, maker.prefix());
    appInstallPlugins(home, {{17, u"滚动弹幕"_s, 10000}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"滚动弹幕"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/scrollBarrage/setting"_s), u"route /plugins/scrollBarrage/setting"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"全屏开始"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/scrollBarrage/view"_s), u"route /plugins/scrollBarrage/view"_s) << hand.texts().toStdString();
    const QString cards = pageShapesFindings(hand, u"card at"_s);
    EXPECT_TRUE(cards.isEmpty()) << cards.toStdString();
}

TEST_F(PageShapesEndToEnd, MusicCloudPageShowsItsPlayerBarAndEverySongTitle)
{
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    const QList<CloudStubSong> songs{{"a-bytes", u"Alpha"_s, u"Ada"_s, u"alpha.mp3"_s},
                                     {"b-bytes", u"Beta"_s, u"Bob"_s, u"beta.flac"_s},
                                     {"c-bytes", u"晴天"_s, u"周杰伦"_s, u"qingtian.mp3"_s},
                                     {"d-bytes", u"A Song With A Rather Long English Title"_s, u"Various Artists"_s, u"long.mp3"_s}};
    cloudStubSetSongs(cloud, songs);
    startAndSignIn(true);
    if (HasFatalFailure())
        return;
    UserHand &hand = *this->hand;
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"音乐云盘"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/cloud"_s), u"route /plugins/cloud"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"音乐云盘"_s, 960, 540)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, songs[0].name, false, 30000)) << hand.texts().toStdString();
    // Every song shows its title, the later ones reached by the wheel.
    for (const CloudStubSong &s : songs)
        EXPECT_TRUE(userReveal(hand, s.name, 1)) << s.name.toStdString() << "\n" << hand.texts().toStdString();
    // With nothing played yet, the footer names the unknown song and artist.
    EXPECT_TRUE(hand.find(u"未知歌曲"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"未知歌手"_s)) << hand.texts().toStdString();
    const QString cards = pageShapesFindings(hand, u"card at"_s);
    EXPECT_TRUE(cards.isEmpty()) << cards.toStdString();
}

TEST_F(PageShapesEndToEnd, MusicCloudSpaceLineOpensTheAccountPage)
{
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    cloudStubSetSongs(cloud, {{"a-bytes", u"Alpha"_s, u"Ada"_s, u"alpha.mp3"_s}});
    cloud.useSize = 5 * 1048576;
    const auto spaceLine = [this](qint64 used) -> QString {
        return u"我的云盘（"_s + Parsezq_c::formatFileSizeToStr(used) + u" / "_s + Parsezq_c::formatFileSizeToStr(cloud.hasSize) + u"）"_s;
    };
    const QString before = spaceLine(cloud.useSize);
    startAndSignIn(true);
    if (HasFatalFailure())
        return;
    UserHand &hand = *this->hand;
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"音乐云盘"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/cloud"_s), u"route /plugins/cloud"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, before, false, 30000)) << before.toStdString() << "\n" << hand.texts().toStdString();
    // The server's account changes meanwhile: the account page asks again as it opens.
    {
        QMutexLocker l(&cloud.mutex);
        cloud.useSize = 300 * 1048576;
    }
    const QString after = spaceLine(300 * 1048576);
    ASSERT_TRUE(userClick(hand, before)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/cloud/info"_s), u"route /plugins/cloud/info"_s) << hand.texts().toStdString();
    EXPECT_TRUE(userStill(hand, u"云盘信息"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(userStill(hand, after, false, 20000)) << after.toStdString() << "\n" << hand.texts().toStdString();
    EXPECT_FALSE(hand.find(u"[404] 页面走丢了......"_s, 500)) << hand.texts().toStdString();
    const QString cards = pageShapesFindings(hand, u"card at"_s);
    EXPECT_TRUE(cards.isEmpty()) << cards.toStdString();
}

} // namespace

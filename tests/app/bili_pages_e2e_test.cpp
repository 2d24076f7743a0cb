// The real program with a user signed in on the maker's server stub and the video site on a
// loopback stub: from the site's setting page the user searches, the search lists a video of three
// parts, a tap plays part 1 and opens the part picker, picking P2 plays it through the player
// (libmpv, null audio output); the setting page binds the video-site account by QR code, and after
// a restart the account is still bound.
#include "drive_steps.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "plugins/plugin_item.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "support/video_site_stub.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBiliPagesPassword = u"lovelace_1815"_s;
const QString kBiliPagesBvid = u"BV1tri41bbbb"_s;

// The home past the first run, the maker's server at `prefix`, the video-site plugin installed.
void biliPagesPrepare(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    std::shared_ptr<MyPluginItem_c> bili = PluginCatalogue_c::baseInit(1);
    bili->isInstalled = true;
    QCoro::waitFor(SnvDataBase::plugins->set(PluginEntityDB::fromCreate(bili->toJson(), 1)));
    SnvDataBase::closeForTests();
}


// Polls the part picker until its line matches `re`; the last line.
QString biliPagesPicker(UserHand &hand, const QRegularExpression &re, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(u"bilipages picker"_s, u"bilipages picker"_s);
        if (re.match(line).hasMatch())
            break;
        QThread::msleep(300);
    }
    return line;
}

class BiliPagesEndToEnd : public UserAppTest
{
protected:
    // Starts the program on the site's stub and signs the user in on the login page.
    void startSignedIn(const QString &origin)
    {
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s, u"SONVIA_BILI_STUB_ORIGIN="_s + origin}))
            << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kBiliPagesPassword)) << hand.texts().toStdString();
    }
};

TEST_F(BiliPagesEndToEnd, PicksAPartThatPlaysAndBindsTheAccountAcrossARestart)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    // The parts' audio: AAC in fragmented MP4, as the site's DASH streams are.
    const QString stream = makeMedia(dir.path() + u"/media"_s,
                                     {.fileName = u"part.m4a"_s, .seconds = 20, .frequency = 550,
                                      .extraArgs = {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"96k"_s, u"-movflags"_s,
                                                    u"frag_keyframe+empty_moov+default_base_moof"_s}});
    ASSERT_FALSE(stream.isEmpty());
    QFile f(stream);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    VideoSiteStub site;
    site.addVideo({.bvid = kBiliPagesBvid, .aid = 12, .title = u"三首合集"_s, .owner = u"up-three"_s, .pic = QString(),
                   .pages = {{1, 201, u"第一首"_s, 20}, {2, 202, u"第二首"_s, 20}, {3, 203, u"第三首"_s, 20}}});
    for (qint64 cid : {201, 202, 203})
        site.setStream(cid, bytes);
    site.setDeadline(QDateTime::currentSecsSinceEpoch() + 3600);
    site.setSearchVideos({kBiliPagesBvid});
    site.setAccount(7788, u"听歌的人"_s);
    site.setQrPoll(86101, {});

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kBiliPagesPassword});
    const QString home = dir.path() + u"/home"_s;
    biliPagesPrepare(home, maker.prefix());

    {
        startSignedIn(site.origin());
        if (HasFatalFailure())
            return;
        UserHand hand(app, display);
        ASSERT_TRUE(driveOpenFromHome(hand, u"前往Bili按钮"_s, u"/plugins/bilibiliSetting"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.find(u"• 未绑定账号"_s, 20000)) << hand.texts().toStdString();

        // The setting page's search: the video listed; a tap plays part 1 and opens the picker
        // with its three parts.
        ASSERT_TRUE(userReveal(hand, u"搜索Bili歌曲"_s) && userClick(hand, u"搜索Bili歌曲"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/search"_s), u"route /search"_s) << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, u"searchInput"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.type(u"合集"_s) && hand.key(u"Return"_s));
        ASSERT_TRUE(userClick(hand, u"三首合集"_s, 30000)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"选择分P"_s, 20000)) << hand.texts().toStdString();
        for (const QString &part : {u"第一首"_s, u"第二首"_s, u"第三首"_s})
            EXPECT_TRUE(hand.find(part)) << part.toStdString() << "\n" << hand.texts().toStdString();
        const QRegularExpression pickerOpen(u"^bilipages picker rows=3 playing=1$"_s);
        const QString picker = biliPagesPicker(hand, pickerOpen);
        ASSERT_TRUE(pickerOpen.match(picker).hasMatch()) << picker.toStdString();

        // Picking P2 plays the second part.
        ASSERT_TRUE(userClick(hand, u"第二首"_s)) << hand.texts().toStdString();
        const QRegularExpression marked(u"^bilipages picker rows=3 playing=2$"_s);
        EXPECT_TRUE(marked.match(biliPagesPicker(hand, marked)).hasMatch());
        const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=.*%1"_s.arg(kBiliPagesBvid));
        const QString line = drivePlayerUntil(hand, playing);
        EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
        bool askedPartTwo = false;
        for (const StubRequest &r : site.http().requests())
            askedPartTwo = askedPartTwo || (r.path == u"/x/player/playurl"_s && r.query(u"cid"_s) == u"202"_s);
        EXPECT_TRUE(askedPartTwo);

        // Back on the setting page, the account is bound by QR code: the login is kept on the
        // account.
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(u"选择分P"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userBackTo(hand, u"/plugins/bilibiliSetting"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
        ASSERT_TRUE(userReveal(hand, u"扫码绑定账号"_s, -5) && userClick(hand, u"扫码绑定账号"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"请打开Bili客户端扫码绑定账号"_s, 20000)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.findRole(u"biliQrImage"_s)) << hand.texts().toStdString();
        site.setQrPoll(0, {"SESSDATA=sess-e2e-secret; Path=/; Expires=Wed, 01 Jan 2031 00:00:00 GMT", "bili_jct=csrf-e2e-secret; Path=/"});
        EXPECT_TRUE(hand.find(u"解绑账号"_s, 40000)) << hand.texts().toStdString();
        EXPECT_TRUE(userReveal(hand, u"听歌的人"_s, -5) && hand.staysShown(u"听歌的人"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.staysGone(u"扫码登录Bili"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(maker.record(12).value(u"token_bili"_s).toString().contains(u"refresh-1"_s));

        // The login cookies never reach the program's output.
        appQuit(app);
        const QString err = QString::fromUtf8(app.readAllStandardError());
        EXPECT_FALSE(err.contains(u"sess-e2e-secret"_s));
        EXPECT_FALSE(err.contains(u"csrf-e2e-secret"_s));
    }

    // After a restart (and signing in again) the account is still bound.
    startSignedIn(site.origin());
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(driveOpenFromHome(hand, u"前往Bili按钮"_s, u"/plugins/bilibiliSetting"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"听歌的人"_s, 1500, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"解绑账号"_s)) << hand.texts().toStdString();
}

} // namespace

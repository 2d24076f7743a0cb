// The real program with a user signed in on the maker's server stub, the 115 drive plugin
// installed and the 115 open platform on a loopback stub: the user binds the account through the
// setting page's QR login sheet (device code with PKCE: code, scan, confirm, token exchange), taps
// through the drive's folders and taps a song in one of them, which plays through the player
// (libmpv, null audio output) from the drive's download link.
#include "ali_drive_home.h"
#include "drive_steps.h"
#include "installed_plugins.h"
#include "user_app_test.h"

#include "account/drive_tokens.h"
#include "support/drive115_stub.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kDrive115E2ePassword = u"lovelace_1815"_s;

using Drive115EndToEnd = UserAppTest;

TEST_F(Drive115EndToEnd, BindsByQrCodeBrowsesTheDriveAndPlaysASong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString mp3 = makeMedia(dir.path() + u"/media"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 660});
    ASSERT_FALSE(mp3.isEmpty());
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    Drive115Stub d115;
    const QString music = d115.addFile({.name = u"music"_s, .folder = true});
    const QString song = d115.addFile({.name = u"夜曲.mp3"_s, .bytes = bytes, .parent = music});
    d115.addFile({.name = u"说明.txt"_s, .bytes = "t", .parent = music});
    d115.scriptQr({{1, -1}, {1, 1}, {1, 2}});

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kDrive115E2ePassword});
    const QString home = dir.path() + u"/home"_s;
    aliDrivePluginHome(home, maker.prefix());
    appInstallPlugins(home, {{15, u"115云盘"_s, 10000}});

    // Secrets in memory (no keyring prompt); the 115 hosts on the loopback stub.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {},
                           {u"SONVIA_TESTING=1"_s, u"SONVIA_DRIVE115_API_ORIGIN="_s + d115.origin(),
                            u"SONVIA_DRIVE115_CLIENT_ID="_s + d115.clientId}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kDrive115E2ePassword)) << hand.texts().toStdString();

    // The setting page, not bound yet; the QR login sheet shows a code and binds the account.
    ASSERT_TRUE(driveOpenFromHome(hand, u"115云盘"_s, u"/plugins/115Drive/setting"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"• 未绑定云盘账号"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫码绑定账号"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"请打开115客户端扫码绑定账号"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findRole(u"drive115QrImage"_s)) << hand.texts().toStdString();
    // Bound: the account's name and space, the QR sheet closed.
    EXPECT_TRUE(hand.staysShown(u"115用户"_s, 1500, 40000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"已用1.2GB/共2TB"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"扫码登录"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(maker.record(12).value(u"token_115drive"_s).toString().contains(u"115-at-1"_s));
    EXPECT_EQ(d115.count(u"/open/deviceCodeToToken"_s), 1);

    // The file list: the root with the music folder, the folder with the song (audio and video
    // only); a tap on the song plays it from the drive's download link.
    ASSERT_TRUE(userClick(hand, u"文件列表"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/115Drive/list"_s, 30000), u"route /plugins/115Drive/list"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"music"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"夜曲"_s, false, 30000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.find(u"说明"_s, 0)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"夜曲"_s)) << hand.texts().toStdString();
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(d115.pickCodeOf(song)));
    const QString line = drivePlayerUntil(hand, playing);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(d115.count(u"/open/ufile/downurl"_s), 0);
    EXPECT_GT(d115.count(u"/download/"_s + song), 0);

    // No token of the drive or the account went to the program's output.
    appQuit(app);
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    for (const QString &secret : d115.issuedTokens() + maker.issuedSecrets())
        EXPECT_FALSE(stderrText.contains(secret)) << secret.toStdString();
}

// A folder read page by page no longer offers "加载更多" once it is complete; a folder read whole
// in its first page never offers it.
TEST_F(Drive115EndToEnd, LoadMoreIsNoLongerOfferedOnceAFolderIsComplete)
{
    Drive115Stub d115;
    const QString small = d115.addFile({.name = u"小合集"_s, .folder = true});
    d115.addFile({.name = u"短歌.mp3"_s, .bytes = "a", .parent = small});
    // 21 songs and the folder: one page of 20 rows, then the other two.
    for (int i = 1; i <= 21; ++i)
        d115.addFile({.name = u"歌曲%1.mp3"_s.arg(i, 2, 10, QChar(u'0')), .bytes = "a"});

    MakerServerStub maker;
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 3600;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kDrive115E2ePassword,
                      .info = {{u"token_115drive"_s, Drive115Token_c{u"115-at-old"_s, u"115-rt-old"_s, later}.toJson().toJsonText()}}});
    const QString home = dir.path() + u"/home"_s;
    aliDrivePluginHome(home, maker.prefix());
    appInstallPlugins(home, {{15, u"115云盘"_s, 10000}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {},
                           {u"SONVIA_TESTING=1"_s, u"SONVIA_DRIVE115_API_ORIGIN="_s + d115.origin(),
                            u"SONVIA_DRIVE115_CLIENT_ID="_s + d115.clientId}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kDrive115E2ePassword)) << hand.texts().toStdString();
    ASSERT_TRUE(driveOpenFromHome(hand, u"115云盘"_s, u"/plugins/115Drive/setting"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"文件列表"_s, 30000)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/115Drive/list"_s, 30000), u"route /plugins/115Drive/list"_s) << hand.texts().toStdString();

    // The root's first page leaves two rows, read when the user scrolls to the list's end; then
    // the folder is complete.
    ASSERT_TRUE(userStill(hand, u"小合集"_s, false, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"歌曲21"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"加载更多"_s)) << hand.texts().toStdString();

    // A folder complete in its first page offers nothing more.
    ASSERT_TRUE(userReveal(hand, u"小合集"_s, -5)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"小合集"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"短歌"_s, false, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"加载更多"_s)) << hand.texts().toStdString();
}

} // namespace

// The real program with a user signed in on the maker's server stub, the AliDrive plugin
// installed and the AliDrive open API on a loopback stub: the user binds the account through the
// setting page's QR login (poll, scan, confirm), taps through the backup drive's folders and taps a
// song on it, which plays through the player (libmpv, null audio output) from the drive's download
// link.
#include "ali_drive_home.h"
#include "drive_steps.h"
#include "user_app_test.h"

#include "support/ali_drive_stub.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kAliE2ePassword = u"lovelace_1815"_s;

using AliDriveEndToEnd = UserAppTest;

TEST_F(AliDriveEndToEnd, BindsByQrCodeBrowsesTheDriveAndPlaysASong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString mp3 = makeMedia(dir.path() + u"/media"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 550});
    ASSERT_FALSE(mp3.isEmpty());
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    AliDriveStub ali;
    const QString music = ali.addFile(u"backup-1"_s, {.name = u"music"_s, .folder = true});
    const QString song = ali.addFile(u"backup-1"_s, {.name = u"夜曲.mp3"_s, .bytes = bytes, .parent = music});
    ali.scriptQr(u"sid-1"_s, {u"WaitLogin"_s, u"ScanSuccess"_s, u"LoginSuccess"_s}, u"auth-e2e"_s);

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAliE2ePassword});
    ASSERT_TRUE(aliDriveStartOn(app, dir.path(), display, maker, ali)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kAliE2ePassword)) << hand.texts().toStdString();

    // The setting page, not bound yet; the QR login binds the account.
    ASSERT_TRUE(driveOpenFromHome(hand, u"阿里云盘"_s, u"/plugins/aliDrive/setting"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"• 未绑定云盘账号"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫码绑定账号"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"扫码登录"_s)) << hand.texts().toStdString();
    // Bound: the account's name and both drives' lists, the QR sheet closed.
    EXPECT_TRUE(hand.staysShown(u"阿里用户"_s, 1500, 40000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"『资源库』文件列表"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"扫码登录"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(maker.record(12).value(u"token_alidrive"_s).toString().contains(u"ali-at-"_s));

    // The backup drive's list: the root with the music folder, the folder with the song; a tap on
    // the song plays it from the drive's download link.
    ASSERT_TRUE(userClick(hand, u"『备份盘』文件列表"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/aliDrive/list"_s), u"route /plugins/aliDrive/list"_s) << hand.texts().toStdString();
    ASSERT_TRUE(driveTapPath(hand, {u"music"_s, u"夜曲"_s})) << hand.texts().toStdString();
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(song));
    const QString line = drivePlayerUntil(hand, playing);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(ali.count(u"/download/"_s + song), 0);
    EXPECT_GT(ali.count(u"/adrive/v1.0/openFile/getDownloadUrl"_s), 0);

    // No token of the drive went to the program's output.
    appQuit(app);
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    for (const QString &secret : maker.issuedSecrets())
        EXPECT_FALSE(stderrText.contains(secret)) << secret.toStdString();
}

} // namespace

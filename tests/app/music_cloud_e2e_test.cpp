// The real program signed in to the maker's server stub with two songs in its music cloud, by
// mouse and keys: the music-cloud page lists them, the row menu's editor renames one (the folder
// saved on the server carries the new name), and a tap on a song plays it through the player
// (libmpv, null audio output) from the cloud's download address.
#include "account_steps.h"
#include "music_cloud_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"
#include "support/maker_stub_cloud_pages.h"
#include "support/media_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QByteArray cloudE2eBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MusicCloudEndToEnd : public UserAppTest
{
};

} // namespace

TEST_F(MusicCloudEndToEnd, ListsEditsAndPlaysCloudSongs)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QByteArray first = cloudE2eBytes(makeMedia(dir.path() + u"/media"_s, {.fileName = u"a.mp3"_s, .seconds = 20, .frequency = 440}));
    const QByteArray second = cloudE2eBytes(makeMedia(dir.path() + u"/media"_s, {.fileName = u"b.mp3"_s, .seconds = 20, .frequency = 660}));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
    MakerCloudState cloud;
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    const QStringList ids = cloudStubSetSongs(cloud, {{first, u"Alpha"_s, u"Ada"_s, u"a.mp3"_s}, {second, u"Beta"_s, u"Bob"_s, u"b.mp3"_s}});
    musicCloudHome(dir.path() + u"/home"_s, maker.prefix());

    // Secrets in memory (no keyring prompt).
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();

    // The page lists the cloud's songs.
    ASSERT_TRUE(userOpenMusicCloud(hand)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"Alpha"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"Beta"_s)) << hand.texts().toStdString();

    // The row menu's editor renames the first song; the saved folder carries the new name.
    ASSERT_TRUE(userStill(hand, u"Alpha"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.click(u"Alpha"_s, 10000, 3)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"修改信息"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/cloud/editSong"_s), u"route /plugins/cloud/editSong"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickInput(hand, u"cloudSongName"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"ctrl+a"_s) && hand.type(u"Alpha Nova"_s));
    ASSERT_TRUE(userClickRole(hand, u"cloudSongSubmit"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"Alpha Nova"_s, 1500, 30000)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    QJsonArray saved;
    while (t.elapsed() < 20000) {
        saved = cloudStubLastSavedFiles(cloud);
        if (!saved.isEmpty() && saved[0].toObject().value(u"info"_s).toString().contains(u"Alpha Nova"_s))
            break;
        QThread::msleep(150);
    }
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toObject().value(u"fileNameId"_s).toString(), ids[0]);
    EXPECT_TRUE(saved[0].toObject().value(u"info"_s).toString().contains(u"Alpha Nova"_s));
    EXPECT_TRUE(hand.staysShown(u"Beta"_s)) << hand.texts().toStdString();

    // Tapping the second song plays it from the cloud.
    ASSERT_TRUE(userClick(hand, u"Beta"_s)) << hand.texts().toStdString();
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(ids[1]));
    QString line;
    t.restart();
    while (t.elapsed() < 40000 && !playing.match(line = hand.ask(u"player"_s, u"player "_s)).hasMatch())
        QThread::msleep(300);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString() << app.readAllStandardError().toStdString();
}

// The real program's local library as a user works it: a song whose file is deleted right after
// the scan that filed it no longer shows under its artist in the library's artist view.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LocalArtistViewEndToEnd = UserAppTest;

QString artistViewSong(const QString &folder, const QString &title, const QString &artist, int i)
{
    return makeMedia(folder,
                     scannableSong(u"song%1.mp3"_s.arg(i), {{u"title"_s, title}, {u"artist"_s, artist}}, 300 + 60 * i));
}

TEST_F(LocalArtistViewEndToEnd, ASongDeletedAfterTheScanLeavesItsArtist)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    const QString apple = artistViewSong(music, u"Apple"_s, u"Ann"_s, 1);
    const QString cherry = artistViewSong(music, u"Cherry"_s, u"Ann"_s, 2);
    ASSERT_FALSE(artistViewSong(music, u"Banana"_s, u"Bob"_s, 3).isEmpty());
    ASSERT_FALSE(apple.isEmpty());
    ASSERT_FALSE(cherry.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"Apple"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Cherry"_s, 15000)) << hand.texts().toStdString();

    // Cherry's file deleted from the song view.
    ASSERT_TRUE(userClickRole(hand, u"edit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Cherry"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"删除歌曲文件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"删除歌曲文件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"共1 | 1删除成功, 0删除失败"_s, 15000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"Cherry"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(QFileInfo::exists(cherry));

    // The artist view: Ann holds Apple only.
    ASSERT_TRUE(userClick(hand, u"歌手"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Ann"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Apple"_s, 15000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"Cherry"_s)) << hand.texts().toStdString();
}

} // namespace

// The real program's folder picker ("选择本地歌曲文件夹", from a playlist's song sources): a
// searched keyword shows in its history at once, and a tap on it when the picker opens again puts
// it into the search field and searches it.

#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using FolderPickerHistoryEndToEnd = UserAppTest;

TEST_F(FolderPickerHistoryEndToEnd, ASearchedKeywordShowsAtOnceAndItsTapFillsTheField)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music, scannableSong(u"picker.mp3"_s, {{u"title"_s, u"Picker Tune"_s}})).isEmpty());
    const QString listName = u"音源歌单"_s;
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, {}, listName);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"Picker Tune"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"backBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, listName, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"同步歌单音源"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"同步歌单音源"_s)) << hand.texts().toStdString();

    const auto openPicker = [&] {
        return userClick(hand, u"添加音源"_s) && userClick(hand, u"本地歌曲-文件夹"_s)
               && userStill(hand, u"选择本地歌曲文件夹"_s) && userStill(hand, u"music"_s);
    };
    ASSERT_TRUE(openPicker()) << hand.texts().toStdString();
    EXPECT_FALSE(hand.findRole(u"historyItem"_s, 0)) << "a keyword before any search";

    // Searched from the field: the keyword shows in the history while the picker stays open.
    ASSERT_TRUE(userClickRole(hand, u"QLineEdit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"mus"_s) && hand.key(u"Return"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"historyItem"_s, 20000)) << hand.texts().toStdString();

    // Opened again with an empty field: a tap on the keyword puts it into the field.
    ASSERT_TRUE(userClickRole(hand, u"closeSheet"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"选择本地歌曲文件夹"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(openPicker()) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"historyItem"_s, 20000)) << hand.texts().toStdString();
    EXPECT_EQ(userShownCount(hand, u"mus"_s), 1) << "the keyword only: " << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"historyItem"_s)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (userShownCount(hand, u"mus"_s) < 2 && t.elapsed() < 20000)
        QThread::msleep(200);
    EXPECT_EQ(userShownCount(hand, u"mus"_s), 2) << "the keyword and the field: " << hand.texts().toStdString();
}

} // namespace

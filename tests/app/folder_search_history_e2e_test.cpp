// The real program's folder search sheet (the local library's "目录" view, a folder's menu
// "搜索"): a searched keyword shows under the field as a recent keyword, is still there when the
// sheet opens again, a tap on it searches it again, and the clear button empties the history.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using FolderSearchHistoryEndToEnd = UserAppTest;

// Whether `text` stops being shown uncovered within `ms` (the page under the sheet still lists it,
// covered).
bool folderSearchUncoveredGone(UserHand &hand, const QString &text, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (!hand.find(text, 0))
            return true;
        QThread::msleep(200);
    }
    return false;
}

TEST_F(FolderSearchHistoryEndToEnd, ASearchedKeywordIsKeptATapSearchesItAgainAndClearEmptiesIt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    const QStringList titles = {u"Morning Rain"_s, u"Evening Wind"_s, u"Morning Star"_s};
    for (int i = 0; i < titles.size(); ++i)
        ASSERT_FALSE(makeMedia(music, scannableSong(u"dir%1.mp3"_s.arg(i),
                                                    {{u"title"_s, titles[i]}, {u"artist"_s, u"E2E Band"_s}}, 300 + 60 * i))
                         .isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"Morning Rain"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"music"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Evening Wind"_s, 20000)) << hand.texts().toStdString();

    const auto openSheet = [&] {
        return userClickRole(hand, u"menu"_s) && userClick(hand, u"众里寻她千百度，蓦然回首"_s)
               && userStill(hand, u"搜索歌曲"_s) && userStill(hand, u"Evening Wind"_s);
    };
    ASSERT_TRUE(openSheet()) << hand.texts().toStdString();
    EXPECT_FALSE(hand.findRole(u"dirSearchHistoryItem"_s, 0)) << "a keyword before any search";

    // Searched from the field: the results narrow and the keyword is kept under it.
    ASSERT_TRUE(userClick(hand, u"请输入搜索内容"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"Morning"_s) && hand.key(u"Return"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"dirSearchHistoryItem"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(folderSearchUncoveredGone(hand, u"Evening Wind"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Morning Star"_s)) << hand.texts().toStdString();

    // Opened again: every song, the keyword under the field; its tap searches it.
    ASSERT_TRUE(hand.key(u"Escape"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"搜索歌曲"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(openSheet()) << hand.texts().toStdString();
    const auto field = hand.find(u"请输入搜索内容"_s);
    const auto keyword = hand.findRole(u"dirSearchHistoryItem"_s, 20000);
    ASSERT_TRUE(field && keyword) << hand.texts().toStdString();
    EXPECT_GT(keyword->y(), field->y()) << "the recent keywords lie under the field";
    ASSERT_TRUE(userClickRole(hand, u"dirSearchHistoryItem"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(folderSearchUncoveredGone(hand, u"Evening Wind"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Morning Rain"_s)) << hand.texts().toStdString();

    // The clear button empties the history, and it stays empty when the sheet opens again.
    ASSERT_TRUE(userClickRole(hand, u"dirSearchHistoryClear"_s)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (hand.findRole(u"dirSearchHistoryItem"_s, 0) && t.elapsed() < 20000)
        QThread::msleep(200);
    EXPECT_FALSE(hand.findRole(u"dirSearchHistoryItem"_s, 0)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"搜索歌曲"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(openSheet()) << hand.texts().toStdString();
    EXPECT_FALSE(hand.findRole(u"dirSearchHistoryItem"_s, 2000)) << hand.texts().toStdString();
}

} // namespace

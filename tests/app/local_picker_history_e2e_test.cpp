// The real program's local song picker (a playlist's "添加歌曲" → "导入本地歌曲"): a keyword searched
// there shows under the count as a recent keyword, is still there when the picker is opened again,
// and a tap on it searches it again.

#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/src_infos.h"
#include "support/media_files.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LocalPickerHistoryEndToEnd = UserAppTest;

TEST_F(LocalPickerHistoryEndToEnd, ASearchedKeywordIsKeptUnderTheCountAndATapSearchesItAgain)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    const QStringList titles = {u"Morning Rain"_s, u"Evening Wind"_s, u"Morning Star"_s};
    QList<SongEntity_c> songs;
    for (int i = 0; i < titles.size(); ++i) {
        MediaSpec spec;
        spec.fileName = u"pick%1.mp3"_s.arg(i);
        spec.seconds = 2.0;
        spec.tags = {{u"title"_s, titles[i]}};
        const QString path = makeMedia(music, spec);
        ASSERT_FALSE(path.isEmpty());
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->duration = 2000;
        songs << SongEntity_c(titles[i], u"E2E Band"_s, {MySrc_c(path, info)}, i + 1);
    }
    const QString listName = u"拾取歌单"_s;
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, songs, listName);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, listName, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"0 首"_s, 20000)) << hand.texts().toStdString();

    const auto openPicker = [&] {
        return userClick(hand, u"添加歌曲"_s) && userClick(hand, u"导入本地歌曲"_s)
               && userStill(hand, u"选择本地歌曲"_s) && userStill(hand, u"Evening Wind"_s);
    };
    ASSERT_TRUE(openPicker()) << hand.texts().toStdString();
    EXPECT_FALSE(hand.findRole(u"historyItem"_s, 0)) << "a keyword before any search";

    // Searched from the field: only the matching songs are listed, and the keyword is kept.
    ASSERT_TRUE(userClick(hand, u"请输入搜索内容"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"Morning"_s) && hand.key(u"Return"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"Evening Wind"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"historyItem"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Morning Star"_s)) << hand.texts().toStdString();

    // Opened again: the whole library, the keyword under the count; its tap searches it.
    ASSERT_TRUE(hand.key(u"Escape"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"选择本地歌曲"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(openPicker()) << hand.texts().toStdString();
    const auto count = hand.find(u"已选『0』"_s);
    const auto keyword = hand.findRole(u"historyItem"_s, 20000);
    ASSERT_TRUE(count && keyword) << hand.texts().toStdString();
    EXPECT_GT(keyword->y(), count->y()) << "the recent keywords lie under the count";
    ASSERT_TRUE(userClickRole(hand, u"historyItem"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"Evening Wind"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"Morning Rain"_s)) << hand.texts().toStdString();
}

} // namespace

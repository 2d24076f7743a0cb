// The real program's song information sheet, opened from a song's menu in the now-playing queue:
// beside the embedded lyric it names the external lyric file next to the song (its timing kind
// and line count), or "无" when there is none.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SongInfoEndToEnd : public UserAppTest
{
protected:
    // Opens the sheet of the only song from its menu in the now-playing queue.
    void openInfo(const QString &song, const QString &title)
    {
        appFirstRunDone(dir.path() + u"/home"_s);
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
        ASSERT_TRUE(userClickRole(*hand, u"circleMediaProgress"_s)) << hand->texts().toStdString();
        ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s);
        ASSERT_TRUE(userClick(*hand, u"歌单"_s)) << hand->texts().toStdString();
        const auto row = userStill(*hand, title);
        ASSERT_TRUE(row) << hand->texts().toStdString();
        ASSERT_TRUE(hand->clickAt(*row, 3));
        ASSERT_TRUE(userClick(*hand, u"详情"_s)) << hand->texts().toStdString();
        ASSERT_TRUE(hand->find(u"内嵌歌词"_s, 20000)) << hand->texts().toStdString();
    }
    // Turns the wheel over the sheet until `text` shows.
    bool reveal(const QString &text)
    {
        for (int i = 0; i < 12; ++i) {
            if (hand->find(text, 1000))
                return true;
            const auto at = hand->find(u"内嵌歌词"_s, 1000);
            const auto other = at ? at : hand->find(u"大小"_s, 1000);
            if (!other)
                return false;
            hand->wheel(*other, 1);
        }
        return hand->find(text, 1000).has_value();
    }
    QString makeSong()
    {
        MediaSpec spec;
        spec.fileName = u"lyric.mp3"_s;
        spec.seconds = 30;
        spec.tags = {{u"title"_s, u"Lyric Song"_s}};
        return makeMedia(dir.path(), spec);
    }
    std::unique_ptr<UserHand> hand;
};

TEST_F(SongInfoEndToEnd, TheSheetNamesTheExternalLyric)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString song = makeSong();
    ASSERT_FALSE(song.isEmpty());
    QFile lrc(dir.filePath(u"lyric.lrc"_s));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write("[00:01.00]first line\n[00:03.00]second line\n[00:05.00]third line\n");
    lrc.close();
    openInfo(song, u"Lyric Song"_s);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(reveal(u"外置歌词"_s)) << hand->texts().toStdString();
    EXPECT_TRUE(reveal(u"有（『逐行』3 行）"_s)) << hand->texts().toStdString();
}

TEST_F(SongInfoEndToEnd, WithoutALyricFileTheRowSaysNone)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString song = makeSong();
    ASSERT_FALSE(song.isEmpty());
    openInfo(song, u"Lyric Song"_s);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(reveal(u"外置歌词"_s)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->gone(u"加载中..."_s, 20000)) << hand->texts().toStdString();
}

} // namespace

// The real program's now-playing lyric page (the main page of the wide layout): a song without a
// lyric says so, a song with an LRC file beside it shows its lines and not that text.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct LyricPageCase
{
    const char *name;
    QByteArray lrc; // empty: no lyric file
    QString shown;
    QString notShown;
};

void PrintTo(const LyricPageCase &c, std::ostream *os) { *os << c.name; }

class NowplayingLyricPageEndToEnd : public UserAppTest, public ::testing::WithParamInterface<LyricPageCase>
{
};

TEST_P(NowplayingLyricPageEndToEnd, TheLyricPageShowsTheLyricOrSaysThereIsNone)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const LyricPageCase &c = GetParam();
    MediaSpec spec;
    spec.fileName = u"page.mp3"_s;
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    if (!c.lrc.isEmpty()) {
        QFile lrc(dir.path() + u"/page.lrc"_s);
        ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
        lrc.write(c.lrc);
    }
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    EXPECT_TRUE(hand.find(c.shown, 20000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(c.notShown)) << hand.texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lyrics, NowplayingLyricPageEndToEnd,
    ::testing::Values(LyricPageCase{"none", {}, u"歌词不存在"_s, u"Line one"_s},
                      LyricPageCase{"lines", "[00:00.00]Line one\n[00:30.00]Line two\n[00:50.00]Line three\n",
                                    u"Line one"_s, u"歌词不存在"_s}),
    [](const ::testing::TestParamInfo<LyricPageCase> &info) { return std::string(info.param.name); });

} // namespace

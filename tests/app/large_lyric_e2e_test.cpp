// The real program on a display of its own, started with a song whose ".lrc" beside it is 10 MB:
// one endless line, or a hundred and forty thousand short ones. The lyric is found and shown, and
// the program keeps answering while it reads, lays out and paints it.

#include "support/media_files.h"
#include "user_app_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct LargeLyricCase
{
    const char *name;
    int lines;        // lines of the file
    int lineUnits;    // text units of each line
};

// "[mm:ss.xx]" then the line's text: CJK and Latin words, so wrapping and font fallback happen.
QByteArray largeLyricFile(const LargeLyricCase &c)
{
    static const QString words = u"夜色温柔 the night is tender 星光落在河面上 "_s;
    QByteArray out;
    out.reserve(qsizetype(c.lines) * (c.lineUnits * 2 + 16));
    for (int i = 0; i < c.lines; ++i) {
        const int cs = (i % 6000) * 10;
        out += u"[%1:%2.%3]"_s.arg(cs / 6000, 2, 10, QLatin1Char('0'))
                   .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                   .arg(cs % 100, 2, 10, QLatin1Char('0'))
                   .toUtf8();
        QString text;
        text.reserve(c.lineUnits + words.size());
        while (text.size() < c.lineUnits)
            text += words;
        text.truncate(c.lineUnits);
        out += text.toUtf8() + '\n';
    }
    return out;
}

class LargeLyricEndToEnd : public UserAppTest, public ::testing::WithParamInterface<LargeLyricCase>
{
};

} // namespace

TEST_P(LargeLyricEndToEnd, ProgramKeepsAnsweringWhileTheLyricShows)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const LargeLyricCase c = GetParam();
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"long.mp3"_s;
    spec.seconds = 30;
    const QString audio = makeMedia(music, spec);
    ASSERT_FALSE(audio.isEmpty());
    QFile f(music + u"/long.lrc"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray lrc = largeLyricFile(c);
    ASSERT_GE(lrc.size(), 10'000'000);
    f.write(lrc);
    f.close();

    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // Every question is answered within a generous limit while the lyric is read and shown; a
    // frozen loop answers none.
    const int answerMs = 30000;
    static const QRegularExpression shownRe(u"^lyric kind=2 lines=(\\d+)"_s);
    QString lyric;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 180000 && app.state() == QProcess::Running) {
        lyric = hand.ask(u"lyric"_s, u"lyric "_s, answerMs);
        ASSERT_FALSE(lyric.isEmpty()) << "no answer while the lyric loads";
        const auto m = shownRe.match(lyric);
        if (m.hasMatch() && m.captured(1).toInt() == c.lines)
            break;
        QThread::msleep(250);
    }
    ASSERT_TRUE(shownRe.match(lyric).hasMatch()) << lyric.toStdString();
    EXPECT_EQ(shownRe.match(lyric).captured(1).toInt(), c.lines);

    // The lyric is painted while the song plays: the program still answers.
    static const QRegularExpression playingRe(u"^player state=Play pos=[1-9]"_s);
    QString player;
    t.restart();
    while (t.elapsed() < 60000 && app.state() == QProcess::Running) {
        player = hand.ask(u"player"_s, u"player "_s, answerMs);
        ASSERT_FALSE(player.isEmpty()) << "no answer while the lyric is shown";
        if (playingRe.match(player).hasMatch())
            break;
        QThread::msleep(250);
    }
    EXPECT_TRUE(playingRe.match(player).hasMatch()) << player.toStdString();
    for (int k = 0; k < 8; ++k) {
        ASSERT_FALSE(hand.ask(u"player"_s, u"player "_s, answerMs).isEmpty()) << "question " << k;
        QThread::msleep(250);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LargeLyricEndToEnd,
                         ::testing::Values(LargeLyricCase{"OneLine", 1, 10'500'000},
                                           LargeLyricCase{"ManyLines", 142'000, 36}),
                         [](const ::testing::TestParamInfo<LargeLyricCase> &i) { return std::string(i.param.name); });

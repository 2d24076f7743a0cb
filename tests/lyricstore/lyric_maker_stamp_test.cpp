// The lyric maker's editing rules: line, word and copied stamps at player positions, the word
// runs, the preview, the time editor's millisecond steps, the speed cycle, the download name,
// and the made lyric round-tripping through the LRC codec.
#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_src_edit_stamp.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Holds the state the page would keep between presses: the lines plus a line cursor and a word
// cursor. Tests also set the cursors directly to jump to a line or to leave a stale word position
// behind.
struct StampRun
{
    QList<LyricSrcItemEntity_c> lines;
    int line = 0;
    int word = 0;
    // The default duration is above zero so that a press counts as having media loaded; tests pass
    // 0 to get the case without media.
    LyricStampOutcome_c press(qint64 ms, LyricStampFlags_c flags = {}, qint64 duration = 600000)
    {
        // The word cursor is moved by insertTime itself, while the line cursor stays put and a
        // completed line is reported through finished.
        LyricStampOutcome_c o = LyricSrcEditStamp_c::insertTime(lines, line, word, ms, duration, flags);
        if (o.finished)
            ++line; // the page moves on
        return o;
    }
};

QList<LyricSrcItemEntity_c> stampLines(const QStringList &texts)
{
    QList<LyricSrcItemEntity_c> out;
    for (const QString &t : texts)
        out << LyricSrcItemEntity_c(t, -1);
    // A time of -1 marks a line as untimed, so a stamp of 0.0 can still be told apart from no
    // stamp.
    return out;
}

// The flags are set by position: copying comes first, word stamping second. Swapping the members
// of LyricStampFlags_c would silently exchange these two constants.
const LyricStampFlags_c kWord{false, true};
const LyricStampFlags_c kCopy{true, false};

} // namespace

TEST(LyricMakerStamp, IsWordTakesLettersDigitsAndThePunctuationSet)
{
    struct Case { QString c; bool word; };
    const QList<Case> cases = {
        {u"A"_s, true}, {u"z"_s, true}, {u"7"_s, true}, {u","_s, true}, {u"!"_s, true}, {u"~"_s, true},
        {u"'"_s, true}, {u"["_s, true}, {u"@"_s, true}, {u"（"_s, true}, {u"》"_s, true}, {u"。"_s, true},
        {u"“"_s, true}, {u"‘"_s, true}, {u":"_s, false}, {u" "_s, false}, {u"”"_s, false}, {u"’"_s, false},
        {u"好"_s, false}, {u"é"_s, false}, {QString(), false}, {u"😀"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LyricSrcEditStamp_c::isWord(c.c), c.word) << c.c.toStdString();
    // 31 ASCII and 13 other punctuation characters.
    int count = 0;
    // The range 0x21 to 0x7E holds 94 characters; without 62 letters and digits 32 remain, and the
    // colon, which the table above lists as no word, brings the count to 31.
    for (char16_t u = 0x21; u < 0x7F; ++u)
        if (!QChar(u).isLetterOrNumber() && LyricSrcEditStamp_c::isWord(QString(QChar(u))))
            ++count;
    EXPECT_EQ(count, 31);
}

TEST(LyricMakerStamp, LinePressStampsTruncatedMillisecondsAndMovesOn)
{
    StampRun r{stampLines({u"one"_s, u"two"_s})};
    // Leftover word stamps are put in first, because a line press must clear them as well as set
    // the line's time.
    r.lines[0].timelist = {LyricSrcTime_c(0, 0), LyricSrcTime_c(1, 3)};
    const LyricStampOutcome_c o = r.press(12345);
    EXPECT_TRUE(o.stamped);
    EXPECT_TRUE(o.finished);
    EXPECT_DOUBLE_EQ(r.lines[0].time, 12.345);
    EXPECT_TRUE(r.lines[0].timelist.isEmpty());
    // A line press carries no preview position, unlike a word press.
    EXPECT_FALSE(o.wordPositionMs);
    EXPECT_EQ(r.line, 1);
}

TEST(LyricMakerStamp, WordPressesFollowTheWorkedExample)
{
    // The text has nine UTF-16 units in three runs: "Hi, " from 0, "you " from 4 and the Chinese
    // character at 8. Three runs take four presses, the last one closing the line at 9.
    StampRun r{stampLines({u"Hi, you 好"_s, u"next"_s})};
    auto o = r.press(1000, kWord);
    // The first press stamps the start of the run and also adds a provisional stamp at its end
    // with the same time. The next press re-times that end stamp, here index 4 from 1.0 to 2.0,
    // and adds the following one at 8.
    EXPECT_EQ(r.lines[0].timelist, (QList<LyricSrcTime_c>{{1.0, 0}, {1.0, 4}}));
    EXPECT_EQ(r.word, 4);
    EXPECT_FALSE(o.finished);
    // The preview position lies 100 ms after the press, so 1000 gives 1100.
    EXPECT_EQ(o.wordPositionMs, 1100);
    r.press(2000, kWord);
    EXPECT_EQ(r.lines[0].timelist, (QList<LyricSrcTime_c>{{1.0, 0}, {2.0, 4}, {2.0, 8}}));
    r.press(3000, kWord);
    EXPECT_EQ(r.word, 9);
    // The cursor already stands at the text's length, so this press adds no stamp: it re-times the
    // one at 9 to 4.0, resets the word cursor and finishes the line.
    o = r.press(4000, kWord);
    EXPECT_TRUE(o.finished);
    EXPECT_EQ(r.word, 0);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.lines[0].timelist, (QList<LyricSrcTime_c>{{1.0, 0}, {2.0, 4}, {3.0, 8}, {4.0, 9}}));
    EXPECT_DOUBLE_EQ(r.lines[0].time, 1.0);
    EXPECT_EQ(o.wordPositionMs, 4100);
}

TEST(LyricMakerStamp, WordRunsOfChineseEmptyLinesAndSurrogates)
{
    // Two Chinese characters: three presses.
    StampRun cn{stampLines({u"你好"_s})};
    cn.press(1000, kWord);
    cn.press(2000, kWord);
    EXPECT_EQ(cn.line, 0);
    EXPECT_TRUE(cn.press(3000, kWord).finished);
    EXPECT_EQ(cn.lines[0].timelist, (QList<LyricSrcTime_c>{{1.0, 0}, {2.0, 1}, {3.0, 2}}));

    // A word press on an empty line is a line press.
    StampRun empty{stampLines({QString(), u"b"_s})};
    EXPECT_TRUE(empty.press(5000, kWord).finished);
    EXPECT_DOUBLE_EQ(empty.lines[0].time, 5.0);
    EXPECT_TRUE(empty.lines[0].timelist.isEmpty());

    // A character outside the basic plane is one word and never split.
    StampRun emoji{stampLines({u"😀a"_s})};
    emoji.press(1000, kWord);
    // Stamp indexes count UTF-16 units, and the emoji takes two of them, so the next run starts at
    // 2.
    EXPECT_EQ(emoji.word, 2);
    emoji.press(2000, kWord);
    EXPECT_TRUE(emoji.press(3000, kWord).finished);
    EXPECT_EQ(emoji.lines[0].timelist, (QList<LyricSrcTime_c>{{1.0, 0}, {2.0, 2}, {3.0, 3}}));
}

TEST(LyricMakerStamp, WordPressStartsOverWhenStampsNoLongerFit)
{
    // More stamps than the shortened text can hold.
    StampRun r{stampLines({u"ab"_s})};
    r.lines[0].timelist = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
    r.word = 1;
    // The old cursor and all four stamps are dropped, and the press acts as the first one on the
    // line.
    r.press(9000, kWord);
    EXPECT_EQ(r.lines[0].timelist, (QList<LyricSrcTime_c>{{9.0, 0}, {9.0, 2}})); // "ab" is one word
    EXPECT_DOUBLE_EQ(r.lines[0].time, 9.0);

    // A cursor inside the line but no stamp to re-time (after a paste): the line starts over.
    StampRun lost{stampLines({u"abc def"_s})};
    lost.word = 4;
    lost.press(7000, kWord);
    EXPECT_EQ(lost.lines[0].timelist, (QList<LyricSrcTime_c>{{7.0, 0}, {7.0, 4}}));
}

TEST(LyricMakerStamp, CopyTakesThePreviousLineTimeWithoutReadingThePlayer)
{
    StampRun r{stampLines({u"a"_s, u"b"_s, u"c"_s, u"d"_s})};
    r.lines[2].time = 33.5;
    r.lines[3].timelist = {{1, 0}, {2, 1}};
    // The first line has no line before it, so its copied time is 0.0 and not the player's 99.999.
    EXPECT_TRUE(r.press(99999, kCopy).finished);
    EXPECT_DOUBLE_EQ(r.lines[0].time, 0.0);
    r.line = 3;
    r.press(99999, kCopy);
    EXPECT_DOUBLE_EQ(r.lines[3].time, 33.5);
    EXPECT_TRUE(r.lines[3].timelist.isEmpty());
    // Copying an untimed line's time makes the line untimed.
    r.line = 2;
    r.press(0, kCopy);
    EXPECT_DOUBLE_EQ(r.lines[2].time, -1.0);
}

TEST(LyricMakerStamp, NoStampWithoutMediaOrPastTheEnd)
{
    StampRun r{stampLines({u"a"_s})};
    EXPECT_FALSE(r.press(1000, {}, 0).stamped);
    // Copying is refused without media too, although it takes no time from the player.
    EXPECT_FALSE(r.press(1000, kCopy, 0).stamped);
    EXPECT_DOUBLE_EQ(r.lines[0].time, -1.0);
    EXPECT_TRUE(r.press(1000).finished);
    EXPECT_EQ(r.line, 1);
    // The line cursor now equals the number of lines, and the press must leave the last line's
    // time alone.
    EXPECT_FALSE(r.press(2000).stamped);
    EXPECT_DOUBLE_EQ(r.lines[0].time, 1.0);
    // A negative line index is read as the first line.
    r.line = -3;
    EXPECT_TRUE(r.press(4000).stamped);
    EXPECT_DOUBLE_EQ(r.lines[0].time, 4.0);
    // Stamping never reorders lines.
    StampRun order{stampLines({u"a"_s, u"b"_s})};
    order.lines[0].time = 10;
    order.line = 1;
    order.press(2000);
    EXPECT_EQ(order.lines[1].content, u"b"_s);
    EXPECT_DOUBLE_EQ(order.lines[1].time, 2.0);
}

TEST(LyricMakerStamp, PreviewShowsStampedWordsOnlyForWordLines)
{
    LyricSrcItemEntity_c line(u"ab"_s, 1.0, {{1.0, 0}, {1.5, 1}, {2.25, 2}});
    // The preview is the last word stamp in milliseconds, 2.25 s giving 2250; a single stamp is
    // not enough to show anything as sung.
    EXPECT_EQ(LyricSrcEditStamp_c::previewMs(&line), 2250);
    line.timelist = {{1.0, 0}};
    EXPECT_EQ(LyricSrcEditStamp_c::previewMs(&line), 0);
    EXPECT_EQ(LyricSrcEditStamp_c::previewMs(nullptr), 0);
}

TEST(LyricMakerStamp, TimeEditorStepsNeverCrossASecond)
{
    struct Case { qint64 v; qint64 down; qint64 up; };
    // Steps are clamped to the second they start in: 12950 + 100 would be 13050 and stops at
    // 12999, 12050 - 100 stops at 12000. The untimed -1 belongs to the second from -1000 to -1, so
    // it steps down to -101 but not up to 0.
    const QList<Case> cases = {
        {12950, 12850, 12999}, {12050, 12000, 12150}, {12000, 12000, 12100}, {12999, 12899, 12999}, {-1, -101, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LyricSrcEditStamp_c::minus100(c.v), c.down) << c.v;
        EXPECT_EQ(LyricSrcEditStamp_c::plus100(c.v), c.up) << c.v;
    }
    EXPECT_EQ(LyricSrcEditStamp_c::msPart(-1), 999);
    // The picker replaces the whole seconds and the 345 ms stay: 61 * 1000 + 345.
    EXPECT_EQ(LyricSrcEditStamp_c::withPickerSeconds(12345, 61), 61345);
    EXPECT_EQ(LyricSrcEditStamp_c::withMs(12345, 7), 12007);
    struct MsCase { QString text; std::optional<qint64> ms; };
    // Surrounding spaces are accepted, but the text must be a whole number from 0 to 999; anything
    // else gives no value, which is distinct from a valid 0.
    const QList<MsCase> ms = {{u"0"_s, 0}, {u"999"_s, 999}, {u" 42 "_s, 42}, {u"1000"_s, std::nullopt},
                              {u"-1"_s, std::nullopt}, {u"1.5"_s, std::nullopt}, {u"abc"_s, std::nullopt}, {QString(), std::nullopt}};
    for (const MsCase &c : ms)
        EXPECT_EQ(LyricSrcEditStamp_c::parseMs(c.text), c.ms) << c.text.toStdString();
}

TEST(LyricMakerStamp, SpeedCycleNamesAndLabels)
{
    // A speed between two steps goes to the next higher one, 1.2 to 1.5, and 2.0 or more wraps
    // round to 0.5.
    const QList<QPair<double, double>> speeds = {{1.0, 1.5}, {1.5, 2.0}, {2.0, 0.5}, {1.2, 1.5}, {0.3, 0.5}, {0.5, 0.75}, {0.9, 1.0}, {3.0, 0.5}};
    for (const auto &[from, to] : speeds)
        EXPECT_DOUBLE_EQ(LyricSrcEditStamp_c::nextSpeed(from), to) << from;
    EXPECT_EQ(LyricSrcEditStamp_c::speedText(1.0), u"x 1.00"_s);
    // Slash and colon are removed and spaces become underscores; the dash appears only when there
    // is an artist, as the next case shows.
    EXPECT_EQ(LyricSrcEditStamp_c::downloadName(u"A/B: C"_s, u"X Y"_s), u"AB_C-X_Y"_s);
    EXPECT_EQ(LyricSrcEditStamp_c::downloadName(u"a*?\"<>|.\\b"_s, QString()), u"ab"_s);
    // The space is dropped before the cut, which leaves nine characters ahead of the dots.
    EXPECT_EQ(LyricSrcEditStamp_c::pasteLabel(u"[ti:Long title]\nline"_s), u"粘贴: [ti:Longt..."_s);
    EXPECT_FALSE(LyricSrcEditStamp_c::isMultiLine(u"abc"_s));
    EXPECT_TRUE(LyricSrcEditStamp_c::isMultiLine(u"a\nb"_s));
    EXPECT_TRUE(LyricSrcEditStamp_c::isMultiLine(u"a\rb"_s));
    EXPECT_EQ(LyricSrcEditStamp_c::offsetDirection(1500), u"延后"_s);
    EXPECT_EQ(LyricSrcEditStamp_c::offsetDirection(-10), u"提前"_s);
    EXPECT_EQ(LyricSrcEditStamp_c::offsetDirection(0), QString());
    // The number is right-aligned to ten characters, six spaces before 1500.
    EXPECT_EQ(LyricSrcEditStamp_c::offsetValueText(1500), u"      1500 毫秒"_s);
}

TEST(LyricMakerStamp, MadeLyricRoundTripsThroughTheCodec)
{
    StampRun r{Lyriczq_c::decodeLrcString(u"first line\n第二行\nthird"_s).lrc};
    ASSERT_EQ(r.lines.size(), 3);
    r.press(1230);
    // Three characters need four word presses, and the line keeps the time of the first, 4.56.
    r.press(4560, kWord);
    r.press(5000, kWord);
    r.press(6000, kWord);
    EXPECT_TRUE(r.press(6500, kWord).finished);
    r.press(7890);
    const QString text = Lyriczq_c::encodeLrcString(r.lines, Lyriczq_c::defEncodeInfo());
    EXPECT_TRUE(text.startsWith(u"[offset:0]"_s)) << text.toStdString();
    // The exported text carries line times without word stamps, so only times and contents are
    // compared below.
    EXPECT_FALSE(text.contains(u'<'));
    const LyricSrcEntity_c back = Lyriczq_c::decodeLrcString(text);
    ASSERT_EQ(back.lrc.size(), 3);
    const QList<double> times = {1.23, 4.56, 7.89};
    for (int i = 0; i < 3; ++i) {
        // The tolerance is just over half a hundredth of a second, enough for times written with
        // two decimals.
        EXPECT_NEAR(back.lrc[i].time, times[i], 0.0051);
        EXPECT_EQ(back.lrc[i].content, r.lines[i].content);
    }
}

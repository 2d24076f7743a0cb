/*
 * Follows sung progress from a playback position to the coloured part of a lyric line. The
 * controller adds its offset and a lead of 0.05 s to the position, finds the span between two
 * stamps and returns the sung share of the characters, 0 to 1; the painter turns such a share into
 * a path over the character rectangles. The position must be set before updateValue(), which
 * returns the target at once and starts the animation that getValue() reads. The painter needs
 * layout() before its rectangles and path are asked for.
 */
#include "lyric_views_fixture.h"

#include "lyrics/word_lyric_controller.h"
#include "lyrics/word_lyric_line.h"
#include "lyrics/word_lyric_painter.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Stamps at 10.0 (0), 10.5 (2), 11.0 (5), 11.4 (6) on a 6-character line.
LyricSrcItemEntity_c wordLine()
{
    // The last stamp is at 6, one past the last character, so it closes the line.
    return LyricSrcItemEntity_c(u"abcdef"_s, 10.0,
                                {LyricSrcTime_c(10.0, 0), LyricSrcTime_c(10.5, 2), LyricSrcTime_c(11.0, 5),
                                 LyricSrcTime_c(11.4, 6)});
}

} // namespace

class WordLyricTest : public LyricViewsTest
{
};

TEST_F(WordLyricTest, FindsTheSpanOfAPosition)
{
    const QList<LyricSrcTime_c> stamps = wordLine().timelist;
    // A negative position finds nothing, while 5, which is before the first stamp, still names
    // character 0 as the next one.
    EXPECT_EQ(WordLyricController::_findItemByTime(stamps, -1, 0.5), (WordLyricSpan_c{-1, -1, -1, 0}));
    EXPECT_EQ(WordLyricController::_findItemByTime(stamps, 5, 0), (WordLyricSpan_c{-1, -1, 0, 0}));
    // A position exactly on a stamp belongs to the span that starts there: stamp 1, characters 2
    // to 5.
    EXPECT_EQ(WordLyricController::_findItemByTime(stamps, 10.5, 0), (WordLyricSpan_c{1, 2, 5, 0}));
    EXPECT_EQ(WordLyricController::_findItemByTime(stamps, 20, 0), (WordLyricSpan_c{3, 6, -1, 0}));
    EXPECT_EQ(WordLyricController::_findItemByTime({}, 20, 0).index, -1);
}

TEST_F(WordLyricTest, FractionFollowsThePosition)
{
    WordLyricController words([] { return 0.0; });
    const LyricSrcItemEntity_c line = wordLine();
    struct Case
    {
        // With the lead of 0.05 s, 10450 is exactly 10.5 and gives 2 of 6 characters; 10700 is
        // 10.75, halfway from character 2 to 5, so 3.5 of 6.
        qint64 ms;
        double want;
    } cases[] = {{10450, 2.0 / 6}, {10700, (2 + 0.5 * 3) / 6.0}, {11500, 1.0}, {9000, 0.0}, {0, 0.0}};
    for (const Case &c : cases) {
        words.onUpdateWordAnimateController(c.ms);
        const auto v = words.updateValue(line, false, true, std::nullopt, false);
        ASSERT_TRUE(v.has_value());
        EXPECT_NEAR(*v, c.want, 1e-9) << c.ms;
    }
    // The animated value reaches the fraction after 200 ms.
    words.onUpdateWordAnimateController(10700);
    words.updateValue(line, false, true, false, false);
    advance(250);
    EXPECT_NEAR(words.getValue(false), (2 + 0.5 * 3) / 6.0, 1e-9);
}

TEST_F(WordLyricTest, OffsetAndTranslationChannelAreSeparate)
{
    double offset = 0.5;
    WordLyricController words([&] { return offset; });
    words.onUpdateWordAnimateController(10000); // + 0.5 + 0.05 = 10.55
    const auto v = words.updateValue(wordLine(), true, true, std::nullopt, false);
    ASSERT_TRUE(v);
    // 0.05 s into a span of 0.5 s is a tenth, so 2.3 of 6 characters are sung.
    EXPECT_NEAR(*v, (2 + 0.1 * 3) / 6.0, 1e-9);
    // The line channel is untouched.
    words.setPresetValue(0, false);
    EXPECT_EQ(words.getValue(false), 0.0);
}

TEST_F(WordLyricTest, StartWithoutIndexCountsAsCharacterZeroAndShortLinesGiveNothing)
{
    WordLyricController words([] { return 0.0; });
    LyricSrcItemEntity_c line(u"abcd"_s, 1.0, {LyricSrcTime_c(1.0, -1), LyricSrcTime_c(2.0, 4)});
    // 1450 counts as 1.5, halfway between the stamps, so 2 of 4 characters are sung once -1 is
    // taken as 0.
    words.onUpdateWordAnimateController(1450);
    const auto v = words.updateValue(line, false, false, std::nullopt, true);
    ASSERT_TRUE(v);
    EXPECT_NEAR(*v, 0.5, 1e-9);
    // One stamp makes no span to move through, and an empty text has no length to divide by.
    EXPECT_FALSE(words.updateValue(LyricSrcItemEntity_c(u"ab"_s, 1.0, {LyricSrcTime_c(1.0, 0)}), false, false, {}, true));
    EXPECT_FALSE(words.updateValue(LyricSrcItemEntity_c(QString(), 1.0, {LyricSrcTime_c(1.0, 0), LyricSrcTime_c(2.0, 0)}),
                                   false, false, {}, true));
}

TEST_F(WordLyricTest, SeekingBackwardsRestartsFromZero)
{
    WordLyricController words([] { return 0.0; });
    const LyricSrcItemEntity_c line = wordLine();
    words.onUpdateWordAnimateController(11500);
    words.updateValue(line, false, false, std::nullopt, true);
    advance(300);
    EXPECT_NEAR(words.getValue(false), 1.0, 1e-9);
    // The target falls from 1.0 to 2/6. An animation that went on from 1.0 would come down on it
    // from above, which the check after 50 ms would catch.
    words.onUpdateWordAnimateController(10450);
    words.updateValue(line, false, false, std::nullopt, true);
    // Restarted at 0, animating up to 2/6: never above the target on the way.
    advance(50);
    EXPECT_LE(words.getValue(false), 2.0 / 6 + 1e-9);
    advance(200);
    EXPECT_NEAR(words.getValue(false), 2.0 / 6, 1e-9);
}

TEST_F(WordLyricTest, ClipPathCoversTheSungCharacters)
{
    WordLyricPainter_c painter;
    QFont f;
    f.setPixelSize(40);
    painter.layout(u"abcdef"_s, f, Qt::AlignLeft, false, std::nullopt);
    ASSERT_EQ(painter.charRects().size(), 6);
    const double w = painter.textSize().width();
    EXPECT_TRUE(painter.sungPath(0).isEmpty());
    // 0.5 of 6 characters is 3, so the path ends at the right edge of the rectangle with index 2.
    EXPECT_NEAR(painter.sungPath(0.5).boundingRect().right(), painter.charRects()[2].right(), 0.5);
    EXPECT_NEAR(painter.sungPath(1.0).boundingRect().right(), w, 1.0);
    // Half of the fourth character at 3.5 / 6.
    const QRectF c3 = painter.charRects()[3];
    EXPECT_NEAR(painter.sungPath(3.5 / 6).boundingRect().right(), c3.left() + c3.width() / 2, 0.5);
}

TEST_F(WordLyricTest, LineBreakGetsASubstituteRectangle)
{
    WordLyricPainter_c painter;
    QFont f;
    f.setPixelSize(30);
    painter.layout(u"abc\u2028def"_s, f, Qt::AlignLeft, true, 400.0);
    // The line separator counts as a character too: 3 + 1 + 3. Leaving out its rectangle would
    // shift the index of those after it.
    ASSERT_EQ(painter.charRects().size(), 7);
    for (const QRectF &r : painter.charRects())
        EXPECT_GT(r.height(), 0);
}

TEST_F(WordLyricTest, RendersTheKaraokeLine)
{
    WordLyricController words([] { return 0.0; });
    const LyricSrcItemEntity_c line(u"星光洒在 你的肩膀"_s, 10.0,
                                    {LyricSrcTime_c(10.0, 0), LyricSrcTime_c(10.5, 2), LyricSrcTime_c(11.0, 5),
                                     LyricSrcTime_c(12.0, 9)});
    renderBoth(u"word_lyric_line"_s, [&] {
        QFont f;
        f.setPixelSize(48);
        f.setBold(true);
        auto *w = new WordLyricLine(line, &words, f, QColor(120, 120, 120), QColor(255, 80, 120), false, false, true,
                                    Qt::AlignHCenter);
        // This is 10.8 with the lead, 0.6 of the way from character 2 to 5, so about 3.8 of the 9
        // characters are coloured.
        words.onUpdateWordAnimateController(10750);
        words.updateValue(line, false, true, false, false);
        advance(300);
        return w;
    }, QSize(600, 90));
    EXPECT_GT(inkPixels(lastRender), 100);
}

TEST_F(WordLyricTest, EndlessTextsAreLaidOutOnlyUpToACut)
{
    const int cut = WordLyricPainter_c::maxLaidOutUnits;
    // The pair sits on units cut - 2 and cut - 1. Keeping cut - 1 units would take half of it, so
    // one unit fewer is kept.
    QString pairAtCut = QString(cut - 2, u'a') + QString::fromUtf16(u"\U0001F600") + u"tail"_s;
    struct Case
    {
        QString text;
        int laidOut; // units kept before the ellipsis, -1: unchanged
    } cases[] = {
        {u"短句 short"_s, -1},
        {QString(cut, u'x'), -1},
        {QString(cut + 1, u'x'), cut - 1},
        {QString(10'000'000, u'字'), cut - 1},
        // A surrogate pair is never split: it goes whole.
        {pairAtCut, cut - 2},
    };
    for (const Case &c : cases) {
        const QString shown = WordLyricPainter_c::laidOutText(c.text);
        if (c.laidOut < 0) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        // The ellipsis takes one unit: a text of cut + 1 keeps cut - 1 and is cut units long in
        // all.
        EXPECT_EQ(shown.size(), c.laidOut + 1) << c.text.size();
        EXPECT_EQ(shown.back(), QChar(0x2026));
        EXPECT_EQ(shown.left(c.laidOut), c.text.left(c.laidOut));
    }
    // A ten-million-unit line lays out as its cut, one line of one font line's height.
    WordLyricPainter_c p;
    p.layout(QString(10'000'000, u'字'), QFont(), Qt::AlignLeft, false, std::nullopt);
    EXPECT_EQ(p.text().size(), cut);
    EXPECT_EQ(p.charRects().size(), cut);
    // Measuring has to cut as layout does, or the size reserved would not fit the text drawn.
    EXPECT_EQ(WordLyricPainter_c::measure(QString(10'000'000, u'字'), QFont(), false, std::nullopt), p.textSize());
}

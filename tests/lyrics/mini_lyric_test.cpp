/*
 * Checks how the small lyric view picks a line, where it wraps a long one, and how a line change
 * looks. The static helpers are called straight on values, while the widget tests give MiniLyric a
 * closure over a local lyric and index. A change is made by setting the index, calling refresh()
 * and letting time run with advance(); pixels read earlier than that belong to the animation.
 */
#include "lyric_views_fixture.h"

#include "lyrics/mini_lyric.h"
#include "lyrics/word_lyric_controller.h"
#include "support/render_file.h"

using namespace Qt::StringLiterals;

class MiniLyricTest : public LyricViewsTest
{
};

TEST_F(MiniLyricTest, PicksTheLineAndItsSource)
{
    const LyricSrcEntity_c two = lyricOf({{1.0, u"a"}, {2.0, u"b"}});
    // Index 1 is in range here, yet this lyric of two rows gives no line.
    EXPECT_FALSE(MiniLyric::defGetLyricLine(&two, 1, true).line);
    // Rows 1 and 3 are translations: one is marked by the time -1, the other by sharing the time
    // of the row before it.
    const LyricSrcEntity_c l = lyricOf({{1.0, u"a"}, {-1, u"a-tr"}, {3.0, u"b"}, {3.0, u"b-tr"}});
    EXPECT_FALSE(MiniLyric::defGetLyricLine(&l, -1, true).line);
    EXPECT_FALSE(MiniLyric::defGetLyricLine(nullptr, 0, true).line);
    // The index counts raw rows, so 1 lands on the translation and is led back to row 0.
    const MiniLyricLine_c shown = MiniLyric::defGetLyricLine(&l, 1, true);
    EXPECT_EQ(shown.line->content, u"a"_s);
    EXPECT_EQ(shown.trLine->content, u"a-tr"_s);
    const MiniLyricLine_c hidden = MiniLyric::defGetLyricLine(&l, 3, false);
    EXPECT_EQ(hidden.line->content, u"b"_s);
    EXPECT_FALSE(hidden.trLine);
    EXPECT_EQ(MiniLyric::defGetLyricLine(&l, 2, true).line->content, u"b"_s);
}

TEST_F(MiniLyricTest, WrapsAtTheLastSeparatorInside)
{
    // A break goes right after a separator, which stays on the upper line. In the last case (11
    // units) the closing bracket at 6 is just outside the last four units, 7 to 10, so the text
    // splits into 7 and 4 units.
    struct Case
    {
        QString in;
        QString out;
    } cases[] = {
        {u"0123，56789AB"_s, u"0123，\n56789AB"_s},        // 12 units, full-width comma at 4
        {u"abc def"_s, u"abc def"_s},                       // 8 units or fewer: never
        {u"ab,defghijklm"_s, u"ab,defghijklm"_s},           // separator in the first 3 units
        {u"abcdefghi,klm"_s, u"abcdefghi,klm"_s},           // separator in the last 4 units
        {u"abc def ghi jkl"_s, u"abc def \nghi jkl"_s},     // the last match inside wins
        {u"abcdefghijklmnop"_s, u"abcdefghijklmnop"_s},     // none
        {u"我爱你（永远）不变的心"_s, u"我爱你（永远）\n不变的心"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MiniLyric::autoSlice(c.in), c.out) << c.in.toStdString();
    for (QChar ch : u"\\@#$%^*/|~:;'`>!?)]}：；。！·、）】》’”？"_s)
        EXPECT_TRUE(MiniLyric::isSliceChar(ch)) << QString(ch).toStdString();
    // Breaking after an opening bracket would strand it at the end of the upper line.
    EXPECT_FALSE(MiniLyric::isSliceChar(u'('));
    EXPECT_FALSE(MiniLyric::isSliceChar(u'a'));
}

TEST_F(MiniLyricTest, NamesAndHeightLimits)
{
    EXPECT_EQ(MiniLyricAuto::toName(MiniLyricAutoType_e::Scroll), u"多行滚动"_s);
    EXPECT_EQ(MiniLyricAuto::toDepict(MiniLyricAutoType_e::Mini), u"只显示单句歌词"_s);
    EXPECT_NEAR(MiniLyricAuto::defLimitNormalHeight(90), sp(270), 1e-9);
    EXPECT_NEAR(MiniLyricAuto::defLimitMiniHeight(90), sp(180), 1e-9);
}

TEST_F(MiniLyricTest, ChangesWithAnAnimationAndRendersWrappedAndMarquee)
{
    LyricSrcEntity_c lyric = lyricOf({{1.0, u"第一句"}, {2.0, u"这是一句很长很长的歌词，需要换行显示出来才能看全"},
                                      {2.0, u"A long translation line that needs wrapping too"}, {5.0, u"最后"}});
    int index = 0;
    WordLyricController words([] { return 0.0; });
    auto make = [&](bool multi) {
        auto *m = new MiniLyric(&words, multi, 0.7, [&] { return MiniLyric::defGetLyricLine(&lyric, index, true); },
                                [] { return LyricViewStyle_c{}; });
        // The callers set index to 0 first, so this refresh starts a real line change, which 600
        // ms lets finish.
        index = 2;
        m->refresh();
        advance(600);
        return m;
    };
    index = 0;
    // make leaves index at 2, so the builder resets it; otherwise a further run would have no
    // change to animate.
    renderBoth(u"mini_lyric_wrapped"_s, [&] { index = 0; return make(true); }, QSize(700, 260));
    EXPECT_GT(inkPixels(lastRender), 200);
    renderBoth(u"mini_lyric_marquee"_s, [&] { index = 0; return make(false); }, QSize(500, 200));
    EXPECT_GT(inkPixels(lastRender), 100);
    index = 0;
    std::unique_ptr<MiniLyric> m(make(true));
    // The index stays the raw row 2, while the line shown is row 1, whose time 2.0 the translation
    // shares.
    EXPECT_EQ(m->current().index, 2);
    EXPECT_EQ(m->current().line->content, lyric.lrc[1].content);
}

// The entering line shrinks from 1.5 to its size: each frame draws it as wide as its scale now,
// about the centre, and at rest it is the line itself.
TEST_F(MiniLyricTest, TheEnteringLineShrinksToItsSizeAboutTheCentre)
{
    useTheme(MyThemeIndex_e::tavrelLight);
    LyricSrcEntity_c lyric = lyricOf({{1.0, u"第一句 the first"}, {2.0, u"第二句 the second line"}, {3.0, u"第三句"}});
    int index = 0;
    WordLyricController words([] { return 0.0; });
    MiniLyric m(&words, true, 0.7, [&] { return MiniLyric::defGetLyricLine(&lyric, index, true); },
                [] { return LyricViewStyle_c{}; });
    const QSize size(700, 200);
    m.resize(size);
    m.show();
    // First and last column that differ from the top left pixel, taken as background; a blank
    // picture gives -1 and -1.
    auto inkSpan = [&] {
        const QImage img = grab(&m, size);
        const QRgb bg = img.pixel(0, 0);
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != bg) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair<int, int>(first, last);
    };
    m.refresh();
    advance(700);
    index = 1;
    m.refresh();
    advance(700);
    const auto rest = inkSpan();
    ASSERT_GT(rest.second - rest.first, 50);
    // Going back and letting it settle makes the second line enter anew, so it can be measured on
    // the way.
    index = 0;
    m.refresh();
    advance(700);
    index = 1;
    m.refresh();
    // Early in the entrance the new line is larger than at rest, centred on the same middle (the
    // old line fades out at its own size, narrower here).
    advance(40);
    const auto early = inkSpan();
    const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/lyrics");
    QDir().mkpath(dir);
    EXPECT_TRUE(sonvia::test::saveRender(grab(&m, size), dir + u"/mini_lyric_entering_light.png"_s));
    // The factor is below 1.5 because 40 ms of shrinking have passed: a rest width of 300 needs
    // more than 360 here.
    EXPECT_GT(early.second - early.first, (rest.second - rest.first) * 1.2);
    EXPECT_NEAR((early.first + early.second) / 2.0, (rest.first + rest.second) / 2.0, 3.0);
    advance(700);
    EXPECT_EQ(inkSpan(), rest);
}

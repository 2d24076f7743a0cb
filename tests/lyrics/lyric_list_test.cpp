/*
 * Tests the scrolling lyric list together with its scroll controller: where a line lands, what
 * stops or pauses a scroll, how a line changes its look and which pixels are painted again. A test
 * typically hands the list a lyric, makes a line current with setSlrcShowIndex, lets time pass
 * with advance() and then reads geometry or compares images. A line's y inside the widget is
 * itemTop less scrollOffset, a sum that recurs throughout. setSlrcShowIndex and the scroll calls
 * are separate steps, so a test can change the current line without moving the list.
 */
#include "lyric_views_fixture.h"

#include "kit/text_views.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/word_lyric_controller.h"
#include "support/channel_step.h"
#include "support/render_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

LyricSrcEntity_c listLyric(int n)
{
    LyricSrcEntity_c l;
    for (int i = 0; i < n; ++i)
        l.lrc.append(LyricSrcItemEntity_c(u"第%1行 歌词 line %1"_s.arg(i), 1.0 + i));
    return l;
}

} // namespace

// Holds the three objects in the order they depend on each other: the controller keeps to `words`,
// and the list to the controller, through raw pointers. Tests that need another animation style or
// a fixed line count build their own controller on the same `words`.
class LyricListTest : public LyricViewsTest
{
protected:
    void SetUp() override
    {
        LyricViewsTest::SetUp();
        words = std::make_unique<WordLyricController>([] { return 0.0; });
        // The callback reads `count` through this each time it is called, so a test can change the
        // number of lines later without building the controller again.
        controller = std::make_unique<LyricScrollController>(words.get(), [this] { return count; },
                                                             ScrollLyricAnimateStyleType_e::Scale);
    }
    void TearDown() override
    {
        // Users go before what they point to: list, controller, words. Resetting them here, rather
        // than leaving it to the member destructors, also ends them before the base class tears
        // down.
        list.reset();
        controller.reset();
        words.reset();
        LyricViewsTest::TearDown();
    }
    // Replaces any earlier list. The new one is built while the old one still exists, but the
    // assignment destroys the old one before show() runs, so two lists are never shown at once and
    // the controller can go on scrolling. The returned pointer is owned by `list` and is valid
    // until the next makeList or the teardown.
    LyricListBase *makeList(int lines, QSize size = QSize(800, 900))
    {
        count = lines;
        list = std::make_unique<LyricListBase>(controller.get());
        list->setLyric(std::make_shared<const LyricSrcEntity_c>(listLyric(lines)));
        list->resize(size);
        list->show();
        return list.get();
    }

    std::unique_ptr<WordLyricController> words;
    std::unique_ptr<LyricScrollController> controller;
    std::unique_ptr<LyricListBase> list;
    // The count the controller sees in tests that never call makeList or set it themselves.
    std::optional<int> count = 10;
};

TEST_F(LyricListTest, PaddingByListHeight)
{
    // Heights and paddings are both multiplied by the screen factor, so the same figures hold on a
    // screen of any scale.
    const double f = MyScreen_c::factor();
    EXPECT_NEAR(controller->setPadding(400 * f), 50 * f, 1e-6);
    EXPECT_NEAR(controller->setPadding(600 * f), 150 * f, 1e-6);
    EXPECT_NEAR(controller->setPadding(1000 * f), 300 * f, 1e-6);
    // setPadding both returns the padding and keeps it: the getter gives the value of the last
    // call, not of the earlier ones.
    EXPECT_EQ(controller->listPadding(), 300 * f);
}

TEST_F(LyricListTest, ScrollsOnlyWithExactlyOneAttachedList)
{
    makeList(20);
    EXPECT_TRUE(controller->canScroll());
    // A second list on the same controller blocks scrolling once it is shown, and hiding it is
    // enough to lift the block; it need not be destroyed.
    LyricListBase second(controller.get());
    second.show();
    EXPECT_FALSE(controller->canScroll());
    const int before = controller->scrollGeneration();
    // The closure is a temporary that lives until the end of this statement, and the coroutine
    // uses its captures, so the task has to finish inside runTask. The generation compared below
    // shows that the refused request did not start a scroll sequence.
    sonvia::test::runTask([&]() -> QCoro::Task<> { co_await controller->listScrollToIndex(5, 0); }());
    EXPECT_EQ(controller->scrollGeneration(), before);
    second.hide();
    EXPECT_TRUE(controller->canScroll());
}

TEST_F(LyricListTest, IndexZeroOrOneWithShiftScrollsToTheTop)
{
    makeList(20);
    // Starts away from the top, as an offset of 0 would otherwise prove nothing.
    list->jumpTo(500);
    // Index and shift add up to the target line: 1 - 1 = 0 here and 0 + 0 = 0 below, and both mean
    // the very top rather than a line placed at some height in the view.
    auto t = controller->listScrollToIndex(1, -1);
    advance(300);
    EXPECT_EQ(list->scrollOffset(), 0);
    const int gen = controller->scrollGeneration();
    auto t2 = controller->listScrollToIndex(0, 0);
    advance(300);
    EXPECT_EQ(controller->scrollGeneration(), gen); // the top is no numbered sequence
}

TEST_F(LyricListTest, ContinuousStepsAndANewerRequestStopsThem)
{
    makeList(40);
    QList<int> shown;
    auto t = controller->listScrollToIndex(8, 0, 5, true, [&](int i) { shown << i; });
    EXPECT_EQ(shown, QList<int>({6}));
    advance(233);
    EXPECT_EQ(shown, QList<int>({6, 7}));
    advance(233);
    EXPECT_EQ(shown, QList<int>({6, 7, 8}));
    advance(300);
    // Four lines ahead scrolls once.
    shown.clear();
    // From 8 to 12 is four lines, one too many for single steps: the list makes one scroll and the
    // callback is never called.
    auto t2 = controller->listScrollToIndex(12, 0, 8, true, [&](int i) { shown << i; });
    EXPECT_TRUE(shown.isEmpty());
    advance(800);
    // A second request during the steps stops the rest.
    shown.clear();
    auto t3 = controller->listScrollToIndex(15, 0, 12, true, [&](int i) { shown << i; });
    auto t4 = controller->listScrollToIndex(30, 0);
    advance(1000);
    EXPECT_EQ(shown, QList<int>({13}));
}

TEST_F(LyricListTest, ScrollToALinePlacesItByViewportHeight)
{
    const double f = MyScreen_c::factor();
    struct Case
    {
        double du;
        double fraction;
    } cases[] = {{900, 0.20}, {1200, 0.28}, {600, 0.0}, {2100, 0.35}};
    for (const Case &c : cases) {
        makeList(200, QSize(800, int(std::lround(c.du * f))));
        EXPECT_DOUBLE_EQ(list->placementFraction(), c.fraction) << c.du;
        auto t = controller->listScrollTo(50, 700);
        advance(800);
        // The fraction is the part of the viewport left above the line. At a height of 900 and a
        // fraction of 0.20 the line's top comes to rest 180 px below the top edge; at 600 the
        // fraction is 0 and the line touches the edge.
        EXPECT_NEAR(list->scrollOffset(), list->itemTop(50) - c.fraction * list->height(), 1.0) << c.du;
    }
}

TEST_F(LyricListTest, ALayoutAgainKeepsTheCurrentLineInView)
{
    // What lays the list out again while a line is current: the list's size (the play page's
    // controls showing or hiding, a window resize), its style and its scale.
    struct Case
    {
        const char *what;
        std::function<void(LyricListBase &)> change;
    } cases[] = {
        {"shorter", [](LyricListBase &l) { l.resize(l.width(), l.height() - 51); }},
        {"taller", [](LyricListBase &l) { l.resize(l.width(), l.height() + 80); }},
        {"narrower", [](LyricListBase &l) { l.resize(l.width() - 300, l.height()); }},
        {"font size", [](LyricListBase &l) {
             LyricViewStyle_c s;
             s.fontSize = 30;
             l.setLyricScrollStyle(s);
         }},
        {"one line", [](LyricListBase &l) {
             LyricViewStyle_c s;
             s.enableMuiltLine = false;
             l.setLyricScrollStyle(s);
         }},
        {"scale", [](LyricListBase &l) { l.setScale(0.7); }},
    };
    for (const Case &c : cases) {
        makeList(200, QSize(800, 500));
        list->setSlrcShowIndex(120);
        auto t = controller->listScrollTo(120, 300);
        advance(400);
        // The line's y in the widget, which the change must leave as it is while itemTop and
        // scrollOffset may both differ afterwards.
        const double before = list->itemTop(120) - list->scrollOffset();
        // A line above the top edge would make the hit test further down meaningless, so the case
        // stops here.
        ASSERT_GE(before, 0) << c.what;
        c.change(*list);
        // The grab makes the list lay itself out and paint before its geometry is read. The size
        // is asked for after the change, so a resize made by the case is kept.
        const QImage shot = grab(list.get(), list->size());
        EXPECT_NEAR(list->itemTop(120) - list->scrollOffset(), before, 1.0) << c.what;
        EXPECT_LE(list->scrollOffset(), list->maxScrollOffset()) << c.what;
        EXPECT_EQ(list->indexAt(QPointF(list->width() / 2.0, before + 2)), 120) << c.what;
        EXPECT_GT(inkPixels(shot), 50) << c.what;
    }
}

TEST_F(LyricListTest, ANewLyricOpensAtItsCurrentLine)
{
    makeList(200, QSize(800, 500));
    list->setSlrcShowIndex(150);
    auto t = controller->listScrollTo(150, 300);
    advance(400);
    list->setLyric(std::make_shared<const LyricSrcEntity_c>(listLyric(40)));
    list->setSlrcShowIndex(10);
    const QImage shot = grab(list.get(), list->size());
    EXPECT_NEAR(list->scrollOffset(), list->itemTop(10) - list->placementFraction() * list->height(), 1.0);
    EXPECT_GT(inkPixels(shot), 50);
}

TEST_F(LyricListTest, EndOfTheListScrollsToTheEnd)
{
    makeList(30);
    auto t = controller->listScrollTo(29, 700);
    advance(800);
    EXPECT_NEAR(list->scrollOffset(), list->maxScrollOffset(), 0.5);
    list->jumpTo(0);
    auto t2 = controller->listScrollTo(99, 700); // beyond the lines: 300 ms
    advance(300);
    EXPECT_NEAR(list->scrollOffset(), list->maxScrollOffset(), 0.5);
}

TEST_F(LyricListTest, UserScrollPausesFollowingForFiveSeconds)
{
    makeList(40);
    // One wheel notch down, sent straight to the list. It counts as scrolling by the user and
    // switches following off.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.get(), &wheel);
    EXPECT_FALSE(controller->autoScroll());
    const int gen = controller->scrollGeneration();
    // While following is paused, a request to scroll is dropped; the generation would have moved
    // on if a sequence had started.
    auto t = controller->listScrollToIndex(10, 0);
    EXPECT_EQ(controller->scrollGeneration(), gen);
    advance(200);
    QCoreApplication::sendEvent(list.get(), &wheel); // inside the guard: no extension
    // The clock now stands at 200 + 4700 = 4900 ms after the first notch, still inside the five
    // seconds. The next 150 ms bring it to 5050 and following is back. Had the second notch
    // started the pause again, it would have lasted until 5200.
    advance(4700);
    EXPECT_FALSE(controller->autoScroll());
    advance(150);
    EXPECT_TRUE(controller->autoScroll());
    // After a new pause, a tap ends it at once.
    advance(400);
    controller->pauseAutoScroll();
    EXPECT_FALSE(controller->autoScroll());
    controller->resumeAutoScroll();
    EXPECT_TRUE(controller->autoScroll());
}

TEST_F(LyricListTest, TapSeeksWithTheOffsetAndASpeedLead)
{
    // Only the middle line has a time. The last line borrows it, as it comes after it; the first
    // has no timed line before it and does not look ahead.
    QList<LyricSrcItemEntity_c> lines{LyricSrcItemEntity_c(u"a"_s, -1), LyricSrcItemEntity_c(u"b"_s, 12.0),
                                      LyricSrcItemEntity_c(u"c"_s, -1)};
    struct Case
    {
        int index;
        double offset;
        double speed;
        qint64 want;
    } cases[] = {{1, 0.5, 1, 11600}, {1, 0.5, 4, 11550}, {1, 0.5, 0.5, 11700}, {2, 0, 1, 12100}, {0, 0, 1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(LyricListBase::tapSeekMs(lines, c.index, c.offset, c.speed), c.want) << c.index << " " << c.speed;
}

TEST_F(LyricListTest, TappingALineSeeksAndResumes)
{
    makeList(10, QSize(800, 900));
    qint64 sought = -1;
    list->seek = [&](qint64 ms) { sought = ms; };
    controller->pauseAutoScroll();
    const int i = 3;
    // 5 px below the line's top, turned from content to widget coordinates by taking off the
    // scroll offset.
    const QPointF at(100, list->itemTop(i) + 5 - list->scrollOffset());
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Same point as the press, so the pair is a tap and not a drag. The held buttons are empty
    // because the left one has just gone up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.get(), &press);
    QCoreApplication::sendEvent(list.get(), &release);
    EXPECT_EQ(sought, 4000 + 100);
    EXPECT_TRUE(controller->autoScroll());
}

TEST_F(LyricListTest, TranslationSelectsItsSourceAndHidesWhenAsked)
{
    // The untimed second line is the translation of the first. Making it current selects both,
    // while the third line, which has a time of its own, stays unselected.
    auto lyric = std::make_shared<LyricSrcEntity_c>(lyricOf({{1.0, u"原句"}, {-1, u"translation"}, {3.0, u"下一句"}}));
    LyricListBase l(controller.get());
    l.setLyric(lyric);
    l.setSlrcShowIndex(1);
    EXPECT_TRUE(l.isSelected(0));
    EXPECT_TRUE(l.isSelected(1));
    EXPECT_FALSE(l.isSelected(2));
    LyricViewStyle_c s;
    s.showTrLyric = false;
    l.setLyricScrollStyle(s);
    EXPECT_FALSE(l.isShown(1));
    l.resize(600, 900);
    // A hidden line keeps its index but has no height, so it and the next line start at the same
    // place. Indices therefore stay valid whichever way translations are switched.
    EXPECT_EQ(l.itemTop(1), l.itemTop(2)); // no space taken
}

TEST_F(LyricListTest, RendersLineAndWordModesWithTranslations)
{
    // A line with the same time as the one before it stands as its translation. The last two lines
    // have none, so the picture shows both kinds.
    LyricSrcEntity_c lyric = lyricOf({{1.0, u"夜空中最亮的星"}, {1.0, u"The brightest star in the night sky"},
                                      {4.0, u"能否听清"}, {4.0, u"Can you hear clearly"},
                                      {7.0, u"那仰望的人"}, {7.0, u"The one who looks up"},
                                      {10.0, u"心底的孤独和叹息"}, {13.0, u"最后一行"}});
    // Pairs of a time and a position in the text. The line has four characters, so the last pair,
    // 4 at 5.0 s, marks its end rather than a further character.
    lyric.lrc[2].timelist = {LyricSrcTime_c(4.0, 0), LyricSrcTime_c(4.5, 2), LyricSrcTime_c(5.0, 4)};
    auto shared = std::make_shared<const LyricSrcEntity_c>(lyric);
    auto build = [&](bool word) {
        count = int(shared->lrc.size());
        auto *l = new LyricListBase(controller.get());
        LyricViewStyle_c s;
        s.fontSize = 60;
        s.enableWordAnimate = word;
        l->setLyricScrollStyle(s);
        l->setLyric(shared);
        l->setSlrcShowIndex(3);
        advance(800);
        // 4600 ms lies between the stamps at 4.5 s and 5.0 s, so the word render catches the line
        // part sung, somewhere between its second and fourth character.
        words->onUpdateWordAnimateController(4600);
        l->setSlrcShowIndex(3);
        advance(300);
        return l;
    };
    for (auto [name, word] : {std::pair{u"lyric_list_line"_s, false}, std::pair{u"lyric_list_word"_s, true}}) {
        renderBoth(name + u"_wide"_s, [&] { return build(word); }, QSize(1200, 800));
        EXPECT_GT(inkPixels(lastRender), 500) << name.toStdString();
        renderBoth(name + u"_narrow"_s, [&] { return build(word); }, QSize(420, 800));
    }
}

TEST_F(LyricListTest, LineChangeStylesAnimateTheCurrentLook)
{
    struct Case
    {
        ScrollLyricAnimateStyleType_e type;
        int duration;
    } cases[] = {{ScrollLyricAnimateStyleType_e::None, 0},
                 {ScrollLyricAnimateStyleType_e::TextAnimate, 500},
                 {ScrollLyricAnimateStyleType_e::Scale, 700}};
    for (const Case &c : cases) {
        // Each style needs its own controller, since the style is given at construction. The list
        // is declared after it and so is destroyed before it.
        LyricScrollController styled(words.get(), [] { return std::optional<int>(10); }, c.type);
        LyricListBase l(&styled);
        l.setLyric(std::make_shared<const LyricSrcEntity_c>(lyricOf({{1, u"a"}, {2, u"b"}, {3, u"c"}})));
        l.setSlrcShowIndex(0);
        advance(1000);
        l.setSlrcShowIndex(1);
        if (c.duration == 0) {
            // lookOf is 1 for the current look and 0 for that of the other lines. Without an
            // animation it jumps at once, with no time passing in between.
            EXPECT_EQ(l.lookOf(1), 1.0);
            EXPECT_EQ(l.lookOf(0), 0.0);
            continue;
        }
        // Half way through, both lines must be on their way. The second half adds 10 ms, so Scale
        // is read at 350 + 360 = 710 ms, just past its 700 ms, when the values must be exactly 1
        // and 0.
        advance(c.duration / 2);
        EXPECT_GT(l.lookOf(1), 0.05) << int(c.type);
        EXPECT_LT(l.lookOf(1), 0.999) << int(c.type);
        EXPECT_GT(l.lookOf(0), 0.001) << int(c.type);
        advance(c.duration / 2 + 10);
        EXPECT_EQ(l.lookOf(1), 1.0);
        EXPECT_EQ(l.lookOf(0), 0.0);
    }
    // Without animations every style changes at once.
    LyricScrollController styled(words.get(), [] { return std::optional<int>(10); }, ScrollLyricAnimateStyleType_e::Scale);
    LyricListBase l(&styled);
    // Set before the first line is made current. It overrules the controller's Scale style, and no
    // time passes before the look is read.
    l.useAnimate = false;
    l.setLyric(std::make_shared<const LyricSrcEntity_c>(lyricOf({{1, u"a"}, {2, u"b"}})));
    l.setSlrcShowIndex(1);
    EXPECT_EQ(l.lookOf(1), 1.0);
}

namespace {

// The columns of `img` in rows [top, bottom) that hold ink: (first, last), or (-1, -1).
std::pair<int, int> inkColumns(const QImage &img, int top, int bottom)
{
    // The top left pixel stands for the background, so the image must have no text in that corner.
    // The other two helpers rely on the same thing.
    const QRgb bg = img.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
            if (img.pixel(x, y) != bg) {
                // Columns are visited from left to right, so `first` is set once and `last` ends
                // at the rightmost column with ink. One pixel settles a column, hence the break.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The rows of `img` in columns [left, right] and rows [top, bottom) that hold ink: (first, last).
std::pair<int, int> inkRows(const QImage &img, int left, int right, int top, int bottom)
{
    const QRgb bg = img.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(img.width() - 1, right); ++x)
            if (img.pixel(x, y) != bg) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// Which pixels of rows [top, bottom) hold ink, whatever their colour.
QImage inkMask(const QImage &img, int top, int bottom)
{
    const QRgb bg = img.pixel(0, 0);
    // One bit a pixel, so two masks differ only where the shapes differ. Text that is merely
    // recoloured as it is sung gives the same mask.
    QImage mask(img.width(), bottom - top, QImage::Format_Mono);
    mask.fill(0);
    // The rows are not clamped to the image here as in the two helpers above: top and bottom must
    // already lie inside it.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != bg)
                mask.setPixel(x, y - top, 1);
    return mask;
}

QString longLine(const QString &head)
{
    // Grows the text to at least 400 characters, far wider than the lists in these tests. The head
    // stays in front, so lines made this way can be told apart.
    QString s = head;
    while (s.size() < 400)
        s += u" 很长很长的一句歌词 a very long lyric line"_s;
    return s;
}

} // namespace

TEST_F(LyricListTest, OneLineModeRunsTheCurrentLineAndElidesTheOthers)
{
    LyricScrollController plain(words.get(), [] { return std::optional<int>(3); }, ScrollLyricAnimateStyleType_e::None);
    LyricListBase l(&plain);
    LyricViewStyle_c s;
    s.enableMuiltLine = false;
    s.enableWordAnimate = false;
    l.setLyricScrollStyle(s);
    l.enableMask = false;
    LyricSrcEntity_c lyric;
    lyric.lrc = {LyricSrcItemEntity_c(longLine(u"当前"_s), 1), LyricSrcItemEntity_c(longLine(u"下一"_s), 5),
                 LyricSrcItemEntity_c(u"短句"_s, 9)};
    l.setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
    l.setSlrcShowIndex(0);
    const QSize size(700, 600);
    const QImage still = grab(&l, size);
    // The margin on each side of the text column. Ink is expected between `side` and the width
    // less `side`, with a pixel or two allowed for glyph edges.
    const int side = int(std::ceil(r(50)));
    // The widget rows of line i, from its own top to the top of the next line. Line i + 1 must
    // exist, which is why the lyric has a third line that is not measured.
    auto rowOf = [&](int i) { return std::pair(int(l.itemTop(i) - l.scrollOffset()), int(l.itemTop(i + 1) - l.scrollOffset())); };
    const auto [curTop, curBottom] = rowOf(0);
    const auto [nextTop, nextBottom] = rowOf(1);

    // Other lines end inside the text width with an ellipsis (low dots), not with glyphs cut off.
    const auto [nextFirst, nextLast] = inkColumns(still, nextTop, nextBottom);
    ASSERT_GE(nextFirst, 0);
    EXPECT_GE(nextFirst, side - 2);
    EXPECT_LE(nextLast, size.width() - side + 1);
    const auto [lineInkTop, lineInkBottom] = inkRows(still, nextFirst, nextLast, nextTop, nextBottom);
    // Looks at the last four columns of ink alone. The dots of an ellipsis are low: if the line's
    // ink is 30 rows high, these columns must span fewer than 10, whereas a letter or a cut glyph
    // would span more.
    const auto [endInkTop, endInkBottom] = inkRows(still, nextLast - 3, nextLast, nextTop, nextBottom);
    EXPECT_LT(endInkBottom - endInkTop, (lineInkBottom - lineInkTop) / 3) << "the line ends in a cut glyph";

    // The current line stands still for a second, then runs to the left; the others do not move.
    advance(900);
    // After 900 ms the line is still in its resting second, so its rows must match the first
    // picture exactly. After 1500 ms more, 2400 in all, it must have moved.
    const QImage early = grab(&l, size);
    EXPECT_EQ(early.copy(0, curTop, size.width(), curBottom - curTop), still.copy(0, curTop, size.width(), curBottom - curTop));
    advance(1500);
    const QImage running = grab(&l, size);
    EXPECT_NE(running.copy(0, curTop, size.width(), curBottom - curTop), still.copy(0, curTop, size.width(), curBottom - curTop));
    // The next line is just as long, but it is elided and not current, so its rows must not change
    // by a single pixel.
    EXPECT_EQ(running.copy(0, nextTop, size.width(), nextBottom - nextTop), still.copy(0, nextTop, size.width(), nextBottom - nextTop));
    // The running line fades at both ends of the text width and draws nothing outside it.
    const auto [curFirst, curLast] = inkColumns(running, curTop, curBottom);
    EXPECT_GE(curFirst, side - 2);
    EXPECT_LE(curLast, size.width() - side + 1);

    renderBoth(u"lyric_list_one_line"_s, [&] {
        auto *w = new LyricListBase(&plain);
        w->setLyricScrollStyle(s);
        w->setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
        w->setSlrcShowIndex(0);
        // Waits well past the resting second so that the saved picture shows the line on its way.
        advance(2500);
        return w;
    }, size);
}

TEST_F(LyricListTest, OneLineKaraokeLineRunsSidewaysWithTheSungPart)
{
    LyricScrollController plain(words.get(), [] { return std::optional<int>(2); }, ScrollLyricAnimateStyleType_e::None);
    LyricListBase l(&plain);
    LyricViewStyle_c s;
    s.enableMuiltLine = false;
    s.enableWordAnimate = true;
    l.setLyricScrollStyle(s);
    l.enableMask = false;
    LyricSrcEntity_c lyric;
    LyricSrcItemEntity_c sung(longLine(u"逐字"_s), 1);
    const int n = int(sung.content.size());
    // Eleven stamps, one a second from 1 s to 11 s, spread evenly over the text. For a text of 400
    // characters, k = 3 would give 4 s and character 120; k = 10 gives the full length, the end of
    // the line.
    for (int k = 0; k <= 10; ++k)
        sung.timelist.append(LyricSrcTime_c(1 + k, n * k / 10));
    lyric.lrc = {sung, LyricSrcItemEntity_c(u"短句"_s, 20)};
    l.setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
    const QSize size(700, 600);
    l.resize(size);
    l.show();
    l.setSlrcShowIndex(0);
    const int side = int(std::ceil(r(50)));
    struct Frame
    {
        QImage mask;
        std::pair<int, int> columns;
    };
    // The order matters: first the song position, then the current line, then time for the list to
    // catch up, and only then the picture. The row is worked out after the grab, when the layout
    // is final.
    auto frameAt = [&](qint64 ms) {
        words->onUpdateWordAnimateController(ms);
        l.setSlrcShowIndex(0);
        advance(400);
        const QImage img = grab(&l, size);
        const int top = int(l.itemTop(0) - l.scrollOffset());
        const int bottom = int(l.itemTop(1) - l.scrollOffset());
        return Frame{inkMask(img, top, bottom), inkColumns(img, top, bottom)};
    };
    // 1.5 s is 5% of the way through the ten seconds of the line and 10.5 s is 95%, so a line that
    // follows the singing has to show quite different parts of its text.
    const Frame atStart = frameAt(1500);
    const Frame nearEnd = frameAt(10500);
    EXPECT_GT(words->getScrollFraction(false), 0.9);
    // The glyphs have moved (not only changed colour), and the text stays inside its width.
    EXPECT_NE(atStart.mask, nearEnd.mask);
    for (const Frame &f : {atStart, nearEnd}) {
        EXPECT_GE(f.columns.first, side - 2);
        EXPECT_LE(f.columns.second, size.width() - side + 1);
    }
}

TEST_F(LyricListTest, ScaleLineChangeEasesOutBack)
{
    LyricListBase *l = makeList(4);
    l->setSlrcShowIndex(0);
    advance(1000);
    l->setSlrcShowIndex(1);
    // Starting values outside the range a scale can take here, so the first sample replaces both.
    double newMax = 0;
    double oldMin = 2;
    // Samples every 20 ms until just past the 700 ms of the Scale style. A coarser step could miss
    // the short moment of overshoot.
    for (int ms = 0; ms <= 720; ms += 20) {
        newMax = std::max(newMax, l->scaleOf(1));
        oldMin = std::min(oldMin, l->scaleOf(0));
        advance(20);
    }
    // Both overshoot their targets before they settle.
    EXPECT_GT(newMax, 1.005);
    // The scales run between 0.9 and 1.0, a way of 0.1. The limits 1.005 and 0.895 therefore ask
    // for an overshoot of more than 5% of that way, at both ends.
    EXPECT_LT(oldMin, 0.895);
    EXPECT_DOUBLE_EQ(l->scaleOf(1), 1.0);
    EXPECT_DOUBLE_EQ(l->scaleOf(0), 0.9);
    // A line that was never current must not take part in the movement.
    EXPECT_DOUBLE_EQ(l->scaleOf(3), 0.9);
}

// While a line takes the current line's look, each frame draws it between its two looks: as
// wide as its scale now and coloured between the other lines' colour and the current one's.
TEST_F(LyricListTest, ALineChangingItsLookIsDrawnBetweenItsTwoLooks)
{
    const QSize size(800, 900);
    LyricListBase *l = makeList(4, size);
    // Line 1's ink in the frame now: its width and its mean colour.
    struct Ink
    {
        int width = 0;
        double r = 0, g = 0, b = 0;
    };
    // Reads the row from the grabbed picture, not from the list's own figures, so it tells what
    // was really drawn. The colour is the mean over the pixels that differ from the background,
    // edge pixels included.
    auto inkOfLine1 = [&] {
        const QImage img = grab(l, size);
        const int top = int(l->itemTop(1) - l->scrollOffset());
        const int bottom = int(l->itemTop(2) - l->scrollOffset());
        const QRgb bg = img.pixel(0, 0);
        Ink ink;
        int first = -1, last = -1, n = 0;
        for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                if (px == bg)
                    continue;
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
                ink.r += qRed(px);
                ink.g += qGreen(px);
                ink.b += qBlue(px);
                ++n;
            }
        ink.width = last - first;
        // Without ink there is nothing to divide by; the width is then -1 - (-1) = 0 and the
        // colour stays black.
        if (n > 0) {
            ink.r /= n;
            ink.g /= n;
            ink.b /= n;
        }
        return ink;
    };
    l->setSlrcShowIndex(0);
    advance(1000);
    const Ink before = inkOfLine1(); // another line's look, at 0.9
    l->setSlrcShowIndex(1);
    advance(800);
    const Ink after = inkOfLine1(); // the current look, at 1.0
    ASSERT_GT(before.width, 50);
    // Going from scale 0.9 to 1.0 makes the ink 1 / 0.9, about 1.11 times, as wide.
    EXPECT_NEAR(double(after.width) / before.width, 1.0 / 0.9, 0.03);
    l->setSlrcShowIndex(2);
    advance(1000);
    l->setSlrcShowIndex(1);
    // Allows 6 steps of 255 beyond either end, as the mean colour also shifts a little with the
    // way glyph edges fall on the pixels at each scale.
    auto between = [](double v, double a, double b) { return v >= std::min(a, b) - 6 && v <= std::max(a, b) + 6; };
    for (int ms = 60; ms <= 600; ms += 90) {
        advance(90);
        // Reached on the third round: 60, 150, 240. With another start or step the loop might pass
        // over this value, and the picture would silently no longer be saved.
        if (ms == 240) {
            // A frame in the middle of the change, to look at.
            const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/lyrics");
            QDir().mkpath(dir);
            sonvia::test::saveRender(grab(l, size), dir + QStringLiteral("/list_line_changing_look.png"));
        }
        const Ink now = inkOfLine1();
        const double scale = l->scaleOf(1);
        // The width has to follow the scale of this very moment: ink 180 px wide at 0.9 must be
        // about 190 px at 0.95. Drawing the line at one of its two final sizes would fail here.
        EXPECT_NEAR(now.width, before.width * scale / 0.9, 3.0) << ms;
        EXPECT_TRUE(between(now.r, before.r, after.r) && between(now.g, before.g, after.g) &&
                    between(now.b, before.b, after.b))
            << ms << ": " << now.r << "," << now.g << "," << now.b;
    }
    // Seven rounds of 90 ms make 630 ms; with these 200 the change of 700 ms is over, and the line
    // must look just as it did the first time.
    advance(200);
    const Ink settled = inkOfLine1();
    EXPECT_EQ(settled.width, after.width);
    EXPECT_NEAR(settled.r, after.r, 0.5);
}

TEST_F(LyricListTest, LongLyricIsMeasuredInSlicesAndTheViewStaysPut)
{
    // Lines of very different lengths: estimates are off until each line is laid out.
    LyricSrcEntity_c lyric;
    for (int i = 0; i < 30000; ++i)
        lyric.lrc.append(LyricSrcItemEntity_c(i % 7 == 0 ? longLine(u"第%1行"_s.arg(i)).left(40 + i % 300) : u"第%1行"_s.arg(i), i));
    count = int(lyric.lrc.size());
    LyricListBase l(controller.get());
    l.setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
    const QSize size(500, 800);
    grab(&l, size);
    const int line = 20000;
    l.jumpTo(l.itemTop(line));
    grab(&l, size);
    // Whichever line is really at the top edge now, 1 px down in the middle of the width. It and
    // its place on screen are what must survive the measuring.
    const int atTop = l.indexAt(QPointF(250, 1));
    const double onScreen = l.itemTop(atTop) - l.scrollOffset();
    // The loop measures the rest; the line at the top keeps its place on screen.
    QElapsedTimer clock;
    clock.start();
    // Ends once 50 rounds of events in a row leave the tops unchanged, which is taken as the
    // measuring being done. The limit of 120 s on a real clock keeps a list that never settles
    // from hanging the test.
    for (int still = 0; still < 50 && clock.elapsed() < 120000;) {
        const double before = l.itemTop(line + 5);
        QCoreApplication::processEvents();
        still = l.itemTop(line + 5) == before ? still + 1 : 0;
    }
    EXPECT_EQ(l.indexAt(QPointF(250, 1)), atTop);
    EXPECT_NEAR(l.itemTop(atTop) - l.scrollOffset(), onScreen, 0.5);

    // The tops now are the exact ones: a list measured at once agrees.
    LyricSrcEntity_c small;
    for (int i = line - 5; i <= line + 5; ++i)
        small.lrc.append(lyric.lrc[i]);
    LyricListBase exact(controller.get());
    exact.setLyric(std::make_shared<const LyricSrcEntity_c>(small));
    grab(&exact, size);
    const double exactSpan = exact.itemTop(10) - exact.itemTop(0);
    EXPECT_NEAR(l.itemTop(line + 5) - l.itemTop(line - 5), exactSpan, 0.01);

    // The list growing and shrinking in height (a card opening, the play page's controls) keeps
    // the measured sizes: nothing is laid out or estimated again.
    for (const int h : {40, 200, 520, 900, 640}) {
        // Only the height changes. Line breaks depend on the width, which stays at 500, so the
        // measured sizes remain right and the span must not go back to an estimate, not even for a
        // moment.
        grab(&l, QSize(size.width(), h));
        EXPECT_NEAR(l.itemTop(line + 5) - l.itemTop(line - 5), exactSpan, 0.01) << h;
    }
}

TEST_F(LyricListTest, DesktopLikeOneLineListShowsItsCurrentLine)
{
    LyricScrollController fixed(words.get(), [] { return std::optional<int>(3); }, ScrollLyricAnimateStyleType_e::None);
    LyricViewStyle_c s;
    s.fontSize = 30;
    s.enableMuiltLine = false;
    s.isBlod = true;
    s.itemLinePadding = 25;
    s.textShadowStyle = MyTextShadowStyle_e::BlackShadow;
    LyricSrcEntity_c lyric;
    lyric.lrc = {LyricSrcItemEntity_c(longLine(u"第一行"_s), 0.2), LyricSrcItemEntity_c(longLine(u"第二行"_s), 50),
                 LyricSrcItemEntity_c(u"短句"_s, 55)};
    renderBoth(u"lyric_list_one_line_desktop"_s, [&] {
        auto *w = new LyricListBase(&fixed);
        w->useAnimate = false;
        w->enableTap = false;
        w->setLyricScrollStyle(s);
        w->setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
        w->setSlrcShowIndex(0);
        advance(2500);
        return w;
    }, QSize(384, 216));
    // Counts ink in the top 80 of the 216 rows, where the current line belongs as the first of the
    // lyric; text further down cannot make up for its absence.
    EXPECT_GT(inkPixels(lastRender.copy(0, 0, 384, 80)), 50);
}

TEST_F(LyricListTest, ALowListKeepsItsCurrentLineInView)
{
    // The desktop lyric's default list: a fifth of a 1080 px screen less its song line. Whatever
    // line the scroll puts at the top, the current line (with its source line when it is a
    // translation) shows whole between the edge fades.
    const QString longText = u"很长很长的一句歌词会在这个窄小的列表里换好几行 a long line that wraps"_s;
    struct Case
    {
        const char *name;
        QList<LyricSrcItemEntity_c> lines;
        int current;
        int shift;
    } cases[] = {
        {"untranslated line after a long translation",
         {LyricSrcItemEntity_c(u"one"_s, 1), LyricSrcItemEntity_c(longText, 1), LyricSrcItemEntity_c(u"two"_s, 3),
          LyricSrcItemEntity_c(u"three"_s, 9)},
         2, -1},
        {"translated line after a long line",
         {LyricSrcItemEntity_c(longText, 1), LyricSrcItemEntity_c(longText, 1), LyricSrcItemEntity_c(u"two"_s, 3),
          LyricSrcItemEntity_c(u"二"_s, 3), LyricSrcItemEntity_c(u"three"_s, 9), LyricSrcItemEntity_c(u"三"_s, 9)},
         3, -1},
        {"second line under a long first one, scrolled to the top",
         {LyricSrcItemEntity_c(longText, 1), LyricSrcItemEntity_c(u"two"_s, 3), LyricSrcItemEntity_c(u"three"_s, 9),
          LyricSrcItemEntity_c(u"三"_s, 9)},
         1, -1},
    };
    LyricScrollController fixed(words.get(), [this] { return count; }, ScrollLyricAnimateStyleType_e::None);
    LyricViewStyle_c s;
    s.fontSize = 30;
    s.itemLinePadding = 25;
    for (const Case &c : cases) {
        LyricSrcEntity_c lyric;
        lyric.lrc = c.lines;
        count = int(lyric.lrc.size());
        LyricListBase l(&fixed);
        l.useAnimate = false;
        l.setLyricScrollStyle(s);
        // Cancels the screen factor, so a font size of 30 means 30 real pixels and the lines wrap
        // alike on every screen.
        l.setScale(1.0 / MyScreen_c::factor()); // 30 px as on the overlay
        l.setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
        // A fifth of 1080 px is 216, and 27 px less leaves 189.
        l.resize(384, 189);
        l.show();
        l.setSlrcShowIndex(c.current);
        // The shift of -1 asks for the line before the current one at the top. In the first case
        // that is the long translation, which wraps over several rows and would push the current
        // line down and out of this low view.
        auto t = fixed.listScrollToIndex(c.current, c.shift);
        advance(800);
        // A tenth of the height, rounded up: 18.9 gives 19. With the half pixel of tolerance the
        // text must lie between 18.5 and 170.5.
        const double fade = std::ceil(l.height() * 0.1);
        QRectF shown = l.textRect(c.current);
        // If the line before is selected as well, it is the source of a translation, and the two
        // have to be visible together. The current line is at least 1 in all three cases, so the
        // index is never negative.
        if (l.isSelected(c.current - 1))
            shown |= l.textRect(c.current - 1);
        ASSERT_FALSE(shown.isEmpty()) << c.name;
        EXPECT_GE(shown.top(), fade - 0.5) << c.name;
        EXPECT_LE(shown.bottom(), l.height() - fade + 0.5) << c.name;
    }
}

namespace {

// The regions of the paint events a widget receives.
class PaintedRegions_c : public QObject
{
public:
    // Adds up over several events until the test clears it, so a check speaks of everything
    // painted since the last reset.
    QRegion painted;
    int events = 0;
    // Returns false so that the event goes on to the widget: the filter records painting and does
    // not prevent it.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(e)->region();
            ++events;
        }
        return false;
    }
};

// A window filled in the page's colour, as under the lists.
void paintAsPage(QWidget &window)
{
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, MyKit_c::themeData().scaffoldBackgroundColor);
    window.setPalette(pal);
}

// Reads the pixels that are on the screen, without asking the widgets to paint. QWidget::grab does
// the opposite and paints everything anew; comparing the two shows up areas that should have been
// repainted and were not. Both are brought to RGB32 so that they can be compared.
QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(LyricListTest, ALineChangeRepaintsTheRowsThatChangeAndTheScreenShowsTheNewLook)
{
    // The list over a window in the page's colour. While the list does not scroll, a line change
    // repaints the line leaving and the line arriving, not the rest; what reaches the screen
    // is what a whole paint draws. A scroll repaints all of it only as long as it moves.
    struct Case
    {
        ScrollLyricAnimateStyleType_e type;
        int lookMs;
        int scrollMs; // 0: no scroll
    } cases[] = {{ScrollLyricAnimateStyleType_e::None, 0, 0},
                 {ScrollLyricAnimateStyleType_e::TextAnimate, 500, 0},
                 {ScrollLyricAnimateStyleType_e::Scale, 700, 0},
                 {ScrollLyricAnimateStyleType_e::Scale, 700, 300}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        SCOPED_TRACE(c.scrollMs);
        LyricScrollController styled(words.get(), [] { return std::optional<int>(40); }, c.type);
        // Declared after the controller, so it goes first and takes the list, its child, with it
        // while the controller still exists.
        QWidget window;
        paintAsPage(window);
        window.resize(800, 900);
        auto *l = new LyricListBase(&styled, &window);
        l->setGeometry(window.rect());
        l->setLyric(std::make_shared<const LyricSrcEntity_c>(listLyric(40)));
        l->setSlrcShowIndex(3);
        window.show();
        // Moves on in frames of 16 ms and delivers the events after each one. A single long step
        // would leave out the paints in between, which are what this test records.
        auto settle = [&](int ms) {
            for (int t = 0; t < ms; t += 16) {
                advance(16);
                QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
        };
        settle(1000);
        const QImage before = onScreen(window);
        const QRect leaving = l->textRect(3).toAlignedRect();
        const QRect arriving = l->textRect(4).toAlignedRect();
        // A line two below the arriving one, in view before and after.
        const QRect far = l->textRect(6).toAlignedRect();
        ASSERT_TRUE(l->rect().contains(far));

        PaintedRegions_c paints;
        l->installEventFilter(&paints);
        l->setSlrcShowIndex(4);
        if (c.scrollMs > 0) {
            const double from = l->scrollOffset();
            // The scroll is asked for separately; changing the current line does not move the list
            // here.
            l->animateToItem(5, c.scrollMs);
            settle(c.scrollMs + 40);
            EXPECT_GT(l->scrollOffset(), from + 10);
            EXPECT_TRUE(paints.painted.intersects(far)); // everything moved
            // The scroll took 340 ms of the 700 ms the look needs. What is recorded from here on
            // belongs to the rest of the look change, with the list standing still, and must keep
            // to the rows that change.
            paints.painted = QRegion();
        }
        // None has no animation, yet still gets 100 + 100 = 200 ms, so that its one repaint
        // arrives before the check.
        settle(std::max(c.lookMs, 100) + 100);
        // Asked for again, because after a scroll the rows are no longer where they were.
        const QRect leftNow = l->textRect(3).toAlignedRect();
        const QRect arrivedNow = l->textRect(4).toAlignedRect();
        EXPECT_TRUE(paints.painted.contains(leftNow)) << paints.painted.boundingRect().y();
        EXPECT_TRUE(paints.painted.contains(arrivedNow));
        ASSERT_TRUE(l->rect().contains(l->textRect(6).toAlignedRect()));
        EXPECT_FALSE(paints.painted.intersects(l->textRect(6).toAlignedRect()));

        // At rest nothing is painted.
        paints.painted = QRegion();
        paints.events = 0;
        settle(300);
        // Counts events rather than area: a timer that keeps asking for updates after the
        // animation would show up here even if it painted next to nothing.
        EXPECT_EQ(paints.events, 0);

        // The screen has to be read before the grab, which paints the whole window.
        const QImage shown = onScreen(window);
        const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, whole);
        // After a scroll the old rectangles hold other lines, so before and after can be compared
        // only when the list stood still.
        if (c.scrollMs == 0) {
            EXPECT_NE(shown.copy(leaving), before.copy(leaving));
            EXPECT_NE(shown.copy(arriving), before.copy(arriving));
            EXPECT_EQ(shown.copy(far), before.copy(far));
        }
        l->removeEventFilter(&paints);
    }
}

TEST_F(LyricListTest, AScrollRepaintsWhereLinesAreAndTheScreenShowsTheWholeLookEveryFrame)
{
    // Short lines, with a long one among them or not (wrapped, or running past the column on one
    // line), in each alignment, with word-timed lines or not: while the list scrolls, every frame
    // on screen is, byte for byte, what a whole paint draws; among short lines the columns beside
    // the text and the rows between lines keep the page's pixels (they are not painted again).
    struct Case
    {
        Qt::AlignmentFlag align;
        bool multiLine;
        bool shadow;
        bool longLine;
        bool words = false;
    } cases[] = {{Qt::AlignLeft, true, false, true},     {Qt::AlignHCenter, true, true, true},
                 {Qt::AlignRight, true, false, true},    {Qt::AlignLeft, false, true, true},
                 {Qt::AlignHCenter, false, false, true}, {Qt::AlignRight, false, true, true},
                 {Qt::AlignLeft, true, true, false},     {Qt::AlignHCenter, true, false, false},
                 {Qt::AlignRight, false, false, false},  {Qt::AlignLeft, true, false, false, true},
                 {Qt::AlignHCenter, false, true, true, true}};
    const QString wide = u"很长很长的一句歌词 a very long lyric line 很长很长的一句歌词 a very long lyric line"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.align));
        SCOPED_TRACE(c.multiLine);
        SCOPED_TRACE(c.longLine);
        SCOPED_TRACE(c.words);
        LyricSrcEntity_c lyric;
        for (int i = 0; i < 30; ++i) {
            lyric.lrc.append(LyricSrcItemEntity_c(i == 7 && c.longLine ? wide
                                                  : i % 2               ? u"短%1"_s.arg(i)
                                                                        : u"第%1行 歌词"_s.arg(i),
                                                  1.0 + i));
            if (c.words)
                lyric.lrc.last().timelist = {LyricSrcTime_c(1.0 + i, 0), LyricSrcTime_c(1.4 + i, 1),
                                             LyricSrcTime_c(1.8 + i, 2)};
        }
        LyricScrollController styled(words.get(), [] { return std::optional<int>(30); },
                                     ScrollLyricAnimateStyleType_e::Scale);
        LyricViewStyle_c s;
        s.fontSize = 60;
        s.textAlign = c.align;
        s.enableMuiltLine = c.multiLine;
        s.enableWordAnimate = c.words;
        if (c.shadow)
            s.textShadowStyle = MyTextShadowStyle_e::BlackShadow;
        QWidget window;
        paintAsPage(window);
        window.resize(800, 700);
        auto *l = new LyricListBase(&styled, &window);
        l->setLyricScrollStyle(s);
        l->setGeometry(window.rect());
        l->setLyric(std::make_shared<const LyricSrcEntity_c>(lyric));
        l->setSlrcShowIndex(3);
        window.show();
        for (int t = 0; t < 1000; t += 16) {
            advance(16);
            QCoreApplication::processEvents();
        }
        PaintedRegions_c paints;
        l->installEventFilter(&paints);
        // Scrolls of several lines a frame, one turned back half way.
        struct Step
        {
            // `ms` is how long the scroll takes, `shownMs` how long it is watched. The second
            // needs 300 ms but is left after 100, so the third sets out downwards while the list
            // is still moving up. The others are watched 40 ms beyond their end.
            int line, ms, shownMs;
        } steps[] = {{10, 240, 280}, {4, 300, 100}, {14, 200, 240}, {8, 300, 340}};
        double lowest = l->scrollOffset(), highest = lowest;
        int gapsLeft = 0;
        for (const Step &step : steps) {
            l->setSlrcShowIndex(step.line);
            if (c.words)
                words->onUpdateWordAnimateController(qint64((1.5 + step.line) * 1000)); // part sung
            l->animateToItem(step.line, step.ms);
            for (int t = 0; t < step.shownMs; t += 16) {
                // Cleared for every frame, so the region below is what this one frame painted.
                paints.painted = QRegion();
                const double before = l->scrollOffset();
                advance(16);
                QCoreApplication::processEvents();
                const double after = l->scrollOffset();
                lowest = std::min(lowest, after);
                highest = std::max(highest, after);
                if (!c.longLine) {
                    // Among short lines some part of the list, such as the columns beside the
                    // text, must be left out of every frame.
                    EXPECT_FALSE((QRegion(l->rect()) - paints.painted).isEmpty())
                        << "line " << step.line << " at " << t << " ms";
                    // Between two lines that are not changing their look, the rows no line
                    // covered before or after this frame (nor the few pixels on towards the
                    // target a frame may be asked ahead) are left alone.
                    for (int k = 0; k + 1 < 30; ++k) {
                        // A selected line, or one whose look is not back at 0, may repaint more
                        // than its move calls for, so gaps next to it are not judged.
                        if (l->isSelected(k) || l->isSelected(k + 1) || l->lookOf(k) != 0 || l->lookOf(k + 1) != 0)
                            continue;
                        const QRectF upper = l->textRect(k), lower = l->textRect(k + 1);
                        const double shift = after - before; // where they were, against now
                        // textRect gives the place after the frame; adding the shift gives the
                        // place before it. With an upper bottom at 100, a lower top at 180 and a
                        // shift of 30, no line covered rows 130 to 180, and the margin of 12 px at
                        // each end leaves 142 to 168 to be checked.
                        const double gapTop = std::max(upper.bottom(), upper.bottom() + shift) + 12;
                        const double gapBottom = std::min(lower.top(), lower.top() + shift) - 12;
                        // Both in view before and after (a line not drawn yet has no known ink).
                        const double seenTop = std::min(upper.top(), upper.top() + shift);
                        const double seenBottom = std::max(lower.bottom(), lower.bottom() + shift);
                        // Passes over gaps too thin to hold a full row and pairs that were partly
                        // out of view before or after the frame.
                        if (gapBottom - gapTop < 2 || seenTop < 0 || seenBottom > l->height())
                            continue;
                        // Rounded inwards at both ends, so no row that is only partly in the gap
                        // is tested.
                        const QRect gap(0, int(std::ceil(gapTop)), l->width(), int(gapBottom - std::ceil(gapTop)));
                        EXPECT_FALSE(paints.painted.intersects(gap))
                            << "between lines " << k << " and " << k + 1 << " at " << t << " ms";
                        // Counts the gaps really tested. The total is checked after the scrolls,
                        // since the conditions above could otherwise skip every pair and the test
                        // would pass without having looked at anything.
                        ++gapsLeft;
                    }
                }
                const QImage shown = onScreen(window);
                l->removeEventFilter(&paints); // the grab paints all of it
                // The largest difference in any colour channel must be 0, which means the picture
                // on screen and a whole paint are identical. This holds during the scroll too, not
                // just at its end.
                ASSERT_EQ(largestChannelStep(shown, window.grab().toImage().convertToFormat(QImage::Format_RGB32)), 0)
                    << "line " << step.line << " at " << t << " ms";
                l->installEventFilter(&paints);
            }
        }
        // Makes sure that the list really travelled; a list that stood still would pass the
        // comparisons with ease.
        EXPECT_GT(highest - lowest, 500);
        EXPECT_GT(paints.events, 0);
        if (!c.longLine) {
            EXPECT_GT(gapsLeft, 20);
        }
        l->removeEventFilter(&paints);
    }
}

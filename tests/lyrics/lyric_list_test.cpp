#include "lyric_views_fixture.h"

#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/word_lyric_controller.h"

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

class LyricListTest : public LyricViewsTest
{
protected:
    void SetUp() override
    {
        LyricViewsTest::SetUp();
        words = std::make_unique<WordLyricController>([] { return 0.0; });
        controller = std::make_unique<LyricScrollController>(words.get(), [this] { return count; },
                                                             ScrollLyricAnimateStyleType_e::Scale);
    }
    void TearDown() override
    {
        list.reset();
        controller.reset();
        words.reset();
        LyricViewsTest::TearDown();
    }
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
    std::optional<int> count = 10;
};

TEST_F(LyricListTest, PaddingByListHeight)
{
    const double f = MyScreen_c::factor();
    EXPECT_NEAR(controller->setPadding(400 * f), 50 * f, 1e-6);
    EXPECT_NEAR(controller->setPadding(600 * f), 150 * f, 1e-6);
    EXPECT_NEAR(controller->setPadding(1000 * f), 300 * f, 1e-6);
    EXPECT_EQ(controller->listPadding(), 300 * f);
}

TEST_F(LyricListTest, ScrollsOnlyWithExactlyOneAttachedList)
{
    makeList(20);
    EXPECT_TRUE(controller->canScroll());
    LyricListBase second(controller.get());
    second.show();
    EXPECT_FALSE(controller->canScroll());
    const int before = controller->scrollGeneration();
    sonvia::test::runTask([&]() -> QCoro::Task<> { co_await controller->listScrollToIndex(5, 0); }());
    EXPECT_EQ(controller->scrollGeneration(), before);
    second.hide();
    EXPECT_TRUE(controller->canScroll());
}

TEST_F(LyricListTest, IndexZeroOrOneWithShiftScrollsToTheTop)
{
    makeList(20);
    list->jumpTo(500);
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
        EXPECT_NEAR(list->scrollOffset(), list->itemTop(50) - c.fraction * list->height(), 1.0) << c.du;
    }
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
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.get(), &wheel);
    EXPECT_FALSE(controller->autoScroll());
    const int gen = controller->scrollGeneration();
    auto t = controller->listScrollToIndex(10, 0);
    EXPECT_EQ(controller->scrollGeneration(), gen);
    advance(200);
    QCoreApplication::sendEvent(list.get(), &wheel); // inside the guard: no extension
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
    const QPointF at(100, list->itemTop(i) + 5 - list->scrollOffset());
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.get(), &press);
    QCoreApplication::sendEvent(list.get(), &release);
    EXPECT_EQ(sought, 4000 + 100);
    EXPECT_TRUE(controller->autoScroll());
}

TEST_F(LyricListTest, TranslationSelectsItsSourceAndHidesWhenAsked)
{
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
    EXPECT_EQ(l.itemTop(1), l.itemTop(2)); // no space taken
}

TEST_F(LyricListTest, RendersLineAndWordModesWithTranslations)
{
    LyricSrcEntity_c lyric = lyricOf({{1.0, u"夜空中最亮的星"}, {1.0, u"The brightest star in the night sky"},
                                      {4.0, u"能否听清"}, {4.0, u"Can you hear clearly"},
                                      {7.0, u"那仰望的人"}, {7.0, u"The one who looks up"},
                                      {10.0, u"心底的孤独和叹息"}, {13.0, u"最后一行"}});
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

// The overlay process's store: the commands of the link, the lines per kind and the placement.

#include "overlay/barrage_store.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A lyric of four lines: 0 and 2 with translations (1 and 3 at the same time).
JsonNode_c storeLyricMap()
{
    LyricSrcEntity_c l;
    // Entries that share a time form a pair, main line first. The tests address them by index, so
    // raw 0 goes with tr 1 and raw 2 with tr 3.
    l.lrc = {LyricSrcItemEntity_c(u"第一行"_s, 1), LyricSrcItemEntity_c(u"line one"_s, 1),
             LyricSrcItemEntity_c(u"第二行"_s, 3), LyricSrcItemEntity_c(u"line two"_s, 3)};
    return l.toJson();
}

// Feeds the store messages as the link would, while its clock, display, window and process exit
// are replaced by members that the tests set or read.
class BarrageStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Flying lines must not go away by themselves in the middle of a test; expiry is tested by
        // moving now and calling expireItems().
        store.useItemTimers = false;
        store.clockMs = [this] { return now; };
        // The display starts at x = 100, so a placement that forgets the display's own origin
        // gives a wrong rectangle.
        store.displayGeometry = [] { return QRect(100, 0, 1920, 1080); };
        store.windowGeometry = [this] { return window; };
        // The stored rectangle is what windowGeometry reports next, and the counter lets tests
        // tell a repeated placement from none, even when the rectangle is the same.
        store.setWindowGeometry = [this](QRect r) {
            window = r;
            ++placements;
        };
        // Keeps the test process alive on Close. The optional tells an exit with code 0 from no
        // exit at all.
        store.exitProcess = [this](int code) { exitCode = code; };
        send(BarrageCmd_c::LyricSrc, JsonNode_c::object({{u"lyricSrc"_s, storeLyricMap()}, {u"srcInfo"_s, JsonNode_c()}}));
    }
    void send(qint64 cmd, JsonNode_c content = JsonNode_c()) { store.receiveMsg(BarrageMsg_c(cmd, std::move(content))); }
    void setKind(MyLyricOverlayType_e t) { send(BarrageCmd_c::OverlayType, qint64(MyLyricOverlayType_c::toCode(t))); }
    // raw and tr are indexes into the lyric's lines. A null tr leaves the key out of the map
    // altogether.
    JsonNode_c line(qint64 id, qint64 raw, JsonNode_c tr = JsonNode_c())
    {
        JsonNode_c m = JsonNode_c::object({{u"id"_s, id}, {u"raw"_s, raw}});
        if (!tr.isNull())
            m.insert(u"tr"_s, tr);
        return m;
    }

    BarrageStore store;
    qint64 now = 1'000'000;
    QRect window{0, 0, 960, 640};
    int placements = 0;
    std::optional<int> exitCode;
};

TEST_F(BarrageStoreTest, LyricLinesPerKind)
{
    EXPECT_TRUE(store.hasTranslate);
    // Barrage: the main and the translation line fly, sharing one position.
    send(BarrageCmd_c::LyricLine, line(7, 0, qint64(1)));
    ASSERT_EQ(store.barrageShowList.size(), 2u);
    EXPECT_EQ(store.barrageShowList[0].content.content, u"第一行"_s);
    EXPECT_TRUE(store.barrageShowList[1].isTranslate);
    EXPECT_EQ(store.barrageShowList[0].position, store.barrageShowList[1].position);
    EXPECT_EQ(store.barrageShowList[1].id, 7);

    // Barrage with showTranslate off: the translation is dropped, the main line kept.
    MyLyricBarrageStyle_c style;
    style.showTranslate = false;
    send(BarrageCmd_c::BarrageStyle, style.toJson());
    send(BarrageCmd_c::LyricLine, line(8, 2, qint64(3)));
    // Two lines from the first message plus one from this: the list grows with each message, and a
    // translation let through would make it four.
    ASSERT_EQ(store.barrageShowList.size(), 3u);
    EXPECT_FALSE(store.barrageShowList.back().isTranslate);

    // StatuBar: a raw index outside the lyric with a valid tr shows only the translation.
    setKind(MyLyricOverlayType_e::StatuBar);
    EXPECT_TRUE(store.barrageShowList.empty());
    send(BarrageCmd_c::LyricLine, line(9, 40, qint64(3)));
    EXPECT_FALSE(store.stateBarShowMain);
    ASSERT_TRUE(store.stateBarShowTranslate);
    EXPECT_EQ(store.stateBarShowTranslate->content.content, u"line two"_s);
    // A line without translation clears the translation line.
    send(BarrageCmd_c::LyricLine, line(10, 0));
    ASSERT_TRUE(store.stateBarShowMain);
    EXPECT_FALSE(store.stateBarShowTranslate);

    // Desktop: 102 changes nothing and sends no rebuild.
    setKind(MyLyricOverlayType_e::Desktop);
    // Created after the kind change, so that signals sent by that change are not counted.
    QSignalSpy spy(&store, &BarrageStore::lyricListChanged);
    send(BarrageCmd_c::LyricLine, line(11, 0, qint64(1)));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(store.lyricSrc); // kind changes keep the lyric
}

TEST_F(BarrageStoreTest, ContentsOfTheWrongShapeDoNothing)
{
    QSignalSpy lines(&store, &BarrageStore::lyricListChanged);
    // tr given as a text is ignored.
    send(BarrageCmd_c::LyricLine, line(1, 0, u"3"_s));
    // The list stays empty although raw 0 is valid: a tr of the wrong shape discards the whole
    // message, not just the translation.
    EXPECT_TRUE(store.barrageShowList.empty());
    // 104 with a text changes nothing but rebuilds the lines.
    const int before = lines.count();
    send(BarrageCmd_c::LyricSrc, u"x"_s);
    EXPECT_TRUE(store.lyricSrc);
    EXPECT_EQ(lines.count(), before + 1);
    // 1002 with 7 keeps the kind but re-places the window and drops the lines, not the lyric.
    send(BarrageCmd_c::LyricLine, line(1, 0));
    // Without a line in the list here, the check below that the kind command empties it would
    // prove nothing.
    ASSERT_FALSE(store.barrageShowList.empty());
    const int placed = placements;
    send(BarrageCmd_c::OverlayType, qint64(7));
    EXPECT_EQ(store.lyricOverlayType, MyLyricOverlayType_e::Barrage);
    EXPECT_GT(placements, placed);
    EXPECT_TRUE(store.barrageShowList.empty());
    EXPECT_TRUE(store.lyricSrc);
    // 6 with true keeps the mask and still re-places.
    send(BarrageCmd_c::ScreenMask, JsonNode_c::object({{u"enable"_s, true}, {u"color"_s, u"#ff102030"_s}}));
    ASSERT_TRUE(store.maskOn());
    const int placed2 = placements;
    send(BarrageCmd_c::ScreenMask, true);
    EXPECT_TRUE(store.maskOn());
    EXPECT_GT(placements, placed2);
    // A null content clears the mask configuration, unlike the malformed true above, which leaves
    // it in place.
    send(BarrageCmd_c::ScreenMaskConfig, JsonNode_c());
    EXPECT_FALSE(store.screenMaskConfig);
    // An unknown code is ignored; 2 ends the process with 0.
    send(4242, true);
    EXPECT_FALSE(exitCode);
    send(BarrageCmd_c::Close, u""_s);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(store.lyricSrc);
}

TEST_F(BarrageStoreTest, FreeLinesFlagsAndHighlight)
{
    // A free line carries its own text instead of an index into the lyric.
    const JsonNode_c free = JsonNode_c::object({{u"id"_s, qint64(-1)}, {u"content"_s, LyricSrcItemEntity_c(u"脚本"_s).toJson()}});
    send(BarrageCmd_c::FreeLine, free);
    ASSERT_EQ(store.barrageShowList.size(), 1u);
    EXPECT_EQ(store.barrageShowList[0].id, -1);
    // selectId is still -1: the free line counts as highlighted.
    EXPECT_EQ(store.selectId, store.barrageShowList[0].id);
    // The same message now has to fill the status bar's main line instead of the flying list.
    setKind(MyLyricOverlayType_e::StatuBar);
    send(BarrageCmd_c::FreeLine, free);
    ASSERT_TRUE(store.stateBarShowMain);
    EXPECT_EQ(store.stateBarShowMain->content.content, u"脚本"_s);

    send(BarrageCmd_c::ShowLyric, true);
    EXPECT_TRUE(store.enableShow);
    // A text is not kept out like a malformed mask: it counts as false and turns showing off.
    send(BarrageCmd_c::ShowLyric, u"yes"_s);
    EXPECT_FALSE(store.enableShow);
    send(BarrageCmd_c::RangePreview, true);
    EXPECT_TRUE(store.enableRangeMask);
    send(BarrageCmd_c::Playing, false);
    EXPECT_FALSE(store.isPlaying);
    send(BarrageCmd_c::LinesAllowed, false);
    EXPECT_FALSE(store.enableShowLines);
    // The id sent is -99997; desktopSelectIndex() takes the offset of 100000 back out and gives 3.
    send(BarrageCmd_c::SelectLine, qint64(3 - 100000));
    EXPECT_EQ(store.desktopSelectIndex(), 3);
    send(BarrageCmd_c::DesktopAppendInfo, u"-- 歌•手"_s);
    EXPECT_EQ(store.appendInfo, u"-- 歌•手"_s);
    send(BarrageCmd_c::DesktopAppendInfo, JsonNode_c());
    EXPECT_FALSE(store.appendInfo);
}

TEST_F(BarrageStoreTest, InitMapStopsAtTheFirstValueOfTheWrongShape)
{
    // The kind is valid but the style is a number. The kind therefore stays applied, while
    // enableLyricWord, read after the style, keeps its old value.
    JsonNode_c init = JsonNode_c::object({{u"lyricOverlayType"_s, qint64(3)},
                                          {u"lyricBarrageStyle"_s, qint64(3)},
                                          {u"enableLyricWord"_s, true},
                                          {u"useAnimatedLevel"_s, qint64(50)}});
    send(BarrageCmd_c::Init, init);
    EXPECT_EQ(store.lyricOverlayType, MyLyricOverlayType_e::Desktop);
    EXPECT_FALSE(store.enableLyricWord);
    EXPECT_FALSE(store.isWindowReady);
    // Replaces the bad value under the same key, so the second Init gets past the style to the
    // remaining values.
    init.insert(u"lyricBarrageStyle"_s, MyLyricBarrageStyle_c().toJson());
    send(BarrageCmd_c::Init, init);
    EXPECT_TRUE(store.enableLyricWord);
    EXPECT_EQ(store.animatedLevel, MyAnimatedLevel_e::Max);
    init.insert(u"useAnimatedLevel"_s, qint64(255));
    send(BarrageCmd_c::Init, init);
    EXPECT_EQ(store.animatedLevel, MyAnimatedLevel_e::Undefined);
}

// One row of the placement table; an empty expected means that the window is left where it is.
struct StorePlacementCase_c
{
    const char *name;
    MyLyricOverlayType_e kind;
    bool mask;
    std::optional<QRect> expected;
};

TEST_F(BarrageStoreTest, PlacementPerKindOnTheDisplayUnderTheCursor)
{
    // On the 1920 x 1080 display at x = 100, the barrage band has y = 0.25 x 1080 = 270 and height
    // 0.2 x 1080 = 216 over the full width. Desktop has width 0.2 x 1920 = 384 and y = 0.2 x 1080
    // = 216.
    const QList<StorePlacementCase_c> cases{
        // Defaults: barrage 0.2 high at 0.25; desktop 0.2 x 0.2 at (0, 0.2).
        {"barrage", MyLyricOverlayType_e::Barrage, false, QRect(100, 270, 1920, 216)},
        {"desktop", MyLyricOverlayType_e::Desktop, false, QRect(100, 216, 384, 216)},
        {"status bar keeps the window", MyLyricOverlayType_e::StatuBar, false, std::nullopt},
        {"gradient keeps the window", MyLyricOverlayType_e::Gradient, false, std::nullopt},
        {"mask covers the display", MyLyricOverlayType_e::StatuBar, true, QRect(100, 0, 1920, 1080)},
    };
    for (const auto &c : cases) {
        // Set directly rather than by message, because windowRectFor() only has to compute here
        // and no placement should start.
        store.lyricOverlayType = c.kind;
        store.screenMaskConfig.reset();
        if (c.mask)
            store.screenMaskConfig = BarrageScreenMask_c{true, QColor(0, 0, 0), 0.5};
        EXPECT_EQ(store.windowRectFor(QRect(100, 0, 1920, 1080)), c.expected) << c.name;
    }
    // A style change places once without the retry and the lanes follow the band.
    store.screenMaskConfig.reset();
    setKind(MyLyricOverlayType_e::Barrage);
    MyLyricBarrageStyle_c style;
    style.hBarrageHight = 0.5;
    // Read after the kind change, whose own placement would otherwise be counted.
    const int placed = placements;
    send(BarrageCmd_c::BarrageStyle, style.toJson());
    EXPECT_EQ(placements, placed + 1);
    EXPECT_EQ(window, QRect(100, 270, 1920, 540));
    EXPECT_EQ(SnvBarrageScheduling_c::screenMaxLine, 1920);
    // This scheduler is one shared instance, so its lanes and screen sides carry over from one
    // test to the next.
    const auto &lanes = SnvBarrageScheduling_c::instance();
    ASSERT_GT(lanes.lineHeight, 0);
    // The band is 0.5 x 1080 = 540 px and only whole lines count: a line height of 40 would give
    // 13 lanes, not 13.5. The real height depends on the font, so it is read from the scheduler.
    EXPECT_EQ(lanes.lanes.size(), qsizetype(540 / lanes.lineHeight));
}

TEST_F(BarrageStoreTest, PlacementRetriesOnceAfterASecondAndThenShowsTheKind)
{
    send(BarrageCmd_c::OverlayType, qint64(3));
    EXPECT_FALSE(store.isWindowReady);
    EXPECT_EQ(placements, 1);
    // Runs the event loop past the one-second retry, with 300 ms to spare. Only that second
    // placement marks the window ready.
    QTest::qWait(1300);
    EXPECT_EQ(placements, 2);
    EXPECT_TRUE(store.isWindowReady);
}

TEST_F(BarrageStoreTest, LinesSentBeforeThePlacementTakeLanesOfTheBand)
{
    // The overlay has not placed its window yet: the sides are its first window's, no lanes.
    auto &sched = SnvBarrageScheduling_c::instance();
    // Other tests may have left the shared scheduler with lanes, so the state before the first
    // placement is set up by hand.
    SnvBarrageScheduling_c::setScreenSides(960, 640);
    sched.lanes.clear();
    store.lyricOverlayType = MyLyricOverlayType_e::Barrage;
    for (qint64 id = 1; id <= 4; ++id)
        send(BarrageCmd_c::LyricLine, line(id, id % 4));
    // With no lanes, getIndex() answers 0 to every request. Lines that kept such an answer would
    // fly over each other, so the build after the placement must give them separate lanes.
    store.buildItems();
    store.reSetWindowSizeAndPosition(false);
    store.buildItems();
    // Equal lane numbers collapse in the set, so its size matches the list's only if no two lines
    // share a lane.
    QSet<int> lanes;
    for (const auto &item : store.barrageShowList) {
        ASSERT_TRUE(item.lane.has_value()) << item.id;
        lanes.insert(item.lane->lane);
    }
    EXPECT_EQ(lanes.size(), store.barrageShowList.size()) << "lines share a lane";
}

TEST_F(BarrageStoreTest, FlyingLinesLiveElevenSeconds)
{
    send(BarrageCmd_c::LyricLine, line(1, 0));
    now += 5000;
    send(BarrageCmd_c::LyricLine, line(2, 2));
    now += 6000;
    store.expireItems();
    ASSERT_EQ(store.barrageShowList.size(), 1u);
    EXPECT_EQ(store.barrageShowList[0].id, 2);
    now += 5000;
    store.expireItems();
    EXPECT_TRUE(store.barrageShowList.empty());
}

} // namespace

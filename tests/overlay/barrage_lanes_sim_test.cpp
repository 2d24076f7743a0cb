// Flying lines driven by the lane scheduler over a simulated minute: no two lines of one lane
// ever overlap on the screen.

#include "overlay/barrage_store.h"

#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

JsonNode_c simLyric(QRandomGenerator &rng)
{
    LyricSrcEntity_c l;
    for (int i = 0; i < 40; ++i) {
        // From a few characters to lines wider than a third of the screen.
        const int n = 2 + int(rng.bounded(28));
        l.lrc.append(LyricSrcItemEntity_c(QString(n, QChar(0x6B4C + (i % 7))), i * 2.0));
    }
    return l.toJson();
}

TEST(BarrageLanesSimulation, NoTwoLinesOfALaneOverlapOverAMinute)
{
    for (quint32 seed : {1u, 7u, 42u}) {
        QRandomGenerator rng(seed);
        BarrageStore store;
        qint64 now = 5'000'000;
        store.clockMs = [&] { return now; };
        store.restartController();
        store.useItemTimers = false;
        store.displayGeometry = [] { return QRect(0, 0, 1920, 1080); };
        store.setWindowGeometry = [](QRect) {};
        store.windowGeometry = [] { return QRect(0, 0, 1920, 216); };
        store.reSetWindowSizeAndPosition(false);
        store.receiveMsg(BarrageMsg_c(BarrageCmd_c::LyricSrc,
                                      JsonNode_c::object({{u"lyricSrc"_s, simLyric(rng)}, {u"srcInfo"_s, JsonNode_c()}})));
        const double W = SnvBarrageScheduling_c::screenMaxLine;
        qint64 nextLine = now;
        int shown = 0;
        const qint64 end = now + 60'000;
        for (; now < end; now += 40) {
            if (now >= nextLine) {
                store.receiveMsg(BarrageMsg_c(BarrageCmd_c::LyricLine,
                                              JsonNode_c::object({{u"id"_s, qint64(shown)}, {u"raw"_s, qint64(shown % 40)}})));
                store.buildItems();
                // A lane taken over drops its entering line 100 ms later.
                QTest::qWait(120);
                ++shown;
                nextLine = now + 300 + rng.bounded(2700);
            }
            store.expireItems();
            const double phase = store.controllerValue();
            const auto &items = store.barrageShowList;
            for (size_t a = 0; a < items.size(); ++a) {
                for (size_t b = a + 1; b < items.size(); ++b) {
                    if (!items[a].lane || !items[b].lane || items[a].lane->lane != items[b].lane->lane)
                        continue;
                    // The parts of the two lines that are on the screen.
                    const double a0 = std::max(0.0, items[a].xAt(phase)), a1 = std::min(W, items[a].xAt(phase) + items[a].textWidth);
                    const double b0 = std::max(0.0, items[b].xAt(phase)), b1 = std::min(W, items[b].xAt(phase) + items[b].textWidth);
                    if (a1 <= a0 || b1 <= b0)
                        continue;
                    ASSERT_TRUE(a1 <= b0 || b1 <= a0)
                        << "seed " << seed << " t " << (now - 5'000'000) << " lane " << items[a].lane->lane << " ["
                        << a0 << "," << a1 << "] [" << b0 << "," << b1 << "]";
                }
            }
        }
        EXPECT_GT(shown, 25);
    }
}

} // namespace

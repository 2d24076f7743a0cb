#include "kit_fixture.h"

#include "kit/theme_store_rows.h"
#include "support/run_task.h"

#include <QMap>

using sonvia::test::runTask;

namespace {
using R = MyThemeStoreRows_c;

// Runs a batch the way the database loader does: each key in order, a missing row skipped unless
// its entry asks to run anyway.
void runBatch(const MyStoreRowBatch &batch, const QMap<qint64, QString> &rows)
{
    for (const auto &[key, entry] : batch) {
        if (rows.contains(key)) {
            MyStoreRow_c row{key, rows.value(key)};
            runTask(entry.handle(&row));
        } else if (!entry.skipEmpty) {
            runTask(entry.handle(nullptr));
        }
    }
}
} // namespace

class ThemeRowsTest : public KitTest
{
};

TEST_F(ThemeRowsTest, NoRowsGiveTheDefaults)
{
    runBatch(R::kitBatch(*store), {});
    EXPECT_EQ(store->useModel, MyThemeUseModel_e::Night);
    EXPECT_TRUE(store->isNight());
    EXPECT_EQ(store->animatedLevel, MyAnimatedLevel_e::Max);
    EXPECT_EQ(store->windowScale(), 1.0);
}

TEST_F(ThemeRowsTest, RowsApplyInOrder)
{
    QTime now(8, 0);
    store->setClock([&] { return now; });
    runBatch(R::kitBatch(*store), {{R::lightStartKey, QStringLiteral("540")},   // 09:00
                                   {R::nightStartKey, QStringLiteral("1200")},  // 20:00
                                   {R::useModelKey, QStringLiteral("4")},       // follow time
                                   {R::animatedLevelKey, QStringLiteral("20")},
                                   {R::nightDimKey, QStringLiteral("true")},
                                   {R::windowPaddingKey, QStringLiteral(R"({"top":0.1,"bottom":0.0,"left":0.0,"right":0.0})")},
                                   {R::windowScaleKey, QStringLiteral("1.5")},
                                   {R::lightBackgroundKey, QStringLiteral(R"({"img":"a.png","musicWarpImg":null})")}});
    // The first theme choice already uses the restored times: 08:00 is before 09:00, so night.
    EXPECT_EQ(store->lightStartTime, QTime(9, 0));
    EXPECT_TRUE(store->isNight());
    EXPECT_EQ(store->followPoint, 2);
    EXPECT_TRUE(store->hasFollowTimer());
    EXPECT_EQ(store->animatedLevel, MyAnimatedLevel_e::Low);
    EXPECT_TRUE(store->enableNightImageForegroundColor);
    EXPECT_DOUBLE_EQ(store->windowPadding().top, 0.1);
    EXPECT_DOUBLE_EQ(store->windowScale(), 1.5);
    EXPECT_EQ(store->lightBackground.img, QStringLiteral("a.png"));
    store->setUseModel(MyThemeUseModel_e::Light, false);
}

TEST_F(ThemeRowsTest, BadRowsAreIgnored)
{
    runBatch(R::kitBatch(*store), {{R::lightStartKey, QStringLiteral("99999")},
                                   {R::useModelKey, QStringLiteral("x")},
                                   {R::animatedLevelKey, QStringLiteral("35")},
                                   {R::windowPaddingKey, QStringLiteral(R"({"top":0,"bottom":0.1})")},
                                   {R::windowScaleKey, QStringLiteral("0")},
                                   {R::lightIndexKey, QStringLiteral("7")}});
    EXPECT_EQ(store->lightStartTime, QTime(7, 0));
    EXPECT_EQ(store->useModel, MyThemeUseModel_e::Night);
    EXPECT_EQ(store->animatedLevel, MyAnimatedLevel_e::Max);
    EXPECT_EQ(store->windowPadding(), MyPadding_c{});
    EXPECT_DOUBLE_EQ(store->windowScale(), 1.0);
    EXPECT_EQ(store->lightIndex, MyThemeIndex_e::tavrelLight);
}

TEST_F(ThemeRowsTest, StoredScaleIsKeptInTheSettingsRange)
{
    const struct
    {
        const char *text;
        double scale;
    } cases[] = {{"1e20", 1.5}, {"0.0001", 0.5}, {"0.5", 0.5}, {"1.49", 1.49}, {"-1", 1.0}, {"inf", 1.0}};
    for (const auto &c : cases) {
        runBatch(R::kitBatch(*store), {{R::windowScaleKey, QString::fromLatin1(c.text)}});
        EXPECT_DOUBLE_EQ(store->windowScale(), c.scale) << c.text;
    }
}

TEST_F(ThemeRowsTest, WrittenTexts)
{
    EXPECT_EQ(R::timeText(QTime(18, 30)), QStringLiteral("1110"));
    EXPECT_EQ(R::useModelText(MyThemeUseModel_e::followSystem), QStringLiteral("3"));
    EXPECT_EQ(R::animatedLevelText(MyAnimatedLevel_e::Max), std::nullopt);
    EXPECT_EQ(R::animatedLevelText(MyAnimatedLevel_e::Disable), QStringLiteral("10"));
    EXPECT_EQ(R::windowScaleText(1.0), std::nullopt);
    EXPECT_EQ(R::windowScaleText(1.25), QStringLiteral("1.25"));
    EXPECT_EQ(R::backgroundText({}), std::nullopt);
    EXPECT_EQ(R::flagText(true), QStringLiteral("true"));
}

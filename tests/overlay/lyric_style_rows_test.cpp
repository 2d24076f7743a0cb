/*
 * Saves lyric styles into a temporary database and reads them back in one batch, so the save path
 * and the read path are checked against each other. Each test gets its own data directory and
 * database. The batch reader reports rows through callbacks, which the fixture turns into
 * optionals, so an absent row can be told from a row that holds default values.
 */
#include "overlay/lyric_style_rows.h"

#include "core/logger.h"
#include "data/snv_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

class StyleRows : public ::testing::Test
{
protected:
    void SetUp() override { SnvDataBase::initDataBaseSync(dir.path()); }
    void TearDown() override { SnvDataBase::closeForTests(); }

    // Reads the four rows the way the theme store does; a row that is absent calls nothing.
    struct Read
    {
        std::optional<MyLyricDesktopStyle_c> desktop;
        std::optional<MyLyricStatuBarStyle_c> statuBar;
        std::optional<MyLyricBarrageStyle_c> barrage;
        std::optional<MyLyricScrollStyle_c> scroll;
    };
    // The handlers write into the local r by reference, so the wait must finish the whole batch
    // before r is returned.
    Read readAll()
    {
        Read r;
        MyLyricStyleRows_c::Handlers h;
        h.desktop = [&](const MyLyricDesktopStyle_c &s) { r.desktop = s; };
        h.statuBar = [&](const MyLyricStatuBarStyle_c &s) { r.statuBar = s; };
        h.barrage = [&](const MyLyricBarrageStyle_c &s) { r.barrage = s; };
        h.scroll = [&](const MyLyricScrollStyle_c &s) { r.scroll = s; };
        QCoro::waitFor(SnvParse_c::parseMultiSingletionEntityDB(MyLyricStyleRows_c::readBatch(h)));
        return r;
    }

    // As a member it is built before SetUp opens the database and destroyed after TearDown closes
    // it, so the directory outlives the open database.
    sonvia::test::TempDataDir dir;
};

} // namespace

TEST_F(StyleRows, SavedStylesReadBackAndDefaultsDeleteTheirRow)
{
    MyLyricDesktopStyle_c desktop;
    desktop.setHWidth(0.5);
    desktop.fontColor = 0xFF102030u;
    MyLyricBarrageStyle_c barrage;
    barrage.setOffsetTime(-3.25);
    MyLyricScrollStyle_c scroll;
    scroll.setFontSize(120);
    QCoro::waitFor(MyLyricStyleRows_c::save(desktop));
    QCoro::waitFor(MyLyricStyleRows_c::save(barrage));
    QCoro::waitFor(MyLyricStyleRows_c::save(scroll));
    QCoro::waitFor(MyLyricStyleRows_c::save(MyLyricStatuBarStyle_c()));

    Read r = readAll();
    ASSERT_TRUE(r.desktop);
    EXPECT_EQ(*r.desktop, desktop);
    ASSERT_TRUE(r.barrage);
    EXPECT_EQ(r.barrage->offsetTime, -3.25);
    ASSERT_TRUE(r.scroll);
    EXPECT_EQ(r.scroll->fontSize, 120);
    EXPECT_FALSE(r.statuBar); // the default style has no row

    QCoro::waitFor(MyLyricStyleRows_c::save(MyLyricDesktopStyle_c()));
    r = readAll();
    EXPECT_FALSE(r.desktop);
    EXPECT_TRUE(r.barrage);
}

TEST_F(StyleRows, ARowThatDoesNotReadGivesTheDefaultAndOneSevereRecord)
{
    int severe = 0;
    const int id = LogzqRoot_c::listen([&](const LogzqPlatformRecord_c &rec) {
        if (rec.level.value >= LogzqLevel_c::SEVERE.value && rec.loggerName == u"ThemeStore"_s)
            ++severe;
    });
    // Writes the text straight to the row, bypassing save, which would not produce an integer
    // fontSize. The row exists, so its handler still runs: r.barrage is set and holds the
    // defaults.
    SnvDataBase::setSingleSync(SnvSingleValue(u"{\"fontSize\": 30, \"isBlod\": false}"_s), MyLyricStyleRows_c::barrageKey);
    const Read r = readAll();
    // The listener captures severe by reference, so it is removed before that local goes out of
    // scope.
    LogzqRoot_c::unlisten(id);
    ASSERT_TRUE(r.barrage);
    EXPECT_EQ(*r.barrage, MyLyricBarrageStyle_c());
    EXPECT_EQ(severe, 1);
}

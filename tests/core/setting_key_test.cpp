// Typed settings keys: how row texts read, the texts values are written as, and the row going
// at the default.
#include "core/setting_key.h"

#include "support/memory_row_hooks.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using sonvia::test::runTask;

namespace {

// Each key pairs a row number with the default that stands in when the row is absent or
// unreadable. Apart from kFlag and kBig, whose defaults are false and 0, the defaults differ from
// what a failed conversion might leave behind, so a wrong fallback would show.
constexpr SnvSettingKey_c<bool> kFlag{9000001, false};
constexpr SnvSettingKey_c<int> kCount{9000002, 5};
constexpr SnvSettingKey_c<double> kScale{9000003, 1.0};
// Const and not constexpr, because QString is not a literal type.
const SnvSettingKey_c<QString> kName{9000004, QString()};
constexpr SnvSettingKey_c<qint64> kBig{9000005, 0};

TEST(SnvSettingKey, RowTextsReadAsTheirType)
{
    struct BoolCase
    {
        QString text;
        std::optional<bool> want;
    } const bools[] = {{u"true"_s, true}, {u"false"_s, false}, {u"TRUE"_s, {}}, {u"1"_s, {}}, {u""_s, {}}};
    // Just the exact lower-case words count. TRUE and 1 are unreadable rather than true, so such a
    // row falls back to the default.
    for (const auto &c : bools)
        EXPECT_EQ(kFlag.parseText(c.text), c.want) << c.text.toStdString();

    struct IntCase
    {
        QString text;
        std::optional<int> want;
    } const ints[] = {
        {u"42"_s, 42},   {u" 7 "_s, 7},   {u"-3"_s, -3},      {u"3.0"_s, 3}, // a whole real reads as its integer
        {u"3.5"_s, {}},  {u"x"_s, {}},    {u""_s, {}},        {u"1e2"_s, 100},
        {u"99999999999"_s, {}}, // out of int's range
    };
    // Numbers may be written as reals if their value is whole: 3.0 gives 3 and 1e2 gives 100,
    // while 3.5 is refused rather than cut. Out-of-range values are refused as well.
    for (const auto &c : ints)
        EXPECT_EQ(kCount.parseText(c.text), c.want) << c.text.toStdString();
    // The text that is too large for the int key reads well here, so the range check follows the
    // key's own type.
    EXPECT_EQ(kBig.parseText(u"99999999999"_s), 99999999999LL);

    struct RealCase
    {
        QString text;
        std::optional<double> want;
    } const reals[] = {{u"820.0"_s, 820.0}, {u"0.25"_s, 0.25}, {u"3"_s, 3.0},  {u"nan"_s, {}},
                       {u"inf"_s, {}},      {u"1,5"_s, {}},    {u"abc"_s, {}}};
    // Non-finite values are refused, and the decimal sign is a point whatever the locale's habit.
    for (const auto &c : reals)
        EXPECT_EQ(kScale.parseText(c.text), c.want) << c.text.toStdString();

    // Strings are taken unchanged, without the trimming that number texts get.
    EXPECT_EQ(kName.parseText(u" as it is "_s), u" as it is "_s);
}

TEST(SnvSettingKey, ValuesWriteTheirTextForms)
{
    EXPECT_EQ(kFlag.toText(true), u"true"_s);
    EXPECT_EQ(kFlag.toText(false), u"false"_s);
    EXPECT_EQ(kCount.toText(-12), u"-12"_s);
    // Whole reals keep a trailing .0, so 820 is written as 820.0. The sum 0.1 + 0.2 needs 17
    // digits, as a shorter text would read back as a different double.
    struct Case
    {
        double value;
        QString text;
    } const reals[] = {{820, u"820.0"_s}, {0.1, u"0.1"_s}, {1.25, u"1.25"_s}, {-2, u"-2.0"_s}, {0.1 + 0.2, u"0.30000000000000004"_s}};
    for (const auto &c : reals) {
        EXPECT_EQ(kScale.toText(c.value), c.text);
        EXPECT_EQ(kScale.parseText(c.text), c.value) << "round trip of " << c.text.toStdString();
    }
}

TEST(SnvSettingKey, AbsentOrUnreadableRowsGiveTheDefault)
{
    const MyStoreRow_c unreadable{kCount.key, u"many"_s};
    const MyStoreRow_c empty{kCount.key, std::nullopt};
    const MyStoreRow_c stored{kCount.key, u"9"_s};
    EXPECT_EQ(kCount.parse(nullptr), 5);
    EXPECT_EQ(kCount.parse(&empty), 5);
    EXPECT_EQ(kCount.parse(&unreadable), 5);
    // parse folds a bad row into the default; value keeps the difference visible by giving
    // nullopt.
    EXPECT_EQ(kCount.value(&unreadable), std::nullopt);
    EXPECT_EQ(kCount.parse(&stored), 9);
    EXPECT_EQ(kCount.value(&stored), 9);
}

class SnvSettingKeyRows : public ::testing::Test
{
protected:
    // Declared before guard, which holds its address: members are destroyed in reverse order, so
    // the hooks outlive the guard.
    sonvia::test::MemoryRowHooks hooks;
    AppHooksGuard_c guard{&hooks};
};

TEST_F(SnvSettingKeyRows, WritingTheDefaultDeletesTheRow)
{
    kScale.write(1.5);
    EXPECT_EQ(hooks.rows.value(int(kScale.key)), u"1.5"_s);
    // 1.0 is the default of kScale, so the row is removed instead of storing it. An absent row
    // then reads back as the same value.
    kScale.write(1.0);
    EXPECT_FALSE(hooks.rows.contains(int(kScale.key)));

    // save returns a task that has to be run, while write is a plain call; both follow the same
    // rule about the default.
    runTask(kFlag.save(true));
    EXPECT_EQ(hooks.rows.value(int(kFlag.key)), u"true"_s);
    runTask(kFlag.save(false));
    EXPECT_FALSE(hooks.rows.contains(int(kFlag.key)));

    kName.write(u"n"_s);
    EXPECT_EQ(hooks.rows.value(int(kName.key)), u"n"_s);
    kName.write(QString());
    EXPECT_FALSE(hooks.rows.contains(int(kName.key)));
}

TEST_F(SnvSettingKeyRows, ReadingOneRowOutsideABatch)
{
    EXPECT_EQ(runTask(kCount.read()), 5);
    EXPECT_EQ(runTask(kCount.readValue()), std::nullopt);
    hooks.rows.insert(int(kCount.key), u"3.0"_s);
    EXPECT_EQ(runTask(kCount.read()), 3);
    // The row exists but holds no number, so read gives 5 and readValue gives nullopt, just as for
    // the absent row at the start.
    hooks.rows.insert(int(kCount.key), u"three"_s);
    EXPECT_EQ(runTask(kCount.read()), 5);
    EXPECT_EQ(runTask(kCount.readValue()), std::nullopt);
    hooks.rows.insert(int(kName.key), u""_s);
    EXPECT_EQ(runTask(kName.readValue()), QString()) << "an empty row is still a row";
}

} // namespace

/*
 * Converts the appearance settings between their stored rows and the values the theme store holds.
 * The text functions give the form to write, where an empty optional means that no row is kept.
 * kitBatch goes the other way: it pairs each row key with a handler that parses the row and then
 * assigns a field of the store or calls one of its setters. Times and indexes come ahead of the
 * use model, so setUseModel runs with the stored choices in place. The setters called here get
 * false as their last argument, which holds back the rebuild or forced update during loading.
 */
#include "kit/theme_store_rows.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// A stored time of day, nothing when absent or unreadable.
std::optional<QTime> timeRow(const SnvSettingKey_c<int> &key, const MyStoreRow_c *row)
{
    const auto minutes = key.value(row);
    return minutes ? MyThemeStoreRows_c::timeOf(*minutes) : std::nullopt;
}
} // namespace

std::optional<QTime> MyThemeStoreRows_c::timeOf(int minutes)
{
    // The last minute accepted is 1439 (23:59). 1440 would build hour 24, an invalid QTime that
    // the optional would still report as present.
    if (minutes < 0 || minutes >= 24 * 60)
        return std::nullopt;
    // For example, 1110 gives 1110 / 60 = 18 and 1110 % 60 = 30, so 18:30.
    return QTime(minutes / 60, minutes % 60);
}

std::optional<int> MyThemeStoreRows_c::readInt(const std::optional<QString> &text)
{
    return text ? SnvSettingKey_c<int>::parseValue(*text) : std::nullopt;
}

std::optional<double> MyThemeStoreRows_c::readReal(const std::optional<QString> &text)
{
    return text ? SnvSettingKey_c<double>::parseValue(*text) : std::nullopt;
}

std::optional<bool> MyThemeStoreRows_c::readFlag(const std::optional<QString> &text)
{
    return text ? SnvSettingKey_c<bool>::parseValue(*text) : std::nullopt;
}

// Whole minutes are all that is kept: 18:30:45 is written as 1110. An invalid time has hour and
// minute -1 and becomes -61, which timeOf refuses when the row is read back.
QString MyThemeStoreRows_c::timeText(const QTime &t) { return lightStart.toText(minutesOf(t)); }
QString MyThemeStoreRows_c::useModelText(MyThemeUseModel_e m) { return useModel.toText(MyThemeUseModel_c::toCode(m)); }
std::optional<QString> MyThemeStoreRows_c::animatedLevelText(MyAnimatedLevel_e l)
{
    return animatedLevel.rowText(MyAnimatedLevel_c::toCode(l));
}
std::optional<QString> MyThemeStoreRows_c::windowScaleText(double s) { return windowScale.rowText(s); }
double MyThemeStoreRows_c::storedWindowScale(double scale)
{
    // This test has to come before the clamp: NaN compares false with both bounds and would pass
    // through std::clamp unchanged. It also sends 0 to the default 1.0 instead of the minimum 0.5,
    // while 0.2 becomes 0.5 and 3 becomes 1.5.
    if (!std::isfinite(scale) || scale <= 0)
        return windowScale.def;
    return std::clamp(scale, windowScaleMin, windowScaleMax);
}
QString MyThemeStoreRows_c::windowPaddingText(const MyPadding_c &p) { return p.toJsonStr(); }
QString MyThemeStoreRows_c::flagText(bool b) { return nightDim.toText(b); }
std::optional<QString> MyThemeStoreRows_c::backgroundText(const MyThemeBackgroundImg_c &b)
{
    // An empty background is turned into the key's default so that rowText yields no row;
    // toJsonStr would give an object with two nulls instead. The night background can share this
    // key because both have the same default.
    return lightBackground.rowText(b.isEmpty() ? QString() : b.toJsonStr());
}

MyStoreRowBatch MyThemeStoreRows_c::kitBatch(MyThemeStoreBase &store)
{
    // The handlers copy this raw pointer, so the store must outlive the batch and any task started
    // from it.
    MyThemeStoreBase *s = &store;
    // The handlers are coroutine lambdas, whose captures live in the closure and not in the
    // coroutine frame. The entry that owns the function must therefore stay alive until its task
    // has finished.
    auto entry = [](std::function<QCoro::Task<>(const MyStoreRow_c *)> f, bool skipEmpty = true) {
        MyStoreRowEntry_c e;
        e.handle = std::move(f);
        e.skipEmpty = skipEmpty;
        return e;
    };
    MyStoreRowBatch b;
    b.append({lightStart.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto t = timeRow(lightStart, row))
                      s->lightStartTime = *t;
                  co_return;
              })});
    b.append({nightStart.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto t = timeRow(nightStart, row))
                      s->nightStartTime = *t;
                  co_return;
              })});
    b.append({lightIndex.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto i = MyThemeIndex_c::toEnum(lightIndex.value(row)))
                      s->lightIndex = *i;
                  co_return;
              })});
    b.append({nightIndex.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto i = MyThemeIndex_c::toEnum(nightIndex.value(row)))
                      s->nightIndex = *i;
                  co_return;
              })});
    // With skipEmpty false this handler also runs without a row, so setUseModel is called on each
    // load. The model falls back in two steps: the row's code, then the key's default code, then
    // Night should that default not map to a model.
    b.append({useModel.key, entry(
                                [s](const MyStoreRow_c *row) -> QCoro::Task<> {
                                    const auto m = MyThemeUseModel_c::toEnum(useModel.value(row));
                                    const auto fallback = MyThemeUseModel_c::toEnum(useModel.def);
                                    s->setUseModel(m.value_or(fallback.value_or(MyThemeUseModel_e::Night)), false);
                                    co_return;
                                },
                                false)});
    b.append({animatedLevel.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto l = MyAnimatedLevel_c::toEnum(animatedLevel.value(row)))
                      s->setEnableAnimatedLevel(*l, false);
                  co_return;
              })});
    b.append({nightDim.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  // The test asks whether a value is present, not whether it is true: a stored
                  // false still reaches the setter.
                  if (auto f = nightDim.value(row)) {
                      auto task = s->setEnableNightImageForegroundColor(*f, false);
                      co_await std::move(task);
                  }
              })});
    b.append({windowPadding.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto text = windowPadding.value(row)) {
                      // fromJsonStr yields a padding for any text, all zeros if it is not JSON, so
                      // the setter runs whenever the key gives a text.
                      auto task = s->setWindowPadding(MyPadding_c::fromJsonStr(*text), false);
                      co_await std::move(task);
                  }
              })});
    b.append({windowScale.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto v = windowScale.value(row)) {
                      // The scale is brought into range before the setter sees it: a stored 5.0 is
                      // applied as 1.5.
                      auto task = s->setWindowScan(storedWindowScale(*v), false);
                      co_await std::move(task);
                  }
              })});
    b.append({lightBackground.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  // The whole structure is replaced, so an image the text leaves out is cleared,
                  // not kept from before.
                  if (auto text = lightBackground.value(row))
                      s->lightBackground = MyThemeBackgroundImg_c::fromJsonStr(*text);
                  co_return;
              })});
    b.append({nightBackground.key, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto text = nightBackground.value(row))
                      s->nightBackground = MyThemeBackgroundImg_c::fromJsonStr(*text);
                  co_return;
              })});
    return b;
}

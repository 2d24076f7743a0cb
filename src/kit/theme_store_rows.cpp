#include "kit/theme_store_rows.h"

#include "core/json_node.h"

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<int> MyThemeStoreRows_c::readInt(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> MyThemeStoreRows_c::readReal(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return (ok && std::isfinite(v)) ? std::optional<double>(v) : std::nullopt;
}

std::optional<bool> MyThemeStoreRows_c::readFlag(const std::optional<QString> &text)
{
    if (text == u"true"_s)
        return true;
    if (text == u"false"_s)
        return false;
    return std::nullopt;
}

std::optional<QTime> MyThemeStoreRows_c::readTime(const std::optional<QString> &text)
{
    const auto m = readInt(text);
    if (!m || *m < 0 || *m >= 24 * 60)
        return std::nullopt;
    return QTime(*m / 60, *m % 60);
}

QString MyThemeStoreRows_c::timeText(const QTime &t) { return QString::number(t.hour() * 60 + t.minute()); }
QString MyThemeStoreRows_c::useModelText(MyThemeUseModel_e m) { return QString::number(MyThemeUseModel_c::toCode(m)); }

std::optional<QString> MyThemeStoreRows_c::animatedLevelText(MyAnimatedLevel_e l)
{
    if (l == MyAnimatedLevel_e::Max)
        return std::nullopt;
    return QString::number(MyAnimatedLevel_c::toCode(l));
}

std::optional<QString> MyThemeStoreRows_c::windowScaleText(double s)
{
    if (s == 1.0)
        return std::nullopt;
    return JsonNode_c::doubleToText(s);
}

QString MyThemeStoreRows_c::windowPaddingText(const MyPadding_c &p) { return p.toJsonStr(); }
QString MyThemeStoreRows_c::flagText(bool b) { return b ? u"true"_s : u"false"_s; }

std::optional<QString> MyThemeStoreRows_c::backgroundText(const MyThemeBackgroundImg_c &b)
{
    if (b.isEmpty())
        return std::nullopt;
    return b.toJsonStr();
}

MyStoreRowBatch MyThemeStoreRows_c::kitBatch(MyThemeStoreBase &store)
{
    MyThemeStoreBase *s = &store;
    auto entry = [](std::function<QCoro::Task<>(const MyStoreRow_c *)> f, bool skipEmpty = true) {
        MyStoreRowEntry_c e;
        e.handle = std::move(f);
        e.skipEmpty = skipEmpty;
        return e;
    };
    MyStoreRowBatch b;
    b.append({lightStartKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto t = readTime(row ? row->data : std::nullopt))
                      s->lightStartTime = *t;
                  co_return;
              })});
    b.append({nightStartKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto t = readTime(row ? row->data : std::nullopt))
                      s->nightStartTime = *t;
                  co_return;
              })});
    b.append({lightIndexKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto i = MyThemeIndex_c::toEnum(readInt(row ? row->data : std::nullopt)))
                      s->lightIndex = *i;
                  co_return;
              })});
    b.append({nightIndexKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto i = MyThemeIndex_c::toEnum(readInt(row ? row->data : std::nullopt)))
                      s->nightIndex = *i;
                  co_return;
              })});
    b.append({useModelKey, entry(
                               [s](const MyStoreRow_c *row) -> QCoro::Task<> {
                                   const auto m = MyThemeUseModel_c::toEnum(readInt(row ? row->data : std::nullopt));
                                   s->setUseModel(m.value_or(MyThemeUseModel_e::Night), false);
                                   co_return;
                               },
                               false)});
    b.append({animatedLevelKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto l = MyAnimatedLevel_c::toEnum(readInt(row ? row->data : std::nullopt)))
                      s->setEnableAnimatedLevel(*l, false);
                  co_return;
              })});
    b.append({nightDimKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto f = readFlag(row ? row->data : std::nullopt))
                      co_await s->setEnableNightImageForegroundColor(*f, false);
              })});
    b.append({windowPaddingKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (row && row->data)
                      co_await s->setWindowPadding(MyPadding_c::fromJsonStr(*row->data), false);
              })});
    b.append({windowScaleKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (auto v = readReal(row ? row->data : std::nullopt))
                      co_await s->setWindowScan(*v, false);
              })});
    b.append({lightBackgroundKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (row && row->data)
                      s->lightBackground = MyThemeBackgroundImg_c::fromJsonStr(*row->data);
                  co_return;
              })});
    b.append({nightBackgroundKey, entry([s](const MyStoreRow_c *row) -> QCoro::Task<> {
                  if (row && row->data)
                      s->nightBackground = MyThemeBackgroundImg_c::fromJsonStr(*row->data);
                  co_return;
              })});
    return b;
}

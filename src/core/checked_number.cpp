/*
 * Checks numbers before they become integers: the text and JSON entry points parse to a double,
 * and the double ones test for finite values and then share one range check that does the cast.
 */
#include "core/checked_number.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

std::optional<qint64> checkedNumberInRange(double whole, qint64 lo, qint64 hi)
{
    // Narrows the caller's range to +-2^53; a wider bound could be rounded when converted to
    // double.
    lo = std::max(lo, -SnvCheckedNumber_c::exactLimit);
    hi = std::min(hi, SnvCheckedNumber_c::exactLimit);
    // Both bounds are exact doubles here, so the comparison decides before any cast.
    if (!(whole >= double(lo) && whole <= double(hi)))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

} // namespace

std::optional<double> SnvCheckedNumber_c::parseReal(QStringView text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> SnvCheckedNumber_c::parseInt(QStringView text, bool wholeRealOk)
{
    const QStringView t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    // Plain digits take this path and keep the full qint64 range; only texts like "1e3" go through
    // a double and its 2^53 limit.
    if (ok)
        return v;
    if (!wholeRealOk)
        return std::nullopt;
    const auto d = parseReal(t);
    return d ? exactInt(*d) : std::nullopt;
}

std::optional<qint64> SnvCheckedNumber_c::exactInt(double d, qint64 lo, qint64 hi)
{
    if (!std::isfinite(d) || d != std::trunc(d))
        return std::nullopt;
    return checkedNumberInRange(d, lo, hi);
}

std::optional<qint64> SnvCheckedNumber_c::truncInt(double d, qint64 lo, qint64 hi)
{
    if (!std::isfinite(d))
        return std::nullopt;
    return checkedNumberInRange(std::trunc(d), lo, hi);
}

std::optional<qint64> SnvCheckedNumber_c::msFromSeconds(const QJsonValue &v)
{
    std::optional<double> seconds;
    if (v.isString())
        seconds = parseReal(v.toString());
    else if (v.isDouble())
        seconds = v.toDouble();
    if (!seconds)
        return std::nullopt;
    // "1.2345" gives 1234, and -2 gives nothing because the lower bound is 0.
    return truncInt(*seconds * 1000.0, 0);
}

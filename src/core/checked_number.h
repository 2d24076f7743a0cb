#pragma once
// Range-checked conversions of numbers from outside (JSON, text, tool output, settings rows).
// A floating-point value is checked before it is cast to an integer, so NaN, infinities and
// values out of range give nullopt instead of undefined behaviour.

#include <QJsonValue>
#include <QStringView>
#include <QtGlobal>

#include <optional>

class SnvCheckedNumber_c
{
public:
    // The largest magnitude below which every whole double is exact: 2^53.
    static constexpr qint64 exactLimit = qint64(1) << 53;

    // A finite real from text (surrounding spaces allowed).
    static std::optional<double> parseReal(QStringView text);
    // An integer from text: decimal digits with an optional sign; with wholeRealOk also a whole
    // real such as "3.0" or "1e3" within +-2^53.
    static std::optional<qint64> parseInt(QStringView text, bool wholeRealOk = false);

    // `d` when it is a whole number within [lo, hi] (and within +-2^53).
    static std::optional<qint64> exactInt(double d, qint64 lo = -exactLimit, qint64 hi = exactLimit);
    // `d` truncated toward zero, when finite and the result lies within [lo, hi] (and +-2^53).
    static std::optional<qint64> truncInt(double d, qint64 lo = -exactLimit, qint64 hi = exactLimit);
    // Seconds given as a JSON number or as its text, in whole milliseconds (truncated); none unless
    // they are finite and not negative.
    static std::optional<qint64> msFromSeconds(const QJsonValue &v);
};

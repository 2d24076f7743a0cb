/*
 * Turns weather scenes into their stored integer codes and JSON text and back. Reading goes from
 * text to codes to kinds, and writing runs the same steps the other way. The code lookup has no
 * table of its own but searches the list of all kinds.
 */
#include "kit/weather_kind.h"

#include "core/parsezq.h"

using namespace Qt::StringLiterals;

QList<WeatherKind_e> WeatherKind_c::all()
{
    using W = WeatherKind_e;
    return {W::heavySnow,  W::middleSnow,  W::lightSnow,  W::cloudy,  W::overcast,   W::sunny, W::heavyRainy, W::cloudyNight,
            W::lightRainy, W::middleRainy, W::thunder,    W::sunnyNight, W::haze,     W::foggy, W::dusty};
}

std::optional<WeatherKind_e> WeatherKind_c::toEnum(qint64 code)
{
    // The search knows just the kinds listed in all(), so a kind added to the enum but not to that
    // list could be written and would not be read back.
    for (WeatherKind_e k : all())
        if (toCode(k) == code)
            return k;
    return std::nullopt;
}

QList<WeatherKind_e> WeatherKind_c::fromCodes(const QList<qint64> &codes)
{
    return Parsezq_c::parseListIntToEnum<WeatherKind_e>(codes, &WeatherKind_c::toEnum);
}

QList<qint64> WeatherKind_c::toCodes(const QList<WeatherKind_e> &kinds)
{
    return Parsezq_c::parseListItemToInt<WeatherKind_e>(kinds, &WeatherKind_c::toCode);
}

QString WeatherKind_c::toJsonStr(const QList<WeatherKind_e> &kinds)
{
    QStringList parts;
    for (qint64 c : toCodes(kinds))
        parts << QString::number(c);
    return u"["_s + parts.join(u',') + u"]"_s;
}

std::optional<QList<WeatherKind_e>> WeatherKind_c::fromJsonStr(const QString &text)
{
    // Text that is no list gives none, while a list with unknown codes still gives a value:
    // "[11,99]" reads as middleSnow alone.
    const std::optional<QList<qint64>> codes = Parsezq_c::tryParseStringToListInt(text);
    if (!codes)
        return std::nullopt;
    return fromCodes(*codes);
}

QList<WeatherKind_e> WeatherKind_c::lightOffered()
{
    using W = WeatherKind_e;
    return {W::heavySnow, W::middleSnow, W::lightSnow, W::heavyRainy, W::lightRainy, W::middleRainy, W::cloudy, W::overcast, W::thunder};
}

QList<WeatherKind_e> WeatherKind_c::nightOffered()
{
    using W = WeatherKind_e;
    return {W::cloudyNight, W::heavyRainy, W::lightRainy, W::middleRainy, W::heavySnow, W::middleSnow, W::lightSnow, W::thunder};
}

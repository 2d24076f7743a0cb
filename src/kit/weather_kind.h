#pragma once
// The weather scenes the weather background draws, with the codes they are stored under (rows
// 1210028 and 1210029 hold JSON arrays of these codes). Any other code reads as no kind.

#include <QList>
#include <QString>

#include <optional>

enum class WeatherKind_e {
    heavySnow = 10,
    middleSnow = 11,
    lightSnow = 12,
    cloudy = 13,
    overcast = 14,
    sunny = 15,
    heavyRainy = 20,
    cloudyNight = 21,
    lightRainy = 22,
    middleRainy = 23,
    thunder = 24,
    sunnyNight = 25,
    haze = 30,
    foggy = 31,
    dusty = 32,
};

class WeatherKind_c
{
public:
    // Every kind, by code.
    static QList<WeatherKind_e> all();
    static qint64 toCode(WeatherKind_e kind) { return qint64(kind); }
    // The kind of a stored code; none for a code without a kind.
    static std::optional<WeatherKind_e> toEnum(qint64 code);
    // Codes to kinds in order, codes without a kind dropped; kinds to codes.
    static QList<WeatherKind_e> fromCodes(const QList<qint64> &codes);
    static QList<qint64> toCodes(const QList<WeatherKind_e> &kinds);
    // The JSON array text of the codes ("[11,22]"); none when the text is no JSON list.
    static QString toJsonStr(const QList<WeatherKind_e> &kinds);
    static std::optional<QList<WeatherKind_e>> fromJsonStr(const QString &text);

    // The kinds a theme may enable, in the order they are offered.
    static QList<WeatherKind_e> lightOffered(); // 10, 11, 12, 20, 22, 23, 13, 14, 24
    static QList<WeatherKind_e> nightOffered(); // 21, 20, 22, 23, 10, 11, 12, 24
    // The enabled kinds without a choice: middle snow (light), light rain (night).
    static QList<WeatherKind_e> lightDefault() { return {WeatherKind_e::middleSnow}; }
    static QList<WeatherKind_e> nightDefault() { return {WeatherKind_e::lightRainy}; }
};

#pragma once
// Compact JSON text written straight into one buffer, with the same text as JsonNode_c's writer
// (reals in their shortest form with a fraction or exponent, the same string escapes).

#include <QString>

class LyricSrcEntity_c;

class LyricJsonText_c
{
public:
    // Appends a real as JsonNode_c writes it ("1.0", "0.85", "1e+21"; null when not finite).
    static void appendDouble(QString &out, double d);
    // The JSON text of a lyric, equal to lyric.toJson().toJsonText().
    static QString of(const LyricSrcEntity_c &lyric);
};

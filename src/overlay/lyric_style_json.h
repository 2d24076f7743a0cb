#pragma once
// Strict readers and writers shared by the lyric style documents.
//
// A document key that is absent or null gives the field's default; a value of another JSON type
// than the field's (an integer where a real is due, a real where a code is due) throws
// JsonTypeError_c, which fails the whole document.

#include "core/json_node.h"

#include <QString>
#include <Qt>

#include <algorithm>
#include <optional>

class Loggerzq;

// A 32-bit ARGB colour; none draws the view's fixed default.
using MyLyricColor = std::optional<quint32>;

class LyricStyleJson_c
{
public:
    static double readReal(const JsonNode_c &map, const QString &key, double def);
    static bool readFlag(const JsonNode_c &map, const QString &key, bool def);
    // An integer, of which the low 32 bits count.
    static MyLyricColor readColor(const JsonNode_c &map, const QString &key);
    // An integer code, or none when absent or null.
    static std::optional<int> readCode(const JsonNode_c &map, const QString &key);
    static Qt::AlignmentFlag readAlign(const JsonNode_c &map, const QString &key, Qt::AlignmentFlag def);

    static JsonNode_c color(const MyLyricColor &c);
    // start 1, center 2, end 3; any other alignment null.
    static JsonNode_c align(Qt::AlignmentFlag a);

    // Decodes a document text into an object map; throws JsonTypeError_c otherwise.
    static JsonNode_c parseObject(QStringView text);
    // The one severe record of a style row that does not read (logger "ThemeStore").
    static void logReadError(const QString &error, const QString &text);
    static const Loggerzq &log();

    static double clamp(double v, double lo, double hi) { return std::clamp(v, lo, hi); }
};

// Reads a style text: the style, or the default style and one severe record when it does not read.
template<typename Style>
Style lyricStyleFromJsonStr(const QString &text)
{
    try {
        return Style::fromJson(LyricStyleJson_c::parseObject(text));
    } catch (const JsonTypeError_c &e) {
        LyricStyleJson_c::logReadError(e.text(), text);
    }
    return Style();
}

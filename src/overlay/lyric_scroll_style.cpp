/*
 * Clamps, writes and reads the style of the scrolling lyric list. The setters limit single values,
 * while toJson and fromJson must name the same keys for a style to survive storing.
 * MyLyricDesktopStyle_c::toScrollStyle also fills this type, without going through the setters.
 */
#include "overlay/lyric_scroll_style.h"

using namespace Qt::StringLiterals;

void MyLyricScrollStyle_c::setFontSize(std::optional<double> v)
{
    // This list has its own range and default: 10 becomes 21, 200 becomes 150, and no value gives
    // 90.
    fontSize = v ? LyricStyleJson_c::clamp(*v, 21, 150) : 90;
}

void MyLyricScrollStyle_c::setItemLinePadding(std::optional<double> v)
{
    itemLinePadding = v ? LyricStyleJson_c::clamp(*v, 0, 500) : 50;
}

JsonNode_c MyLyricScrollStyle_c::toJson() const
{
    using J = LyricStyleJson_c;
    return JsonNode_c::object({
        {u"fontSize"_s, fontSize},
        {u"fontColor"_s, J::color(fontColor)},
        {u"selectFontColor"_s, J::color(selectFontColor)},
        {u"itemLinePadding"_s, itemLinePadding},
        {u"enableMuiltLine"_s, enableMuiltLine},
        {u"enableWordAnimate"_s, enableWordAnimate},
        {u"isBlod"_s, isBlod},
        {u"textAlign"_s, J::align(textAlign)},
        {u"showTrLyric"_s, showTrLyric},
    });
}

MyLyricScrollStyle_c MyLyricScrollStyle_c::fromJson(const JsonNode_c &map)
{
    using J = LyricStyleJson_c;
    const MyLyricScrollStyle_c d;
    MyLyricScrollStyle_c s;
    s.fontSize = J::readReal(map, u"fontSize"_s, d.fontSize);
    // Colours take no fallback argument: an absent or null key stays none, which is also the
    // field's default.
    s.fontColor = J::readColor(map, u"fontColor"_s);
    s.selectFontColor = J::readColor(map, u"selectFontColor"_s);
    s.itemLinePadding = J::readReal(map, u"itemLinePadding"_s, d.itemLinePadding);
    s.enableMuiltLine = J::readFlag(map, u"enableMuiltLine"_s, d.enableMuiltLine);
    s.enableWordAnimate = J::readFlag(map, u"enableWordAnimate"_s, d.enableWordAnimate);
    s.isBlod = J::readFlag(map, u"isBlod"_s, d.isBlod);
    s.textAlign = J::readAlign(map, u"textAlign"_s, d.textAlign);
    s.showTrLyric = J::readFlag(map, u"showTrLyric"_s, d.showTrLyric);
    return s;
}

MyLyricScrollStyle_c MyLyricScrollStyle_c::fromJsonStr(const QString &text)
{
    // A JsonTypeError_c from parsing or from fromJson is caught in the template, so the caller
    // gets a whole default style, not a partly filled one.
    return lyricStyleFromJsonStr<MyLyricScrollStyle_c>(text);
}

/*
 * Limits and serialises the status-bar style and maps its type codes. The setters clamp positions,
 * width and font size; toJson stores the two enums as integer codes, and fromJson turns them back
 * through their toEnum functions. A code with no member falls back to the default, while a value
 * of the wrong JSON type throws and is handled in fromJsonStr.
 */
#include "overlay/lyric_statu_bar_style.h"

using namespace Qt::StringLiterals;

std::optional<MyLyricStatuBarStyleType_e> MyLyricStatuBarStyleType_c::toEnum(std::optional<int> code)
{
    // An empty optional compares unequal to a number, so a missing code passes both tests and ends
    // as none without a separate check.
    if (code == 1)
        return MyLyricStatuBarStyleType_e::OverlayStyle;
    if (code == 2)
        return MyLyricStatuBarStyleType_e::SystemStyle;
    return std::nullopt;
}

QString MyLyricStatuBarStyleType_c::toText(MyLyricStatuBarStyleType_e t)
{
    // SystemStyle is the one value tested; whatever else is passed gets the OverlayStyle text, so
    // a third member would need its own branch here.
    return t == MyLyricStatuBarStyleType_e::SystemStyle ? u"MyLyricStatuBarStyleType_e.SystemStyle"_s
                                                        : u"MyLyricStatuBarStyleType_e.OverlayStyle"_s;
}

void MyLyricStatuBarStyle_c::setFontSize(std::optional<double> v)
{
    // No value restores 14, this style's own default, though the limits match the desktop style's.
    fontSize = v ? LyricStyleJson_c::clamp(*v, 9, 120) : 14;
}

void MyLyricStatuBarStyle_c::setHBarrageDyPx(double v)
{
    // The two Px offsets run from 0 to 200, unlike the Dx offsets, which are limited to 0..1: 0.5
    // is a mid-range Dx but nearly the minimum here.
    hBarrageDyPx = LyricStyleJson_c::clamp(v, 0, 200);
}

void MyLyricStatuBarStyle_c::setVBarrageDyPx(double v)
{
    vBarrageDyPx = LyricStyleJson_c::clamp(v, 0, 200);
}

void MyLyricStatuBarStyle_c::setVBarrageDx(double v)
{
    vBarrageDx = LyricStyleJson_c::clamp(v, 0, 1);
}

void MyLyricStatuBarStyle_c::setHBarrageDx(double v)
{
    hBarrageDx = LyricStyleJson_c::clamp(v, 0, 1);
}

void MyLyricStatuBarStyle_c::setWidthPercent(double v)
{
    // Stored as a fraction despite the name: half is 0.5, and passing 50 would be clamped to 1.
    widthPercent = LyricStyleJson_c::clamp(v, 0, 1);
}

JsonNode_c MyLyricStatuBarStyle_c::toJson() const
{
    using J = LyricStyleJson_c;
    return JsonNode_c::object({
        {u"fontSize"_s, fontSize},
        {u"fontColor"_s, J::color(fontColor)},
        {u"hBarrageDyPx"_s, hBarrageDyPx},
        {u"vBarrageDyPx"_s, vBarrageDyPx},
        {u"hBarrageDx"_s, hBarrageDx},
        {u"vBarrageDx"_s, vBarrageDx},
        {u"widthPercent"_s, widthPercent},
        {u"showTranslate"_s, showTranslate},
        {u"hideWhenPause"_s, hideWhenPause},
        {u"isBlod"_s, isBlod},
        {u"textShadowStyle"_s, JsonNode_c(qint64(MyTextShadowStyle_c::toCode(textShadowStyle)))},
        {u"type"_s, JsonNode_c(qint64(MyLyricStatuBarStyleType_c::toCode(type)))},
    });
}

MyLyricStatuBarStyle_c MyLyricStatuBarStyle_c::fromJson(const JsonNode_c &map)
{
    using J = LyricStyleJson_c;
    // Untouched defaults, read as the fallback for each key that is absent or null.
    const MyLyricStatuBarStyle_c d;
    MyLyricStatuBarStyle_c s;
    s.fontSize = J::readReal(map, u"fontSize"_s, d.fontSize);
    s.fontColor = J::readColor(map, u"fontColor"_s);
    s.hBarrageDyPx = J::readReal(map, u"hBarrageDyPx"_s, d.hBarrageDyPx);
    s.vBarrageDyPx = J::readReal(map, u"vBarrageDyPx"_s, d.vBarrageDyPx);
    s.hBarrageDx = J::readReal(map, u"hBarrageDx"_s, d.hBarrageDx);
    s.vBarrageDx = J::readReal(map, u"vBarrageDx"_s, d.vBarrageDx);
    s.widthPercent = J::readReal(map, u"widthPercent"_s, d.widthPercent);
    s.showTranslate = J::readFlag(map, u"showTranslate"_s, d.showTranslate);
    s.hideWhenPause = J::readFlag(map, u"hideWhenPause"_s, d.hideWhenPause);
    s.isBlod = J::readFlag(map, u"isBlod"_s, d.isBlod);
    s.textShadowStyle = MyTextShadowStyle_c::toEnum(J::readCode(map, u"textShadowStyle"_s)).value_or(d.textShadowStyle);
    // Codes 1 and 2 select a type. A code such as 7 makes toEnum return none, and the default
    // OverlayStyle is used.
    s.type = MyLyricStatuBarStyleType_c::toEnum(J::readCode(map, u"type"_s)).value_or(d.type);
    return s;
}

MyLyricStatuBarStyle_c MyLyricStatuBarStyle_c::fromJsonStr(const QString &text)
{
    return lyricStyleFromJsonStr<MyLyricStatuBarStyle_c>(text);
}

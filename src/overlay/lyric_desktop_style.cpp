/*
 * Limits, converts and serialises the desktop overlay's style. The setters clamp single fields,
 * toJson and fromJson carry the whole style to and from its stored form, and toScrollStyle copies
 * the fields shared with the scrolling list into that list's own style type. Equality is decided
 * on the JSON form, so toJson fixes what counts as a change as well as what is stored.
 */
#include "overlay/lyric_desktop_style.h"

#include "overlay/lyric_scroll_style.h"

using namespace Qt::StringLiterals;

void MyLyricDesktopStyle_c::setFontSize(std::optional<double> v)
{
    // An empty value restores 30; 150 is stored as 120.
    fontSize = v ? LyricStyleJson_c::clamp(*v, 9, 120) : 30;
}

void MyLyricDesktopStyle_c::setItemLinePadding(std::optional<double> v)
{
    // Zero is a valid padding and is kept; an empty value brings back 25.
    itemLinePadding = v ? LyricStyleJson_c::clamp(*v, 0, 500) : 25;
}

void MyLyricDesktopStyle_c::setHWidth(double v)
{
    // The lower limit of 0.1 keeps the width from reaching zero: 0 is stored as 0.1.
    hWidth = LyricStyleJson_c::clamp(v, 0.1, 1);
}

void MyLyricDesktopStyle_c::setHHeight(double v)
{
    hHeight = LyricStyleJson_c::clamp(v, 0.1, 1);
}

void MyLyricDesktopStyle_c::setHBarrageDx(double v)
{
    hBarrageDx = LyricStyleJson_c::clamp(v, 0, 1);
}

void MyLyricDesktopStyle_c::setHBarrageDy(double v)
{
    hBarrageDy = LyricStyleJson_c::clamp(v, 0, 1);
}

MyLyricScrollStyle_c MyLyricDesktopStyle_c::toScrollStyle() const
{
    // The fields are assigned directly, since the scroll style's setFontSize has a lower limit of
    // 21: a desktop size of 12 stays 12 here but would become 21 through that setter.
    MyLyricScrollStyle_c s;
    s.fontSize = fontSize;
    s.fontColor = fontColor;
    s.selectFontColor = selectFontColor;
    s.itemLinePadding = itemLinePadding;
    s.enableMuiltLine = enableMuiltLine;
    s.isBlod = isBlod;
    s.textAlign = textAlign;
    s.showTrLyric = showTranslate;
    // The desktop style has no field for word animation, so the list gets it switched off whatever
    // default the scroll style carries.
    s.enableWordAnimate = false;
    return s;
}

JsonNode_c MyLyricDesktopStyle_c::toJson() const
{
    using J = LyricStyleJson_c;
    return JsonNode_c::object({
        {u"fontSize"_s, fontSize},
        {u"fontColor"_s, J::color(fontColor)},
        {u"selectFontColor"_s, J::color(selectFontColor)},
        {u"vBarrageDy"_s, vBarrageDy},
        {u"hBarrageDy"_s, hBarrageDy},
        {u"vBarrageDx"_s, vBarrageDx},
        {u"hBarrageDx"_s, hBarrageDx},
        {u"vWidth"_s, vWidth},
        {u"hWidth"_s, hWidth},
        {u"vHeight"_s, vHeight},
        {u"hHeight"_s, hHeight},
        {u"isLocked"_s, isLocked},
        {u"enableMuiltLine"_s, enableMuiltLine},
        {u"isBlod"_s, isBlod},
        {u"showTranslate"_s, showTranslate},
        {u"showAppendInfo"_s, showAppendInfo},
        {u"itemLinePadding"_s, itemLinePadding},
        {u"hideWhenPause"_s, hideWhenPause},
        {u"hideWhenInMusicWarp"_s, hideWhenInMusicWarp},
        {u"textAlign"_s, J::align(textAlign)},
        {u"appendInfoTextAlign"_s, J::align(appendInfoTextAlign)},
        {u"direction"_s, JsonNode_c(qint64(MyDirection_c::toCode(direction)))},
        {u"textShadowStyle"_s, JsonNode_c(qint64(MyTextShadowStyle_c::toCode(textShadowStyle)))},
    });
}

MyLyricDesktopStyle_c MyLyricDesktopStyle_c::fromJson(const JsonNode_c &map)
{
    using J = LyricStyleJson_c;
    // Keys absent from the document take their value from d. Numbers are assigned as read, without
    // the setters' limits, so a stored fontSize of 200 arrives as 200.
    const MyLyricDesktopStyle_c d;
    MyLyricDesktopStyle_c s;
    s.fontSize = J::readReal(map, u"fontSize"_s, d.fontSize);
    s.fontColor = J::readColor(map, u"fontColor"_s);
    s.selectFontColor = J::readColor(map, u"selectFontColor"_s);
    s.vBarrageDy = J::readReal(map, u"vBarrageDy"_s, d.vBarrageDy);
    s.hBarrageDy = J::readReal(map, u"hBarrageDy"_s, d.hBarrageDy);
    s.vBarrageDx = J::readReal(map, u"vBarrageDx"_s, d.vBarrageDx);
    s.hBarrageDx = J::readReal(map, u"hBarrageDx"_s, d.hBarrageDx);
    s.vWidth = J::readReal(map, u"vWidth"_s, d.vWidth);
    s.hWidth = J::readReal(map, u"hWidth"_s, d.hWidth);
    s.vHeight = J::readReal(map, u"vHeight"_s, d.vHeight);
    s.hHeight = J::readReal(map, u"hHeight"_s, d.hHeight);
    s.isLocked = J::readFlag(map, u"isLocked"_s, d.isLocked);
    s.enableMuiltLine = J::readFlag(map, u"enableMuiltLine"_s, d.enableMuiltLine);
    s.isBlod = J::readFlag(map, u"isBlod"_s, d.isBlod);
    s.showTranslate = J::readFlag(map, u"showTranslate"_s, d.showTranslate);
    s.showAppendInfo = J::readFlag(map, u"showAppendInfo"_s, d.showAppendInfo);
    s.itemLinePadding = J::readReal(map, u"itemLinePadding"_s, d.itemLinePadding);
    s.hideWhenPause = J::readFlag(map, u"hideWhenPause"_s, d.hideWhenPause);
    s.hideWhenInMusicWarp = J::readFlag(map, u"hideWhenInMusicWarp"_s, d.hideWhenInMusicWarp);
    s.textAlign = J::readAlign(map, u"textAlign"_s, d.textAlign);
    s.appendInfoTextAlign = J::readAlign(map, u"appendInfoTextAlign"_s, d.appendInfoTextAlign);
    const std::optional<int> direction = J::readCode(map, u"direction"_s);
    // Absence is tested before the conversion because fromCode returns a direction itself, not an
    // optional. The default covers a missing code; what an unknown code gives is up to fromCode.
    s.direction = direction ? MyDirection_c::fromCode(direction) : d.direction;
    s.textShadowStyle = MyTextShadowStyle_c::toEnum(J::readCode(map, u"textShadowStyle"_s)).value_or(d.textShadowStyle);
    return s;
}

MyLyricDesktopStyle_c MyLyricDesktopStyle_c::fromJsonStr(const QString &text)
{
    return lyricStyleFromJsonStr<MyLyricDesktopStyle_c>(text);
}

bool MyLyricDesktopStyle_c::operator==(const MyLyricDesktopStyle_c &o) const
{
    // A field left out of toJson would not affect equality, and two alignments that are both
    // written as null compare equal.
    return toJson() == o.toJson();
}

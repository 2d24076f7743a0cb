/*
 * Holds the barrage style's limits and its JSON round trip. The setters clamp a new value before
 * storing it, toJson writes the fields under fixed keys, and fromJson rebuilds a style from those
 * keys, keeping the default where one is missing. Equality compares toJson results, so a new field
 * must go into both toJson and fromJson to be stored, restored and compared.
 */
#include "overlay/lyric_barrage_style.h"

using namespace Qt::StringLiterals;

void MyLyricBarrageStyle_c::setFontSize(std::optional<double> v)
{
    // No value means a reset to 30, not "leave unchanged". With a value, 200 is stored as 120 and
    // 5 as 9.
    fontSize = v ? LyricStyleJson_c::clamp(*v, 9, 120) : 30;
}

void MyLyricBarrageStyle_c::setOffsetTime(std::optional<double> v)
{
    offsetTime = v ? LyricStyleJson_c::clamp(*v, -700, 700) : 1.5;
}

void MyLyricBarrageStyle_c::setHBarrageHeight(double v)
{
    hBarrageHight = LyricStyleJson_c::clamp(v, 0.05, 1);
}

void MyLyricBarrageStyle_c::setHBarrageDy(double v)
{
    hBarrageDy = LyricStyleJson_c::clamp(v, 0, 1);
}

JsonNode_c MyLyricBarrageStyle_c::toJson() const
{
    using J = LyricStyleJson_c;
    return JsonNode_c::object({
        {u"fontSize"_s, fontSize},
        {u"fontColor"_s, J::color(fontColor)},
        {u"selectFontColor"_s, J::color(selectFontColor)},
        {u"vBarrageHight"_s, vBarrageHight},
        {u"vBarrageDy"_s, vBarrageDy},
        {u"hBarrageHight"_s, hBarrageHight},
        {u"hBarrageDy"_s, hBarrageDy},
        {u"isBlod"_s, isBlod},
        {u"showTranslate"_s, showTranslate},
        {u"textShadowStyle"_s, JsonNode_c(qint64(MyTextShadowStyle_c::toCode(textShadowStyle)))},
        {u"offsetTime"_s, offsetTime},
    });
}

MyLyricBarrageStyle_c MyLyricBarrageStyle_c::fromJson(const JsonNode_c &map)
{
    using J = LyricStyleJson_c;
    // A default-built style supplies the fallbacks, so they follow the initialisers in the class.
    const MyLyricBarrageStyle_c d;
    MyLyricBarrageStyle_c s;
    s.fontSize = J::readReal(map, u"fontSize"_s, d.fontSize);
    s.fontColor = J::readColor(map, u"fontColor"_s);
    s.selectFontColor = J::readColor(map, u"selectFontColor"_s);
    s.vBarrageHight = J::readReal(map, u"vBarrageHight"_s, d.vBarrageHight);
    s.vBarrageDy = J::readReal(map, u"vBarrageDy"_s, d.vBarrageDy);
    s.hBarrageHight = J::readReal(map, u"hBarrageHight"_s, d.hBarrageHight);
    s.hBarrageDy = J::readReal(map, u"hBarrageDy"_s, d.hBarrageDy);
    s.isBlod = J::readFlag(map, u"isBlod"_s, d.isBlod);
    s.showTranslate = J::readFlag(map, u"showTranslate"_s, d.showTranslate);
    // When toEnum finds no member for the code, value_or keeps the default shadow instead of
    // failing the document.
    s.textShadowStyle = MyTextShadowStyle_c::toEnum(J::readCode(map, u"textShadowStyle"_s)).value_or(d.textShadowStyle);
    s.offsetTime = J::readReal(map, u"offsetTime"_s, d.offsetTime);
    return s;
}

MyLyricBarrageStyle_c MyLyricBarrageStyle_c::fromJsonStr(const QString &text)
{
    return lyricStyleFromJsonStr<MyLyricBarrageStyle_c>(text);
}

#pragma once
// Style of the Barrage overlay: lyric lines flying across a band of the display.

#include "overlay/lyric_style_json.h"

#include "kit/text_views.h"

class MyLyricBarrageStyle_c
{
public:
    double fontSize = 30;
    MyLyricColor fontColor;
    MyLyricColor selectFontColor;
    double vBarrageHight = 0.2;
    double vBarrageDy = 0.2;
    double hBarrageHight = 0.2;
    double hBarrageDy = 0.25;
    bool isBlod = true;
    MyTextShadowStyle_e textShadowStyle = MyTextShadowStyle_e::BlackShadow;
    // Lead time in seconds of the flying lines (positive: early).
    double offsetTime = 1.5;
    bool showTranslate = true;

    void setFontSize(std::optional<double> v);   // 9..120, none 30
    void setOffsetTime(std::optional<double> v); // -700..700, none 1.5
    void setHBarrageHeight(double v);            // 0.05..1
    void setHBarrageDy(double v);                // 0..1
    void setFontColor(MyLyricColor c) { fontColor = c; }
    void setSelectFontColor(MyLyricColor c) { selectFontColor = c; }

    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
    static MyLyricBarrageStyle_c fromJson(const JsonNode_c &map);
    static MyLyricBarrageStyle_c fromJsonStr(const QString &text);

    bool operator==(const MyLyricBarrageStyle_c &o) const { return toJson() == o.toJson(); }
};

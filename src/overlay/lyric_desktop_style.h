#pragma once
// Style of the Desktop overlay: a lyric list in its own area of the display. Its JSON form is
// stored in a settings row and sent to the overlay process.

#include "overlay/lyric_style_json.h"

#include "kit/design_units.h"
#include "kit/text_views.h"

class MyLyricScrollStyle_c;

class MyLyricDesktopStyle_c
{
public:
    double fontSize = 30;
    MyLyricColor fontColor;
    MyLyricColor selectFontColor;
    double vBarrageDy = 0.2;
    double hBarrageDy = 0.2;
    double vBarrageDx = 0.0;
    double hBarrageDx = 0.0;
    double vHeight = 0.2;
    double hHeight = 0.2;
    double vWidth = 0.7;
    double hWidth = 0.2;
    bool isLocked = true;
    bool enableMuiltLine = true;
    bool isBlod = true;
    bool showTranslate = true;
    double itemLinePadding = 25;
    MyTextShadowStyle_e textShadowStyle = MyTextShadowStyle_e::BlackShadow;
    Qt::AlignmentFlag textAlign = Qt::AlignLeft;
    Qt::AlignmentFlag appendInfoTextAlign = Qt::AlignRight;
    MyDirection_e direction = MyDirection_e::LeftToRight;
    bool showAppendInfo = false;
    bool hideWhenPause = false;
    bool hideWhenInMusicWarp = false;

    // Setters of the style page: clamp to their range; none stores the default where it has one.
    void setFontSize(std::optional<double> v);        // 9..120, none 30
    void setItemLinePadding(std::optional<double> v); // 0..500, none 25
    void setHWidth(double v);                         // 0.1..1
    void setHHeight(double v);                        // 0.1..1
    void setHBarrageDx(double v);                     // 0..1
    void setHBarrageDy(double v);                     // 0..1

    // The style of the overlay's desktop lyric list.
    MyLyricScrollStyle_c toScrollStyle() const;

    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
    // Throws JsonTypeError_c on a value of the wrong type.
    static MyLyricDesktopStyle_c fromJson(const JsonNode_c &map);
    // Never fails: the default style (and a severe log record) when the text does not read.
    static MyLyricDesktopStyle_c fromJsonStr(const QString &text);

    bool operator==(const MyLyricDesktopStyle_c &o) const;
};

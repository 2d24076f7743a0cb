#pragma once
// Style of the scrolling lyric list (main window, and the overlay's desktop list).

#include "overlay/lyric_style_json.h"

class MyLyricScrollStyle_c
{
public:
    double fontSize = 90;
    MyLyricColor fontColor;       // none: the theme's colour
    MyLyricColor selectFontColor; // none: the theme's colour
    bool enableMuiltLine = true;
    double itemLinePadding = 50;
    bool isBlod = true;
    Qt::AlignmentFlag textAlign = Qt::AlignLeft;
    bool showTrLyric = true;
    bool enableWordAnimate = false;

    void setFontSize(std::optional<double> v);        // 21..150, none 90
    void setItemLinePadding(std::optional<double> v); // 0..500, none 50

    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
    static MyLyricScrollStyle_c fromJson(const JsonNode_c &map);
    static MyLyricScrollStyle_c fromJsonStr(const QString &text);

    bool operator==(const MyLyricScrollStyle_c &o) const { return toJson() == o.toJson(); }
};

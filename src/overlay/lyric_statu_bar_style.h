/*
 * Declares the status-bar style, a plain value whose fields start at their defaults and can be
 * changed directly or through clamping setters. It travels as JSON text: toJsonStr writes it,
 * fromJsonStr reads it back, and a default-built instance marks the state for which no settings
 * row is kept.
 */
#pragma once
// Style of the StatuBar overlay: one lyric line near the top of the display.

#include "overlay/lyric_style_json.h"

#include "kit/text_views.h"

// Who shows the status-bar line: the overlay window (1) or the system's media item (2).
enum class MyLyricStatuBarStyleType_e { OverlayStyle = 1, SystemStyle = 2 };

class MyLyricStatuBarStyleType_c
{
public:
    // These numbers go into the stored JSON, so renumbering the enum would change the meaning of
    // saved styles.
    static int toCode(MyLyricStatuBarStyleType_e t) { return int(t); }
    // Takes an optional so that the result of readCode can be passed straight in; none in gives
    // none out.
    static std::optional<MyLyricStatuBarStyleType_e> toEnum(std::optional<int> code);
    // "MyLyricStatuBarStyleType_e.OverlayStyle"
    static QString toText(MyLyricStatuBarStyleType_e t);
};

class MyLyricStatuBarStyle_c
{
public:
    double fontSize = 14;
    MyLyricColor fontColor;
    double hBarrageDyPx = 10;
    double vBarrageDyPx = 10;
    double hBarrageDx = 0.1;
    double vBarrageDx = 0.1;
    double widthPercent = 0.5;
    bool showTranslate = true;
    bool isBlod = false;
    MyTextShadowStyle_e textShadowStyle = MyTextShadowStyle_e::BlackShadow;
    bool hideWhenPause = false;
    // Written under the key "type" as its integer code, 1 for this default.
    MyLyricStatuBarStyleType_e type = MyLyricStatuBarStyleType_e::OverlayStyle;

    void setFontSize(std::optional<double> v); // 9..120, none 14
    void setHBarrageDyPx(double v);            // 0..200
    void setVBarrageDyPx(double v);            // 0..200
    void setVBarrageDx(double v);              // 0..1
    void setHBarrageDx(double v);              // 0..1
    void setWidthPercent(double v);            // 0..1

    JsonNode_c toJson() const;
    QString toJsonStr() const { return toJson().toJsonText(); }
    static MyLyricStatuBarStyle_c fromJson(const JsonNode_c &map);
    static MyLyricStatuBarStyle_c fromJsonStr(const QString &text);

    // Equality covers exactly what toJson writes, so a new field counts only once it is added
    // there.
    bool operator==(const MyLyricStatuBarStyle_c &o) const { return toJson() == o.toJson(); }
};

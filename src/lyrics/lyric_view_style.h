#pragma once
// What the lyric views read of the scrolling-lyric style, given by their creator (the style
// itself belongs to the overlay's style models, above this module).

#include <QColor>
#include <QFont>

#include <optional>

enum class MyTextShadowStyle_e;

struct LyricViewStyle_c
{
    double fontSize = 90;                 // font units
    std::optional<QColor> selectFontColor; // none: the theme's main text colour
    std::optional<QColor> fontColor;       // other lines; none: the full colour at 40 % opacity
    std::optional<MyTextShadowStyle_e> textShadowStyle; // none: no shadow
    bool isBlod = true;
    double itemLinePadding = 50;          // design units
    bool enableMuiltLine = true;
    Qt::AlignmentFlag textAlign = Qt::AlignLeft;
    bool showTrLyric = true;
    bool enableWordAnimate = false;

    // The full colour: the style's selected colour, else the theme's main text colour.
    QColor fullColor() const;
    // Other lines: fontColor, else the full colour at 40 % opacity.
    QColor baseColor() const;
    // Integer part of fontSize x scale, in scaled font units; weight 700 when isBlod.
    QFont font(std::optional<double> scale = std::nullopt) const;
    // Line padding in pixels (x scale when given).
    double linePaddingPx(std::optional<double> scale = std::nullopt) const;

    bool operator==(const LyricViewStyle_c &) const = default;
};

#pragma once
// The kit's text styles: a size in font units (sp), a colour that follows the current theme when
// none is given, and the font family "HarmonyOS_Sans". Resolved when read, so a style built once
// follows theme and window changes.

#include "kit/decoration.h"

#include <QColor>
#include <QFont>
#include <QList>

#include <optional>

enum class MyTextStyleKind_e { Plain, Main, Cross, InnerLine, MaskMain, MaskCross };

class MyTextStyle
{
public:
    MyTextStyleKind_e kind = MyTextStyleKind_e::Plain;
    std::optional<int> fontSizeUnits;   // font units; wins over basePx
    std::optional<double> basePx;       // the base style's pixel size
    std::optional<QColor> givenColor;
    std::optional<int> fontWeight;      // 100..900
    QList<MyShadow> shadows;
    double letterSpacingPx = 0;

    static MyTextStyle plain(std::optional<int> units = std::nullopt, std::optional<QColor> color = std::nullopt,
                             std::optional<int> weight = std::nullopt);
    static MyTextStyle main(std::optional<int> units = std::nullopt, std::optional<QColor> color = std::nullopt,
                            std::optional<int> weight = std::nullopt);
    static MyTextStyle cross(std::optional<int> units = std::nullopt, std::optional<QColor> color = std::nullopt,
                             std::optional<int> weight = std::nullopt);
    static MyTextStyle innerLine(std::optional<int> units = std::nullopt, std::optional<QColor> color = std::nullopt);
    static MyTextStyle maskMain(std::optional<int> units = std::nullopt);
    static MyTextStyle maskCross(std::optional<int> units = std::nullopt);

    // sp(units), else the base pixel size, else the kind's default (main 50, cross 42, inner line 60;
    // plain: 42).
    double fontSize() const;
    // The given colour, else the theme colour of the kind; the mask kinds always use theirs.
    QColor color() const;
    // The weight, else bold for main kinds, 400 for the inner line, normal otherwise.
    int weight() const;
    QFont font() const;
    // Same kind: units kept, the resolved pixel size as base, the colour given, the weight kept
    // (main: 700, cross: 400 when none), the shadows kept; everything else dropped.
    MyTextStyle copy(std::optional<QColor> color) const;
};

/*
 * Builds text styles and resolves them to pixels, colours and fonts at the moment they are read.
 * The named constructors only store the kind and what the caller gave, leaving gaps empty. The
 * readers then fill a gap from the base size, the kind's default or the current theme, which is
 * why one stored style can follow a theme change. The font is put together from those same
 * readers.
 */
#include "kit/text_style.h"

#include "kit/kit_env.h"
#include "kit/theme.h"

namespace {
MyTextStyle make(MyTextStyleKind_e kind, std::optional<int> units, std::optional<QColor> color, std::optional<int> weight)
{
    MyTextStyle s;
    s.kind = kind;
    s.fontSizeUnits = units;
    s.givenColor = color;
    s.fontWeight = weight;
    return s;
}
} // namespace

MyTextStyle MyTextStyle::plain(std::optional<int> units, std::optional<QColor> color, std::optional<int> weight)
{
    return make(MyTextStyleKind_e::Plain, units, color, weight);
}
MyTextStyle MyTextStyle::main(std::optional<int> units, std::optional<QColor> color, std::optional<int> weight)
{
    return make(MyTextStyleKind_e::Main, units, color, weight);
}
MyTextStyle MyTextStyle::cross(std::optional<int> units, std::optional<QColor> color, std::optional<int> weight)
{
    return make(MyTextStyleKind_e::Cross, units, color, weight);
}
MyTextStyle MyTextStyle::innerLine(std::optional<int> units, std::optional<QColor> color)
{
    return make(MyTextStyleKind_e::InnerLine, units, color, std::nullopt);
}
MyTextStyle MyTextStyle::maskMain(std::optional<int> units) { return make(MyTextStyleKind_e::MaskMain, units, std::nullopt, std::nullopt); }
MyTextStyle MyTextStyle::maskCross(std::optional<int> units) { return make(MyTextStyleKind_e::MaskCross, units, std::nullopt, std::nullopt); }

double MyTextStyle::fontSize() const
{
    if (fontSizeUnits)
        return sp(*fontSizeUnits);
    if (basePx)
        return *basePx;
    switch (kind) {
    case MyTextStyleKind_e::Main:
    case MyTextStyleKind_e::MaskMain: return sp(50);
    case MyTextStyleKind_e::InnerLine: return sp(60);
    default: return sp(42);
    }
}

QColor MyTextStyle::color() const
{
    const MyTheme_c &t = MyKit_c::theme();
    switch (kind) {
    // givenColor is not consulted for the mask kinds, even when copy() has set one.
    case MyTextStyleKind_e::MaskMain: return t.textMaskMainColor;
    case MyTextStyleKind_e::MaskCross: return t.textMaskCrossColor;
    case MyTextStyleKind_e::Main: return givenColor.value_or(t.textMainColor);
    case MyTextStyleKind_e::Cross: return givenColor.value_or(t.textCrossColor);
    case MyTextStyleKind_e::InnerLine: return givenColor.value_or(t.textInnerLineColor);
    case MyTextStyleKind_e::Plain: return givenColor.value_or(t.textMainColor);
    }
    return t.textMainColor;
}

int MyTextStyle::weight() const
{
    if (fontWeight)
        return *fontWeight;
    switch (kind) {
    case MyTextStyleKind_e::Main:
    case MyTextStyleKind_e::MaskMain: return 700;
    default: return 400;
    }
}

QFont MyTextStyle::font() const
{
    QFont f(MyKit_c::fontFamily());
    // QFont refuses a pixel size of 0 or less, so a tiny size is raised to 1: 0.3 rounds to 0 and
    // becomes 1, 15.6 becomes 16.
    f.setPixelSize(std::max(1, int(std::lround(fontSize()))));
    f.setWeight(QFont::Weight(weight()));
    if (letterSpacingPx != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacingPx);
    return f;
}

MyTextStyle MyTextStyle::copy(std::optional<QColor> c) const
{
    MyTextStyle s;
    s.kind = kind;
    s.fontSizeUnits = fontSizeUnits;
    // Read only when there are no units: such a copy stays at the pixel size of this moment, while
    // one with units keeps rescaling.
    s.basePx = fontSize();
    // Without a colour the copy falls back to the theme, even if this style had its own.
    s.givenColor = c;
    const bool mainKind = kind == MyTextStyleKind_e::Main || kind == MyTextStyleKind_e::MaskMain;
    s.fontWeight = fontWeight ? fontWeight : std::optional<int>(mainKind ? 700 : 400);
    s.shadows = shadows;
    return s;
}

/*
 * Turns a lyric style into the colours, font and padding used for drawing, with theme colours
 * filling the gaps.
 */
#include "lyrics/lyric_view_style.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/text_style.h"

#include <cmath>

QColor LyricViewStyle_c::fullColor() const
{
    if (selectFontColor)
        return *selectFontColor;
    return MyTextStyle::main().color();
}

QColor LyricViewStyle_c::baseColor() const
{
    if (fontColor)
        return *fontColor;
    QColor c = fullColor();
    c.setAlphaF(c.alphaF() * 0.4);
    return c;
}

QFont LyricViewStyle_c::font(std::optional<double> scale) const
{
    QFont f(MyKit_c::fontFamily());
    // With fontSize 90 and scale 0.35 the product of about 31.5 is cut to 31 units before sp()
    // converts it. The two lower bounds keep the pixel size at 1 or more, since QFont rejects
    // zero.
    const double units = std::floor(scale ? fontSize * *scale : fontSize);
    f.setPixelSize(std::max(1, int(std::lround(sp(std::max(1.0, units))))));
    f.setWeight(isBlod ? QFont::Bold : QFont::Normal);
    return f;
}

double LyricViewStyle_c::linePaddingPx(std::optional<double> scale) const
{
    return r(scale ? itemLinePadding * *scale : itemLinePadding);
}

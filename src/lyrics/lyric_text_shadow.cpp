/*
 * Maps a shadow style to a colour and the offsets at which the text is drawn again, and measures
 * the room those copies need.
 */
#include "lyrics/lyric_text_shadow.h"

#include "kit/design_units.h"
#include "kit/text_views.h"

#include <algorithm>
#include <cmath>

LyricTextShadow_c LyricTextShadow_c::of(MyTextShadowStyle_e style)
{
    LyricTextShadow_c s;
    const bool dark = style == MyTextShadowStyle_e::BlackShadow || style == MyTextShadowStyle_e::BlackShimmer;
    const bool glow = style == MyTextShadowStyle_e::BlackShimmer || style == MyTextShadowStyle_e::LightShimmer;
    // The glow's eight copies overlap, so each has a lower alpha than the single shadow copy.
    s.color = dark ? QColor(0, 0, 0, glow ? 110 : 178) : QColor(255, 255, 255, glow ? 110 : 178);
    switch (style) {
    case MyTextShadowStyle_e::BlackShadow:
    case MyTextShadowStyle_e::LightShadow: {
        // At least one pixel, so that a small scale does not hide the shadow under the text.
        const double o = std::max(1.0, r(4));
        s.offsets = {QPointF(o, o)};
        break;
    }
    case MyTextShadowStyle_e::BlackShimmer:
    case MyTextShadowStyle_e::LightShimmer: {
        const double o = std::max(1.0, r(3));
        s.offsets = {QPointF(o, 0), QPointF(-o, 0), QPointF(0, o), QPointF(0, -o),
                     QPointF(o, o), QPointF(-o, -o), QPointF(o, -o), QPointF(-o, o)};
        break;
    }
    case MyTextShadowStyle_e::None: break;
    }
    return s;
}

double LyricTextShadow_c::reach() const
{
    double m = 0;
    for (const QPointF &d : offsets)
        m = std::max({m, std::abs(d.x()), std::abs(d.y())});
    // Measured per axis and rounded up to whole pixels: offsets of 2.25 give 3, and no offsets
    // give 0.
    return std::ceil(m);
}

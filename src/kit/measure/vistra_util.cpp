/*
 * Measures one line of text in a style's font, enlarged by a process-wide scale that setTextScale
 * stores and later measurements read.
 */
#include "kit/measure/vistra_util.h"

#include "kit/text_style.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
double g_textScale = 1.0;
}

QSizeF VistraUtilzq_c::countTextWidgetSize(const QString &text, const MyTextStyle &style)
{
    if (text.isEmpty())
        return {0, 0};
    QFont font = style.font();
    const double scale = textScale();
    // A QFont is sized in points or in pixels and reports -1 for the other, so one branch applies.
    // Pixel sizes are whole: 13 at 1.2 becomes 16.
    if (scale != 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (scale != 1.0 && font.pixelSize() > 0)
        font.setPixelSize(qMax(1, int(std::lround(font.pixelSize() * scale))));
    const QFontMetricsF metrics(font);
    return metrics.size(Qt::TextSingleLine, text);
}

void VistraUtilzq_c::setTextScale(double scale)
{
    g_textScale = (std::isfinite(scale) && scale > 0) ? scale : 1.0;
}

double VistraUtilzq_c::textScale()
{
    return g_textScale;
}

#pragma once
// Colour comparisons of what the display shows (images from UserHand::look).

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace sonvia::test {

// The largest difference of the red, green and blue channels.
inline int channelGap(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// How many pixels of `image` lie within `gap` of `colour` in every channel.
inline int pixelsNear(const QImage &image, QColor colour, int gap)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (channelGap(image.pixelColor(x, y), colour) < gap)
                ++n;
    return n;
}

// How many pixels of `image` differ by `gap` or more from its top-left pixel (the background a
// control is drawn on).
inline int inkOverCorner(const QImage &image, int gap)
{
    return image.isNull() ? -1 : image.width() * image.height() - pixelsNear(image, image.pixelColor(0, 0), gap);
}

} // namespace sonvia::test

#pragma once
// A picture drawn turned about its centre straight into a 32-bit image: bilinear samples at pixel
// centres as the raster painter's smooth transform takes them, blended over what is there (a
// fully opaque pixel is stored), on the rows of a region only and within a disc round the centre.
// No clip path, no span list, no fetch buffer: for the turning cover, redrawn many times a second.

#include <QImage>
#include <QPointF>
#include <QRegion>

class SnvTurnSource_c
{
public:
    SnvTurnSource_c() = default;
    // `picture`: any format (kept premultiplied with a transparent border a pixel wide).
    explicit SnvTurnSource_c(const QImage &picture);

    bool isNull() const { return m_padded.isNull(); }
    QSize size() const { return m_size; }

    // Draws the picture turned by `degrees` (clockwise on screen, as QTransform::rotate) with its
    // centre at `centre` (pixels of `out`), over the pixels of `area` (pixels of `out`) whose
    // centres lie within `radius` of `centre`. False (nothing drawn) when `out` is not RGB32 or
    // premultiplied ARGB32.
    bool draw(double degrees, QPointF centre, double radius, const QRegion &area, QImage &out) const;

private:
    QImage m_padded;
    QSize m_size;
};

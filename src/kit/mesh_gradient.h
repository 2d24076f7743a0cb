#pragma once
// A four-colour mesh gradient: three soft colour fields drifting on slow closed paths over the
// first colour. The picture depends only on its colours, its motion options and a time, so the
// same inputs always draw the same picture. A moving gradient keeps its time in a holder that the
// frames advance; a still one is drawn at a fixed seed.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>

#include <array>

class QPainter;

// The motion options, in the gradient's option order.
struct MyMeshGradientOptions_c
{
    double speed = 0.1;    // how fast the fields travel along their paths
    double size = 5;       // a field's reach: size x 0.15 of the longer side
    double amplitude = 1;  // how far the fields stray from the centre (1: 38 % of each side)
    double grain = 0;      // not drawn
    bool operator==(const MyMeshGradientOptions_c &) const = default;
};

// The running time of a moving gradient: 0.001 per 60th of a second of frames.
struct MyMeshTime_c
{
    double value = 0;
    qint64 lastMs = -1; // clock of the last advance (-1: none yet)
    // Advances to `nowMs`; a gap longer than ten frames (hidden, stopped) counts as one frame.
    // Returns whether the time moved.
    bool advance(qint64 nowMs);
};

// How many pixels of a line of the smooth picture are worked out at once: eight where the
// processor has AVX2, else one. Both give the same bytes.
enum class MyMeshLanes_e { One, Eight };

class MyMeshGradient_c
{
public:
    using Colors = std::array<QColor, 4>;
    // The time a holder value or a seed is drawn at.
    static double timeOf(double value) { return value * 10; }
    // Paints the gradient over the whole of `box`.
    static void paint(QPainter &p, const QRectF &box, const Colors &colors, const MyMeshGradientOptions_c &options,
                      double time);
    // The same picture over the whole of `out` (an opaque 32-bit image), worked out pixel by pixel
    // at the pixels' centres and rounded once: the painter's gradients round each field and its
    // blend apart, so a slow motion steps by up to a few levels where the colours barely moved.
    static void drawSmooth(QImage &out, const Colors &colors, const MyMeshGradientOptions_c &options, double time);
    // The same with the given lanes (Eight runs as One where the processor lacks AVX2).
    static void drawSmooth(QImage &out, const Colors &colors, const MyMeshGradientOptions_c &options, double time,
                           MyMeshLanes_e lanes);
    // The widest lanes this processor has: what drawSmooth uses.
    static MyMeshLanes_e widestLanes();
    // The size a frame is drawn at before it is enlarged (an eighth of each side, at least 2).
    static QSize smallSize(QSize full);
};

// One frame of a gradient at one size: drawn small (drawSmooth) and enlarged smoothly, and drawn
// again only when its size, colours, options or time differ from the last frame's.
class MyMeshGradientFrame_c
{
public:
    // The frame of a `size` box at `dpr` (opaque RGB32, that many device pixels) for these inputs.
    const QImage &at(QSize size, qreal dpr, const MyMeshGradient_c::Colors &colors,
                     const MyMeshGradientOptions_c &options, double time);
    // Paints `region` (logical pixels) of the frame of a `size` box at `dpr` for these inputs.
    // Painting into an image (a window's backing store) with a whole-pixel offset, the enlarged
    // pixels are written straight into it, only those of the region: no picture of the whole
    // box is kept or copied.
    void paint(QPainter &p, const QRegion &region, QSize size, qreal dpr, const MyMeshGradient_c::Colors &colors,
               const MyMeshGradientOptions_c &options, double time);
    // How many frames were drawn.
    int draws() const { return m_draws; }
    // How many times a part was enlarged for a repaint of less than the whole box.
    int partsEnlarged() const { return m_partsEnlarged; }

private:
    // Draws the small picture again when an input changed; the size of the enlarged one.
    QSize ensureSmall(QSize size, qreal dpr, const MyMeshGradient_c::Colors &colors,
                      const MyMeshGradientOptions_c &options, double time);
    // Takes the kept part's pixels of this frame from `image`, which holds the whole frame's
    // pixels on `written` (device pixels of the box) moved by `offset`: where the frame before
    // was repainted in parts (the same places are likely to be repainted again).
    void keepPartFrom(const QImage &image, const QRegion &written, QPoint offset);
    // Forgets what the part held of the frame before, once a frame.
    void startPartFrame();
    QImage m_small;
    QSize m_fullSize;
    bool m_fullValid = false;
    // The part kept for repaints of less than the whole box (device pixels), the frame it
    // belongs to and where it holds that frame's pixels: the same part repainted again (under a
    // turning cover, a scrolling list) is copied. A whole frame painted into an image fills it
    // from there where the frame before was repainted in parts; a repaint enlarges only what
    // it lacks.
    QImage m_part;
    QRect m_partArea;
    QRegion m_partHeld;
    QRegion m_partUsed;       // repainted in parts during this frame
    QRegion m_partUsedBefore; // during the frame before
    int m_partDraw = -1;
    int m_partsEnlarged = 0;
    QImage m_full;
    MyMeshGradient_c::Colors m_colors;
    MyMeshGradientOptions_c m_options;
    double m_time = 0;
    int m_draws = 0;
};

#pragma once
// Design units: every kit length is written for a 1080 x 1920 portrait design and converted to
// logical pixels of the current main window when it is read:
//   factor = min(W / (1080 s), max(H, 700) / (1920 s)),  r(n) = sp(n) = n * factor
// W, H: the main window's logical size; s: the window scale (a larger scale makes everything smaller).
// Value classes keep design units and convert on every read, so a constant follows the window.

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

class MyScreen_c
{
public:
    // Set by the main window whenever its size changes.
    static void setWindowSize(const QSizeF &logical);
    static QSizeF windowSize();
    // Window scale s; values <= 0, NaN or infinite read as 1.0.
    static void setWindowScale(double s);
    static double windowScale();

    static double scaleWidth();
    static double scaleHeight();
    // 0 while the window has no size.
    static double factor();
};

// n design units (or font units) in logical pixels.
inline double r(double n) { return n * MyScreen_c::factor(); }
inline double sp(double n) { return n * MyScreen_c::factor(); }
// Fractions of the window's logical width / height.
inline double sw(double x) { return x * MyScreen_c::windowSize().width(); }
inline double sh(double x) { return x * MyScreen_c::windowSize().height(); }

class MyNumber
{
public:
    // Pixels back to design units, truncated toward zero; 0 while the factor is 0.
    static int shiftRadius(double pixels);
};

struct MyEdgeInsets
{
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;

    static MyEdgeInsets all(int n) { return {n, n, n, n}; }
    static MyEdgeInsets symmetric(int horizontal, int vertical) { return {horizontal, horizontal, vertical, vertical}; }
    static MyEdgeInsets only(int left, int top, int right, int bottom) { return {left, right, bottom, top}; }

    QMarginsF margins() const { return {r(left), r(top), r(right), r(bottom)}; }
    double horizontal() const { return r(left) + r(right); }
    double vertical() const { return r(top) + r(bottom); }
    QRectF deflate(const QRectF &rect) const { return rect.marginsRemoved(margins()); }
    bool operator==(const MyEdgeInsets &) const = default;
};

struct MyRadius
{
    int n = 0;
    // x = y = r(n) truncated to a whole pixel.
    double px() const { return std::trunc(r(n)); }
};

// Four corner radii; either design units (converted when read) or plain pixels.
class MyBorderRadius
{
public:
    MyBorderRadius() = default;
    static MyBorderRadius circular(MyRadius radius);
    static MyBorderRadius all(MyRadius tl, MyRadius tr, MyRadius br, MyRadius bl);
    // All four corners trunc(r(n)) pixels, resolved now.
    static MyBorderRadius circularRInt(int n);
    static MyBorderRadius pixels(double px);

    double topLeft() const { return read(m_tl); }
    double topRight() const { return read(m_tr); }
    double bottomRight() const { return read(m_br); }
    double bottomLeft() const { return read(m_bl); }
    bool isZero() const { return topLeft() <= 0 && topRight() <= 0 && bottomRight() <= 0 && bottomLeft() <= 0; }

private:
    double read(double v) const { return m_units ? std::trunc(r(v)) : v; }
    bool m_units = false;
    double m_tl = 0, m_tr = 0, m_br = 0, m_bl = 0;
};

struct MyOffset
{
    int dx = 0;
    int dy = 0;
    QPointF px() const { return {r(dx), r(dy)}; }
};

class MyBoxConstraints
{
public:
    static constexpr double inf = std::numeric_limits<double>::infinity();
    double minWidth = 0, maxWidth = inf, minHeight = 0, maxHeight = inf; // design units

    double minWidthPx() const { return conv(minWidth); }
    double maxWidthPx() const { return conv(maxWidth); }
    double minHeightPx() const { return conv(minHeight); }
    double maxHeightPx() const { return conv(maxHeight); }
    static MyBoxConstraints tight(std::optional<double> width, std::optional<double> height);

private:
    static double conv(double v) { return std::isinf(v) ? v : r(v); }
};

struct MySize_c
{
    double height = 0;
    double width = 0;
};

// A breakpoint of the two-slot adaptive layout chosen by aspect ratio: [begin, end).
struct MyScaleBreakpoints
{
    std::optional<double> begin;
    std::optional<double> end;

    // ratio = width / height; a missing side is the theme store's usable window side.
    bool isConform(std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt) const;

    static const MyScaleBreakpoints column; // [none, 1.0)
    static const MyScaleBreakpoints row;    // [1.0, none)
};

enum class MyDirection_e { LeftToRight, RightToLeft, TopToBottom, BottomToTop };
class MyDirection_c
{
public:
    static int toCode(MyDirection_e d);
    // Missing or unknown codes read as LeftToRight.
    static MyDirection_e fromCode(std::optional<int> code);
};

enum class MyBoxFit_e { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
class MyBoxFit_c
{
public:
    static QString toName(MyBoxFit_e fit);
    // The target rectangle of a source of `source` size fitted into `box` (centred).
    static QRectF apply(MyBoxFit_e fit, const QSizeF &source, const QRectF &box);
};

#pragma once
// Box decorations (colour, gradient, corners, border, shadows) and their painter.
// Decorations are built by the theme's builders at paint time; sizes inside are read as pixels
// when painted (design-unit values convert then).

#include "kit/design_units.h"

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QRect>

#include <array>
#include <optional>

class QPainter;

enum class MyBoxShape_e { rectangle, circle };

// A box shadow; offset, blur and spread either in design units (MyBoxShadow) or plain pixels.
class MyBoxShadow
{
public:
    MyBoxShadow() = default;
    // Offset, blur and spread in design units.
    static MyBoxShadow units(QColor color, MyOffset offset, double blur, double spread = 0);
    // Pixel offset with design-unit blur and spread.
    static MyBoxShadow unitsBlur(QColor color, QPointF offsetPx, double blur, double spread = 0);
    // Everything in pixels.
    static MyBoxShadow plain(QColor color, QPointF offsetPx, double blurPx, double spreadPx = 0);

    QColor color;
    QPointF offset() const;
    double blurRadius() const;
    double spreadRadius() const;
    // Gaussian sigma of the blur, as the usual convention: blur * 0.57735 + 0.5.
    double blurSigma() const;

private:
    MyBoxShadow(QColor color, QPointF offset, double blur, double spread, bool offsetUnits, bool sizeUnits);

    bool m_offsetUnits = false;
    bool m_sizeUnits = false;
    QPointF m_offset;
    double m_blur = 0;
    double m_spread = 0;
};

// A text shadow: colour, offset in design units, blur in design units.
struct MyShadow
{
    QColor color;
    MyOffset offset;
    double blur = 0;
    double blurRadius() const { return r(blur); }
};

struct MyLinearGradient_c
{
    QPointF begin{0, 0}; // alignment in 0..1 of the box
    QPointF end{1, 0};
    QList<QColor> colors;
};

struct MyBorder_c
{
    QColor color;
    double width = 0; // pixels
};

struct MyBoxDecoration_c
{
    std::optional<QColor> color;
    std::optional<MyLinearGradient_c> gradient;
    MyBorderRadius borderRadius;
    std::optional<MyBorder_c> border;
    QList<MyBoxShadow> boxShadow;
    MyBoxShape_e shape = MyBoxShape_e::rectangle;
};

class MyDecorationPainter
{
public:
    // Paints shadows, fill and border of `d` around `rect`.
    static void paint(QPainter &p, const QRectF &rect, const MyBoxDecoration_c &d);
    static void paintShadow(QPainter &p, const QRectF &rect, const MyBoxDecoration_c &d, const MyBoxShadow &s);
    // The outline of the decorated box (rounded rectangle or circle).
    static QPainterPath outline(const QRectF &rect, const MyBoxDecoration_c &d);
    // The two bands of a rounded box at `rect` (on whole pixels) whose every pixel its fill
    // covers wholly: across between the top and bottom corners, and down between the left and
    // right ones; an empty rect where the corners leave none. coveredBand: the larger.
    static std::array<QRect, 2> coveredBands(const QRectF &rect, const MyBorderRadius &br);
    static QRect coveredBand(const QRectF &rect, const MyBorderRadius &br);
    // `d` with each shadow of the box at `rect` shrunk (offset, blur and spread alike) until it
    // fades out inside `bounds`: a view cannot paint past its edges, where a larger shadow would
    // end in a hard, square cut. A shadow with no room at all is left out.
    static MyBoxDecoration_c shadowsWithin(const MyBoxDecoration_c &d, const QRectF &rect, const QRectF &bounds);
    // Blurs `img` (ARGB32, premultiplied) in place as the shadows are: three box blurs of radius
    // round(0.9 * sigma), every channel averaged over its window, the edge pixels repeated.
    static void blurShadowImage(QImage &img, double sigma);
};

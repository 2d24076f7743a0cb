#pragma once
// A colour wheel: a hue ring around a square of saturation (left to right) and value (top to
// bottom). A press on the ring turns the hue, a press in the square picks saturation and value;
// a drag goes on with what the press took, and every move reports the colour. Alpha is kept from
// the last colour set.

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class MyColorWheel : public QWidget
{
    Q_OBJECT
public:
    // Logical pixels.
    static constexpr double diameter = 190;
    static constexpr double ringWidth = 16;

    explicit MyColorWheel(QColor color = Qt::red, QWidget *parent = nullptr);

    std::function<void(QColor)> onChange; // every move
    std::function<void(QColor)> onChangeEnd; // the release that ends a press

    QColor color() const;
    // Follows `c`; a grey keeps the hue shown before.
    void setColor(QColor c);
    double hue() const { return m_hue; } // degrees 0..360
    double saturation() const { return m_sat; }
    double value() const { return m_val; }

    QPointF centre() const;
    double outerRadius() const { return diameter / 2; }
    QRectF square() const;
    // The hue of a point seen from the centre (0 to the right, counter-clockwise on screen).
    double hueAt(QPointF pos) const;
    // Where the ring's middle shows `hue`, and where the square shows the saturation and value.
    QPointF ringPointOf(double hue) const;
    QPointF squarePointOf(double sat, double val) const;
    void paintTo(QPainter &p) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    enum class Grab { None, Ring, Square };
    void follow(QPointF pos);
    Grab m_grab = Grab::None;
    double m_hue = 0;
    double m_sat = 1;
    double m_val = 1;
    int m_alpha = 255;
};

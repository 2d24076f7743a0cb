#pragma once
// The opacity of a colour: a track from see-through (left) to opaque (right) over checkers, with
// a round thumb. A press or a drag sets the alpha where the pointer is and reports it.

#include <QColor>
#include <QWidget>

#include <functional>

class MyColorOpacityBar : public QWidget
{
    Q_OBJECT
public:
    explicit MyColorOpacityBar(QColor color = Qt::black, QWidget *parent = nullptr);

    std::function<void(int alpha)> onChange;    // every move
    std::function<void(int alpha)> onChangeEnd; // the release that ends a press

    void setColor(QColor c);
    QColor color() const { return m_color; }
    int alpha() const { return m_color.alpha(); }
    // The track in widget coordinates (the thumb's centre runs from its left to its right end).
    QRectF track() const;
    // The alpha (0..255) at `x`, clamped to the track.
    int alphaAt(double x) const;
    double xOf(int alpha) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void follow(double x);
    QColor m_color;
    bool m_dragging = false;
};

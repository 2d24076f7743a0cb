#pragma once
// A tappable square of one colour: rounded corners, checkers under a see-through colour, a tick
// and a ring when selected. Sizes in design units.

#include <QColor>
#include <QWidget>

#include <functional>

class MyColorChip : public QWidget
{
    Q_OBJECT
public:
    MyColorChip(QColor color, int sizeUnits, int radiusUnits, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(QColor c);
    bool selected() const { return m_selected; }
    void setSelected(bool on);
    int sizeUnits;
    int radiusUnits;
    std::function<void()> onTap;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void paintTo(QPainter &p, const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QColor m_color;
    bool m_selected = false;
    bool m_pressed = false;
};

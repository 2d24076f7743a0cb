#pragma once
// MyListLeadingBox: a square leading image of a list item built from parts (pictures, covers),
// each placed at a fraction of the square's side, over an optional rounded tint. It keeps its
// design size in rows; a grid tile may give it any square, and the parts follow.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

class MyListLeadingBox : public QWidget
{
    Q_OBJECT
public:
    // `side` and `radius` in design units.
    MyListLeadingBox(double side, double radius = 0, std::optional<QColor> tint = std::nullopt, QWidget *parent = nullptr);

    const double side;
    const double radius;
    const std::optional<QColor> tint;

    // Puts `part` into the box at `fraction` of the side (0..1 in each axis); the part's own
    // size limits are lifted so that it follows the box.
    void place(QWidget *part, QRectF fraction);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    struct Part_c
    {
        QWidget *widget;
        QRectF fraction;
    };
    QList<Part_c> m_parts;
};

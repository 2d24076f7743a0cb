#pragma once
// The gain of one equaliser band: a bar filled to (gain + 20) / 40 that sets the gain where it is
// pressed or dragged (gain = p x 40 - 20), and beside it a tag with the gain ("3.5 db") that opens
// the band's sheet.

#include <QString>
#include <QWidget>

#include <functional>

class MyTag;

class MyVerticalSlider : public QWidget
{
    Q_OBJECT
public:
    MyVerticalSlider(QString label, double gain, std::function<void(double db)> onChange,
                     std::function<void()> onTagTap = {}, QWidget *parent = nullptr);

    QString label; // the band's frequency with two decimals
    double gain;

    // The bar's track, in this widget.
    QRectF trackRect() const;
    // The gain at a fraction (0..1) of the bar.
    static double gainAt(double fraction);
    // Sets the gain from a point of the widget (what a press or a drag does).
    void setFromPoint(const QPointF &pos);
    MyTag *tag() const { return m_tag; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    std::function<void(double)> m_onChange;
    std::function<void()> m_onTagTap;
    MyTag *m_tag;
};

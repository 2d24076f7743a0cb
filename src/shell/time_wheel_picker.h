#pragma once
// A time picker of two wheels, hours and minutes, in steps of one: the current value large in a
// highlighted band with its neighbours above and below. The mouse wheel, a drag or a tap on a
// neighbour turns a wheel; the values wrap around (23 -> 0, 59 -> 0).

#include <QTime>
#include <QWidget>

#include <functional>

class TimeWheelColumn : public QWidget
{
    Q_OBJECT
public:
    TimeWheelColumn(int count, int value, QWidget *parent = nullptr);

    int value() const { return m_value; }
    // Turns by `steps` (negative: back), wrapping around.
    void turn(int steps);
    std::function<void(int)> onChange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    double rowHeight() const;

    int m_count;
    int m_value;
    int m_wheelRest = 0;
    double m_pressY = 0;
    double m_dragDone = 0;
    bool m_dragged = false;
};

class TimeWheelPicker : public QWidget
{
    Q_OBJECT
public:
    explicit TimeWheelPicker(QTime start, QWidget *parent = nullptr);

    QTime time() const;
    TimeWheelColumn *hours() const { return m_hours; }
    TimeWheelColumn *minutes() const { return m_minutes; }
    // Called with the picked time after each turn.
    std::function<void(QTime)> onChange;

private:
    TimeWheelColumn *m_hours;
    TimeWheelColumn *m_minutes;
};

/*
 * Two wrapping number wheels are drawn and turned here, and a picker joins them into a time of
 * day. Wheel, drag and tap input are each reduced to a whole number of rows and end in turn(),
 * which moves the value, repaints and calls the column's onChange. The picker occupies that
 * callback on both columns, reads hours and minutes together and passes the result to its own
 * onChange.
 */
#include "shell/time_wheel_picker.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/painted_texts.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

// The double modulo folds any start into 0..count-1. An invalid QTime reports -1 for hour and
// minute, so the picker then starts at 23:59.
TimeWheelColumn::TimeWheelColumn(int count, int value, QWidget *parent)
    : QWidget(parent), m_count(std::max(1, count)), m_value(((value % m_count) + m_count) % m_count)
{
    setObjectName(u"timeWheelColumn"_s);
    setCursor(Qt::SizeVerCursor);
    // The neighbours cut by its edges are reached by turning it.
    MyPaintedTexts_c::setScrollsItsTexts(this);
}

double TimeWheelColumn::rowHeight() const { return r(100); }

QSize TimeWheelColumn::sizeHint() const { return QSize(int(r(220)), int(rowHeight() * 5)); }

void TimeWheelColumn::turn(int steps)
{
    if (steps == 0)
        return;
    // With 24 values, 23 + 1 gives 0, and 0 - 1 gives -1, which adding the count brings back to
    // 23.
    m_value = (((m_value + steps) % m_count) + m_count) % m_count;
    update();
    if (onChange)
        onChange(m_value);
}

void TimeWheelColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MyTheme_c &t = MyKit_c::theme();
    const double h = rowHeight();
    const double mid = height() / 2.0;
    // The band of the current value.
    p.setPen(Qt::NoPen);
    p.setBrush(t.blockColor);
    p.drawRoundedRect(QRectF(0, mid - h / 2, width(), h), r(30), r(30));
    // Rounded up so that partly visible rows are drawn too: a height of 3.4 rows gives 2, thus k
    // runs from -2 to 2.
    const int rows = int(std::ceil(height() / h / 2.0));
    for (int k = -rows; k <= rows; ++k) {
        const int v = (((m_value + k) % m_count) + m_count) % m_count;
        const QRectF box(0, mid - h / 2 + k * h, width(), h);
        const int size = k == 0 ? 70 : std::abs(k) == 1 ? 50 : 40;
        QColor c = k == 0 ? t.textMainColor : t.textCrossColor;
        // Neighbours fade with distance: 0.5, then 0.2, then the floor of 0.15.
        c.setAlphaF(k == 0 ? 1.0 : std::max(0.15, 0.8 - 0.3 * std::abs(k)));
        MyTextPainter::paint(p, box, u"%1"_s.arg(v, 2, 10, QLatin1Char('0')), MyTextStyle::main(size, c), Qt::AlignCenter);
    }
}

void TimeWheelColumn::wheelEvent(QWheelEvent *e)
{
    // One step per notch (120 units); finer wheels add up.
    m_wheelRest += e->angleDelta().y();
    // Division truncates towards zero, so both directions keep their rest: three deltas of 50 make
    // one step and leave 30.
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    turn(-steps);
    e->accept();
}

void TimeWheelColumn::mousePressEvent(QMouseEvent *e)
{
    m_pressY = e->position().y();
    m_dragDone = 0;
    m_dragged = false;
    e->accept();
}

void TimeWheelColumn::mouseMoveEvent(QMouseEvent *e)
{
    // Dragging down shows earlier values, one per row height.
    const double moved = e->position().y() - m_pressY;
    // m_dragDone is the distance already turned into steps. At a row height of 100, moving 250
    // turns two rows and leaves 50 towards the next.
    const int steps = int((moved - m_dragDone) / rowHeight());
    if (steps != 0) {
        m_dragged = true;
        m_dragDone += steps * rowHeight();
        turn(-steps);
    }
    e->accept();
}

void TimeWheelColumn::mouseReleaseEvent(QMouseEvent *e)
{
    // A tap on a neighbour turns to it.
    if (!m_dragged)
        turn(int(std::lround((e->position().y() - height() / 2.0) / rowHeight())));
    e->accept();
}

TimeWheelPicker::TimeWheelPicker(QTime start, QWidget *parent)
    : QWidget(parent), m_hours(new TimeWheelColumn(24, start.hour())), m_minutes(new TimeWheelColumn(60, start.minute()))
{
    setObjectName(u"timeWheelPicker"_s);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, int(r(20)), 0, int(r(20)));
    lay->addStretch(1);
    lay->addWidget(m_hours);
    auto *sep = new MyTextMain(u":"_s, MyTextStyle::main(70));
    sep->align = Qt::AlignCenter;
    lay->addSpacing(int(r(30)));
    lay->addWidget(sep);
    lay->addSpacing(int(r(30)));
    lay->addWidget(m_minutes);
    lay->addStretch(1);
    auto changed = [this](int) {
        if (onChange)
            onChange(time());
    };
    m_hours->onChange = changed;
    m_minutes->onChange = changed;
    // Five rows where there is room; a low sheet keeps three.
    setMinimumHeight(int(r(340)));
    // The size hint, five rows plus margins, is the upper limit of the height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QTime TimeWheelPicker::time() const { return QTime(m_hours->value() % 24, m_minutes->value() % 60); }

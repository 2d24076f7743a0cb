#include "kit_fixture.h"
#include "kit/decoration.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace {

// A widget painting one decorated box, as cards and page frames do.
class BoxView : public QWidget
{
public:
    QRectF box;
    MyBoxDecoration_c decoration;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MyDecorationPainter::paint(p, box, decoration);
    }
};

// The box painted whole into a picture the size of the view over white.
QImage paintedWhole(const BoxView &view)
{
    QImage img(view.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    MyDecorationPainter::paint(p, view.box, view.decoration);
    return img;
}

} // namespace

class DecorationPaintTest : public KitTest
{
};

// A widget repainting part of its box (a lyric frame inside a card, a row inside a page) shows
// the pixels a whole paint draws there, wherever the part lies: inside the band between the
// corners, over a corner, across an edge; for rounded and square boxes, on whole pixels or not,
// with a border and with a gradient.
TEST_F(DecorationPaintTest, APartRepaintedShowsWhatAWholePaintDraws)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.resize(400, 400);
    auto *view = new BoxView;
    view->setParent(&window);
    // Away from the window's corner: the view paints at an offset into the window's pixels.
    view->setGeometry(37, 23, 300, 320);
    view->setAutoFillBackground(true);
    view->setPalette(pal);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
        }
    };
    MyLinearGradient_c gradient{{0, 0}, {1, 1}, {QColor(200, 30, 30), QColor(30, 30, 200, 180)}};
    struct Case
    {
        const char *name;
        QRectF box;
        double radius;
        bool border;
        bool withGradient;
        QRect part; // repainted, in the view
    };
    const Case cases[] = {
        {"inside the band across", QRectF(10, 10, 280, 300), 50, false, false, QRect(20, 80, 250, 150)},
        {"inside the band down", QRectF(10, 10, 280, 300), 50, false, false, QRect(70, 12, 150, 40)},
        {"the band across to its edges", QRectF(10, 10, 280, 300), 50, false, false, QRect(10, 60, 280, 200)},
        {"a row past the band across", QRectF(10, 10, 280, 300), 50, false, false, QRect(10, 59, 280, 202)},
        {"a few rows into the corners", QRectF(10, 10, 280, 300), 50, false, false, QRect(10, 55, 280, 150)},
        {"the band down to its edges", QRectF(10, 10, 280, 300), 50, false, false, QRect(60, 10, 180, 300)},
        {"a column past the band down", QRectF(10, 10, 280, 300), 50, false, false, QRect(59, 10, 182, 300)},
        {"a radius over half the box", QRectF(10, 10, 280, 300), 200, false, false, QRect(20, 150, 250, 20)},
        {"over a corner", QRectF(10, 10, 280, 300), 50, false, false, QRect(5, 5, 80, 80)},
        // In the window (at the view's offset) this part would lie in the band.
        {"near a corner", QRectF(10, 10, 280, 300), 50, false, false, QRect(5, 40, 40, 40)},
        {"beside a corner's curve", QRectF(10, 10, 280, 300), 50, false, false, QRect(12, 40, 30, 15)},
        {"across an edge", QRectF(10, 10, 280, 300), 50, false, false, QRect(0, 100, 60, 60)},
        {"box not on whole pixels", QRectF(10.4, 10.6, 279.3, 299.5), 50, false, false, QRect(10, 80, 280, 100)},
        {"with a border", QRectF(10, 10, 280, 300), 50, true, false, QRect(10, 80, 280, 100)},
        {"with a gradient", QRectF(10, 10, 280, 300), 50, false, true, QRect(20, 80, 250, 150)},
        {"square", QRectF(10, 10, 280, 300), 0, false, false, QRect(0, 0, 150, 150)},
        {"square with a gradient", QRectF(10, 10, 280, 300), 0, false, true, QRect(0, 0, 150, 150)},
        {"square with a gradient, inside", QRectF(10, 10, 280, 300), 0, false, true, QRect(40, 60, 150, 150)},
        {"square not on whole pixels", QRectF(10.5, 10, 280, 300.5), 0, false, false, QRect(0, 250, 150, 70)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->box = c.box;
        view->decoration = MyBoxDecoration_c{};
        view->decoration.borderRadius = MyBorderRadius::pixels(c.radius);
        view->decoration.color = QColor(Qt::black);
        view->update();
        settle();
        // The box in its new look, only the part repainted.
        view->decoration.color = QColor(40, 160, 90, 230);
        if (c.border)
            view->decoration.border = MyBorder_c{QColor(250, 200, 0), 3};
        if (c.withGradient)
            view->decoration.gradient = gradient;
        view->update(c.part);
        settle();
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = paintedWhole(*view);
        // A gradient's colours step from where a painted span starts: a level or two apart.
        const int tolerance = c.withGradient ? 2 : 0;
        int differ = 0;
        for (int y = c.part.top(); y <= c.part.bottom(); ++y)
            for (int x = c.part.left(); x <= c.part.right(); ++x) {
                const QRgb a = screen.pixel(view->x() + x, view->y() + y), b = whole.pixel(x, y);
                differ += std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                          std::abs(qBlue(a) - qBlue(b)) > tolerance;
            }
        EXPECT_EQ(differ, 0);
    }
}

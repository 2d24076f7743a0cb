/*
 * Builds the list fade from one table of stops that both the painted gradient and opacityAt read,
 * so the two cannot drift apart.
 */
#include "kit/list/simple_list.h"

#include "kit/opaque_face.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>

namespace {
// Pairs of height fraction and opacity. The fractions must rise strictly, as opacityAt divides by
// the distance between neighbours.
const QList<QPair<double, double>> kStops{{0, 0}, {0.05, 0.6}, {0.1, 1}, {0.9, 1}, {0.95, 0.6}, {1.0, 0}};
}

void MyListMask::apply(QWidget *w)
{
    auto *fx = new QGraphicsOpacityEffect(w);
    QLinearGradient g(0, 0, 0, 1);
    // Makes the 0..1 coordinates fractions of the painted object, so the fade follows its height.
    g.setCoordinateMode(QGradient::ObjectMode);
    for (const auto &[at, a] : kStops)
        g.setColorAt(at, QColor::fromRgbF(1, 1, 1, a));
    fx->setOpacityMask(QBrush(g));
    mySetGraphicsEffect(w, fx);
}

double MyListMask::opacityAt(double f)
{
    f = std::clamp(f, 0.0, 1.0);
    for (int i = 1; i < kStops.size(); ++i)
        if (f <= kStops[i].first) {
            const auto [a0, v0] = kStops[i - 1];
            const auto [a1, v1] = kStops[i];
            // Linear between two stops: f = 0.075 lies halfway from (0.05, 0.6) to (0.1, 1) and
            // gives 0.6 + 0.4 * 0.5 = 0.8.
            return v0 + (v1 - v0) * (f - a0) / (a1 - a0);
        }
    return 0;
}

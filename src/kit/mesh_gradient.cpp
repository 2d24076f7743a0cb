#include "kit/mesh_gradient.h"

#include "kit/smooth_upscale.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

bool MyMeshTime_c::advance(qint64 nowMs)
{
    if (lastMs >= 0 && nowMs == lastMs)
        return false;
    // The first frame, or a clock that went back (set anew), starts the count.
    const bool moves = lastMs >= 0 && nowMs > lastMs;
    if (moves) {
        const double frames = double(nowMs - lastMs) * 60 / 1000;
        value += 0.001 * (frames > 10 ? 1.0 : frames);
    }
    lastMs = nowMs;
    return moves;
}

void MyMeshGradient_c::paint(QPainter &p, const QRectF &box, const Colors &colors,
                             const MyMeshGradientOptions_c &options, double time)
{
    p.fillRect(box, colors[0]);
    const double w = box.width(), h = box.height();
    const double radius = std::max(w, h) * 0.15 * options.size;
    const double reach = 0.38 * options.amplitude;
    // Three colour fields drift over the first on slow closed paths.
    for (int i = 1; i < 4; ++i) {
        const double phase = i * 2.1;
        const QPointF c(box.left() + w * (0.5 + reach * std::sin(time * options.speed * 1.1 * i + phase)),
                        box.top() + h * (0.5 + reach * std::cos(time * options.speed * 0.7 * (i + 1) + phase * 1.3)));
        QRadialGradient g(c, radius);
        const QColor solid = colors[i];
        QColor clear = solid;
        clear.setAlpha(0);
        g.setColorAt(0.0, solid);
        g.setColorAt(1.0, clear);
        p.fillRect(box, g);
    }
}

QSize MyMeshGradient_c::smallSize(QSize full)
{
    return QSize(std::max(2, full.width() / 8), std::max(2, full.height() / 8));
}

const QImage &MyMeshGradientFrame_c::at(QSize size, qreal dpr, const MyMeshGradient_c::Colors &colors,
                                        const MyMeshGradientOptions_c &options, double time)
{
    const QSize small = MyMeshGradient_c::smallSize(size);
    const QSize full = (QSizeF(size) * dpr).toSize().expandedTo(QSize(1, 1));
    if (m_draws > 0 && m_small.size() == small && m_full.size() == full && m_colors == colors &&
        m_options == options && m_time == time)
        return m_full;
    if (m_small.size() != small)
        m_small = QImage(small, QImage::Format_RGB32);
    {
        QPainter p(&m_small);
        MyMeshGradient_c::paint(p, QRectF(m_small.rect()), colors, options, time);
    }
    if (m_full.size() != full)
        m_full = QImage(full, QImage::Format_RGB32);
    snvSmoothUpscale(m_small, m_full);
    m_full.setDevicePixelRatio(dpr);
    m_colors = colors;
    m_options = options;
    m_time = time;
    ++m_draws;
    return m_full;
}

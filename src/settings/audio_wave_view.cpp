/*
 * Draws the current song's spectrum as a filled line chart and keeps it in step with the wave
 * published by _BuildAudioWave. The page subscribes to that stream and passes each value to the
 * chart, which turns the columns into smoothed points, keeps the former points beside the new ones
 * and starts an animation. Painting mixes the two sets by the animation's progress, then scales
 * the result to the widget.
 */
#include "settings/audio_wave_view.h"

#include "core/stream.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "nowplaying/warp_audio_wave.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

AudioWaveChart::AudioWaveChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"waveChart"_s);
    m_t.setHost(this);
    // The card gives the chart the page's free height; a low window may leave it less than a
    // tall one, never less than 200 units.
    setMinimumHeight(int(r(200)));
}

// The five weights add up to 1.8, so smoothing also raises the inner columns: five columns of 10
// give 10, 10, 18, 10, 10. With fewer than five columns no index passes the test and the values
// stay raw.
QList<QPointF> AudioWaveChart::spectrumPoints(const QList<int> &c)
{
    QList<QPointF> out;
    const int n = int(c.size());
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        double y = c[i];
        if (i >= 2 && i <= n - 3)
            y = 0.25 * c[i - 2] + 0.4 * c[i - 1] + 0.5 * c[i] + 0.4 * c[i + 1] + 0.25 * c[i + 2];
        out.append(QPointF(i, y));
    }
    return out;
}

double AudioWaveChart::chartMaxY(const QList<QPointF> &points)
{
    // Starting at 1 keeps the division in paintEvent() valid when the points are all zero or there
    // are none.
    double m = 1;
    for (const QPointF &p : points)
        m = std::max(m, p.y());
    return m;
}

// The former target points become the start of the blend, so m_from must be saved before m_points
// is replaced. The animation value is set back to 0 first, or it would have no way to travel to 1.
// No wave gives an empty list, which paintEvent() shows as text.
void AudioWaveChart::setWave(const std::optional<SnvAudioWaveImage_c> &wave)
{
    const QList<QPointF> next = wave ? spectrumPoints(wave->list) : QList<QPointF>();
    m_from = m_points;
    m_points = next;
    m_t.jumpTo(0);
    m_t.animateAlways(1, 150, QEasingCurve::Linear);
    update();
}

QSize AudioWaveChart::sizeHint() const { return QSize(int(r(1200)), int(r(700))); }

void AudioWaveChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MyTheme_c &theme = MyKit_c::theme();
    if (m_points.isEmpty()) {
        MyTextPainter::paint(p, QRectF(rect()), u"暂无音频频谱"_s, MyTextStyle::cross(), Qt::AlignCenter);
        return;
    }
    const double t = std::clamp(m_t.value(), 0.0, 1.0);
    // Points are paired by index, so blending needs lists of equal length; with different lengths
    // the new points appear at once. Halfway, a value going from 4 to 8 is drawn at 6.
    const bool blend = m_from.size() == m_points.size() && t < 1;
    QList<QPointF> shown = m_points;
    if (blend)
        for (int i = 0; i < shown.size(); ++i)
            shown[i].setY(m_from[i].y() + (m_points[i].y() - m_from[i].y()) * t);
    const double n = double(m_points.size());
    // While blending, the maximum covers both lists, which keeps the vertical scale steady from
    // frame to frame.
    const double maxY = chartMaxY(blend ? m_from + m_points : m_points);
    const QRectF box = QRectF(rect()).adjusted(r(10), r(10), -r(10), -r(10));
    // Widget y grows downwards, so values are subtracted from the bottom edge. Dividing x by the
    // point count puts the last of four points at three quarters of the width.
    auto toPx = [&](const QPointF &pt) {
        return QPointF(box.left() + box.width() * pt.x() / n, box.bottom() - box.height() * pt.y() / maxY);
    };
    QPainterPath line;
    line.moveTo(toPx(shown.first()));
    for (int i = 1; i < shown.size(); ++i)
        line.lineTo(toPx(shown[i]));
    QPainterPath area = line;
    area.lineTo(toPx(QPointF(shown.last().x(), 0)));
    area.lineTo(toPx(QPointF(shown.first().x(), 0)));
    area.closeSubpath();
    QColor fill = theme.accentColor;
    fill.setAlphaF(0.3f);
    p.fillPath(area, fill);
    p.setPen(QPen(theme.accentColor, r(4)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
}

AudioWaveView::AudioWaveView(QWidget *parent) : MyPageBase(u"当前音乐频谱"_s, new QWidget, true, parent)
{
    setObjectName(u"AudioWaveView"_s);
    m_chart = new AudioWaveChart;
    auto *card = MySettingContentBlock::inContent(m_chart);
    card->setObjectName(u"waveChartCard"_s);
    auto *mark = new MyFullBtn({}, u"标记"_s);
    mark->setObjectName(u"waveMark"_s);
    auto *col = new QVBoxLayout(body());
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(card, 1);
    col->addWidget(mark);
    // The wave already held is drawn directly, and the listener passes on later ones. follow()
    // comes last, so a wave it leads to finds the listener in place.
    m_chart->setWave(_BuildAudioWave::wave().value());
    StreamzqSubscription_c::keepWhileAlive(
        this, _BuildAudioWave::wave().addListener(
                  [chart = m_chart](const std::optional<SnvAudioWaveImage_c> &w, std::optional<bool>) { chart->setWave(w); },
                  nullptr, false));
    _BuildAudioWave::follow();
}

#pragma once
// The spectrum view ("/plugins/audioWave/view"): a line chart of the current song's waveform with
// the area below it filled, and a full-width button "标记". Without a waveform (or with no
// columns) the card says "暂无音频频谱".
//
// Points: x = i; y = 0.25 c[i-2] + 0.4 c[i-1] + 0.5 c[i] + 0.4 c[i+1] + 0.25 c[i+2] for
// 2 <= i <= n-3, and y = c[i] for the first two and last two columns. The chart spans x 0..n and
// y 0..max(1, every y).

#include "kit/ticker.h"
#include "playback/audio_wave_image.h"
#include "shell/page_frame.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <optional>

class AudioWaveChart : public QWidget
{
    Q_OBJECT
public:
    explicit AudioWaveChart(QWidget *parent = nullptr);

    static QList<QPointF> spectrumPoints(const QList<int> &columns);
    static double chartMaxY(const QList<QPointF> &points);

    // Shows a waveform (none: the empty text), moving from the shown points in 150 ms.
    void setWave(const std::optional<SnvAudioWaveImage_c> &wave);
    const QList<QPointF> &points() const { return m_points; }
    bool isEmptyView() const { return m_points.isEmpty(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPointF> m_from;
    QList<QPointF> m_points;
    MyAnimValue_c m_t{1};
};

class AudioWaveView : public MyPageBase
{
    Q_OBJECT
public:
    explicit AudioWaveView(QWidget *parent = nullptr);
    AudioWaveChart *chart() const { return m_chart; }

private:
    AudioWaveChart *m_chart;
};

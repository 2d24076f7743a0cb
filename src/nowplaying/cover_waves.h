#pragma once
// The playing animations drawn around a cover: the ripple behind a round one (BuildCircleWave)
// and the turning outline around a square one (AudioIconRectWave, stroked by RectBorderPainter).
// They paint values read from the shared cover motion; nothing is allocated per frame.

#include "core/stream.h"
#include "kit/ticker.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <utility>

class QPainter;

// The theme's accent colour (the frames' and the ripple's colour).
QColor snvCoverAccent();

class BuildCircleWave
{
public:
    // The disc's scale (0.5..1.0 of its box) and the ripple's opacity for a wave value.
    static std::pair<double, double> at(double wave);
    // The ripple around `cover`: a disc 15 units inside a box twice the cover's side, scaled by
    // the wave, in the accent colour with its border and glow fading as it grows.
    static void paint(QPainter &p, const QRectF &cover, double wave, const QColor &accent);
};

class RectBorderPainter
{
public:
    // A rounded outline over `box`: stroke height / 16, corners height / 10, softened by wider
    // translucent strokes; dark slate in the light theme, white otherwise.
    static void paint(QPainter &p, const QRectF &box, bool light);
};

class AudioIconRectWave
{
public:
    // The outline's scale while playing or not.
    static double scaleFor(bool playing) { return playing ? 1.0 : 0.8; }
    // The outline of side `side` around `centre`, turned by `turn` (0..1).
    static void paint(QPainter &p, const QPointF &centre, double side, double turn, bool light);
};

// The wave layer of a small cover: the ripple (round) or the outline (square) around a cover of
// `coverSide` pixels centred in this widget, repainted on the ticker while the waves move. The
// outline scales to 1.0 while playing and 0.8 otherwise over 700 ms.
class CoverWaveLayer : public QWidget
{
    Q_OBJECT
public:
    CoverWaveLayer(bool round, double coverSide, QWidget *parent = nullptr);
    ~CoverWaveLayer() override;

    bool round() const { return m_round; }
    void setCoverSide(double side);
    double coverSide() const { return m_side; }
    // How far the layer reaches past the cover (a factor of its side).
    static double reachFactor(bool round);
    double rectScale() const { return m_scale.value(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void syncTicker();
    bool m_round;
    double m_side;
    MyAnimValue_c m_scale;
    StreamzqSubscription_c m_sub;
};

#pragma once
// The now-playing screen's background: the theme's picture, the plain gradient, the colourful
// mask (a four-colour mesh gradient from the cover's colours, moving or still) or the weather.
// Moving kinds run on the kit's ticker only while shown and while the animation level allows.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

#include "core/stream.h"
#include "kit/mesh_gradient.h"

enum class MusicWarpBackgroundType_e;

class _MaskColorfulBackground
{
public:
    static double &meshTime();
    static std::optional<QColor> getRealNightColor(int index);
    static std::optional<QColor> getRealLightColor(int index);
    static QColor shiftColor(const std::optional<QColor> &color, const QColor &background, const QColor &fallBack);
    static QColor assertGetNightColor(int index, const QColor &themeBackground);
    static QColor assertGetLightColor(int index, const QColor &themeBackground);
    static std::array<QColor, 4> colors(bool light, const QColor &themeBackground);
};

class MusicWarpBackground : public QWidget
{
    Q_OBJECT
public:
    explicit MusicWarpBackground(QWidget *parent = nullptr);
    ~MusicWarpBackground() override;
    // The kind drawn (tests force one; unset: the kind in effect).
    void setForcedType(std::optional<MusicWarpBackgroundType_e> type);
    MusicWarpBackgroundType_e drawnType() const;
    bool isMoving() const;
    // How many times the still picture (all but what moves) was drawn again.
    int stillBuilds() const { return m_stillBuilds; }
    // Paints that drew some of the background (not wholly under the turning cover's disc).
    int paintsDrawn() const { return m_paintsDrawn; }
    // How many frames of the moving mesh were drawn.
    int meshFrames() const { return m_meshFrame.draws(); }
    // Milliseconds between two frames on the ticker: the slow mesh, the falling weather.
    static constexpr int meshFrameMs = 150;
    static constexpr int weatherFrameMs = 33;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void paintWeather(QPainter &p, double t);
    // What does not move: the plain gradient, the still mesh, the sky under the weather.
    void paintStill(QPainter &p, MusicWarpBackgroundType_e type);
    QString stillKey(MusicWarpBackgroundType_e type) const;
    void refreshColors();
    void syncTicker();
    std::optional<MusicWarpBackgroundType_e> m_forced;
    std::array<QColor, 4> m_colors;
    bool m_colorsLight = false;
    qint64 m_colorStamp = -1;
    QImage m_picture;
    QString m_picturePath;
    QPixmap m_still;
    QString m_stillKey;
    int m_stillBuilds = 0;
    int m_paintsDrawn = 0;
    MyMeshGradientFrame_c m_meshFrame;
    StreamzqSubscription_c m_colorSub;
    StreamzqSubscription_c m_weatherSub;
};

#pragma once
// The favourites card's background, around the card's content: a frosted-glass panel over the
// theme's background picture when the theme has one, else the card's mesh gradient in the theme's
// decoration. The gradient moves on the kit's ticker while shown and while the animation level is
// Medium or more, and stands still at its seed otherwise; a frame is drawn only when its time moved.

#include "core/stream.h"
#include "kit/mesh_gradient.h"

#include <QImage>
#include <QWidget>

class FavoryBackground : public QWidget
{
    Q_OBJECT
public:
    explicit FavoryBackground(QWidget *parent = nullptr);
    ~FavoryBackground() override;

    static constexpr double seed = 0.13;
    // Milliseconds between two frames of the moving gradient. The fields drift so slowly that a
    // frame moves them by a few hundredths of their reach, and every frame repaints the card's
    // content and what lies under it: two frames a second keep the card well under half a
    // percent of a core on the playlists tab.
    static constexpr int frameMs = 500;
    static MyMeshGradientOptions_c options() { return {0.1, 5, 1, 0}; }
    static MyMeshGradient_c::Colors colors(bool light);

    bool isGlass() const;
    bool isMoving() const;
    // How many gradient frames were drawn.
    int meshDraws() const { return m_frame.draws(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    // The card's box: the widget less its contents margins.
    QRectF box() const;
    void syncTicker();
    // Both paint the part `area` of the widget, band by band.
    void paintGlass(QPainter &p, const QString &picture, const QRect &area);
    void paintMesh(QPainter &p, const QRect &area);
    MyMeshGradientFrame_c m_frame;
    QImage m_glass;
    QString m_glassKey;
    StreamzqSubscription_c m_themeSub;
};

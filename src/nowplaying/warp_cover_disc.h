#pragma once
// The inside of the turning round cover, a shaped opaque child of the cover layer. A turn changes
// only the picture inside the frame's ring: the ring, the disc's soft edge and what lies round it
// look the same at every angle. So each frame of the turn repaints only this widget's shape (bands
// of pixels that hold every pixel a turn changes and only pixels the opaque face covers), draws the
// turned picture straight into the window's image, and nothing under it is drawn there first: the
// layer skips it as Qt skips opaque children, the moving background by coveredIn().

#include "kit/turned_image.h"

#include <QWidget>

class WarpCoverLayer;

class WarpCoverDisc : public QWidget
{
    Q_OBJECT
public:
    explicit WarpCoverDisc(WarpCoverLayer *layer);
    ~WarpCoverDisc() override;

    // Shapes and places the disc for a face of `side` pixels with its centre at `centre` (layer
    // coordinates) and a ring `pen` wide; false (the disc hidden) when the ring is too thin to
    // hold the shape's steps.
    bool place(QPointF centre, double side, double pen);
    // Bands of whole pixels round `centre`: every pixel that meets the circle of radius
    // `changing`, and only pixels wholly inside the circle of radius `opaque`; empty when no such
    // bands exist.
    static QRegion shape(QPointF centre, double changing, double opaque);
    // What the shown discs and the still faces of their layers (WarpCoverLayer::stillOpaque) in
    // the window of `target` cover of it (its coordinates): a widget painted below them need not
    // draw there. One under a graphics effect covers nothing.
    static QRegion coveredIn(const QWidget *target);
    // Paints that drew the turned picture straight into the window's image.
    int directPaints() const { return m_directPaints; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    WarpCoverLayer *m_layer;
    QPointF m_centre; // the face's centre in this widget's coordinates
    QPointF m_placedCentre;
    double m_placedSide = 0;
    double m_placedPen = 0;
    SnvTurnSource_c m_source;
    int m_sourceBuild = -1;
    int m_directPaints = 0;
};

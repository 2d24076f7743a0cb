#pragma once
// What moves on the large cover, in a child widget as small as the motion needs: the ripple (or
// the square outline), the turning or swelling picture and the state flash. The ticker repaints
// only this widget's rect, and a frame only transforms pictures made once: the cover clipped to
// its shape with its frame, and the flash icon.

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

class WarpCoverDisc;
class WarpIcon;

class WarpCoverLayer : public QWidget
{
    Q_OBJECT
public:
    explicit WarpCoverLayer(WarpIcon *owner);

    // Milliseconds between two frames of the turn on the ticker.
    static constexpr int frameMs = 33;

    // The cover's box in this widget's coordinates.
    void setBox(const QRectF &box);
    QRectF box() const { return m_box; }
    // The picture (null: the placeholder) and the file it came from.
    void setPicture(const QImage &picture, const QString &key);
    // Whether a turn shows: the round placeholder (a shading and rings about its centre) looks
    // the same at every angle, so it is drawn still and takes no frames for the turn.
    bool turnShows() const { return !m_picture.isNull(); }
    // The cover's scale now: 0.8 + 0.4 x the audio-wave scale value while that animation runs,
    // else 1.
    static double iconScale();
    // How far past the cover's box the layer must reach (a factor of the box side) for the
    // ripple, the outline or the swelling picture.
    static double reachFactor(bool round, bool waves, bool squareWave, bool scales);
    // How many times the cached face was drawn again (a new picture, size, shape or colour).
    int faceBuilds() const { return m_faceBuilds; }
    // The round face as it is drawn now, and its turn (0..1).
    const QImage &roundFace();
    double shownTurn() const;
    // The state flash over the cover's centre (this widget's coordinates).
    void paintFlash(QPainter &p);
    // Shows the opaque inside of the turning cover when it can stand for the cover's middle (a
    // round picture turning at its own size under an opaque ring), hides it otherwise.
    void syncDisc();
    // What the face covers with opaque pixels as paintEvent draws it now (this widget's
    // coordinates): bands inside the round face's ring while it is drawn unturned at its own
    // size; empty otherwise (the shown disc covers the turning face's inside).
    QRegion stillOpaque() const;
    // The widget the ticker repaints for the turn alone: the disc while it is shown.
    QWidget *turnHost() const;
    WarpCoverDisc *disc() const { return m_disc; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const QImage &face(bool square, const QColor &frame);
    bool discWanted() const;
    void paintCircleWave(QPainter &p);
    void paintRectWave(QPainter &p);

    WarpIcon *m_owner;
    WarpCoverDisc *m_disc = nullptr;
    bool m_discWanted = false;
    QRectF m_box;
    QImage m_picture;
    QString m_pictureKey;
    QImage m_face;
    QString m_faceKey;
    int m_faceBuilds = 0;
    mutable QPointF m_opaqueCentre;
    mutable double m_opaqueRadius = -1;
    mutable QRegion m_opaqueBands;
    QImage m_flash;
    QString m_flashKey;
};

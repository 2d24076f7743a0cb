#include "nowplaying/warp_cover_layer.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/paint_bands.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/cover_waves.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_cover_disc.h"
#include "nowplaying/warp_icons.h"
#include "playback/my_media_player.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

WarpCoverLayer::WarpCoverLayer(WarpIcon *owner) : QWidget(owner), m_owner(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // A slow turn (one in 15 s) of a large picture: 30 frames a second look the same and halve
    // the work.
    MyTicker_c::to().setFrameInterval(this, frameMs);
    m_disc = new WarpCoverDisc(this);
    m_disc->hide();
}

void WarpCoverLayer::setBox(const QRectF &box)
{
    if (box == m_box)
        return;
    m_box = box;
    syncDisc();
    update();
}

void WarpCoverLayer::setPicture(const QImage &picture, const QString &key)
{
    m_picture = picture;
    m_pictureKey = key;
    m_faceKey.clear();
    syncDisc();
    update();
    // The placeholder takes no frames for the turn, a picture does.
    m_owner->syncTicker();
}

const QImage &WarpCoverLayer::roundFace() { return face(false, snvCoverAccent()); }

double WarpCoverLayer::shownTurn() const { return turnShows() ? m_owner->turn() : 0.0; }

bool WarpCoverLayer::discWanted() const
{
    return !m_box.isEmpty() && !AudioIcon::isSquare() && turnShows() && AudioIcon::rotates() &&
           !NowplayingAsks::audioWaveScale() && snvCoverAccent().alpha() == 255;
}

void WarpCoverLayer::syncDisc()
{
    const bool was = m_disc->isVisibleTo(this);
    m_discWanted = discWanted();
    if (m_discWanted) {
        // The face's own side (whole pixels) and centre, as paintEvent draws it.
        const double side = std::max(1, int(std::lround(m_box.width())));
        m_disc->place(m_box.topLeft() + QPointF(side / 2, side / 2), side, std::max(1.0, side / 50.0));
    } else {
        m_disc->hide();
    }
    if (m_disc->isVisibleTo(this) != was)
        m_owner->syncTicker();
}

QWidget *WarpCoverLayer::turnHost() const
{
    // The ripple or the outline moves round the disc: then the whole layer repaints.
    const bool aroundMoves = AudioIcon::waves() && (!AudioIcon::isSquare() || m_owner->squareWave());
    return m_disc->isVisibleTo(this) && !aroundMoves ? static_cast<QWidget *>(m_disc) : const_cast<WarpCoverLayer *>(this);
}

QRegion WarpCoverLayer::stillOpaque() const
{
    // (The face made at the widget's pixel ratio stands for it: cheaper to ask at every paint.)
    if (m_box.isEmpty() || m_face.isNull() || m_face.devicePixelRatio() != 1.0 || AudioIcon::isSquare() ||
        m_disc->isVisibleTo(this) || iconScale() != 1.0 || shownTurn() != 0.0)
        return {};
    // The face as paintEvent draws it: its own side at the box's corner (rounded to whole pixels
    // when drawn). Inside its ring it is opaque: the clip's black, then the picture or the
    // placeholder's shading; the ring's colour may be translucent. Two pixels spare for the
    // ring's antialiased inner edge and the corner's rounding.
    const double side = std::max(1, int(std::lround(m_box.width())));
    const double pen = std::max(1.0, side / 50.0);
    const double opaque = side / 2 - pen - 2;
    if (opaque < 8)
        return {};
    // Asked at every paint of the background: the bands are kept for the last place and size.
    const QPointF centre = m_box.topLeft() + QPointF(side / 2, side / 2);
    if (centre != m_opaqueCentre || opaque != m_opaqueRadius) {
        m_opaqueCentre = centre;
        m_opaqueRadius = opaque;
        m_opaqueBands = WarpCoverDisc::shape(centre, opaque - 4, opaque);
    }
    return m_opaqueBands;
}

double WarpCoverLayer::iconScale()
{
    const std::optional<double> v = NowplayingAsks::audioWaveScale();
    if (!v || !std::isfinite(*v))
        return 1.0;
    return 0.8 + 0.4 * std::clamp(*v, 0.0, 1.0);
}

double WarpCoverLayer::reachFactor(bool round, bool waves, bool squareWave, bool scales)
{
    double f = scales ? 1.2 : 1.0;
    if (waves && round)
        f = std::max(f, 2.0);
    else if (waves && squareWave)
        f = std::max(f, 1.1);
    // The frame's stroke and the antialiased edge.
    return f + 0.02;
}

const QImage &WarpCoverLayer::face(bool square, const QColor &frame)
{
    const int side = std::max(1, int(std::lround(m_box.width())));
    const QString key = QString::number(side) + (square ? u"s"_s : u"c"_s) + QString::number(frame.rgba(), 16) +
                        m_pictureKey + (m_picture.isNull() ? u"-"_s : u"+"_s);
    if (key == m_faceKey)
        return m_face;
    m_faceKey = key;
    ++m_faceBuilds;
    const double dpr = devicePixelRatioF();
    m_face = QImage(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    m_face.setDevicePixelRatio(dpr);
    m_face.fill(Qt::transparent);
    QPainter p(&m_face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double pen = std::max(1.0, side / 50.0);
    const QRectF box(0, 0, side, side);
    QPainterPath clip;
    if (square) {
        const double rad = WarpIcon::squareRadius(side);
        clip.addRoundedRect(box, rad, rad);
    } else {
        clip.addEllipse(box);
    }
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, Qt::black);
    if (!m_picture.isNull()) {
        const QSizeF src = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((side - src.width()) / 2, (side - src.height()) / 2), src), m_picture);
    } else {
        QRadialGradient g(box.center(), side / 2.0);
        g.setColorAt(0, QColor(0x3C, 0x46, 0x50));
        g.setColorAt(1, QColor(0x14, 0x1E, 0x28));
        p.fillRect(box, g);
        snvWarpIcon(p, box.adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3), u"musicIcon"_s,
                    QColor(255, 255, 255, 160));
    }
    p.restore();
    // The frame lies inside the picture's edge, so turning the face never cuts it.
    QPainterPath ring;
    const QRectF inner = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    if (square) {
        const double rad = WarpIcon::squareRadius(side);
        ring.addRoundedRect(inner, rad, rad);
    } else {
        ring.addEllipse(inner);
    }
    p.setPen(QPen(frame, pen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
    return m_face;
}

void WarpCoverLayer::paintEvent(QPaintEvent *)
{
    if (discWanted() != m_discWanted)
        QMetaObject::invokeMethod(this, [this] { syncDisc(); }, Qt::QueuedConnection);
    if (m_box.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool square = AudioIcon::isSquare();
    if (AudioIcon::waves()) {
        if (!square)
            paintCircleWave(p);
        else if (m_owner->squareWave())
            paintRectWave(p);
    }
    const QImage &img = face(square, snvCoverAccent());
    const double scale = iconScale();
    const double turn = !square ? shownTurn() : 0.0;
    // The face's own side and centre (it is made at whole pixels): it turns about that centre.
    const double side = img.width() / img.devicePixelRatio();
    const QPointF centre = m_box.topLeft() + QPointF(side / 2, side / 2);
    if (scale == 1.0 && turn == 0.0) {
        p.drawImage(m_box.topLeft(), img);
    } else {
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.scale(scale, scale);
        t.rotate(turn * 360);
        const QRect out = t.mapRect(QRectF(-side / 2, -side / 2, side, side)).toAlignedRect().intersected(rect());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto draw = [&] {
            p.setTransform(t);
            p.drawImage(QPointF(-side / 2, -side / 2), img);
        };
        // Outside its disc a round face is transparent: the turned corners of its square are
        // left out.
        if (square)
            snvPaintInBands(p, out, draw);
        else
            snvPaintDiscInBands(p, out, centre, side * scale / 2 + 1, draw);
    }
    paintFlash(p);
}

void WarpCoverLayer::paintCircleWave(QPainter &p)
{
    BuildCircleWave::paint(p, m_box, CoverMotion_c::wave().value(), snvCoverAccent());
}

void WarpCoverLayer::paintRectWave(QPainter &p)
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const bool playing = player && player->state.value() == SnvPlayState_e::Play;
    const double side = m_box.width() * AudioIconRectWave::scaleFor(playing);
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    AudioIconRectWave::paint(p, m_box.center(), side, CoverMotion_c::rectRotation().value(), !t || t->isLight());
}

void WarpCoverLayer::paintFlash(QPainter &p)
{
    const double o = m_owner->flashOpacity();
    if (o <= 0)
        return;
    const double s = m_box.width() / 3.5;
    const int cell = std::max(1, int(std::ceil(s * 1.5)));
    const QString key = QString::number(cell) + (m_owner->flashPaused() ? u"p"_s : u"s"_s);
    if (key != m_flashKey) {
        // The icon and its soft shadow, drawn once per size and kind.
        m_flashKey = key;
        const double dpr = devicePixelRatioF();
        m_flash = QImage(QSize(cell, cell) * dpr, QImage::Format_ARGB32_Premultiplied);
        m_flash.setDevicePixelRatio(dpr);
        m_flash.fill(Qt::transparent);
        QPainter fp(&m_flash);
        fp.setRenderHint(QPainter::Antialiasing);
        const QPointF c(cell / 2.0, cell / 2.0);
        QRadialGradient shadow(c, s * 0.75);
        shadow.setColorAt(0, QColor(0, 0, 0, 90));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        fp.setPen(Qt::NoPen);
        fp.setBrush(shadow);
        fp.drawEllipse(c, s * 0.75, s * 0.75);
        snvWarpIcon(fp, QRectF(c - QPointF(s / 2, s / 2), QSizeF(s, s)),
                    m_owner->flashPaused() ? u"playMedia"_s : u"pauseMedia"_s, Qt::white);
    }
    p.save();
    p.setOpacity(o);
    p.drawImage(m_box.center() - QPointF(cell / 2.0, cell / 2.0), m_flash);
    p.restore();
}

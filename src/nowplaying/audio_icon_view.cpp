/*
 * Shows the audio store's cover by keeping a cut-out face image and rotating it at paint time. A
 * change of iconSrc leads to reload, which reads the file and drops the face so that the next
 * paint builds a new one. Without a readable picture reload asks AudioIcon for a load, whose
 * result returns through the same watcher. Play state changes update the shared rotation, then
 * this view's ticker.
 */
#include "nowplaying/audio_icon_view.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/cover_icon.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/warp_icons.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// 33 ms a frame is about 30 frames a second.
constexpr int kTurnFrameMs = 33;

} // namespace

AudioIconView::AudioIconView(double size, double radius, QWidget *parent) : QWidget(parent), m_size(size), m_radius(radius)
{
    setObjectName(u"songCover"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applySize();
    MyTicker_c::to().setFrameInterval(this, kTurnFrameMs);
    if (AudioStore *audio = AudioStore::to())
        m_subs << audio->addWatcher([this] { reload(); }, {u"iconSrc"_s});
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m_subs << p->state.addListener([this](const SnvPlayState_e &, std::optional<bool>) {
            // Every view makes this call, so one state change can reach the shared rotation
            // several times with the same value.
            AudioIcon::ctrlAnimation();
            syncTicker();
        }, nullptr, false);
    reload();
}

AudioIconView::~AudioIconView() { MyTicker_c::to().unwatch(this); }

// Counts the settling time after the loop has stopped, and unlike syncTicker does not ask whether
// the view is visible.
bool AudioIconView::turning() const
{
    const CoverLoop_c &turn = CoverMotion_c::rotation();
    return round() && AudioIcon::rotates() && (turn.looping() || turn.settleEnd() > MyTicker_c::to().now());
}

void AudioIconView::applySize()
{
    setFixedSize(int(r(m_size)), int(r(m_size)));
    // Dropped even if the pixel size stays the same: the corner radius also comes from design
    // units, and the size check in paintEvent would not notice its change.
    m_face = QImage();
}

void AudioIconView::reload()
{
    const QString path = AudioIcon::iconPath();
    // An empty path enters even when m_path is already empty, so a view showing the placeholder
    // asks for a load on every reload.
    if (path.isEmpty() || path != m_path) {
        m_path = path;
        m_picture = path.isEmpty() ? QImage() : QImage(path);
        if (m_picture.isNull()) {
            // Forgetting the path of an unreadable file lets the next reload try that same path
            // again.
            m_path.clear();
            AudioIcon::tryLoadIcon();
        }
        m_face = QImage();
        update();
    }
}

void AudioIconView::syncTicker() { CoverMotion_c::drive(this, isVisible() && round() && AudioIcon::rotates()); }

void AudioIconView::showEvent(QShowEvent *)
{
    reload();
    syncTicker();
}

void AudioIconView::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

bool AudioIconView::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type())
        applySize();
    return QWidget::event(e);
}

void AudioIconView::paintEvent(QPaintEvent *)
{
    const QSize side = size();
    const qreal dpr = devicePixelRatioF();
    // The face (picture or placeholder, cut to the shape) is drawn once per picture and size; a
    // frame of the turn only rotates it.
    if (m_face.isNull() || m_face.size() != side * dpr) {
        // Sized in device pixels: a side of 40 at a ratio of 1.5 gives a 60 by 60 image, still
        // drawn in 40 logical units.
        m_face = QImage(side * dpr, QImage::Format_ARGB32_Premultiplied);
        m_face.setDevicePixelRatio(dpr);
        m_face.fill(Qt::transparent);
        QPainter f(&m_face);
        f.setRenderHint(QPainter::Antialiasing);
        f.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(QPointF(0, 0), QSizeF(side));
        QPainterPath clip;
        if (round())
            clip.addEllipse(box);
        else
            clip.addRoundedRect(box, r(m_radius), r(m_radius));
        f.setClipPath(clip);
        if (!m_picture.isNull()) {
            // Fills the box and crops the excess evenly: a 400 by 200 picture in a 100 by 100 box
            // becomes 200 by 100, drawn from x = -50.
            const QSizeF src = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            f.drawImage(QRectF(QPointF((box.width() - src.width()) / 2, (box.height() - src.height()) / 2), src), m_picture);
        } else {
            f.fillRect(box, MyKit_c::theme().imageStyle.backgroundColor);
            const double inset = box.width() * 0.25;
            snvWarpIcon(f, box.adjusted(inset, inset, -inset, -inset), u"musicIcon"_s, QColor(255, 255, 255, 200));
        }
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (round() && AudioIcon::rotates()) {
        const double turn = CoverMotion_c::rotation().value();
        if (turn != 0) {
            // Moves the pivot to the centre, as rotate() turns around the origin; a value of 0.25
            // is 90 degrees.
            p.translate(width() / 2.0, height() / 2.0);
            p.rotate(turn * 360.0);
            p.translate(-width() / 2.0, -height() / 2.0);
        }
    }
    p.drawImage(QPointF(0, 0), m_face);
}

/*
 * Shows either a painted cover or a video in one slot and decides when that slot repaints. Audio
 * store watchers choose the content and reload the picture, and a player state change starts a
 * short fading flash. Geometry flows from coverRect() through placeLayer() to the layer, which
 * draws within the area it is given. syncTicker() follows changes of content, picture, play state
 * and visibility, so frames are requested for whichever child needs them. A left release close to
 * its press becomes a play/pause or opens the video page.
 */
#include "nowplaying/warp_cover.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/music_warp.h"
#include "kit/theme_store_base.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/video_views.h"
#include "nowplaying/warp_cover_disc.h"
#include "nowplaying/warp_cover_layer.h"
#include "nowplaying/warp_icons.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

// The margin grows with the slot: the divisor runs from 1.02 to 1.2. With a slot side of 500 and
// unit500 at 500, d is 1/15 and the result is 468.75; from three times unit500 upwards d stays at
// 0.2.
double WarpIcon::rowIconSize(double maxWidth, double maxHeight, double unit500)
{
    const double a = std::min(maxWidth, maxHeight);
    const double d = unit500 > 0 ? std::clamp(a / unit500 / 15.0, 0.02, 0.2) : 0.02;
    return a / (1 + d);
}

// The margin is 15% of the shorter side, capped at unit120. With unit120 at 120, a side of 600
// gives 510 and a side of 1000 gives 880.
double WarpIcon::columnCoverSize(double pageHeight, double windowWidth, double unit120)
{
    const double a = std::min(pageHeight, windowWidth);
    return a - std::min(unit120, 0.15 * a);
}

// The height follows the width once the width limit applies: size 900 in width 1000 would need
// 1600, so the box becomes 900 by 506.25.
QSizeF WarpIcon::videoBox(double size, double width)
{
    double h = size;
    double w = h / 9 * 16;
    if (w > 0.9 * width) {
        w = 0.9 * width;
        h = w / 16 * 9;
    }
    return {w, h};
}

// Integer division: 500 gives 20, and sizes below 24 give square corners.
int WarpIcon::squareRadius(int size) { return size / 24; }

WarpIcon::WarpIcon(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    if (AudioStore *audio = AudioStore::to()) {
        m_subs << audio->addWatcher([this] { reloadIcon(); }, {u"iconSrc"_s});
        m_subs << audio->iconShowType.addListener([this](const MyIconShowType_e &, std::optional<bool>) { syncKind(); },
                                                  nullptr, false);
    }
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m_subs << p->state.addListener([this](const SnvPlayState_e &st, std::optional<bool>) {
            AudioIcon::ctrlAnimation();
            m_flashStart = MyTicker_c::to().now();
            m_flashPaused = st == SnvPlayState_e::Pause;
            syncTicker();
            if (m_layer)
                m_layer->update();
        }, nullptr, false);
    // With a cover, syncKind() creates the layer and loads its picture itself; with a video it
    // loads nothing, so the reloadIcon() after it records the path.
    syncKind();
    reloadIcon();
}

WarpIcon::~WarpIcon()
{
    // The layer is a child and is destroyed after this body, in QWidget's destructor.
    if (m_layer)
        MyTicker_c::to().unwatch(m_layer);
}

void WarpIcon::setSquareWave(bool on)
{
    m_squareWave = on;
    placeLayer();
}

void WarpIcon::reloadIcon()
{
    const QString path = AudioIcon::iconPath();
    // The cover file of a song is named before its picture is extracted into it: a path that
    // could not be read yet is read again when the cover is announced once more.
    if (path != m_coverPath || (!m_coverRead && !path.isEmpty())) {
        // Stored even when the read fails; m_coverRead then stays false, which lets the same path
        // through the test above next time.
        m_coverPath = path;
        const QImage picture = path.isEmpty() ? QImage() : QImage(path);
        m_coverRead = !picture.isNull();
        if (picture.isNull() && !path.isEmpty())
            AudioIcon::tryLoadIcon();
        if (m_layer)
            m_layer->setPicture(picture, picture.isNull() ? QString() : path);
    } else if (path.isEmpty()) {
        AudioIcon::tryLoadIcon();
    }
}

// Afterwards exactly one of m_layer and m_video exists. The first call finds neither and builds
// the matching one; later calls rebuild only when the kind changes.
void WarpIcon::syncKind()
{
    AudioStore *audio = AudioStore::to();
    const bool video = audio && audio->iconShowType.value() == MyIconShowType_e::Video;
    if (video && !m_video) {
        if (m_layer)
            MyTicker_c::to().unwatch(m_layer);
        delete m_layer;
        m_layer = nullptr;
        m_video = new MyVideoBase(std::nullopt, this);
        m_loading = new MyVideoLoading(r(200), false, this);
        // Clicks on the picture fall through to this widget, whose release handler opens the video
        // page.
        m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_video->show();
        m_loading->raise();
    } else if (!video && (m_video || !m_layer)) {
        delete m_loading;
        delete m_video;
        m_loading = nullptr;
        m_video = nullptr;
        m_layer = new WarpCoverLayer(this);
        m_layer->show();
        // A path already read would be skipped by reloadIcon(), leaving the new layer without its
        // picture.
        m_coverPath.clear();
        reloadIcon();
    }
    resizeEvent(nullptr);
    syncTicker();
}

double WarpIcon::turn() const { return AudioIcon::rotates() ? CoverMotion_c::rotation().value() : 0.0; }

// Fades linearly from the last state change: 350 ms after it the opacity is 0.5. A negative
// m_flashStart means no change has been seen yet.
double WarpIcon::flashOpacity() const
{
    if (m_flashStart < 0 || !MusicWarp::isHiddenMax().value())
        return 0;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p || p->position.value() < 2000)
        return 0;
    const qint64 age = MyTicker_c::to().now() - m_flashStart;
    return age >= 700 ? 0.0 : 1.0 - double(age) / 700.0;
}

void WarpIcon::syncTicker()
{
    if (!m_layer)
        return;
    MyTicker_c &ticker = MyTicker_c::to();
    // Comes before turnHost(), whose answer depends on the disc being shown. When the disc's
    // visibility changes, syncDisc() calls back into this method; the nested call finds it settled
    // and goes no deeper.
    m_layer->syncDisc();
    const bool shown = isVisible();
    const bool moves = (AudioIcon::rotates() && m_layer->turnShows()) || AudioIcon::waves();
    // The turn alone repaints only the disc inside the cover's ring.
    QWidget *host = m_layer->turnHost();
    // Drops the child that is not the host, so a change of host leaves no old watch behind.
    ticker.unwatch(host == m_layer ? static_cast<QWidget *>(m_layer->disc()) : m_layer);
    CoverMotion_c::drive(host, shown && moves);
    if (!shown)
        return;
    // The swelling picture follows the audio-wave plugin while it plays (and settles after).
    if (NowplayingAsks::audioWaveScale()) {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (p && p->state.value() == SnvPlayState_e::Play)
            ticker.watch(m_layer);
        else
            ticker.wake(m_layer, ticker.now() + 200);
    }
    // The state flash fades over 700 ms.
    if (m_flashStart >= 0 && !ticker.isWatching(m_layer))
        ticker.wake(m_layer, m_flashStart + 700);
}

void WarpIcon::showEvent(QShowEvent *) { syncTicker(); }
void WarpIcon::hideEvent(QHideEvent *)
{
    // Either child may have been the host, so both are dropped.
    if (m_layer) {
        MyTicker_c::to().unwatch(m_layer);
        MyTicker_c::to().unwatch(m_layer->disc());
    }
}

void WarpIcon::setCoverSide(std::optional<double> side)
{
    m_coverSide = side;
    resizeEvent(nullptr);
}

QRectF WarpIcon::coverRect() const
{
    if (m_coverSide) {
        // The side is limited to the widget: 500 asked for in 400 by 600 gives a 400 square whose
        // top is at 200.
        const double s = std::min({*m_coverSide, double(width()), double(height())});
        return QRectF((width() - s) / 2, height() - s, s, s);
    }
    // Room for the frame and the slot's breathing space.
    const double s = rowIconSize(width(), height(), r(500)) * 0.96;
    return QRectF((width() - s) / 2, (height() - s) / 2, s, s);
}

void WarpIcon::placeLayer()
{
    if (!m_layer)
        return;
    const QRectF box = coverRect();
    // Waves and scaling draw outside the cover's box, so the layer is made larger than it: a round
    // 300 cover with waves gets a side of 606, from a factor of 2.02.
    const double reach = WarpCoverLayer::reachFactor(!AudioIcon::isSquare(), AudioIcon::waves(), m_squareWave,
                                                     NowplayingAsks::audioWaveScale().has_value() ||
                                                         NowplayingAsks::audioWaveType() == WarpWaveType_e::IconScale);
    const double side = box.width() * reach;
    const QRectF want(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QRect g = want.toAlignedRect().intersected(rect());
    m_layer->setGeometry(g);
    // The layer's corner is rounded outwards and cropped to this widget, so the box is shifted by
    // the actual corner to keep the cover where coverRect() puts it.
    m_layer->setBox(box.translated(-QPointF(g.topLeft())));
}

// The event is not read; syncKind() and setCoverSide() pass null to lay everything out again.
void WarpIcon::resizeEvent(QResizeEvent *)
{
    placeLayer();
    if (!m_video)
        return;
    const QRectF cover = coverRect();
    const QSizeF box = videoBox(m_coverSide ? cover.height() : std::min<double>(height(), width()), width());
    // With a cover side set, the video shares the cover's bottom edge; otherwise it is centred
    // vertically.
    const double top = m_coverSide ? cover.bottom() - box.height() : (height() - box.height()) / 2;
    const QRect r(int((width() - box.width()) / 2), int(top), int(box.width()), int(box.height()));
    m_video->setGeometry(r);
    m_loading->setGeometry(r);
}

void WarpIcon::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_pressAt = e->globalPosition();
    // The screen behind follows the press (its drag closes the screen).
    e->ignore();
}

void WarpIcon::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Taken and cleared in one step, so an old press cannot be measured against a later release.
    // The distance adds both axes: 6 right and 6 down counts as 12, past Qt's default of 10.
    const std::optional<QPointF> pressAt = std::exchange(m_pressAt, std::nullopt);
    // A drag is not a tap: it neither plays nor pauses, and the screen behind ends it.
    if (pressAt && (e->globalPosition() - *pressAt).manhattanLength() > QApplication::startDragDistance()) {
        e->ignore();
        return;
    }
    AudioStore *audio = AudioStore::to();
    if (m_video && audio && audio->iconShowType.value() == MyIconShowType_e::Video) {
        SnvRoute_c::open(u"/musicWarp/fullScreenVideo"_s);
        return;
    }
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(true), "WarpIcon.tap");
}

#include "nowplaying/warp_cover.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/cover_icon.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/music_warp.h"
#include "kit/theme_store_base.h"
#include "nowplaying/video_views.h"
#include "nowplaying/warp_icons.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

double WarpIcon::rowIconSize(double maxWidth, double maxHeight, double unit500)
{
    const double a = std::min(maxWidth, maxHeight);
    const double d = unit500 > 0 ? std::clamp(a / unit500 / 15.0, 0.02, 0.2) : 0.02;
    return a / (1 + d);
}

double WarpIcon::columnCoverSize(double pageHeight, double windowWidth, double unit120)
{
    const double a = std::min(pageHeight, windowWidth);
    return a - std::min(unit120, 0.15 * a);
}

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
            update();
        }, nullptr, false);
    reloadIcon();
    syncKind();
}

WarpIcon::~WarpIcon() { MyTicker_c::to().unwatch(this); }

void WarpIcon::reloadIcon()
{
    const QString path = AudioIcon::iconPath();
    if (path != m_coverPath) {
        m_coverPath = path;
        m_cover = path.isEmpty() ? QImage() : QImage(path);
        if (m_cover.isNull() && !path.isEmpty())
            AudioIcon::tryLoadIcon();
    } else if (path.isEmpty()) {
        AudioIcon::tryLoadIcon();
    }
    update();
}

void WarpIcon::syncKind()
{
    AudioStore *audio = AudioStore::to();
    const bool video = audio && audio->iconShowType.value() == MyIconShowType_e::Video;
    if (video && !m_video) {
        m_video = new MyVideoBase(std::nullopt, this);
        m_loading = new MyVideoLoading(r(200), this);
        m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_video->show();
        m_loading->raise();
    } else if (!video && m_video) {
        delete m_loading;
        delete m_video;
        m_loading = nullptr;
        m_video = nullptr;
    }
    resizeEvent(nullptr);
    syncTicker();
    update();
}

double WarpIcon::turn() const { return AudioIcon::rotates() ? CoverMotion_c::rotation().value() : 0.0; }

std::pair<double, double> WarpIcon::circleWave(double wave)
{
    const double w = std::clamp(wave, 0.0, 1.0);
    return {0.5 + 0.5 * w, 1.0 - w};
}

double WarpIcon::rectWaveSide(double size, bool playing) { return size * (playing ? 1.0 : 0.8); }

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
    const bool moves = !m_video && (AudioIcon::rotates() || AudioIcon::waves());
    CoverMotion_c::drive(this, isVisible() && moves);
    // The state flash fades over 700 ms.
    if (isVisible() && m_flashStart >= 0 && !MyTicker_c::to().isWatching(this))
        MyTicker_c::to().wake(this, m_flashStart + 700);
}

void WarpIcon::showEvent(QShowEvent *) { syncTicker(); }
void WarpIcon::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

QRectF WarpIcon::coverRect() const
{
    // Room for the frame and the slot's breathing space.
    const double s = rowIconSize(width(), height(), r(500)) * 0.96;
    return QRectF((width() - s) / 2, (height() - s) / 2, s, s);
}

void WarpIcon::resizeEvent(QResizeEvent *)
{
    if (!m_video)
        return;
    const QSizeF box = videoBox(std::min<double>(height(), width()), width());
    const QRect r(int((width() - box.width()) / 2), int((height() - box.height()) / 2), int(box.width()), int(box.height()));
    m_video->setGeometry(r);
    m_loading->setGeometry(r);
}

void WarpIcon::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    AudioStore *audio = AudioStore::to();
    if (m_video && audio && audio->iconShowType.value() == MyIconShowType_e::Video) {
        SnvRoute_c::open(u"/musicWarp/fullScreenVideo"_s);
        return;
    }
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(true), "WarpIcon.tap");
}

void WarpIcon::paintEvent(QPaintEvent *)
{
    if (m_video)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = coverRect();
    const bool square = AudioIcon::isSquare();
    QPainterPath clip;
    if (square) {
        const double rad = squareRadius(int(box.width()));
        clip.addRoundedRect(box, rad, rad);
    } else {
        clip.addEllipse(box);
    }
    const QColor frame = MyKit_c::themeStoreOrNull() ? MyKit_c::theme().accentColor : QColor::fromRgba(0xFF66CCFF);
    if (AudioIcon::waves()) {
        if (!square)
            paintCircleWave(p, box);
        else if (m_squareWave)
            paintRectWave(p, box);
    }
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, Qt::black);
    if (!square && AudioIcon::rotates()) {
        p.translate(box.center());
        p.rotate(turn() * 360);
        p.translate(-box.center());
    }
    if (!m_cover.isNull()) {
        // The picture scaled to the box once (a frame of the turn only rotates it).
        const QSize want = box.size().toSize().expandedTo(QSize(1, 1));
        if (m_scaled.size() != want || m_scaledFrom != m_coverPath) {
            const QSizeF src = QSizeF(m_cover.size()).scaled(QSizeF(want), Qt::KeepAspectRatioByExpanding);
            m_scaled = QImage(want, QImage::Format_ARGB32_Premultiplied);
            m_scaled.fill(Qt::black);
            QPainter sp(&m_scaled);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            sp.drawImage(QRectF(QPointF((want.width() - src.width()) / 2, (want.height() - src.height()) / 2), src), m_cover);
            sp.end();
            m_scaledFrom = m_coverPath;
        }
        p.drawImage(box.topLeft(), m_scaled);
    } else {
        QRadialGradient g(box.center(), box.width() / 2);
        g.setColorAt(0, QColor(0x3C, 0x46, 0x50));
        g.setColorAt(1, QColor(0x14, 0x1E, 0x28));
        p.fillRect(box, g);
        snvWarpIcon(p, box.adjusted(box.width() * 0.3, box.height() * 0.3, -box.width() * 0.3, -box.height() * 0.3),
                    u"musicIcon"_s, QColor(255, 255, 255, 160));
    }
    p.restore();
    p.setPen(QPen(frame, std::max(1.0, box.width() / 50)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
    paintFlash(p, box);
}

void WarpIcon::paintCircleWave(QPainter &p, const QRectF &box)
{
    const auto [scale, opacity] = circleWave(CoverMotion_c::wave().value());
    if (opacity <= 0)
        return;
    QColor c = MyKit_c::themeStoreOrNull() ? MyKit_c::theme().accentColor : QColor::fromRgba(0xFF66CCFF);
    // The disc sits 15 units inside a box twice the cover's side.
    const double side = (box.width() * 2 - 2 * r(15)) * scale;
    const QRectF disc(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    p.save();
    QRadialGradient glow(disc.center(), side / 2 + r(20));
    QColor g = c;
    g.setAlphaF(0.35 * opacity);
    glow.setColorAt(0.8, g);
    g.setAlphaF(0);
    glow.setColorAt(1.0, g);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(disc.adjusted(-r(20), -r(20), r(20), r(20)));
    QColor fill = c;
    fill.setAlphaF(0.3 * opacity);
    QColor border = c;
    border.setAlphaF(std::min(1.0, 0.9 * opacity));
    p.setBrush(fill);
    p.setPen(QPen(border, r(7)));
    p.drawEllipse(disc);
    p.restore();
}

void WarpIcon::paintRectWave(QPainter &p, const QRectF &box)
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const bool playing = player && player->state.value() == SnvPlayState_e::Play;
    const double side = std::min(rectWaveSide(box.width(), playing), std::min<double>(width(), height()) / 1.1);
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    const QColor c = !t || t->isLight() ? QColor::fromRgba(0xFF323C46) : QColor(Qt::white);
    p.save();
    p.translate(box.center());
    p.rotate(CoverMotion_c::rectRotation().value() * 360);
    const QRectF outline(-side / 2, -side / 2, side, side);
    // A soft blur: wider translucent strokes under the solid one.
    for (int i = 3; i >= 1; --i) {
        QColor soft = c;
        soft.setAlphaF(0.12);
        p.setPen(QPen(soft, side / 16 + i * side / 32));
        p.drawRoundedRect(outline, side / 10, side / 10);
    }
    p.setPen(QPen(c, side / 16));
    p.drawRoundedRect(outline, side / 10, side / 10);
    p.restore();
}

void WarpIcon::paintFlash(QPainter &p, const QRectF &box)
{
    const double o = flashOpacity();
    if (o <= 0)
        return;
    const double s = box.width() / 3.5;
    const QRectF icon(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    p.save();
    p.setOpacity(o);
    QRadialGradient shadow(icon.center(), s * 0.75);
    shadow.setColorAt(0, QColor(0, 0, 0, 90));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(icon.center(), s * 0.75, s * 0.75);
    snvWarpIcon(p, icon, m_flashPaused ? u"playMedia"_s : u"pauseMedia"_s, Qt::white);
    p.restore();
}

#include "nowplaying/warp_cover.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/cover_icon.h"
#include "nowplaying/video_views.h"
#include "nowplaying/warp_icons.h"
#include "playback/anim_controller.h"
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
        m_subs << p->state.addListener([this](const SnvPlayState_e &, std::optional<bool>) {
            AudioIcon::ctrlAnimation();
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

double WarpIcon::turn() const
{
    AudioStore *audio = AudioStore::to();
    if (!audio || !audio->circleRotationController())
        return 0;
    return audio->circleRotationController()->value();
}

void WarpIcon::syncTicker()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const bool playing = p && p->state.value() == SnvPlayState_e::Play;
    if (isVisible() && !m_video && playing && AudioIcon::rotates())
        MyTicker_c::to().watch(this);
    else
        MyTicker_c::to().unwatch(this);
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
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, Qt::black);
    if (!square && AudioIcon::rotates()) {
        p.translate(box.center());
        p.rotate(turn() * 360);
        p.translate(-box.center());
    }
    if (!m_cover.isNull()) {
        const QSizeF src = QSizeF(m_cover.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center() - QPointF(src.width() / 2, src.height() / 2), src), m_cover);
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
}

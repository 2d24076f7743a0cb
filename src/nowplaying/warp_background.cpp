#include "nowplaying/warp_background.h"

#include "kit/kit_env.h"
#include "kit/mesh_gradient.h"
#include "kit/paint_bands.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "nowplaying/color_converters.h"
#include "nowplaying/warp_cover_disc.h"
#include "shell/music_warp_background.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor &bgThemeBackground()
{
    static QColor fallback = QColor::fromRgba(0xFFF7F8FC);
    if (MyKit_c::themeStoreOrNull())
        return MyKit_c::theme().backgroundColor;
    return fallback;
}

bool bgIsLight()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s && s->isLight();
}

// A stable pseudo-random number in 0..1 for a particle.
double bgHash(int i, int salt)
{
    const double v = std::sin(i * 12.9898 + salt * 78.233) * 43758.5453;
    return v - std::floor(v);
}

// The mask's running time and the clock of its last advance.
MyMeshTime_c &maskClock()
{
    static MyMeshTime_c t;
    return t;
}

// The mask's motion options and its still seed.
const MyMeshGradientOptions_c maskOptions{0.1, 5, 1, 0};
constexpr double maskStillSeed = 0.77;

} // namespace

double &_MaskColorfulBackground::meshTime() { return maskClock().value; }

std::optional<QColor> _MaskColorfulBackground::getRealNightColor(int index)
{
    const SnvIconPalette_c &c = MusicWarpBackgroundType_c::iconColors();
    switch (((index % 4) + 4) % 4) {
    case 0:
        return c.darkVibrant.value_or(QColor::fromRgba(0xFF502323));
    case 1:
        return c.darkMuted.value_or(QColor::fromRgba(0xFF1B555C));
    case 2:
        return c.dominant.value_or(QColor::fromRgba(0xFF46B4C8));
    default:
        return c.lightVibrant ? c.lightVibrant : c.lightMuted.value_or(QColor::fromRgba(0xFF142850));
    }
}

QColor _MaskColorfulBackground::shiftColor(const std::optional<QColor> &color, const QColor &background,
                                           const QColor &fallBack)
{
    if (!color)
        return fallBack;
    // An even mix: the colour at opacity 0.5 over the opaque background.
    auto mix = [](int a, int b) { return int(std::lround(a * 0.5 + b * 0.5)); };
    return QColor(mix(color->red(), background.red()), mix(color->green(), background.green()),
                  mix(color->blue(), background.blue()));
}

std::optional<QColor> _MaskColorfulBackground::getRealLightColor(int index)
{
    const SnvIconPalette_c &c = MusicWarpBackgroundType_c::iconColors();
    switch (((index % 4) + 4) % 4) {
    case 0:
        return shiftColor(c.lightMuted, QColor::fromRgba(0xFF96FFD7), QColor::fromRgba(0xFF96FFD7));
    case 1:
        return shiftColor(c.dominant, QColor::fromRgba(0xFFC8C8FF), QColor::fromRgba(0xFFC8C8FF));
    case 2:
        return shiftColor(c.lightMuted, QColor::fromRgba(0xFFDCF0D2), QColor::fromRgba(0xFFDCF0D2));
    default:
        return c.lightVibrant.value_or(QColor::fromRgba(0xFFFFC8C8));
    }
}

QColor _MaskColorfulBackground::assertGetNightColor(int index, const QColor &themeBackground)
{
    return DarkColorConverter::ins().convert(getRealNightColor(index)).value_or(themeBackground);
}

QColor _MaskColorfulBackground::assertGetLightColor(int index, const QColor &themeBackground)
{
    return LightColorConverter::ins().convert(getRealLightColor(index)).value_or(themeBackground);
}

std::array<QColor, 4> _MaskColorfulBackground::colors(bool light, const QColor &themeBackground)
{
    std::array<QColor, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = light ? assertGetLightColor(i, themeBackground) : assertGetNightColor(i, themeBackground);
    return out;
}

MusicWarpBackground::MusicWarpBackground(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_colorSub = MusicWarpBackgroundType_c::iconColorChanged().addListener(
        [this](const qint64 &, std::optional<bool>) { update(); }, nullptr, false);
    m_weatherSub = MusicWarpBackgroundType_c::weatherChanged().addListener(
        [this](const int &, std::optional<bool>) { update(); }, nullptr, false);
}

MusicWarpBackground::~MusicWarpBackground() { MyTicker_c::to().unwatch(this); }

void MusicWarpBackground::setForcedType(std::optional<MusicWarpBackgroundType_e> type)
{
    m_forced = type;
    syncTicker();
    update();
}

MusicWarpBackgroundType_e MusicWarpBackground::drawnType() const
{
    return m_forced ? *m_forced : MusicWarpBackgroundType_c::useMusicWarpBackgroundType();
}

bool MusicWarpBackground::isMoving() const
{
    const MusicWarpBackgroundType_e t = drawnType();
    if (t == MusicWarpBackgroundType_e::MaskDynamicColorful)
        return myIsAnimated(MyAnimatedLevel_e::Medium);
    if (t == MusicWarpBackgroundType_e::WeatherAuto)
        return myIsAnimated(MyAnimatedLevel_e::Medium);
    return false;
}

void MusicWarpBackground::syncTicker()
{
    MyTicker_c &ticker = MyTicker_c::to();
    // The mesh drifts slowly: drawn smoothly, its colours step by a few levels at most between
    // two frames 150 ms apart (no more than the painter's rounded gradients did at 100 ms);
    // falling weather needs more frames.
    ticker.setFrameInterval(this, drawnType() == MusicWarpBackgroundType_e::WeatherAuto ? weatherFrameMs : meshFrameMs);
    if (isVisible() && isMoving())
        ticker.watch(this);
    else
        ticker.unwatch(this);
}

void MusicWarpBackground::showEvent(QShowEvent *) { syncTicker(); }
void MusicWarpBackground::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

void MusicWarpBackground::refreshColors()
{
    const bool light = bgIsLight();
    const qint64 stamp = MusicWarpBackgroundType_c::iconColorTime();
    if (stamp == m_colorStamp && light == m_colorsLight)
        return;
    m_colorStamp = stamp;
    m_colorsLight = light;
    m_colors = _MaskColorfulBackground::colors(light, bgThemeBackground());
}

void MusicWarpBackground::paintWeather(QPainter &p, double t)
{
    const WeatherKind_e kind = MusicWarpBackgroundType_c::useWeatherType();
    const double w = width(), h = height();
    const int k = int(kind);
    const bool snow = k >= 10 && k <= 12;
    const bool rain = k == 20 || k == 22 || k == 23 || k == 24;
    p.setRenderHint(QPainter::Antialiasing);
    if (snow || rain) {
        const int count = (k == 10 || k == 20) ? 160 : (k == 11 || k == 23 || k == 24) ? 110 : 60;
        const double speed = snow ? h * 0.08 : h * 0.9;
        p.setPen(Qt::NoPen);
        QPen rainPen(QColor(255, 255, 255, 120), std::max(1.0, w / 900));
        for (int i = 0; i < count; ++i) {
            const double x0 = bgHash(i, 1) * w;
            const double y = std::fmod(bgHash(i, 2) * h + t * speed * (0.6 + 0.4 * bgHash(i, 3)), h + 40) - 20;
            if (snow) {
                const double x = x0 + std::sin(t * 0.8 + i) * w * 0.01;
                const double r = (1.5 + 3.0 * bgHash(i, 4)) * std::max(1.0, w / 1200);
                p.setBrush(QColor(255, 255, 255, 200));
                p.drawEllipse(QPointF(x, y), r, r);
            } else {
                p.setPen(rainPen);
                p.drawLine(QPointF(x0, y), QPointF(x0 - h * 0.006, y + h * 0.03));
            }
        }
        if (k == 24 && std::fmod(t, 7.0) < 0.12)
            p.fillRect(rect(), QColor(255, 255, 255, 90));
    } else {
        // Clouds drifting across.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            const double x = std::fmod(bgHash(i, 5) * w + t * w * 0.01 * (1 + i % 3), w + w * 0.4) - w * 0.2;
            const double y = h * (0.1 + 0.5 * bgHash(i, 6));
            p.setBrush(QColor(255, 255, 255, k == 14 ? 70 : 45));
            p.drawEllipse(QPointF(x, y), w * 0.18, h * 0.06);
        }
    }
}

void MusicWarpBackground::paintStill(QPainter &p, MusicWarpBackgroundType_e type)
{
    switch (type) {
    case MusicWarpBackgroundType_e::MaskStaticColorful:
    case MusicWarpBackgroundType_e::MaskDynamicColorful:
        refreshColors();
        MyMeshGradient_c::paint(p, QRectF(rect()), m_colors, maskOptions, MyMeshGradient_c::timeOf(maskStillSeed));
        break;
    case MusicWarpBackgroundType_e::WeatherAuto: {
        // The sky; the weather itself moves over it.
        const bool night = !bgIsLight();
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, night ? QColor(0x1B, 0x24, 0x3A) : QColor(0x8E, 0xB8, 0xE0));
        sky.setColorAt(1, night ? QColor(0x2F, 0x36, 0x3E) : QColor(0xD4, 0xE5, 0xF7));
        p.fillRect(rect(), sky);
        break;
    }
    default: {
        if (!MyKit_c::themeStoreOrNull()) {
            p.fillRect(rect(), QColor::fromRgba(0xFFD4E5F7));
            break;
        }
        const MyThemeMusicWarp_c &mw = MyKit_c::theme().musicWarp;
        p.fillRect(rect(), mw.backgroundColor);
        const auto &g = mw.backgroundGradient;
        if (g.colors.size() >= 2) {
            QLinearGradient lg(QPointF(g.begin.x() * width(), g.begin.y() * height()),
                               QPointF(g.end.x() * width(), g.end.y() * height()));
            for (int i = 0; i < g.colors.size(); ++i)
                lg.setColorAt(double(i) / (g.colors.size() - 1), g.colors[i]);
            p.fillRect(rect(), lg);
        }
        break;
    }
    }
}

QString MusicWarpBackground::stillKey(MusicWarpBackgroundType_e type) const
{
    QString key = QString::number(int(type)) + u'|' + QString::number(width()) + u'x' + QString::number(height()) +
                  u'|' + (bgIsLight() ? u'l' : u'n') + QString::number(bgThemeBackground().rgba(), 16);
    if (type == MusicWarpBackgroundType_e::MaskStaticColorful || type == MusicWarpBackgroundType_e::MaskDynamicColorful)
        key += u'|' + QString::number(MusicWarpBackgroundType_c::iconColorTime());
    if (MyKit_c::themeStoreOrNull()) {
        const MyThemeMusicWarp_c &mw = MyKit_c::theme().musicWarp;
        key += u'|' + QString::number(mw.backgroundColor.rgba(), 16);
        for (const QColor &c : mw.backgroundGradient.colors)
            key += u',' + QString::number(c.rgba(), 16);
    }
    return key;
}

void MusicWarpBackground::paintEvent(QPaintEvent *e)
{
    // What the opaque disc of the turning cover paints over is not drawn first.
    QRegion todo = e->region();
    if (const QRegion covered = WarpCoverDisc::coveredIn(this); !covered.isEmpty()) {
        todo -= covered;
        if (todo.isEmpty())
            return;
    }
    ++m_paintsDrawn;
    QPainter p(this);
    if (todo != e->region())
        p.setClipRegion(todo);
    const MusicWarpBackgroundType_e type = drawnType();
    const qint64 now = MyTicker_c::to().now();
    if (MyThemeStoreBase *s = MyKit_c::themeStoreOrNull(); s && !m_forced) {
        if (const auto img = s->getMusicWarpBackgroundImg()) {
            if (*img != m_picturePath) {
                m_picturePath = *img;
                m_picture = QImage(*img);
                m_stillKey.clear();
            }
            if (!m_picture.isNull()) {
                const QString key = u"img|"_s + QString::number(width()) + u'x' + QString::number(height()) +
                                    QString::number(bgThemeBackground().rgba(), 16) + m_picturePath;
                if (key != m_stillKey) {
                    m_stillKey = key;
                    ++m_stillBuilds;
                    m_still = QPixmap(size() * devicePixelRatioF());
                    m_still.setDevicePixelRatio(devicePixelRatioF());
                    QPainter sp(&m_still);
                    sp.setRenderHint(QPainter::SmoothPixmapTransform);
                    sp.fillRect(rect(), bgThemeBackground());
                    const QSizeF scaled = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
                    sp.drawImage(QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
                                 m_picture);
                }
                snvPaintInBands(p, e->rect(), [&] { p.drawPixmap(0, 0, m_still); });
                return;
            }
        }
    }
    if (type == MusicWarpBackgroundType_e::MaskDynamicColorful && isMoving()) {
        // The moving mesh: smooth fields drawn small once per frame and enlarged straight into
        // the window, only where it is repainted (a frame never fills the screen with gradients
        // nor keeps or copies a picture of it). Only a frame of its own moves it: a part
        // repainted under something above (the turning cover) shows the last frame's pixels,
        // so no seam shows.
        if (e->rect() == rect() || m_meshFrame.draws() == 0) {
            refreshColors();
            maskClock().advance(now);
        }
        m_meshFrame.paint(p, todo, size(), devicePixelRatioF(), m_colors, maskOptions,
                          MyMeshGradient_c::timeOf(_MaskColorfulBackground::meshTime()));
        return;
    }
    const QString key = stillKey(type);
    if (key != m_stillKey) {
        m_stillKey = key;
        ++m_stillBuilds;
        m_still = QPixmap(size() * devicePixelRatioF());
        m_still.setDevicePixelRatio(devicePixelRatioF());
        QPainter sp(&m_still);
        paintStill(sp, type);
    }
    snvPaintInBands(p, e->rect(), [&] { p.drawPixmap(0, 0, m_still); });
    if (type == MusicWarpBackgroundType_e::WeatherAuto)
        paintWeather(p, isMoving() ? now / 1000.0 : 3.3);
}

/*
 * Draws SVG files by name into a box, and holds the small animation, loading and underline helpers
 * of the kit. Both icon widgets go through drawFitted(), which fits the picture's natural size
 * into the box, takes an image of the matching device size from render() and draws it clipped.
 * Parsed renderers and finished images are kept in two caches shared by all icons, so a repaint at
 * the same size and colour costs one lookup. The base folders should be set before the first icon
 * is drawn, since paths are built from them at each call.
 */
#include "kit/icons.h"

#include "core/logger.h"
#include "kit/kit_env.h"
#include "kit/missing_icons.h"
#include "kit/painted_shapes.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString g_svgDir;
QString g_imgDir;

// Each insert uses the default cost of 1, so the limit counts images, not bytes.
QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> c(400);
    return c;
}

QStringList &missing()
{
    static QStringList paths;
    return paths;
}

// Renderers are kept for the life of the process. An invalid one is kept too, so a missing file is
// logged and listed once and not read again; callers have to check isValid().
QSvgRenderer *renderer(const QString &path)
{
    static QHash<QString, QSvgRenderer *> renderers;
    auto it = renderers.find(path);
    if (it != renderers.end())
        return *it;
    auto *r = new QSvgRenderer(path);
    if (!r->isValid()) {
        Loggerzq::to().warning(LogzqItem(u"MySvg.load"_s, {{u"missing or invalid SVG: "_s + path}}));
        missing().append(QDir::cleanPath(path));
    }
    renderers.insert(path, r);
    return r;
}

// The picture rendered at the device size of `target`, optionally recoloured or dimmed.
QImage render(const QString &path, const QSizeF &target, qreal dpr, std::optional<QColor> tint, std::optional<QColor> dim)
{
    // Rounded up to whole device pixels and at least 1, since a painter cannot open on an empty
    // image. A width of 24.2 at ratio 1.5 gives 36.3, so 37 pixels.
    const QSize px(std::max(1, int(std::ceil(target.width() * dpr))), std::max(1, int(std::ceil(target.height() * dpr))));
    // Whatever changes the pixels has to be in the key. The size is in device pixels, so 24 x 24
    // at ratio 2 and 48 x 48 at ratio 1 share one entry.
    const QString key = path % u'|' % QString::number(px.width()) % u'x' % QString::number(px.height()) % u'|' %
                        (tint ? QString::number(tint->rgba(), 16) : QString()) % u'|' % (dim ? QString::number(dim->rgba(), 16) : QString());
    if (QImage *hit = cache().object(key))
        return *hit;
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer *r = renderer(path);
    if (r->isValid()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        if (tint) {
            // SourceIn keeps the picture's alpha and replaces its colours: transparent areas stay
            // empty and soft edges stay soft.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), *tint);
        }
        if (dim) {
            // SourceAtop blends the colour over the picture without touching its alpha. Black at
            // alpha 0x80 takes a channel of 200 to about 100.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(img.rect(), *dim);
        }
    }
    // Set after painting: with the ratio set earlier the painter would work in logical units, and
    // the device-pixel rectangles above would overshoot the image.
    img.setDevicePixelRatio(dpr);
    // The cache owns this heap copy; the pixels are shared with the returned image until one of
    // them is changed.
    cache().insert(key, new QImage(img));
    return img;
}

// Falls back to 24 x 24 for an invalid or empty picture, so that the fit has a real size to work
// with.
QSizeF naturalSize(const QString &path)
{
    QSvgRenderer *r = renderer(path);
    const QSizeF s = r->isValid() ? QSizeF(r->defaultSize()) : QSizeF(24, 24);
    return s.isEmpty() ? QSizeF(24, 24) : s;
}

void drawFitted(QPainter &p, const QRectF &box, const QString &name, const QString &path, MyBoxFit_e fit,
                std::optional<QColor> tint, std::optional<QColor> dim)
{
    if (box.isEmpty())
        return;
    const QRectF target = MyBoxFit_c::apply(fit, naturalSize(path), box);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QImage img = render(path, target.size(), dpr, tint, dim);
    MyPaintedShapes_c::recordIcon(p, target.intersected(box), name, img);
    p.save();
    // Fits such as cover give a target larger than the box; the clip cuts off what sticks out.
    p.setClipRect(box, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
    p.restore();
}
} // namespace

// ---- MySvg

MySvg::MySvg(QString leaderSvgName, double size, std::optional<QColor> color, MyBoxFit_e fit, QWidget *parent)
    : QWidget(parent), leaderSvgName(std::move(leaderSvgName)), size(size), color(color), fit(fit)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(QSize(int(std::ceil(size)), int(std::ceil(size))));
}

bool MySvg::setSvgBaseDir(const QString &dir)
{
    // An empty `dir` leaves the folder unset, so a later call is still accepted.
    if (!g_svgDir.isEmpty()) {
        Loggerzq::to().severe(LogzqItem(u"MySvg.svgBaseDir"_s, {{u"set twice"_s}}));
        return false;
    }
    g_svgDir = dir;
    return true;
}

QString MySvg::svgBaseDir() { return g_svgDir.isEmpty() ? u":/kit/icons"_s : g_svgDir; }
QString MySvg::pathOf(const QString &name) { return svgBaseDir() % u'/' % name % u".svg"_s; }
bool MySvg::exists(const QString &name) { return QFile::exists(pathOf(name)); }
QStringList myMissingSvgPaths() { return missing(); }

void MySvg::paint(QPainter &p, const QRectF &box, const QString &name, const QColor &tint, MyBoxFit_e fit)
{
    drawFitted(p, box, name, pathOf(name), fit, tint, std::nullopt);
}

QSize MySvg::sizeHint() const { return QSize(int(std::ceil(size)), int(std::ceil(size))); }

void MySvg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), leaderSvgName, color.value_or(defColor), fit);
}

// ---- MySvgImage

MySvgImage::MySvgImage(QString leaderSvgImg, std::optional<double> size, MyBoxFit_e fit, std::optional<bool> nightDim,
                       QWidget *parent)
    : QWidget(parent), leaderSvgImg(std::move(leaderSvgImg)), size(size), fit(fit), nightDim(nightDim)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (size)
        setFixedSize(QSize(int(std::ceil(*size)), int(std::ceil(*size))));
}

bool MySvgImage::setSvgImgBaseDir(const QString &dir)
{
    if (!g_imgDir.isEmpty()) {
        Loggerzq::to().severe(LogzqItem(u"MySvgImage.svgImgBaseDir"_s, {{u"set twice"_s}}));
        return false;
    }
    g_imgDir = dir;
    return true;
}

QString MySvgImage::svgImgBaseDir() { return g_imgDir.isEmpty() ? u":/kit/icons/img"_s : g_imgDir; }
QString MySvgImage::pathOf(const QString &name) { return svgImgBaseDir() % u'/' % name % u".svg"_s; }

// Only a night theme dims. The caller's `nightDim` wins over the store's switch, and the store's
// colour wins over the half-transparent black used when it has none.
std::optional<QColor> MySvgImage::dimColor(std::optional<bool> nightDim)
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    if (!s || !s->isNight())
        return std::nullopt;
    if (!nightDim.value_or(s->enableNightImageForegroundColor))
        return std::nullopt;
    return s->imageForegroundColor().value_or(QColor::fromRgba(0x80000000));
}

void MySvgImage::paint(QPainter &p, const QRectF &box, const QString &name, MyBoxFit_e fit, std::optional<bool> nightDim)
{
    drawFitted(p, box, name, pathOf(name), fit, std::nullopt, dimColor(nightDim));
}

QSize MySvgImage::sizeHint() const
{
    // Without a fixed size the widget asks for the picture's own default size.
    if (size)
        return QSize(int(std::ceil(*size)), int(std::ceil(*size)));
    return naturalSize(pathOf(leaderSvgImg)).toSize();
}

void MySvgImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), leaderSvgImg, fit, nightDim);
}

// ---- gates

bool MyAnimated::simpleAllows(MyAnimatedLevel_e level) { return myIsAnimated(level); }

int MyAnimated::switchKind()
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    // Without a store the level counts as Max, so the full animation runs.
    const MyAnimatedLevel_e l = s ? s->animatedLevel : MyAnimatedLevel_e::Max;
    switch (l) {
    case MyAnimatedLevel_e::Undefined:
    case MyAnimatedLevel_e::Disable: return 0;
    case MyAnimatedLevel_e::Low:
    case MyAnimatedLevel_e::Medium: return 1;
    default: return 2;
    }
}

// ---- loading by policy

QCoro::Task<bool> MyLoadPlain_c::inline_load(CacheLoader cache, NetLoader net, MyLoadPlain_e plain)
{
    // The loaders are taken by value, so they live in the coroutine's frame across every
    // suspension, even when the caller's copies are gone.
    switch (plain) {
    case MyLoadPlain_e::OnlyCache: co_return co_await cache();
    case MyLoadPlain_e::OnlyNet: co_return (co_await net(nullptr)) == MyLoadPlainNetResult_e::Success;
    case MyLoadPlain_e::CacheOrNet:
        if (co_await cache())
            co_return true;
        co_return (co_await net(nullptr)) == MyLoadPlainNetResult_e::Success;
    // The cache is read when the network loader answers UseCache, or when it fails but has set
    // `allowCache`. After Success the cache is left alone.
    case MyLoadPlain_e::NetOrCache: {
        bool allowCache = false;
        const MyLoadPlainNetResult_e res = co_await net(&allowCache);
        bool out = false;
        if (res == MyLoadPlainNetResult_e::Success)
            out = true;
        else if (res == MyLoadPlainNetResult_e::UseCache)
            out = co_await cache();
        if (!out && allowCache)
            out = co_await cache();
        co_return out;
    }
    }
    co_return false;
}

QString MyLoadPlain_c::toText(MyLoadPlain_e e)
{
    // Indexed by the enum's value: a new enumerator needs its text at the same position.
    static const char16_t *n[] = {u"OnlyCache", u"OnlyNet", u"CacheOrNet", u"NetOrCache"};
    return u"MyLoadPlain_e."_s + QString::fromUtf16(n[int(e)]);
}

QString MyLoadPlain_c::toText(MyLoadPlainNetResult_e e)
{
    static const char16_t *n[] = {u"Success", u"Faild", u"UseCache"};
    return u"MyLoadPlainNetResult_e."_s + QString::fromUtf16(n[int(e)]);
}

// ---- underline

void MyLinePainter::paint(QPainter &p, const QRectF &rect)
{
    const double thick = r(40);
    // This is the line's centre. Half the thickness is 20 units, so the bar reaches from 36 units
    // above the bottom edge to 4 below it.
    const double y = rect.bottom() - r(16);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(MyKit_c::theme().innerLineColor, thick, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Round ends stay inside the box.
    const double inset = std::min(thick / 2, rect.width() / 2);
    // A round cap adds half the thickness beyond each end, hence the inset. In a box narrower than
    // the thickness both ends meet in the middle and a single dot remains.
    p.drawLine(QPointF(rect.left() + inset, y), QPointF(rect.right() - inset, y));
    p.restore();
}

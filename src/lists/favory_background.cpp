/*
 * Paints the backdrop of a card in one of two ways, chosen anew on each paint: blurred glass when
 * the theme store names a background image, a mesh gradient otherwise. The glass path runs through
 * two file-level caches, the decoded picture and its shrunken copy for the window frame, into a
 * per-widget image of the card's own part. The gradient path takes its time from a clock held
 * outside the widget and advanced during painting. Show, hide, theme changes and mesh paints all
 * decide whether the ticker keeps driving repaints.
 */
#include "lists/favory_background.h"

#include "core/media_src/my_src.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/paint_bands.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "lists/playlist_pick_sheets.h"
#include "shell/page_frame.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Without a theme store the card counts as light, so it can be painted before or without a theme.
bool favoryLight()
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return !s || s->isLight();
}

// How much smaller than the frame the blurred picture is kept: its enlargement is the blur.
constexpr int glassShrink = 16;

// The picture file decoded once per file version, no larger than any blurred backdrop needs.
const QImage &favoryPicture(const QString &path)
{
    // One entry, shared by all cards. The returned reference points at this static, so a later
    // call with another file changes what it refers to.
    static QString key;
    static QImage picture;
    const QFileInfo info(path);
    const QString k = info.absoluteFilePath() + u':' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u':' +
                      QString::number(info.size());
    if (k == key)
        return picture;
    // The key is stored before decoding, so an unreadable file is remembered as a null picture and
    // not read again on each paint until its time or size changes.
    key = k;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    picture = reader.read();
    // Only shrinks, keeping the proportions: 1920x1080 becomes 512x288, while 400x300 stays as it
    // is.
    if (!picture.isNull() && std::max(picture.width(), picture.height()) > 512)
        picture = picture.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

// The window frame's background picture, as small as the blur lets it be: drawn to cover a
// frame of `frame` pixels at a sixteenth of that size.
const QImage &favoryBackdrop(const QString &path, QSize frame)
{
    static QString key;
    static QImage small;
    const QImage &img = favoryPicture(path);
    // The image's cache key is part of this key, so a picture decoded again from the same path
    // also renews the small copy.
    const QString k = path + u':' + QString::number(img.cacheKey()) + u':' + QString::number(frame.width()) + u'x' +
                      QString::number(frame.height());
    if (k == key)
        return small;
    key = k;
    small = QImage();
    if (img.isNull() || frame.isEmpty())
        return small;
    // A 1280x800 frame gives 80x50. The floor of 1 keeps a frame narrower than 16 pixels from
    // producing an empty image.
    const QSize target(std::max(1, frame.width() / glassShrink), std::max(1, frame.height() / glassShrink));
    const QRectF fit = MyBoxFit_c::apply(MyBoxFit_e::cover, QSizeF(img.size()), QRectF(QPointF(0, 0), QSizeF(target)));
    small = QImage(target, QImage::Format_RGB32);
    small.fill(Qt::black);
    QPainter p(&small);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is first scaled smoothly to its final size, because a painter's bilinear
    // sampling skips pixels in a strong reduction. The fit can be larger than the target: 512x288
    // covering 80x50 becomes about 89x50, and the surplus is clipped.
    p.drawImage(fit, img.scaled(fit.size().toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation));
    return small;
}

} // namespace

FavoryBackground::FavoryBackground(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"favoryBackground"_s);
    MyTicker_c::to().setFrameInterval(this, frameMs);
    if (MyThemeStoreBase *s = MyKit_c::themeStoreOrNull())
        m_themeSub = s->addWatcher([this] {
            // A theme change can switch between glass and gradient, which also changes whether the
            // card moves, so the ticker is settled along with the repaint.
            syncTicker();
            update();
        });
}

FavoryBackground::~FavoryBackground() { MyTicker_c::to().unwatch(this); }

MyMeshGradient_c::Colors FavoryBackground::colors(bool light)
{
    if (light)
        return {QColor::fromRgba(0xFFA0E6FF), QColor::fromRgba(0xFFACE0C9), QColor::fromRgba(0xFFA0E6FF),
                QColor::fromRgba(0xFF323278)};
    return {QColor::fromRgba(0xFF9BAA82), QColor::fromRgba(0xFF000050), QColor::fromRgba(0xFF9BAA82),
            QColor::fromRgba(0xFF14194B)};
}

// Tests only that an image is set, not that it can be read; with an unreadable one the card is
// still glass, with the veil alone.
bool FavoryBackground::isGlass() const
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s && s->getBackgroundImg().has_value();
}

bool FavoryBackground::isMoving() const { return !isGlass() && myIsAnimated(MyAnimatedLevel_e::Medium); }

// Runs on every mesh paint too, so watch is called repeatedly for a widget that is already
// watched.
void FavoryBackground::syncTicker()
{
    if (isVisible() && isMoving())
        MyTicker_c::to().watch(this);
    else
        MyTicker_c::to().unwatch(this);
}

void FavoryBackground::showEvent(QShowEvent *) { syncTicker(); }
// Unwatches directly because isVisible stays true after a hide that comes from the window system,
// such as minimising, and syncTicker would then keep the ticker running.
void FavoryBackground::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

QRectF FavoryBackground::box() const { return QRectF(contentsRect()); }

void FavoryBackground::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isGlass()) {
        QString picture;
        const QWidget *w = parentWidget();
        while (w && !qobject_cast<const MyWindowBase *>(w))
            w = w->parentWidget();
        // The nearest window frame decides alone: if it has no path, the picture stays empty and
        // the theme store's image is not used in its place.
        if (const auto *frame = qobject_cast<const MyWindowBase *>(w)) {
            picture = frame->backgroundImagePath().value_or(QString());
        } else if (const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull()) {
            if (const auto img = MySrcImage_c::fromStringOrNull(s->getBackgroundImg()))
                picture = img->src;
        }
        paintGlass(p, picture, e->rect());
        return;
    }
    paintMesh(p, e->rect());
}

void FavoryBackground::paintMesh(QPainter &p, const QRect &area)
{
    const QRectF b = box();
    if (b.isEmpty())
        return;
    QPainterPath clip;
    clip.addRect(b);
    std::optional<MyBoxDecoration_c> decoration;
    if (MyKit_c::themeStoreOrNull()) {
        if (const auto &build = MyKit_c::theme().favoryListDecoration.decoration) {
            MyBoxDecoration_c d = build();
            // The shadows kept within the margins round the box (a wider blur would be cut
            // off in a hard line at the widget's edge).
            const QMargins m = contentsMargins();
            const double room = std::min({m.left(), m.top(), m.right(), m.bottom()});
            for (MyBoxShadow &s : d.boxShadow) {
                const double off = std::max(std::abs(s.offset().x()), std::abs(s.offset().y()));
                // With margins of 20, an offset of 4, no spread and a blur of 24, the blur becomes
                // (20 - 4 - 1.5) / 1.75, about 8.3. Margins too small for any blur give 0.
                const double blur = std::clamp((room - off - s.spreadRadius() - 1.5) / 1.75, 0.0, s.blurRadius());
                s = MyBoxShadow::plain(s.color, s.offset(), blur, s.spreadRadius());
            }
            clip = MyDecorationPainter::outline(b, d);
            decoration = std::move(d);
        }
    }
    double time = MyMeshGradient_c::timeOf(seed);
    if (isMoving()) {
        MyMeshTime_c &held = BuildPlaylistFavory::meshTime();
        held.advance(MyTicker_c::to().now());
        time = MyMeshGradient_c::timeOf(seed + held.value);
    }
    // Nothing here listens for changes of the animation level, so each mesh paint checks it again
    // and stops or starts the ticker.
    syncTicker();
    const qreal dpr = devicePixelRatioF();
    const QImage &frame = m_frame.at(b.size().toSize(), dpr, colors(favoryLight()), options(), time);
    QBrush brush(frame);
    // Scale first, then move: at a ratio of 2 and a box starting at 20, image pixel 100 lands at
    // 70. The reverse order would halve the offset as well.
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr) * QTransform::fromTranslate(b.left(), b.top()));
    snvPaintInBands(p, area, [&] {
        if (decoration)
            MyDecorationPainter::paint(p, b, *decoration);
        p.fillPath(clip, brush);
    });
}

void FavoryBackground::paintGlass(QPainter &p, const QString &picture, const QRect &area)
{
    const QRectF b = box();
    if (b.isEmpty())
        return;
    const QWidget *frame = window();
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const MyWindowBase *>(w)) {
            frame = w;
            break;
        }
    const QPoint at = mapTo(frame, b.topLeft().toPoint());
    const bool light = favoryLight();
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (b.size() * dpr).toSize().expandedTo(QSize(1, 1));
    const QString key = picture + u'|' + QString::number(frame->width()) + u'x' + QString::number(frame->height()) +
                        u'|' + QString::number(at.x()) + u',' + QString::number(at.y()) + u'|' +
                        QString::number(pixels.width()) + u'x' + QString::number(pixels.height()) + (light ? u'l' : u'n');
    // The key holds all that the cached image depends on here, including the card's place in the
    // frame, so moving the card rebuilds it.
    if (key != m_glassKey || m_glass.isNull()) {
        m_glassKey = key;
        m_glass = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_glass.fill(Qt::transparent);
        QPainter gp(&m_glass);
        gp.setRenderHint(QPainter::SmoothPixmapTransform);
        // What lies behind the card, blurred: the frame's picture drawn small, the card's part of
        // it enlarged smoothly.
        const QImage &backdrop = picture.isEmpty() ? QImage() : favoryBackdrop(picture, frame->size());
        if (!backdrop.isNull()) {
            // For a 1280-wide frame the scale is 80 / 1280 = 0.0625, so a card 480 wide at x 320
            // takes 30 pixels from x 20; stretching those over the card makes the blur.
            const double scale = double(backdrop.width()) / std::max(1, frame->width());
            const QRectF part(at.x() * scale, at.y() * scale, b.width() * scale, b.height() * scale);
            gp.drawImage(QRectF(m_glass.rect()), backdrop, part);
        }
        // The frost: a milky veil, lighter in the light theme.
        gp.fillRect(m_glass.rect(), light ? QColor(255, 255, 255, 110) : QColor(30, 34, 40, 110));
    }
    // The cached image has square corners; they are rounded only here, when it is used as a brush.
    const double radius = r(30);
    QPainterPath shape;
    shape.addRoundedRect(b, radius, radius);
    QBrush brush(m_glass);
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr) * QTransform::fromTranslate(b.left(), b.top()));
    const QPen edge(light ? QColor(255, 255, 255, 150) : QColor(255, 255, 255, 50), std::max(1.0, r(2)));
    snvPaintInBands(p, area, [&] {
        p.fillPath(shape, brush);
        p.strokePath(shape, edge);
    });
}

/*
 * Draws a song's cover, loading it on first paint instead of at construction. The paint resolves
 * the image source to a local file, has it decoded and cropped to the widget's device pixels, and
 * then draws it clipped, or paints the placeholder when there is no image. While a local cover is
 * still missing, a watcher on the playlist store clears the loaded flag and asks for a repaint, so
 * the next paint tries again. Covers are shared through a cache keyed by file and pixel size,
 * placeholders through a small set of ready-drawn pictures. The static helpers need no icon
 * instance.
 */
#include "lists/my_song_icon.h"

#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kept_pictures.h"
#include "library/playlist_store.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"

#include <QCache>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {
QCache<QString, QImage> &songIconCache()
{
    // loadCover() must give costs in the same unit: a 320x320 cover at 4 bytes per pixel is 409600
    // bytes, cost 400, so about 163 of them fit.
    static QCache<QString, QImage> cache(64 * 1024 * 1024 / 1024); // cost in KiB: 64 MiB
    return cache;
}
QString songIconCacheKey(const QString &file, QSize px)
{
    // Gives for example "a.jpg|160x160". dropFromCache() relies on the file name and '|' coming
    // first.
    return file % u'|' % QString::number(px.width()) % u'x' % QString::number(px.height());
}
} // namespace

MySongIcon::MySongIcon(const SongEntity_c &song, double width, double height, Options options, QWidget *parent)
    : QWidget(parent), icon(options.icon.value_or(song.icon)), options(std::move(options)), boxW(width), boxH(height)
{
    // `icon` is declared before `options` in the class, so it was read from the parameter before
    // that was moved from. The body has to use this->options.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(QSize(int(std::ceil(r(boxW))), int(std::ceil(r(boxH)))));
    if (const auto tag = buildAnimationTag(this->options.animationTag))
        setObjectName(*tag);
}

MySongIcon::~MySongIcon()
{
    // m_file is unset if the icon was never painted. Otherwise the file's covers go in all sizes.
    if (options.clearMemoryCacheWhenDispose && m_file)
        dropFromCache(*m_file);
}

std::optional<QString> MySongIcon::getAnimationTag(const std::optional<QString> &tag, const std::optional<MySrcImage_c> &src)
{
    if (!tag || !src)
        return std::nullopt;
    return u"song_icon_"_s % *tag % src->toString();
}

std::optional<QString> MySongIcon::localFileOf(const MySrcImage_c &src)
{
    if (src.src.isEmpty())
        return std::nullopt;
    switch (src.type()) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    // An undefined type is taken as a path unless it is a web address. Whether the file exists is
    // left to loadCover().
    case MySrcType_e::Undefined:
        if (src.src.startsWith(u"http://"_s) || src.src.startsWith(u"https://"_s))
            return std::nullopt;
        return src.src;
    case MySrcType_e::LocalCacheId:
        if (SrcStore *s = SrcStore::to())
            return s->imageFileCache().getPathByLocalCacheId(src.src);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QImage MySongIcon::loadCover(const QString &file, QSize px, bool useCache)
{
    if (px.isEmpty())
        return {};
    const QString key = songIconCacheKey(file, px);
    if (useCache)
        if (const QImage *hit = songIconCache().object(key))
            return *hit;
    // Failures are not cached, so a cover written later is found by the next call.
    if (!QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty()) {
        const QSize scaled = natural.scaled(px, Qt::KeepAspectRatioByExpanding);
        // Lets the reader decode at reduced size, but only to shrink; enlarging is left to the
        // smooth scaling below.
        if (scaled.width() < natural.width())
            reader.setScaledSize(scaled);
    }
    QImage img = reader.read();
    if (img.isNull())
        return {};
    img = img.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Cuts the middle: a 1000x500 picture for a 100x100 box is scaled to 200x100, and the crop
    // starts at x = 50.
    const QRect crop((img.width() - px.width()) / 2, (img.height() - px.height()) / 2, px.width(), px.height());
    img = img.copy(crop);
    // The cache owns its copy and may drop it at once, so `img` is returned, not the cached
    // pointer. The minimum of 1 keeps tiny images from costing nothing.
    if (useCache)
        songIconCache().insert(key, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
    return img;
}

void MySongIcon::dropFromCache(const QString &file)
{
    const QString prefix = file % u'|';
    // A copy of the keys, so removing entries does not disturb the loop.
    const QList<QString> keys = songIconCache().keys();
    for (const QString &k : keys)
        if (k.startsWith(prefix))
            songIconCache().remove(k);
}

int MySongIcon::cacheCount() { return int(songIconCache().count()); }

QString MySongIcon::placeholderPath() { return u":/lists/img/songIcon.svg"_s; }

namespace {
// The placeholder with its rounded corners and night dimming, drawn once per size, corner radius
// and dimming in device pixels (a list of songs without covers shows it in every row); null when
// the box does not sit on whole device pixels, which is then drawn directly.
struct PlaceholderLook_c
{
    QSize size;
    double radius; // device pixels
    QRgb dim;      // 0: none
    QPainter::RenderHints hints;
    bool operator==(const PlaceholderLook_c &) const = default;
};

QImage placeholderPicture(QSvgRenderer &renderer, const QPainter &p, const QRectF &box, double radiusPx, std::optional<QColor> dim)
{
    const QRect whole = p.device() ? wholeDeviceBox(p, box) : QRect();
    if (whole.isEmpty())
        return {};
    const PlaceholderLook_c look{whole.size(), radiusPx * p.deviceTransform().m11(), dim ? dim->rgba() : 0u, p.renderHints()};
    // A few looks at a time (each list shows one or two).
    static KeptPictures_c<PlaceholderLook_c, 8> kept;
    return kept.get(look, [&] {
        QImage picture(whole.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            // The inner block ends this painter before the picture is returned.
            QPainter ip(&picture);
            ip.setRenderHints(p.renderHints());
            const QRectF at(QPointF(0, 0), QSizeF(whole.size()));
            QPainterPath clip;
            clip.addRoundedRect(at, look.radius, look.radius);
            ip.setClipPath(clip);
            renderer.render(&ip, at);
            if (dim)
                ip.fillRect(at, *dim);
        }
        return picture;
    });
}
} // namespace

void MySongIcon::paintPlaceholder(QPainter &p, const QRectF &box, double radiusPx)
{
    static QSvgRenderer renderer(placeholderPath());
    const auto dim = MySvgImage::dimColor(std::nullopt);
    if (const QImage picture = placeholderPicture(renderer, p, box, radiusPx, dim); !picture.isNull()) {
        // In bands low enough for the raster engine to copy on this thread: a taller picture is
        // split over its pool threads, and waking them costs more than the copy.
        constexpr int band = 64;
        // Turns picture rows into box units: with a box 80 high and a picture of 160 rows the
        // factor is 0.5, and the last band (32 rows from 128) lands at 64, 16 high.
        const double toBox = box.height() / picture.height();
        for (int y = 0; y < picture.height(); y += band) {
            const int h = std::min(band, picture.height() - y);
            p.drawImage(QRectF(box.x(), box.y() + y * toBox, box.width(), h * toBox), picture, QRect(0, y, picture.width(), h));
        }
        return;
    }
    // Saved and restored because the painter is the caller's and the clip must not stay on it.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box, radiusPx, radiusPx);
    p.setClipPath(clip);
    renderer.render(&p, box);
    if (dim)
        p.fillRect(box, *dim);
    p.restore();
}

void MySongIcon::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the attempt, so a failed load is not repeated at every paint; the watcher below
    // clears it.
    m_loaded = true;
    m_file = localFileOf(icon);
    if (m_file) {
        const qreal dpr = devicePixelRatioF();
        m_image = loadCover(*m_file, (QSizeF(size()) * dpr).toSize(), options.enableCache);
        m_image.setDevicePixelRatio(dpr);
    }
    // A local cover the cover pass has not written (or registered) yet shows once it has.
    const bool pending = m_image.isNull() && !icon.src.isEmpty() && (m_file || icon.type() == MySrcType_e::LocalCacheId);
    if (!pending) {
        // Once there is an image, or none to wait for, the store is no longer watched.
        m_coverPass.reset();
    } else if (!m_coverPass.isActive()) {
        if (PlaylistStore *s = PlaylistStore::to())
            m_coverPass = s->addWatcher([this] {
                m_loaded = false;
                update();
            }, QStringList{u"MediaCoderCurrentLoadIconLine"_s});
    }
}

QSize MySongIcon::sizeHint() const { return QSize(int(std::ceil(r(boxW))), int(std::ceil(r(boxH)))); }

void MySongIcon::paintEvent(QPaintEvent *)
{
    ensureLoaded();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    const double radius = std::trunc(r(options.borderRadius));
    if (m_image.isNull()) {
        paintPlaceholder(p, box, radius);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    p.drawImage(box, m_image);
    if (const auto dim = MySvgImage::dimColor(std::nullopt))
        p.fillRect(box, *dim);
}

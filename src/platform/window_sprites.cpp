/*
 * Draws images straight into a 32-bit X window with the Render extension. forWindow checks that
 * the connection, byte order and window format fit, and returns null otherwise. upload copies an
 * image once into a server-side picture, and frame then clears regions and composites those
 * pictures by id, without sending pixels again. The X resources live in one shared Impl that
 * uploaded pictures refer to weakly, so pictures and the sprites object can be released in either
 * order.
 */
#include "platform/window_sprites.h"

#include "platform/x11_keys.h"

#include <QSysInfo>
#include <QWidget>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The connection is borrowed from PlatformX11Keys_c and is not closed here. An id of 0 means not
// created, which lets the destructor run on a half-built object when forWindow gives up early.
struct PlatformWindowSprites_c::Impl
{
    xcb_connection_t *c = nullptr;
    xcb_window_t window = 0;
    xcb_window_t root = 0;
    xcb_render_pictformat_t argb = 0;     // the pictures' format: premultiplied ARGB, 32 bits
    xcb_render_picture_t windowPicture = 0;
    xcb_gcontext_t gc = 0;                 // for uploads into depth-32 pixmaps
    std::vector<xcb_rectangle_t> rects;    // reused by each frame

    ~Impl()
    {
        if (windowPicture)
            xcb_render_free_picture(c, windowPicture);
        if (gc)
            xcb_free_gc(c, gc);
        xcb_flush(c);
    }
};

namespace {

// Owns an xcb reply, which the caller has to release with free. Not copyable, because two owners
// would free it twice.
template <class T>
struct SpritesReply_c
{
    T *p = nullptr;
    explicit SpritesReply_c(T *reply) : p(reply) {}
    ~SpritesReply_c() { std::free(p); }
    SpritesReply_c(const SpritesReply_c &) = delete;
    SpritesReply_c &operator=(const SpritesReply_c &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The layout in which a pixel read as a little-endian 32-bit word is 0xAARRGGBB, the same as
// QImage's premultiplied ARGB32, so rows can be sent without conversion.
bool spritesIsArgb32(const xcb_render_pictforminfo_t &f)
{
    return f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 32 && f.direct.alpha_mask == 0xff
           && f.direct.alpha_shift == 24 && f.direct.red_mask == 0xff && f.direct.red_shift == 16
           && f.direct.green_mask == 0xff && f.direct.green_shift == 8 && f.direct.blue_mask == 0xff
           && f.direct.blue_shift == 0;
}

// The format of `visual`, and whether it is premultiplied ARGB32 (the window holds alpha).
bool spritesFormats(xcb_connection_t *c, xcb_visualid_t visual, xcb_render_pictformat_t &argb,
                    xcb_render_pictformat_t &windowFormat)
{
    SpritesReply_c formats(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!formats)
        return false;
    argb = 0;
    windowFormat = 0;
    bool windowArgb = false;
    // The visual's format is found by walking screens, depths and visuals; it stays 0 when Render
    // does not list the visual.
    for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats.p); screens.rem;
         xcb_render_pictscreen_next(&screens))
        for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
             xcb_render_pictdepth_next(&depths))
            for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                 xcb_render_pictvisual_next(&visuals))
                if (visuals.data->visual == visual)
                    windowFormat = visuals.data->format;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.p); it.rem; xcb_render_pictforminfo_next(&it)) {
        if (!spritesIsArgb32(*it.data))
            continue;
        // The first matching format serves the uploaded pictures; the window's own format is
        // checked separately.
        if (!argb)
            argb = it.data->id;
        if (it.data->id == windowFormat)
            windowArgb = true;
    }
    return argb && windowFormat && windowArgb;
}

} // namespace

std::unique_ptr<PlatformWindowSprites_c> PlatformWindowSprites_c::forWindow(QWidget *window)
{
    xcb_connection_t *c = PlatformX11Keys_c::connection();
    // Pixels are sent as they lie in memory, so both this machine and the server, checked below,
    // must be little-endian.
    if (!c || !window || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return nullptr;
    // This data belongs to xcb and is cached there, so unlike a reply it is not freed.
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_render_id);
    if (!ext || !ext->present)
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return nullptr;
    // Creates the native window if there is none yet.
    const auto win = xcb_window_t(window->winId());
    SpritesReply_c attrs(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr));
    SpritesReply_c geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr));
    // A window of another depth has no alpha channel to draw into.
    if (!attrs || !geometry || geometry->depth != 32)
        return nullptr;
    auto d = std::make_shared<Impl>();
    d->c = c;
    d->window = win;
    d->root = geometry->root;
    xcb_render_pictformat_t windowFormat = 0;
    if (!spritesFormats(c, attrs->visual, d->argb, windowFormat))
        return nullptr;
    d->windowPicture = xcb_generate_id(c);
    xcb_render_create_picture(c, d->windowPicture, win, windowFormat, 0, nullptr);
    return std::unique_ptr<PlatformWindowSprites_c>(new PlatformWindowSprites_c(std::move(d)));
}

PlatformWindowSprites_c::PlatformWindowSprites_c(std::shared_ptr<Impl> impl) : d(std::move(impl)) {}

PlatformWindowSprites_c::~PlatformWindowSprites_c() = default;

quint32 PlatformWindowSprites_c::windowId() const { return d->window; }

// Returns a handle whose deleter frees the server picture, or null for an empty or oversized
// image. The size limit keeps the row position below within a signed 16-bit value.
PlatformWindowSprites_c::Picture PlatformWindowSprites_c::upload(const QImage &image)
{
    if (image.isNull() || image.width() > 32767 || image.height() > 32767)
        return nullptr;
    const QImage img = image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    xcb_connection_t *c = d->c;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, pixmap, d->root, quint16(img.width()), quint16(img.height()));
    // One graphics context serves all uploads, since it fits any drawable of the same root and
    // depth as the pixmap it was made with.
    if (!d->gc) {
        d->gc = xcb_generate_id(c);
        xcb_create_gc(c, d->gc, pixmap, 0, nullptr);
    }
    // In pieces of whole rows that fit one request (24 bytes of header).
    const quint32 rowBytes = quint32(img.width()) * 4;
    // The request limit is counted in units of 4 bytes. With 65535 units that is 262140 bytes; an
    // image 1000 pixels wide has rows of 4000 bytes, so (262140 - 24) / 4000 gives 65 rows per
    // request.
    const quint64 maxBytes = quint64(xcb_get_maximum_request_length(c)) * 4;
    const int rowsPerPut = int(std::max<quint64>(1, (maxBytes - 24) / rowBytes));
    QByteArray rows;
    for (int y = 0; y < img.height(); y += rowsPerPut) {
        const int n = std::min(rowsPerPut, img.height() - y);
        const uint8_t *data = img.constScanLine(y);
        // Rows with padding, as in an image over a foreign buffer, are packed first, because the
        // request expects them back to back.
        if (img.bytesPerLine() != qsizetype(rowBytes)) {
            rows.resize(qsizetype(rowBytes) * n);
            for (int i = 0; i < n; ++i)
                std::memcpy(rows.data() + qsizetype(rowBytes) * i, img.constScanLine(y + i), rowBytes);
            data = reinterpret_cast<const uint8_t *>(rows.constData());
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, d->gc, quint16(img.width()), quint16(n), 0, qint16(y), 0,
                      32, rowBytes * quint32(n), data);
    }
    const xcb_render_picture_t picture = xcb_generate_id(c);
    xcb_render_create_picture(c, picture, pixmap, d->argb, 0, nullptr);
    // The server keeps the pixmap alive for as long as the picture refers to it.
    xcb_free_pixmap(c, pixmap);
    // A weak reference, so a handle that outlives the sprites object does not use its connection;
    // it then frees just its own memory.
    std::weak_ptr<Impl> owner = d;
    return Picture(new quint32(picture), [owner](const quint32 *id) {
        if (const auto impl = owner.lock())
            xcb_render_free_picture(impl->c, *id);
        delete id;
    });
}

// Clears first, then draws in list order, so later entries lie over earlier ones. Positions are in
// window pixels.
void PlatformWindowSprites_c::frame(const QRegion &clear, const QList<Draw_c> &draws)
{
    xcb_connection_t *c = d->c;
    // X carries 16-bit coordinates; a plain cast would wrap 40000 round to -25536, while clamping
    // gives 32767.
    const auto clamp16 = [](int v) { return qint16(std::clamp(v, -32768, 32767)); };
    const auto clampU16 = [](int v) { return quint16(std::clamp(v, 0, 65535)); };
    if (!clear.isEmpty()) {
        d->rects.clear();
        for (const QRect &r : clear)
            d->rects.push_back({clamp16(r.x()), clamp16(r.y()), clampU16(r.width()), clampU16(r.height())});
        // The source operator replaces the pixels with full transparency; blending a transparent
        // colour over them would change nothing.
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, d->windowPicture, xcb_render_color_t{0, 0, 0, 0},
                                   quint32(d->rects.size()), d->rects.data());
    }
    for (const Draw_c &draw : draws) {
        // Written as a negation so that a NaN opacity is skipped too.
        if (!draw.picture || draw.source.isEmpty() || !(draw.opacity > 0))
            continue;
        xcb_render_picture_t mask = 0;
        // Partial opacity needs a mask whose alpha scales the picture: 0.5 becomes 32768 of 65535.
        // At full opacity the mask stays 0, meaning none.
        if (draw.opacity < 1) {
            mask = xcb_generate_id(c);
            const auto alpha = quint16(std::lround(std::clamp(draw.opacity, 0.0, 1.0) * 65535));
            xcb_render_create_solid_fill(c, mask, xcb_render_color_t{0, 0, 0, alpha});
        }
        xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, *draw.picture, mask, d->windowPicture,
                             clamp16(draw.source.x()), clamp16(draw.source.y()), 0, 0, clamp16(draw.at.x()),
                             clamp16(draw.at.y()), clampU16(draw.source.width()), clampU16(draw.source.height()));
        // Can be freed at once, as the server handles the requests in order.
        if (mask)
            xcb_render_free_picture(c, mask);
    }
    // Sends the buffered requests now, so the frame does not wait for later traffic.
    xcb_flush(c);
}

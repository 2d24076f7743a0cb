/*
 * Applies a rotation and a crop to encoded image bytes and encodes the result again. decode()
 * yields the frames, cropSync() edits them one by one, and the frame count then picks the encoder:
 * JPEG for a single frame, GIF for several. The GIF path builds one palette for the whole
 * animation, dithers the frames to it and writes them through giflib, whose functions are looked
 * up at run time. crop() does the same work on a pool thread. Failures travel upwards as empty
 * bytes and leave as an empty optional.
 */
#include "shell/image_crop_codec.h"

#include "core/system/late_library.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// giflib's writing functions, opened at the first GIF written.
struct GifLib_c
{
    static constexpr SnvLateLib_e lib = SnvLateLib_e::Gif;
    // The pointer types are taken from the giflib header, so a call through them is checked like a
    // direct one.
    decltype(&::EGifOpen) EGifOpen = SNV_LATE_FN(lib, EGifOpen);
    decltype(&::EGifSetGifVersion) EGifSetGifVersion = SNV_LATE_FN(lib, EGifSetGifVersion);
    decltype(&::GifMakeMapObject) GifMakeMapObject = SNV_LATE_FN(lib, GifMakeMapObject);
    decltype(&::EGifPutScreenDesc) EGifPutScreenDesc = SNV_LATE_FN(lib, EGifPutScreenDesc);
    decltype(&::EGifPutExtensionLeader) EGifPutExtensionLeader = SNV_LATE_FN(lib, EGifPutExtensionLeader);
    decltype(&::EGifPutExtensionBlock) EGifPutExtensionBlock = SNV_LATE_FN(lib, EGifPutExtensionBlock);
    decltype(&::EGifPutExtensionTrailer) EGifPutExtensionTrailer = SNV_LATE_FN(lib, EGifPutExtensionTrailer);
    decltype(&::EGifGCBToExtension) EGifGCBToExtension = SNV_LATE_FN(lib, EGifGCBToExtension);
    decltype(&::EGifPutExtension) EGifPutExtension = SNV_LATE_FN(lib, EGifPutExtension);
    decltype(&::EGifPutImageDesc) EGifPutImageDesc = SNV_LATE_FN(lib, EGifPutImageDesc);
    decltype(&::EGifPutLine) EGifPutLine = SNV_LATE_FN(lib, EGifPutLine);
    decltype(&::GifFreeMapObject) GifFreeMapObject = SNV_LATE_FN(lib, GifFreeMapObject);
    decltype(&::EGifCloseFile) EGifCloseFile = SNV_LATE_FN(lib, EGifCloseFile);
    decltype(&::GifQuantizeBuffer) GifQuantizeBuffer = SNV_LATE_FN(lib, GifQuantizeBuffer);
    // Must stay the last member: members are initialised in the order of declaration, and this one
    // reads the pointers above. A function added to the struct has to be added to this list too,
    // or its absence goes unnoticed until the call.
    bool found = SnvLateLibrary_c::allFound(EGifOpen, EGifSetGifVersion, GifMakeMapObject, EGifPutScreenDesc,
                                            EGifPutExtensionLeader, EGifPutExtensionBlock, EGifPutExtensionTrailer,
                                            EGifGCBToExtension, EGifPutExtension, EGifPutImageDesc, EGifPutLine,
                                            GifFreeMapObject, EGifCloseFile, GifQuantizeBuffer);
};

// giflib's functions; nullptr without the library (no GIF is written then).
const GifLib_c *gifLib()
{
    // The lookup runs once, even when two worker threads arrive together. A failed lookup is kept
    // as well, so it isn't tried again during the run.
    static const GifLib_c g;
    return g.found ? &g : nullptr;
}

// The colour sampling factor: one pixel in ten builds the palette.
constexpr int kCropSampleFactor = 10;

// The output callback for giflib. UserData is the byte array given to EGifOpen(), and returning
// the full length reports that the whole block was taken.
int cropGifWrite(GifFileType *gif, const GifByteType *data, int len)
{
    auto *out = static_cast<QByteArray *>(gif->UserData);
    out->append(reinterpret_cast<const char *>(data), len);
    return len;
}

// A palette of at most `colours` entries from every 10th pixel of the opaque part of the frames.
QList<QRgb> cropPaletteOf(const QList<QImage> &frames, int colours)
{
    // Three separate planes, because GifQuantizeBuffer() expects its colours that way.
    std::vector<GifByteType> r, g, b;
    for (const QImage &f : frames) {
        const QImage img = f.convertToFormat(QImage::Format_ARGB32);
        // This format uses four bytes per pixel and has no padding at the row ends, so a single
        // index can run over the whole picture. A frame of 100 by 50 has 5000 pixels and gives up
        // to 500 samples.
        const qsizetype n = qsizetype(img.width()) * img.height();
        const auto *px = reinterpret_cast<const QRgb *>(img.constBits());
        for (qsizetype i = 0; i < n; i += kCropSampleFactor) {
            // The limit of 128 is also used in encodeGif() and ditherToPalette(). The three must
            // agree, or pixels drawn as transparent would take up palette entries.
            if (qAlpha(px[i]) < 128)
                continue;
            r.push_back(GifByteType(qRed(px[i])));
            g.push_back(GifByteType(qGreen(px[i])));
            b.push_back(GifByteType(qBlue(px[i])));
        }
    }
    // If no sample was opaque, one black sample keeps the quantiser from getting empty input.
    if (r.empty()) {
        r.push_back(0);
        g.push_back(0);
        b.push_back(0);
    }
    const GifLib_c *api = gifLib();
    if (!api)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    int size = colours;
    std::vector<GifByteType> outIdx(r.size());
    std::vector<GifColorType> map(256);
    // The samples are passed as an image one row high. size goes in as the wanted number of
    // colours and comes back as the number made, which may be smaller. On failure the palette is
    // black and white, so callers still get a usable one.
    if (api->GifQuantizeBuffer(unsigned(r.size()), 1, &size, r.data(), g.data(), b.data(), outIdx.data(), map.data()) != GIF_OK)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    QList<QRgb> palette;
    for (int i = 0; i < size; ++i)
        palette << qRgb(map[i].Red, map[i].Green, map[i].Blue);
    return palette;
}

// Compares squared distances, which keep the same order as real ones. The largest, 3 * 255 * 255 =
// 195075, fits an int. On a tie the lower index wins.
int cropNearest(const QList<QRgb> &palette, int count, int r, int g, int b)
{
    int best = 0;
    int bestD = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const int dr = qRed(palette[i]) - r;
        const int dg = qGreen(palette[i]) - g;
        const int db = qBlue(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

} // namespace

SnvImageFrames_c SnvImageCrop_c::decode(const QByteArray &bytes)
{
    SnvImageFrames_c out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so the rotation and crop rectangle of cropSync()
    // refer to the upright picture.
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    while (true) {
        // A null image means the end of the data or a read error. Frames read before an error are
        // kept; if there are none, the result is empty and cropSync() gives up.
        QImage img = reader.read();
        if (img.isNull())
            break;
        out.frames << img;
        // Added together with the frame, so both lists share their index. Negative answers become
        // 0.
        out.delaysMs << std::max(0, reader.nextImageDelay());
        // Stops after one picture for still formats, where another read might not signal an end.
        if (!reader.supportsAnimation() || reader.imageCount() == 1)
            break;
    }
    const int loops = reader.loopCount();
    // Qt reports endless looping as a negative number, while the loop block of a GIF uses 0 for
    // it.
    out.loopCount = loops < 0 ? 0 : loops;
    return out;
}

QByteArray SnvImageCrop_c::encodeJpeg(const QImage &image)
{
    // JPEG has no alpha: transparent parts become white, not black.
    QImage flat(image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill is needed even for an opaque picture.
    flat.fill(Qt::white);
    {
        // The block ends the painter before the image is handed to the writer.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(flat))
        return {};
    return bytes;
}

// Floyd-Steinberg dithering: the difference between the wanted and the chosen colour is spread
// over neighbours not yet visited. Returns one index per pixel, row by row without padding. The
// palette must not be empty and, as indices are bytes, may hold at most 256 entries.
QList<uchar> SnvImageCrop_c::ditherToPalette(const QImage &image, const QList<QRgb> &palette,
                                             std::optional<int> transparentIndex)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    const int count = int(palette.size());
    QList<uchar> out(qsizetype(w) * h, 0);
    // Error of the current and the next row, three channels, one pixel of margin on each side.
    std::vector<std::array<float, 3>> cur(w + 2, {0, 0, 0}), next(w + 2, {0, 0, 0});
    // Nearest colours by 5-bit channels, filled on first use.
    std::vector<int> cache(32 * 32 * 32, -1);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        // After the swap this row still holds errors that were already used, so it is cleared
        // before it collects new ones.
        std::fill(next.begin(), next.end(), std::array<float, 3>{0, 0, 0});
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            // A transparent pixel passes no error on, and any error meant for it is dropped, so
            // hidden pixels don't tint visible ones.
            if (transparentIndex && qAlpha(px) < 128) {
                out[qsizetype(y) * w + x] = uchar(*transparentIndex);
                continue;
            }
            // The added error can push a channel outside 0 to 255; clamping also keeps the cache
            // key below in range. The offset of 1 is the left margin.
            const int r = std::clamp(int(std::lround(qRed(px) + cur[x + 1][0])), 0, 255);
            const int g = std::clamp(int(std::lround(qGreen(px) + cur[x + 1][1])), 0, 255);
            const int b = std::clamp(int(std::lround(qBlue(px) + cur[x + 1][2])), 0, 255);
            // Five bits per channel: (200, 100, 50) becomes 25, 12 and 6, which gives 25600 + 384
            // + 6 = 25990.
            const int key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            int idx = cache[key];
            // The first colour met in a cache cell decides for the whole cell, trading a little
            // accuracy for speed. The cache is valid for this palette only, hence local.
            if (idx < 0)
                idx = cache[key] = cropNearest(palette, count, r, g, b);
            out[qsizetype(y) * w + x] = uchar(idx);
            const float err[3] = {float(r - qRed(palette[idx])), float(g - qGreen(palette[idx])),
                                  float(b - qBlue(palette[idx]))};
            for (int c = 0; c < 3; ++c) {
                // The shares add up to 16/16. An error of 16 sends 7 to the right, then 3, 5 and 1
                // to the row below, from left to right. The margins take what falls off the edges.
                cur[x + 2][c] += err[c] * 7.f / 16.f;
                next[x][c] += err[c] * 3.f / 16.f;
                next[x + 1][c] += err[c] * 5.f / 16.f;
                next[x + 2][c] += err[c] * 1.f / 16.f;
            }
        }
        std::swap(cur, next);
    }
    return out;
}

QByteArray SnvImageCrop_c::encodeGif(const SnvImageFrames_c &in)
{
    const GifLib_c *api = gifLib();
    if (in.frames.isEmpty() || !api)
        return {};
    // The first frame sets the size of the canvas for the whole animation.
    const int w = in.frames.first().width();
    const int h = in.frames.first().height();
    bool anyTransparent = false;
    for (const QImage &f : in.frames) {
        if (f.hasAlphaChannel()) {
            const QImage a = f.convertToFormat(QImage::Format_ARGB32);
            const auto *px = reinterpret_cast<const QRgb *>(a.constBits());
            for (qsizetype i = 0, n = qsizetype(a.width()) * a.height(); i < n && !anyTransparent; ++i)
                anyTransparent = qAlpha(px[i]) < 128;
        }
    }
    // A palette index must fit into 8 bits. With transparency, 128 colours leave room for the
    // extra entry, whereas 256 plus one would not fit.
    const QList<QRgb> palette = cropPaletteOf(in.frames, anyTransparent ? 128 : 256);
    QList<QRgb> table = palette;
    std::optional<int> transparent;
    if (anyTransparent) {
        // The transparent entry is added to table but not to palette. Dithering searches only
        // palette, so an opaque black pixel can't turn transparent.
        transparent = int(table.size());
        table << qRgb(0, 0, 0);
    }
    // A GIF colour table has a power of two as its size: 129 entries need 8 bits and thus a map of
    // 256, with the rest filled with black.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    const int mapSize = 1 << bits;

    QByteArray bytes;
    int error = 0;
    // giflib keeps the address of bytes and writes to it until EGifCloseFile(), so the array has
    // to stay in place until then.
    GifFileType *gif = api->EGifOpen(&bytes, cropGifWrite, &error);
    if (!gif)
        return {};
    // Selects GIF89a, which the loop and frame control extensions need. It must come before the
    // screen descriptor, as that call writes the header.
    api->EGifSetGifVersion(gif, true);
    ColorMapObject *map = api->GifMakeMapObject(mapSize, nullptr);
    for (int i = 0; i < mapSize; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    bool ok = api->EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    if (ok) {
        // Loop count (NETSCAPE2.0).
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // A sub-block id of 1, then the count with its low byte first: 300 loops become 1, 44, 1.
        const GifByteType loop[] = {1, GifByteType(in.loopCount & 0xff), GifByteType((in.loopCount >> 8) & 0xff)};
        ok = api->EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             api->EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
             api->EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && api->EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (int i = 0; ok && i < in.frames.size(); ++i) {
        QImage frame = in.frames[i];
        // Brings the frame to the canvas size, because the lines below are written with width w
        // and height h.
        if (frame.size() != QSize(w, h))
            frame = frame.copy(0, 0, w, h);
        GraphicsControlBlock gcb;
        // Clears the frame before the next one is drawn. The frames are complete pictures, so
        // without this the old one would show through transparent parts.
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.UserInputFlag = false;
        // GIF counts in hundredths of a second, rounded here: 45 ms gives 5, 44 ms gives 4. A
        // missing or zero delay is raised to 2.
        gcb.DelayTime = std::max(2, (in.delaysMs.value(i) + 5) / 10);
        gcb.TransparentColor = transparent ? *transparent : NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t len = api->EGifGCBToExtension(&gcb, ext);
        ok = api->EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
        ok = ok && api->EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        QList<uchar> idx = ditherToPalette(frame, palette, transparent);
        for (int y = 0; ok && y < h; ++y)
            ok = api->EGifPutLine(gif, reinterpret_cast<GifPixelType *>(idx.data() + qsizetype(y) * w), w) == GIF_OK;
    }
    // giflib made its own copy for the screen descriptor, so this map can be freed before the file
    // is closed.
    api->GifFreeMapObject(map);
    // Closing writes the end marker, so its failure makes the output incomplete. It also frees gif
    // and therefore runs after an earlier error too.
    if (api->EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? bytes : QByteArray();
}

std::optional<QByteArray> SnvImageCrop_c::cropSync(const QByteArray &bytes, const SnvCropEdit_c &edit)
{
    SnvImageFrames_c frames = decode(bytes);
    if (frames.frames.isEmpty())
        return std::nullopt;
    // Whole turns, such as 360 or 720 degrees, become 0 and skip the resampling, which would only
    // soften the picture.
    const double turns = std::fmod(edit.rotation, 360.0);
    for (QImage &f : frames.frames) {
        // The picture grows to hold its turned corners: 100 by 50 turned by 90 degrees is 50 by
        // 100. The crop below is measured in this new size, so the order matters.
        if (turns != 0)
            f = f.transformed(QTransform().rotate(edit.rotation), Qt::SmoothTransformation);
        const QRectF whole(QPointF(0, 0), QSizeF(f.size()));
        if (edit.cropRect.isValid() && edit.cropRect != whole) {
            const QRect cut(int(edit.cropRect.left()), int(edit.cropRect.top()), int(edit.cropRect.width()),
                            int(edit.cropRect.height()));
            // The fractions of the rectangle were cut off above. Limiting it to the picture avoids
            // the padding that copy() adds outside the image.
            f = f.copy(cut.intersected(f.rect()));
        }
        // One unusable frame fails the whole edit; leaving it out would shift later frames against
        // their delays.
        if (f.isNull())
            return std::nullopt;
    }
    // The input format plays no part here: a single transparent picture comes out as JPEG on
    // white.
    const QByteArray out = frames.frames.size() > 1 ? encodeGif(frames) : encodeJpeg(frames.frames.first());
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

// The arguments are taken by value because a coroutine may outlive the caller's variables. The
// lambda holds copies of its own for the pool thread, and the caller's thread stays free while the
// task waits.
QCoro::Task<std::optional<QByteArray>> SnvImageCrop_c::crop(QByteArray bytes, SnvCropEdit_c edit)
{
    auto future = QtConcurrent::run([bytes, edit] { return cropSync(bytes, edit); });
    co_return co_await std::move(future);
}

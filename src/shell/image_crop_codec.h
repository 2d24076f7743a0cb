#pragma once
// The image crop's pixel work: decode (orientation mark applied, every frame of an animation),
// rotate, cut out the crop frame and encode (one frame: JPEG at quality 90 on white; several
// frames: an animated GIF with a palette sampled from every 10th pixel and Floyd-Steinberg
// dithering). Runs in a background worker; the UI loop only awaits the answer.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>

#include <qcoro/qcorotask.h>

#include <optional>

// What the editor holds when the user confirms.
struct SnvCropEdit_c
{
    QRectF cropRect;        // in pixels of the upright image (after its orientation mark)
    double rotation = 0;    // degrees clockwise
};

struct SnvImageFrames_c
{
    QList<QImage> frames;
    QList<int> delaysMs;
    int loopCount = 0;  // 0: for ever
};

class SnvImageCrop_c
{
public:
    // Every frame, upright; empty when the bytes are no image.
    static SnvImageFrames_c decode(const QByteArray &bytes);
    // The whole crop on the calling thread; none when the image cannot be decoded.
    static std::optional<QByteArray> cropSync(const QByteArray &bytes, const SnvCropEdit_c &edit);
    // The same in a background worker.
    static QCoro::Task<std::optional<QByteArray>> crop(QByteArray bytes, SnvCropEdit_c edit);

    static QByteArray encodeJpeg(const QImage &image);
    // Empty on failure.
    static QByteArray encodeGif(const SnvImageFrames_c &frames);
    // One frame mapped onto `palette` (at most 256 colours) with Floyd-Steinberg error diffusion;
    // pixels with alpha below 128 get `transparentIndex` when it is set.
    static QList<uchar> ditherToPalette(const QImage &image, const QList<QRgb> &palette,
                                        std::optional<int> transparentIndex = std::nullopt);
};

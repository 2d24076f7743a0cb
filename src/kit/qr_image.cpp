/*
 * Encodes text as UTF-8 with libqrencode, whose functions are looked up once, on the first call,
 * and copies the symbol into an image that has no quiet margin around it.
 */
#include "kit/qr_image.h"

#include "core/system/late_library.h"

#include <QString>

#include <qrencode.h>

namespace {

struct QrEncodeLib_c
{
    static constexpr SnvLateLib_e lib = SnvLateLib_e::QrEncode;
    decltype(&::QRcode_encodeString) encode = SNV_LATE_FN(lib, QRcode_encodeString);
    decltype(&::QRcode_free) free = SNV_LATE_FN(lib, QRcode_free);
    bool found = SnvLateLibrary_c::allFound(encode, free);
};

} // namespace

QImage snvQrImage(const QString &text)
{
    static const QrEncodeLib_c qr;
    if (!qr.found)
        return {};
    QRcode *code = qr.encode(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int side = code->width;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The symbol is stored row by row, one byte per module; the lowest bit means black, so the
    // other bits are masked off.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (code->data[y * side + x] & 1)
                img.setPixel(x, y, qRgb(0, 0, 0));
    qr.free(code);
    return img;
}

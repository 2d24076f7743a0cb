/*
 * Builds the two fixed colour sets, dark on light and white on night, drawn over the now-playing
 * background.
 */
#include "shell/music_warp_mask_style.h"

namespace {
// Takes a plain RGB value, whose alpha bits fromRgb ignores, and sets the opacity separately.
QColor maskStyleAlpha(QRgb rgb, double opacity)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(opacity));
    return c;
}
} // namespace

MusicWarpCrudeMaskStyle_c MusicWarpCrudeMaskStyle_c::light()
{
    return {QColor::fromRgba(0xFF323232), maskStyleAlpha(0x323232, 0.5), maskStyleAlpha(0xB4B4B4, 0.15)};
}

MusicWarpCrudeMaskStyle_c MusicWarpCrudeMaskStyle_c::night()
{
    return {QColor::fromRgba(0xFFFFFFFF), maskStyleAlpha(0xFFFFFF, 0.7), maskStyleAlpha(0x5A5F64, 0.15)};
}

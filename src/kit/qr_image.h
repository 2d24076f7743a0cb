#pragma once
// A QR code of a text as a picture: one pixel per module, black on white (error correction M,
// 8-bit mode); a null picture when the text cannot be encoded or libqrencode is missing.
// Callers scale it without smoothing.

#include <QImage>

class QString;

QImage snvQrImage(const QString &text);

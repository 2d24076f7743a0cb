#pragma once
// The colours of the picker's "推荐" kind: nineteen primary colours, each with ten shades from
// light to dark (the sixth is the primary itself).

#include <QColor>
#include <QList>

struct MyPrimarySwatch_c
{
    QRgb primary;
    QList<QRgb> shades; // light to dark
};

class MyPrimarySwatches_c
{
public:
    static const QList<MyPrimarySwatch_c> &all();
    // The swatch holding a shade with `c`'s red, green and blue (alpha ignored); -1 when none.
    static int swatchOf(QColor c);
};

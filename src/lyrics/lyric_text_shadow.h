#pragma once
// How a lyric text's shadow style is drawn: the text again in the shadow colour under itself, at
// one offset (a shadow) or a ring of offsets (a glow); nothing for no shadow. The overlay's lines
// and the scrolling lyric list draw the same look.
//
//   const LyricTextShadow_c s = LyricTextShadow_c::of(style.textShadowStyle);
//   for (const QPointF &d : s.offsets) painter.paint(p, origin + d, s.color, s.color, 0);

#include <QColor>
#include <QList>
#include <QPointF>

enum class MyTextShadowStyle_e;

struct LyricTextShadow_c
{
    QColor color;
    QList<QPointF> offsets; // pixels

    static LyricTextShadow_c of(MyTextShadowStyle_e style);
    // The farthest an offset reaches on either axis (the room a drawn line keeps around itself).
    double reach() const;
};

#pragma once
// Pictures of the now-playing screen: its own icons first, then the kit's.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

void snvWarpIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &tint);

/*
 * Paints a tinted icon, from the screen's own resources if they hold that name and through the kit
 * otherwise.
 */
#include "nowplaying/warp_icons.h"

#include "kit/icons.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

void snvWarpIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &tint)
{
    const QString own = u":/nowplaying/icons/"_s + name + u".svg"_s;
    if (!QFile::exists(own)) {
        MySvg::paint(p, box, name, tint);
        return;
    }
    // Tinted pictures are kept per name, size and colour (drawn once, not per frame).
    static QHash<QString, QImage> cache;
    // Sized in device pixels: a 24 x 24 box at ratio 2 is rendered at 48 x 48 and stays sharp.
    const QSize px = (box.size() * p.device()->devicePixelRatioF()).toSize();
    const QString key = name + QString::number(px.width()) + u'x' + QString::number(px.height()) + tint.name(QColor::HexArgb);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QImage img(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            QSvgRenderer(own).render(&ip, QRectF(QPointF(0, 0), QSizeF(img.size())));
            // SourceIn keeps the alpha of the drawn icon and replaces its colours with the tint.
            ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ip.fillRect(img.rect(), tint);
        }
        // Cleared before the insert, so that `it` points to a live entry when the picture is
        // drawn.
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(key, img);
    }
    p.drawImage(box, *it);
}

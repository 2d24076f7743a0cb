/*
 * Loads a picture in a detached coroutine and paints it as a banner once its bytes have arrived.
 * The constructor fixes the height and starts the load; a callback then stores the image and asks
 * for a repaint. Until that happens, or when a loading step gives nothing, painting still draws
 * the dark ground, the shading and the caption.
 */
#include "orvex/orvex_banner.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "shell/my_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace {

// The banner can be deleted while either await is pending, so it is held as a QPointer and tested
// after both. The image is taken by value to live in the coroutine frame, since the constructor
// returns before the load ends.
QCoro::Task<> orvexBannerLoad(QPointer<OrvexBanner> banner, MySrcImage_c image, std::function<void(QImage)> done)
{
    auto provider = MyImage::getImageProviderByLastTypeAsync(image.type(), image.src);
    const std::optional<MyImageProvider_c> p = co_await std::move(provider);
    if (!p || !banner)
        co_return;
    auto load = MyImage::loadBytes(*p);
    const std::optional<QByteArray> bytes = co_await std::move(load);
    if (!bytes || !banner)
        co_return;
    done(QImage::fromData(*bytes));
}

} // namespace

OrvexBanner::OrvexBanner(MySrcImage_c image, std::optional<QString> caption, double height, QWidget *parent)
    : QWidget(parent), m_caption(std::move(caption)), m_height(height)
{
    setObjectName(u"orvexBanner"_s);
    setFixedHeight(int(height));
    QPointer<OrvexBanner> self(this);
    snvDetach(orvexBannerLoad(self, std::move(image), [self](QImage img) {
                  if (!self)
                      return;
                  self->m_picture = std::move(img);
                  self->update();
              }),
              "OrvexBanner.load");
}

QSize OrvexBanner::sizeHint() const { return QSize(int(m_height * 2), int(m_height)); }

void OrvexBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(r(20), 0, -r(20), 0);
    const double h = box.height();
    QPainterPath clip;
    clip.addRoundedRect(box, h / 20, h / 20);
    p.setClipPath(clip);
    p.fillRect(box, QColor(0x10, 0x10, 0x14));
    if (!m_picture.isNull() && m_picture.height() > 0) {
        // The width follows from the height with the aspect ratio kept: a 1000 x 500 picture in a
        // box 200 high becomes 400 wide. Whatever is wider than the box is cut by the clip.
        const double w = h * m_picture.width() / m_picture.height();
        const QRectF target(box.center().x() - w / 2, box.top(), w, h);
        // The picture faded out over its left and right tenth.
        QImage layer(target.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::SmoothPixmapTransform);
            lp.drawImage(QRectF(QPointF(0, 0), target.size()), m_picture);
            // DestinationIn keeps the picture's colours and multiplies its alpha by that of the
            // fade, so the black of the gradient is never seen. This needs its own layer, as on
            // the widget it would also erase the ground already painted.
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient fade(0, 0, layer.width(), 0);
            fade.setColorAt(0, Qt::transparent);
            fade.setColorAt(0.1, Qt::black);
            fade.setColorAt(0.9, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            lp.fillRect(layer.rect(), fade);
        }
        p.drawImage(target.topLeft(), layer);
    }
    // For a box of 700 x 350 the radius is 500: clear up to 200 from the centre, then darker,
    // reaching alpha 85 at the middle of the left and right edges.
    QRadialGradient dark(box.center(), std::max(box.width(), box.height()) / 1.4);
    dark.setColorAt(0.4, QColor(0, 0, 0, 0));
    dark.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(box, dark);
    if (m_caption && !m_caption->isEmpty()) {
        QFont f(MyKit_c::fontFamily());
        // QFont accepts only pixel sizes above zero, hence the lower bound of 1.
        f.setPixelSize(std::max(1, int(sp(48))));
        p.setFont(f);
        const QRectF line(box.left(), box.top() + h * 0.9 - sp(40), box.width(), sp(60));
        p.setPen(QColor(255, 255, 255, 90));
        for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
            p.drawText(line.translated(d), Qt::AlignCenter, *m_caption);
        p.setPen(QColor(0xF5, 0xF5, 0xFA));
        p.drawText(line, Qt::AlignCenter, QFontMetrics(f).elidedText(*m_caption, Qt::ElideRight, int(box.width())));
    }
}

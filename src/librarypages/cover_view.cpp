/*
 * Paints a square cover with rounded corners and passes on left taps. setImage decides what
 * m_pixmap holds, paintEvent draws that picture or the music icon when it is null, and side() ties
 * both the size hint and the drawn square to the window.
 */
#include "librarypages/cover_view.h"

#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/theme.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

LpCoverView_c::LpCoverView_c(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

double LpCoverView_c::side()
{
    const QSizeF w = MyScreen_c::windowSize();
    return std::max(1.0, std::min(w.width(), w.height()) / 2);
}

QSize LpCoverView_c::sizeHint() const
{
    const int s = int(side());
    return {s, s};
}

void LpCoverView_c::setImage(const MySrcImage_c &image)
{
    // Dropped first, so a non-local source or a missing file shows the icon and not the last
    // cover.
    m_pixmap = QPixmap();
    if ((image.type() == MySrcType_e::Local || image.type() == MySrcType_e::LocalCache) && QFileInfo(image.src).isFile())
        m_pixmap.load(image.src);
    update();
}

void LpCoverView_c::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With side() 400 in a 300 x 350 widget, s is 300, box starts at (0, 25) and radius is 42.
    const double s = std::min<double>(side(), std::min(width(), height()));
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    const double radius = std::floor(s / 7);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.setClipPath(path);
    const MyTheme_c &t = MyKit_c::theme();
    p.fillPath(path, t.contentDecoration.innerListSelectedColor);
    if (!m_pixmap.isNull()) {
        const QPixmap scaled = m_pixmap.scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Crops the middle: a picture scaled to 600 x 300 for s 300 is drawn from x 150.
        p.drawPixmap(box.topLeft(), scaled, QRectF((scaled.width() - s) / 2, (scaled.height() - s) / 2, s, s));
    } else {
        const double icon = s / 3;
        MySvg::paint(p, QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon), QStringLiteral("music"),
                     MySvg::defColor);
    }
}

void LpCoverView_c::mouseReleaseEvent(QMouseEvent *e)
{
    // A release can arrive after the pointer has left the widget; that is no tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
        onTap();
}

/*
 * Draws the popup widgets and handles their input: toasts, the loading overlay, snack bars and the
 * modal route with its rounded card. Popups enter the root overlay through one shared event
 * filter, which resizes them along with it. Toast measuring and toast painting share the same
 * style and paddings, so a change to one must be matched in the other. Snack bars and modal cards
 * animate their widget's position, while a toast animates a value that its painting turns into
 * offset and opacity. Both slide-in methods read the final position when they start, so the
 * geometry has to be settled by then.
 */
#include "kit/popup/popup_views.h"

#include "core/detached_task.h"
#include "kit/decoration.h"
#include "kit/kit_env.h"
#include "kit/painted_shapes.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Used both to measure the toast in boxRect() and to paint it in paintToast(). A style that
// differed between the two would wrap the text differently from the box made for it.
MyTextStyle toastTextStyle()
{
    const MyPopupStyle_c &s = MyPopup::style();
    MyTextStyle st = MyTextStyle::main(s.textSize, std::nullopt, s.textWeight);
    return st;
}
QColor boxColor() { return MyPopup::style().darkBox ? QColor::fromRgba(0xFF000000) : QColor::fromRgba(0xFFFFFFFF); }
QColor boxTextColor() { return MyPopup::style().darkBox ? Qt::white : QColor::fromRgba(0xFF3C3C3C); }
QList<MyBoxShadow> boxShadow()
{
    if (MyPopup::style().lightShadow)
        return {MyBoxShadow::units(QColor::fromRgba(0xFFC8C8C8), {0, 0}, 40)};
    return {MyBoxShadow::plain(QColor::fromRgba(0xFF000000), {0, 0}, 20)};
}
} // namespace

// ---- root filling

bool MyOverlayFill_c::insertFilling(QWidget *w)
{
    QWidget *root = MyOverlayManager::getState();
    if (!root || !w)
        return false;
    // One filter serves all roots and belongs to the application object. The QPointer becomes null
    // when the application object deletes it, so a later call builds a new one instead of using a
    // dangling pointer.
    static QPointer<MyOverlayFill_c> filter;
    if (!filter)
        filter = new MyOverlayFill_c(qApp);
    // The mark sits on the root itself, so a root met for the first time gets the filter and later
    // popups on it skip this step.
    if (!root->property("sonviaPopupFill").toBool()) {
        root->setProperty("sonviaPopupFill", true);
        root->installEventFilter(filter);
    }
    // eventFilter() finds the popups to resize by this property. The size is also set here,
    // because a root that is not resized sends no event that would do it.
    w->setProperty("sonviaFillRoot", true);
    w->setGeometry(root->rect());
    return MyOverlayManager::insert(w);
}

bool MyOverlayFill_c::eventFilter(QObject *o, QEvent *e)
{
    // The root's rect() already has the new size when its resize event arrives. Just direct
    // children with the mark are touched, so other overlay content, such as a widget inserted
    // without insertFilling(), keeps its own geometry.
    if (e->type() == QEvent::Resize)
        if (auto *root = qobject_cast<QWidget *>(o))
            for (QObject *c : root->children())
                if (auto *w = qobject_cast<QWidget *>(c); w && w->property("sonviaFillRoot").toBool())
                    w->setGeometry(root->rect());
    // The event is observed, not consumed: the root still handles its own resize.
    return false;
}

// ---- loading dots

MyLoadingDots::MyLoadingDots(double sizePx, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_size(sizePx), m_color(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize MyLoadingDots::sizeHint() const { return {int(m_size), int(m_size)}; }
// Watched by the ticker just between show and hide, so hidden dots ask for no frames.
void MyLoadingDots::showEvent(QShowEvent *) { MyTicker_c::to().watch(this); }
void MyLoadingDots::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

// Stateless, so that other painters can draw the dots too: the time alone gives the angle, and
// save/restore leaves the caller's painter as it was.
void MyLoadingDots::paintDots(QPainter &p, const QRectF &box, const QColor &color, qint64 nowMs)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    // One turn takes 1200 ms: at nowMs = 1500 the remainder is 300, a quarter turn. The three dots
    // sit a third of a turn apart.
    const double angle = double(nowMs % 1200) / 1200.0 * 2 * M_PI;
    for (int i = 0; i < 3; ++i) {
        const double a = angle + i * 2 * M_PI / 3;
        // In a box of 100 the dots orbit at 30 and have a radius of 12, so they reach 42 from the
        // centre and stay inside the half size of 50.
        const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * s * 0.3;
        p.drawEllipse(at, s * 0.12, s * 0.12);
    }
    p.restore();
}

void MyLoadingDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintDots(p, QRectF(rect()), m_color.value_or(MyKit_c::theme().textMainColor), MyTicker_c::to().now());
}

// ---- toast slot

MyToastView::MyToastView(MyToastKind_e kind, QString text, QWidget *action, bool dismissOnTap, bool animate, QWidget *parent)
    : QWidget(parent), kind(kind), text(std::move(text)), dismissOnTap(dismissOnTap)
{
    // The constructor parameters share the members' names, and `text` has been moved from by now:
    // the body must read this->text, as the card's label does. `kind` is a plain value and reads
    // the same either way.
    setObjectName(u"toast"_s);
    const bool loading = kind == MyToastKind_e::Loading;
    // Toasts let touches through; the loading overlay blocks them.
    setAttribute(Qt::WA_TransparentForMouseEvents, !loading);
    m_slide.setHost(this);
    m_slide.setMotion(MyTickerMotion_e::Move);
    // Without animation m_slide stays at its initial 1, which paints the toast at its resting
    // place at full opacity. With it, the value has to be put back to 0 first, or there would be
    // nothing to animate.
    if (animate) {
        m_slide.jumpTo(0);
        m_slide.animateTo(1, MyPopup::style().animationMs, MyAnimatedLevel_e::Medium);
    }
    // Loading has two forms: with an action widget it is a card holding child widgets, without one
    // a bar whose text this view paints itself. m_card being null is what tells them apart later.
    if (loading && action) {
        auto *card = new QWidget(this);
        card->setObjectName(u"loadingCard"_s);
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(int(r(30)), int(r(30)), int(r(30)), int(r(30)));
        col->setSpacing(0);
        auto *block = new QWidget;
        block->setFixedSize(int(r(250)), int(r(250)));
        auto *bl = new QVBoxLayout(block);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->addWidget(new MyLoadingDots(r(200), QColor(Qt::white)), 0, Qt::AlignCenter);
        // The block paints no background itself. paintEvent() looks for this property and fills
        // the area behind it; a parent paints before its children, so the dots end up on top.
        block->setProperty("accentBlock", true);
        col->addWidget(block, 0, Qt::AlignHCenter);
        col->addSpacing(int(r(30)));
        auto *t = new MyTextMain(this->text, MyTextStyle::main(MyPopup::style().textSize, std::nullopt, 400));
        t->align = Qt::AlignCenter;
        col->addWidget(t);
        // Adding it to the card's layout makes the card its parent, so the action is deleted
        // together with this view.
        col->addWidget(action);
        m_card = card;
        // Its lines change while it shows (a progress step): the card takes their new size.
        card->installEventFilter(this);
    } else if (loading) {
        // Found again by its object name in resizeEvent(), which places it inside the bar.
        auto *dots = new MyLoadingDots(r(100), std::nullopt, this);
        dots->setObjectName(u"loadingDots"_s);
        m_card = nullptr;
    }
}

// The single source of the popup's geometry: painting, the card's placement and the dots'
// placement derive from it. It is computed anew from the current size and text at each call, so
// nothing has to be invalidated.
QRectF MyToastView::boxRect() const
{
    const double w = width(), h = height();
    if (kind == MyToastKind_e::Loading) {
        if (m_card) {
            // As wide as its lines, at most 90 % of the window.
            const double cw = std::min(double(m_card->sizeHint().width()), std::max(1.0, w * 0.9));
            // Wrapping lines need more height in a narrower card, so the height is asked for at
            // the width just chosen; the plain size hint would fit the unwrapped width.
            const double ch = m_card->hasHeightForWidth() ? m_card->heightForWidth(int(cw)) : m_card->sizeHint().height();
            return {(w - cw) / 2, (h - ch) / 2, cw, ch};
        }
        MyThemeStoreBase *store = MyKit_c::themeStoreOrNull();
        // The bar's width follows the theme store's window width when there is a store, else this
        // widget's own width.
        const double bw = 0.9 * (store ? store->windowWidth() : w);
        const double bh = r(180);
        return {(w - bw) / 2, h - r(50) - bh, bw, bh};
    }
    const MyTextStyle st = toastTextStyle();
    const double pad = r(40);
    // As wide as the text, at most 90 % of the window: a longer text wraps to more lines.
    const double maxTextW = std::max(1.0, w * 0.9 - 2 * pad);
    // Measured unwrapped first, so a short text keeps a narrow box. Just a text wider than the
    // limit is measured again with wrapping: with w = 1000 and a pad of 40 the limit is 900 - 80 =
    // 820.
    QSizeF ts = MyTextPainter::measure(text, st);
    if (ts.width() > maxTextW)
        ts = MyTextPainter::measure(text, st, 0, maxTextW);
    const bool icon = kind != MyToastKind_e::Plain;
    const double iconH = icon ? 40 + r(20) : 0;
    // Rounding up and adding 1 leaves slack, so the text does not wrap when painted because of a
    // fraction: a width of 100.3 gives 102 inside the paddings. An icon keeps the inside at least
    // 40 wide even with a short or empty text.
    const double bw = std::min(w * 0.9, std::max(std::ceil(ts.width()) + 1, icon ? 40.0 : 0.0) + 2 * pad);
    // iconH includes the gap below the icon. With no text there is nothing to separate, so the gap
    // is taken off again and the box is just the icon plus its paddings.
    const double bh = (text.isEmpty() ? 0 : ts.height()) + iconH + 2 * pad - (icon && text.isEmpty() ? r(20) : 0);
    // Plain toasts hang near the top edge, from where they slide in; those with an icon are
    // centred and fade in.
    if (kind == MyToastKind_e::Plain)
        return {(w - bw) / 2, r(100), bw, bh};
    return {(w - bw) / 2, (h - bh) / 2, bw, bh};
}

// Child widgets do not follow boxRect() by themselves. The offsets of the dots here must agree
// with the text rectangle in paintEvent(), which starts to the right of them.
void MyToastView::resizeEvent(QResizeEvent *)
{
    const QRectF box = boxRect();
    if (m_card) {
        m_card->setGeometry(box.toRect());
    } else if (auto *dots = findChild<MyLoadingDots *>(u"loadingDots"_s)) {
        const double s = r(100);
        dots->setGeometry(QRectF(box.x() + r(50), box.center().y() - s / 2, s, s).toRect());
    }
}

bool MyToastView::eventFilter(QObject *watched, QEvent *e)
{
    // A layout request arrives when something in the card wants another size. Comparing with the
    // current geometry avoids needless moves, and update() is needed because this view, not the
    // card, paints the card's background.
    if (watched == m_card && e->type() == QEvent::LayoutRequest) {
        const QRect box = boxRect().toRect();
        if (box != m_card->geometry()) {
            m_card->setGeometry(box);
            update();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void MyToastView::mousePressEvent(QMouseEvent *e)
{
    // Accepted even when a tap does not dismiss, so the press goes no further up to the parent
    // widget. Toasts never get here, as they are transparent for the mouse.
    e->accept();
    if (kind == MyToastKind_e::Loading && dismissOnTap) {
        // Closing runs as a detached task: the handler returns without waiting for it to finish.
        snvDetach(MyPopup::closeLoading(), "MyToastView.tap");
    }
}

void MyToastView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == MyToastKind_e::Loading) {
        // Half-transparent black over the whole view dims the window behind the overlay; the box
        // is then painted on top.
        p.fillRect(rect(), QColor(0, 0, 0, 128));
        MyBoxDecoration_c d;
        // Without a theme store the surface is black, the same as for a dark theme.
        d.color = MyKit_c::themeStoreOrNull() && MyKit_c::themeStoreOrNull()->isLight() ? QColor(Qt::white) : QColor(Qt::black);
        d.borderRadius = MyBorderRadius::circular({m_card ? 30 : 70});
        MyDecorationPainter::paint(p, boxRect(), d);
        if (m_card) {
            if (auto *block = m_card->findChild<QWidget *>(); block) {
                for (QWidget *w : m_card->findChildren<QWidget *>())
                    if (w->property("accentBlock").toBool()) {
                        // The block sits inside the card's layout, so its position has to be
                        // mapped into this view, whose painter draws it.
                        MyBoxDecoration_c a;
                        a.color = QColor::fromRgba(0xFF66CCFF);
                        a.borderRadius = MyBorderRadius::circular({30});
                        MyDecorationPainter::paint(p, QRectF(w->mapTo(this, QPoint(0, 0)), w->size()), a);
                    }
            }
        } else {
            const QRectF box = boxRect();
            // Left of the text lie a margin of r(50), the dots of r(100) and a gap of r(50).
            // Taking r(250) off the width leaves another r(50) on the right.
            const QRectF textRect(box.x() + r(50) + r(100) + r(50), box.y(), box.width() - r(250), box.height());
            MyTextPainter::paint(p, textRect, text, MyTextStyle::main(MyPopup::style().textSize, std::nullopt, MyPopup::style().textWeight),
                                 Qt::AlignCenter);
        }
        return;
    }
    paintToast(p);
}

// Paints the toast at the current slide value, 0 at the start and 1 at rest. Inside the box it
// repeats the layout that boxRect() reserved: padding, icon, gap, text.
void MyToastView::paintToast(QPainter &p)
{
    const double slide = m_slide.value();
    QRectF box = boxRect();
    // At slide 0 the box is moved up by its whole bottom edge, so it ends exactly at the top of
    // the view: a box from 100 to 220 starts at -120 and reaches 0. At 1 the offset is nothing.
    if (kind == MyToastKind_e::Plain)
        box.translate(0, -(1 - slide) * (box.bottom()));
    p.setOpacity(std::clamp(slide, 0.0, 1.0));
    MyBoxDecoration_c d;
    d.color = boxColor();
    d.borderRadius = MyBorderRadius::circular({MyPopup::style().radiusUnits});
    d.boxShadow = boxShadow();
    MyDecorationPainter::paint(p, box, d);
    const double pad = r(40);
    QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    const QColor fg = boxTextColor();
    if (kind != MyToastKind_e::Plain) {
        // The icon is 40 by 40 in plain pixels, the same constant that boxRect() adds to the
        // height. Changing it here alone would push the text out of the box.
        const QRectF icon(inner.center().x() - 20, inner.y(), 40, 40);
        p.setPen(QPen(fg, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (kind == MyToastKind_e::Success) {
            QPainterPath path;
            path.moveTo(icon.x() + 6, icon.center().y());
            path.lineTo(icon.x() + 16, icon.bottom() - 8);
            path.lineTo(icon.right() - 4, icon.y() + 8);
            p.drawPath(path);
        } else if (kind == MyToastKind_e::Error) {
            p.drawLine(icon.topLeft() + QPointF(8, 8), icon.bottomRight() - QPointF(8, 8));
            p.drawLine(icon.topRight() + QPointF(-8, 8), icon.bottomLeft() + QPointF(8, -8));
        } else {
            // The remaining kind gets a ring with a stroke and a dot above it, an "i".
            p.drawEllipse(icon.adjusted(2, 2, -2, -2));
            p.drawLine(QPointF(icon.center().x(), icon.y() + 17), QPointF(icon.center().x(), icon.bottom() - 9));
            p.drawPoint(QPointF(icon.center().x(), icon.y() + 11));
        }
        // The text area starts below the icon by the same r(20) gap that boxRect() counted.
        inner.setTop(icon.bottom() + r(20));
    }
    if (!text.isEmpty()) {
        MyTextStyle st = toastTextStyle();
        st.givenColor = fg;
        MyTextPainter::paint(p, inner, text, st, Qt::AlignCenter, 0, false);
    }
}

// ---- snack bar

MySnackBarView::MySnackBarView(QString title, QString content, QWidget *icon, QWidget *button, QWidget *parent)
    : QWidget(parent), title(std::move(title)), content(std::move(content))
{
    setObjectName(u"snackBar"_s);
    auto *row = new QHBoxLayout(this);
    const int pad = int(r(30));
    row->setContentsMargins(pad, pad, pad, pad);
    if (icon)
        row->addWidget(icon);
    auto *col = new QVBoxLayout;
    col->setSpacing(int(r(10)));
    // The stretches before and after the lines share the spare height equally, so the text stays
    // centred vertically in a taller bar.
    col->addStretch(1);
    // Read from the member: the parameter of the same name has already been moved into it.
    auto *t = new MyTextMain(this->title, MyTextStyle::main(std::nullopt, std::nullopt, 400));
    t->align = Qt::AlignCenter;
    t->setObjectName(u"snackTitle"_s);
    col->addWidget(t);
    if (!this->content.isEmpty()) {
        auto *c = new MyTextMain(this->content, MyTextStyle::main(42, std::nullopt, 400));
        c->align = Qt::AlignCenter;
        c->setObjectName(u"snackContent"_s);
        col->addWidget(c);
    }
    col->addStretch(1);
    row->addLayout(col, 1);
    if (button)
        row->addWidget(button);
}

// The layout decides the width; the height has a floor of r(150) plus the upper and lower margin,
// so a bar with a single line and no icon does not collapse to the height of its text.
QSize MySnackBarView::sizeHint() const
{
    QSize s = layout()->sizeHint();
    s.setHeight(std::max(s.height(), int(r(150)) + 2 * int(r(30))));
    return s;
}

// Call it once the bar has its final position and size: pos() is taken as the end point, and the
// start lies one bar height above the parent's top edge, just out of view.
void MySnackBarView::slideIn()
{
    if (!myIsAnimated(MyAnimatedLevel_e::Low))
        return;
    auto *anim = new QVariantAnimation(this);
    const QPoint end = pos();
    anim->setStartValue(QPoint(end.x(), -height()));
    anim->setEndValue(end);
    anim->setDuration(1000);
    anim->setEasingCurve(QEasingCurve::OutCirc);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { move(v.toPoint()); });
    // The animation is a child of the bar and deletes itself when it ends, so it needs no other
    // owner and cannot outlive the widget it moves.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void MySnackBarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // No backdrop blur on plain widgets: a translucent surface keeps the text readable.
    QColor bg = MyKit_c::theme().contentDecoration.blockColor;
    bg.setAlphaF(0.92f);
    // The surface with its wide shadow is drawn once per size and look: whatever repaints under
    // the translucent bar repaints the bar too.
    const qreal dpr = devicePixelRatioF();
    // The key names everything that varies in the picture: size, pixel ratio and colour with its
    // alpha. Radius, border and shadow are constants; if one of them comes to depend on the theme,
    // it has to join the key or an outdated surface stays on screen.
    const QString key = QString::asprintf("%dx%d@%.3f|%x", width(), height(), dpr, bg.rgba());
    if (key != m_surfaceKey || m_surface.isNull()) {
        MyBoxDecoration_c d;
        d.color = bg;
        d.borderRadius = MyBorderRadius::pixels(15);
        d.border = MyBorder_c{QColor::fromRgba(0x1A66CCFF), 1};
        d.boxShadow = {MyBoxShadow::units(QColor::fromRgba(0x1AFFFFFF), {0, 0}, 30, 6)};
        // The pixmap is made in device pixels and then told its ratio, so painting goes on in
        // widget coordinates: a bar of 800 by 200 at ratio 1.5 uses 1200 by 300 pixels. A new
        // pixmap has undefined content, hence the transparent fill.
        m_surface = QPixmap((QSizeF(size()) * dpr).toSize());
        m_surface.setDevicePixelRatio(dpr);
        m_surface.fill(Qt::transparent);
        QPainter sp(&m_surface);
        sp.setRenderHint(QPainter::Antialiasing);
        MyDecorationPainter::paint(sp, QRectF(rect()), d);
        m_surfaceKey = key;
    }
    p.drawPixmap(0, 0, m_surface);
    MyPaintedShapes_c::recordBox(p, QRectF(rect()));
}

void MySnackBarView::mousePressEvent(QMouseEvent *e) { m_pressY = e->position().y(); }

// Moves arrive while a button is held, since mouse tracking is off. An upward drag of more than
// r(60) from the press closes the bar; resetting the start first makes one press fire the callback
// at most once.
void MySnackBarView::mouseMoveEvent(QMouseEvent *e)
{
    if (m_pressY && *m_pressY - e->position().y() > r(60)) {
        m_pressY.reset();
        if (onSwipeClose)
            onSwipeClose();
    }
}

// ---- modal route

MyPopupCard::MyPopupCard(std::function<QColor()> color, int radiusTop, int radiusBottom, QWidget *parent)
    : QWidget(parent), color(std::move(color)), radiusTop(radiusTop), radiusBottom(radiusBottom)
{
    setObjectName(u"popupCard"_s);
}

void MyPopupCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    MyBoxDecoration_c d;
    // The colour is a function called at each paint, so a repaint picks up a changed theme. An
    // empty function falls back to the theme's sheet colour.
    d.color = color ? color() : MyKit_c::theme().bottomSheetColor;
    d.borderRadius = MyBorderRadius::all({radiusTop}, {radiusTop}, {radiusBottom}, {radiusBottom});
    MyDecorationPainter::paint(p, QRectF(rect()), d);
}

namespace {

// The pixels `path` covers at all, its antialiased rim included. The outline is convex: each row
// covers one span; rows with the same span make one rectangle.
QRegion coveredRegion(const QPainterPath &path, const QSize &size)
{
    QImage img(size, QImage::Format_Alpha8);
    // A fresh image holds undefined bytes, and the scan below takes a byte other than zero as
    // covered.
    img.fill(0);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(path);
    }
    QRegion region;
    int runStart = 0, runLeft = -1, runRight = -1;
    const int w = img.width();
    // Closes the run of rows from runStart up to, but not including, endRow. Empty rows have
    // runLeft = -1 and add nothing, which also makes the first flush harmless.
    auto flush = [&](int endRow) {
        if (runLeft >= 0 && endRow > runStart)
            region += QRect(runLeft, runStart, runRight - runLeft + 1, endRow - runStart);
    };
    // Rows spanning 2-7, 0-9, 0-9 and 2-7 give three rectangles: row 0, rows 1 to 2 together, and
    // row 3. Merging equal rows keeps the straight middle of a tall card a single rectangle.
    for (int y = 0; y < img.height(); ++y) {
        const uchar *line = img.constScanLine(y);
        int left = 0, right = w - 1;
        while (left < w && line[left] == 0)
            ++left;
        while (right > left && line[right] == 0)
            --right;
        if (left >= w)
            left = right = -1;
        if (left != runLeft || right != runRight) {
            flush(y);
            runStart = y;
            runLeft = left;
            runRight = right;
        }
    }
    // The loop flushes just when a span changes, so the last run is still open here.
    flush(img.height());
    return region;
}

} // namespace

void MyPopupCard::resizeEvent(QResizeEvent *) { reshape(); }

// Sets the widget mask that clips the children. Rasterising the outline costs time, so nothing
// happens while size and both radii are as before; the stored radii start at -1, so the first call
// does not match.
void MyPopupCard::reshape()
{
    MyBoxDecoration_c d;
    d.borderRadius = MyBorderRadius::all({radiusTop}, {radiusTop}, {radiusBottom}, {radiusBottom});
    const double top = d.borderRadius.topLeft(), bottom = d.borderRadius.bottomLeft();
    if (size() == m_maskSize && top == m_maskTop && bottom == m_maskBottom)
        return;
    // Stored before the branch below, so that the case without a mask is remembered as well.
    m_maskSize = size();
    m_maskTop = top;
    m_maskBottom = bottom;
    // An empty card has nothing to clip, and square corners need no mask. One left from earlier
    // radii must be removed, or it would keep cutting the corners.
    if (width() <= 0 || height() <= 0 || (top <= 0 && bottom <= 0)) {
        clearMask();
        return;
    }
    setMask(coveredRegion(MyDecorationPainter::outline(QRectF(rect()), d), size()));
}

// `card` must not be null; the route becomes its parent and deletes it with itself. closesOnBack
// starts equal to `dismissible` but can be changed afterwards, so that back and outside taps are
// governed separately.
MyModalRoute::MyModalRoute(QWidget *card, bool dismissible, Placer placer, QWidget *parent)
    : QWidget(parent), dismissible(dismissible), closesOnBack(dismissible), m_card(card), m_placer(std::move(placer))
{
    setObjectName(u"modalRoute"_s);
    // Lets the route take the keyboard focus, without which keyPressEvent() would not see Escape.
    setFocusPolicy(Qt::StrongFocus);
    card->setParent(this);
}

void MyModalRoute::relayout()
{
    if (!m_placer)
        return;
    m_card->setGeometry(m_placer(size(), m_card));
    // The placer may change the card's radii (flat bottom in a column layout) at the same size.
    if (auto *c = qobject_cast<MyPopupCard *>(m_card))
        c->reshape();
}

void MyModalRoute::resizeEvent(QResizeEvent *)
{
    relayout();
    // The route follows its window's resize before the window's own handler has set the design
    // units' window size, which the placer reads: the card is placed again once it has.
    QMetaObject::invokeMethod(this, &MyModalRoute::relayout, Qt::QueuedConnection);
}

void MyModalRoute::slideIn(int ms)
{
    if (ms <= 0)
        return;
    // Places the card first: its position is read right below as the end of the slide.
    relayout();
    auto *anim = new QVariantAnimation(this);
    const QPoint end = m_card->pos();
    // Starts with the card's top at the route's lower edge, just out of view.
    anim->setStartValue(QPoint(end.x(), height()));
    anim->setEndValue(end);
    anim->setDuration(ms);
    anim->setEasingCurve(QEasingCurve::OutCirc);
    // The card is a separate widget that may be deleted while the animation still runs; the
    // guarded pointer turns the remaining steps into no-ops.
    QPointer<QWidget> card = m_card;
    connect(anim, &QVariantAnimation::valueChanged, this, [card](const QVariant &v) {
        if (card)
            card->move(v.toPoint());
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void MyModalRoute::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MyKit_c::theme().barrierColor);
}

void MyModalRoute::mousePressEvent(QMouseEvent *e)
{
    // Accepted whatever follows, so a press does not travel on to the parent of the route.
    e->accept();
    const bool back = e->button() == Qt::BackButton;
    // The mouse's back button obeys closesOnBack wherever it is pressed. Other buttons dismiss
    // just outside the card; a press that the card's own widgets ignored also arrives here, and
    // the geometry test keeps it from closing the popup.
    if ((back && closesOnBack) || (!back && dismissible && !m_card->geometry().contains(e->position().toPoint()))) {
        if (onDismiss)
            onDismiss();
    }
}

void MyModalRoute::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        // Back is consumed even if it closes nothing, so a popup that has to be answered does not
        // let the key act on what lies behind it. Other keys take the default path.
        e->accept();
        if (closesOnBack && onDismiss)
            onDismiss();
        return;
    }
    QWidget::keyPressEvent(e);
}

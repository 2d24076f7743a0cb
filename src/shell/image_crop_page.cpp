/*
 * Shows a picture under a movable crop frame and answers the encoded cut as the route result. The
 * editor keeps the frame in image pixels and gets widget positions from imageBox(), so painting,
 * hit tests and drags share one mapping at any zoom. The page loads the raw bytes in a coroutine
 * started by its constructor, decodes them in a worker and gives the first frame to the editor.
 * Confirming sends those same bytes, with the frame and the rotation, to the codec. A page closed
 * during the loading is noticed through a QPointer before its members are touched.
 */
#include "shell/image_crop_page.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "data/data_asks.h"
#include "kit/buttons.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "shell/my_image.h"
#include "shell/snv_route.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace {

// The source's type for the image loader: a plain address or a file path when it names none.
MySrcType_e cropPageSourceType(const MySrcImage_c &img)
{
    if (img.type() != MySrcType_e::Undefined)
        return img.type();
    // A bare path has an empty scheme and a Windows path such as C:/a.png has the scheme "c"; both
    // end up as Local.
    const QString scheme = QUrl(img.src).scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s ? MySrcType_e::UrlLink : MySrcType_e::Local;
}

} // namespace

// ---- editor

SnvCropEditor::SnvCropEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"cropEditor"_s);
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRectF SnvCropEditor::initialCrop(QSize image, std::optional<double> ratio)
{
    const QRectF whole(QPointF(0, 0), QSizeF(image));
    // A ratio of zero or below would break the division further down, so it counts as no ratio.
    if (!ratio || *ratio <= 0 || image.isEmpty())
        return whole;
    // The ratio is width by height. Full width is tried first: 1600 x 900 at ratio 1 gives 1600 x
    // 1600, which is too tall, so the frame becomes 900 x 900 and starts at x 350.
    double w = image.width();
    double h = w / *ratio;
    if (h > image.height()) {
        h = image.height();
        w = h * *ratio;
    }
    return QRectF((image.width() - w) / 2, (image.height() - h) / 2, w, h);
}

QRectF SnvCropEditor::dragCorner(QRectF crop, int corner, QPointF to, std::optional<double> ratio, QSize image)
{
    const QRectF bounds(QPointF(0, 0), QSizeF(image));
    // toImage() gives points outside the image when the pointer leaves it, so the target is pulled
    // back to the edge before the frame is measured.
    to.setX(std::clamp(to.x(), 0.0, double(image.width())));
    to.setY(std::clamp(to.y(), 0.0, double(image.height())));
    // The opposite corner stays.
    const QPointF fixed = corner == 0 ? crop.bottomRight() : corner == 1 ? crop.bottomLeft() : corner == 2 ? crop.topLeft() : crop.topRight();
    // At least one pixel each way: the frame cannot collapse, and the division by h below never
    // meets zero.
    double w = std::max(1.0, std::abs(to.x() - fixed.x()));
    double h = std::max(1.0, std::abs(to.y() - fixed.y()));
    // The ratio shrinks the side that is too long and never grows the other. At ratio 2 a drag of
    // 300 x 100 becomes 200 x 100, and one of 100 x 100 becomes 100 x 50.
    if (ratio && *ratio > 0) {
        if (w / h > *ratio)
            w = h * *ratio;
        else
            h = w / *ratio;
    }
    // The sign goes by the corner index, not by the pointer, so the frame stays on its own side of
    // the fixed corner even when the pointer crosses it.
    const double sx = (corner == 0 || corner == 3) ? -1 : 1;
    const double sy = (corner == 0 || corner == 1) ? -1 : 1;
    // For a left or top corner the second point lies before the fixed one, which makes the size
    // negative until it is normalized.
    QRectF out = QRectF(fixed, QPointF(fixed.x() + sx * w, fixed.y() + sy * h)).normalized();
    return out.intersected(bounds);
}

// A set `ratio` wins over `initRatio`. The latter shapes the first frame only: m_ratio stays unset
// then, and later corner drags are free.
void SnvCropEditor::setImage(QImage upright, std::optional<double> initRatio, std::optional<double> ratio)
{
    m_image = std::move(upright);
    m_ratio = ratio;
    // The size comes from m_image because `upright` has just been moved from.
    m_crop = initialCrop(m_image.size(), ratio ? ratio : initRatio);
    m_zoom = 1;
    update();
}

// Cuts the rect to the image but does not hold it to m_ratio. Without an image the frame ends up
// empty.
void SnvCropEditor::setCropRect(const QRectF &r)
{
    m_crop = r.intersected(QRectF(QPointF(0, 0), QSizeF(m_image.size())));
    update();
}

// The one source of the image's place and scale. It is empty while there is no image, which the
// callers test before they divide by the image's width.
QRectF SnvCropEditor::imageBox() const
{
    if (m_image.isNull())
        return {};
    const double pad = r(30);
    // The floor of 1 keeps the scale positive when the widget is smaller than its two margins.
    const QSizeF avail(std::max(1.0, width() - 2 * pad), std::max(1.0, height() - 2 * pad));
    // The tighter side decides: 1600 x 900 in a free area of 800 x 600 gives min(0.5, 0.67), so
    // the image is drawn 800 x 450 at zoom 1 and 1600 x 900 at zoom 2.
    const double s = std::min(avail.width() / m_image.width(), avail.height() / m_image.height()) * m_zoom;
    const QSizeF sz(m_image.width() * s, m_image.height() * s);
    // Zoomed in, the crop frame's centre stays in the middle of the box.
    QPointF topLeft((width() - sz.width()) / 2, (height() - sz.height()) / 2);
    // The box depends on m_crop here, so dragging the frame while zoomed in shifts the picture
    // beneath it and leaves the frame in the middle of the widget.
    if (m_zoom > 1) {
        const QPointF c = m_crop.center() * s;
        topLeft = QPointF(width() / 2.0 - c.x(), height() / 2.0 - c.y());
    }
    return QRectF(topLeft, sz);
}

// The inverse of the mapping in paintEvent(). The result is not clamped; dragCorner() does that.
QPointF SnvCropEditor::toImage(QPointF p) const
{
    const QRectF box = imageBox();
    if (box.isEmpty())
        return {};
    const double s = box.width() / m_image.width();
    return (p - box.topLeft()) / s;
}

void SnvCropEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    if (m_image.isNull())
        return;
    const QRectF box = imageBox();
    p.drawImage(box, m_image);
    const double s = box.width() / m_image.width();
    // Image pixels to widget pixels: scale, then shift by the box. mousePressEvent() repeats this,
    // and both must stay alike or the handles are grabbed beside where they are drawn.
    const QRectF frame(box.topLeft() + m_crop.topLeft() * s, m_crop.size() * s);
    // Outside the frame dimmed.
    QPainterPath outside;
    outside.addRect(box);
    QPainterPath inside;
    inside.addRect(frame);
    p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 120));
    QColor line = QColor::fromRgba(0xFF66CCFF);
    line.setAlphaF(0.7);
    p.setPen(QPen(line, std::max(1.0, r(0.6))));
    p.drawRect(frame);
    // Corner handles, white, 30 x 5 units.
    const double hl = r(30), hw = r(5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The order is the corner numbering of dragCorner(), clockwise from top-left.
    const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        // Two bars form an L at each corner; the signs turn both arms towards the inside of the
        // frame.
        const double dx = (i == 0 || i == 3) ? 1 : -1;
        const double dy = (i == 0 || i == 1) ? 1 : -1;
        const QPointF c = corners[i];
        p.drawRect(QRectF(c, QPointF(c.x() + dx * hl, c.y() + dy * hw)).normalized());
        p.drawRect(QRectF(c, QPointF(c.x() + dx * hw, c.y() + dy * hl)).normalized());
    }
}

void SnvCropEditor::mousePressEvent(QMouseEvent *e)
{
    const QRectF box = imageBox();
    if (box.isEmpty())
        return;
    const double s = box.width() / m_image.width();
    const QRectF frame(box.topLeft() + m_crop.topLeft() * s, m_crop.size() * s);
    const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    m_dragCorner = -1;
    for (int i = 0; i < 4; ++i) {
        // The reach is 45 units around the corner. There is no early exit, so when a small frame
        // has several corners in reach the highest index wins.
        if (QLineF(corners[i], e->position()).length() <= r(30) + r(15))
            m_dragCorner = i;
    }
    // Corners go first: a press inside the frame but near a corner resizes instead of moving.
    m_moving = m_dragCorner < 0 && frame.contains(e->position());
    m_last = e->position();
}

void SnvCropEditor::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragCorner >= 0) {
        m_crop = dragCorner(m_crop, m_dragCorner, toImage(e->position()), m_ratio, m_image.size());
        update();
    } else if (m_moving) {
        const QRectF box = imageBox();
        const double s = box.width() / m_image.width();
        // The step since the last event in image pixels: 10 widget pixels at scale 0.5 move the
        // frame by 20.
        QPointF d = (e->position() - m_last) / s;
        QRectF moved = m_crop.translated(d);
        // Clamping the position instead of cutting the rect keeps the frame's size at the edge: a
        // frame 400 wide in an image 1000 wide keeps its left side within 0 to 600.
        moved.moveLeft(std::clamp(moved.left(), 0.0, m_image.width() - moved.width()));
        moved.moveTop(std::clamp(moved.top(), 0.0, m_image.height() - moved.height()));
        m_crop = moved;
        m_last = e->position();
        update();
    }
}

void SnvCropEditor::mouseReleaseEvent(QMouseEvent *)
{
    m_dragCorner = -1;
    m_moving = false;
}

void SnvCropEditor::wheelEvent(QWheelEvent *e)
{
    // One notch of a common wheel reports 120. Finer devices give fractions, which pow() takes as
    // they come: three notches from zoom 1 make 1.331, half a notch about 1.049.
    const double steps = e->angleDelta().y() / 120.0;
    m_zoom = std::clamp(m_zoom * std::pow(1.1, steps), 1.0, maxZoom);
    update();
}

// ---- page

bool EditImagePage::showsOriginalButton() { return SnvDataAsks::currentUid() == std::optional<qint64>(1000000); }

EditImagePage::EditImagePage(const QVariant &arguments, QWidget *parent)
    : MyPageBase(MyPageBaseParams_c{.title = u"编辑图片"_s, .body = new QWidget}, parent)
{
    // Arguments of another type leave an empty source and no ratios.
    imageArg = arguments.canConvert<EditImagePageArg_c>() ? arguments.value<EditImagePageArg_c>()
                                                          : EditImagePageArg_c{MySrcImage_c(QString(), MySrcType_e::Undefined), {}, {}};
    m_editor = new SnvCropEditor;
    // A QCoro task runs at once up to its first suspension, so imageArg and m_editor have to be
    // set before this call.
    snvDetach(loadSource(), "EditImagePage.load");

    m_btnBox = new QWidget;
    m_btnLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_btnBox);
    m_btnLayout->setSpacing(int(r(50)));
    // With its twin after the last button this stretch centres the buttons, whether the layout
    // runs as a row or as a column.
    m_btnLayout->addStretch(1);
    m_btnLayout->addWidget(new MyBtn(MyBtnParams{.text = u" 取消 "_s, .onTap = [] { SnvRoute_c::back(); }}));
    QPointer<EditImagePage> self = this;
    m_btnLayout->addWidget(MyBtn::loading(MyBtnParams{.text = u" 确定 "_s, .onAsyncTap = [self]() -> QCoro::Task<> {
                                                          if (self)
                                                              co_await self->onConfirm();
                                                      },
                                                      .selected = true}));
    if (showsOriginalButton()) {
        m_btnLayout->addWidget(MyBtn::loading(MyBtnParams{.text = u"原图输出"_s, .onAsyncTap = [self]() -> QCoro::Task<> {
                                                              if (self)
                                                                  co_await self->onOriginal();
                                                          }}));
    }
    m_btnLayout->addStretch(1);

    m_bodyLayout = new QBoxLayout(QBoxLayout::TopToBottom, body());
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->addWidget(m_editor, 1);
    m_bodyLayout->addWidget(m_btnBox);
    // Needs both layouts and the button box, so it comes last.
    relayoutButtons();
}

QCoro::Task<> EditImagePage::loadSource()
{
    QPointer<EditImagePage> self = this;
    // A copy in the coroutine's own frame, usable even if the page goes away while the loading is
    // suspended.
    const MySrcImage_c img = imageArg.image;
    // Files, the picture cache and web addresses alike; the raw bytes, not a re-encoded picture.
    auto providing = MyImage::getImageProviderByLastTypeAsync(cropPageSourceType(img), img.src, true, true);
    const std::optional<MyImageProvider_c> provider = co_await std::move(providing);
    std::optional<QByteArray> bytes;
    if (provider) {
        auto loading = MyImage::loadBytes(*provider);
        bytes = co_await std::move(loading);
    }
    // One check covers both awaits above, because the code between them uses locals only.
    if (!self)
        co_return;
    if (!bytes || bytes->isEmpty()) {
        // Set on failure too, so sourceLoaded() tells that the loading ended, not that it worked.
        // m_bytes stays empty then.
        m_loaded = true;
        MyPopup::showEasyToast(u"图片加载失败"_s);
        co_return;
    }
    QFuture<SnvImageFrames_c> decoding = QtConcurrent::run([data = *bytes] { return SnvImageCrop_c::decode(data); });
    const SnvImageFrames_c frames = co_await decoding;
    if (!self)
        co_return;
    // Kept even when decoding finds no frame: onOriginal() can still answer these bytes, while
    // cropImageData() answers none because the editor has no image.
    m_bytes = *bytes;
    m_loaded = true;
    if (!frames.frames.isEmpty())
        m_editor->setImage(frames.frames.first(), imageArg.initCropRatio, imageArg.cropRatio);
    else
        MyPopup::showEasyToast(u"图片加载失败"_s);
}

// In column mode the buttons form a row 200 units high below the editor, otherwise a column 300
// units wide beside it. Each branch must also lift the fixed size the other one left behind.
void EditImagePage::relayoutButtons()
{
    const bool column = MyAdaptiveLayout::isColumn();
    m_bodyLayout->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_btnLayout->setDirection(column ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (column) {
        m_btnBox->setFixedSize(QWIDGETSIZE_MAX, int(r(200)));
        // setFixedSize() above raised the minimum width as well as the maximum; without this the
        // box would demand the largest possible width.
        m_btnBox->setMinimumWidth(0);
    } else {
        m_btnBox->setMinimumHeight(0);
        m_btnBox->setMaximumHeight(QWIDGETSIZE_MAX);
        m_btnBox->setFixedWidth(int(r(300)));
    }
}

void EditImagePage::resizeEvent(QResizeEvent *e)
{
    MyPageBase::resizeEvent(e);
    relayoutButtons();
}

QCoro::Task<std::optional<QByteArray>> EditImagePage::cropImageData()
{
    if (!m_editor->loaded())
        co_return std::nullopt;
    // The codec gets the loaded bytes, not the frame on display, so an animation keeps its other
    // frames. The task takes them by value and does not depend on the page while it runs.
    auto run = SnvImageCrop_c::crop(m_bytes, SnvCropEdit_c{m_editor->cropRect(), m_editor->rotation()});
    co_return co_await std::move(run);
}

QCoro::Task<> EditImagePage::onConfirm()
{
    QPointer<EditImagePage> self = this;
    if (!m_editor) {
        MyPopup::showEasyToast(u"未知错误"_s);
        co_return;
    }
    std::optional<QByteArray> bytes;
    // An exception from the crop surfaces at the co_await. It closes the page without a result,
    // whereas a plain "none" below shows the toast and leaves the page open.
    try {
        auto crop = cropImageData();
        bytes = co_await std::move(crop);
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem(u"图片截取失败"_s, QStringList{QString::fromUtf8(e.what())}));
        MyPopup::showEasyToast(u"图片截取失败"_s);
        SnvRoute_c::back();
        co_return;
    }
    if (!bytes) {
        MyPopup::showEasyToast(u"图片截取失败"_s);
        co_return;
    }
    if (self)
        SnvRoute_c::back(QVariant(*bytes));
}

QCoro::Task<> EditImagePage::onOriginal()
{
    // Empty while the loading still runs as well as after it failed.
    if (m_bytes.isEmpty()) {
        MyPopup::showEasyToast(u"图片编码失败"_s);
        co_return;
    }
    SnvRoute_c::back(QVariant(m_bytes));
}

QCoro::Task<std::optional<QByteArray>> EditImagePage::editFile(QString path, std::optional<double> ratio)
{
    // Only the path is passed on; loadSource() does the reading. The ratio fills both fields, so
    // it shapes the first frame and also holds during corner drags.
    EditImagePageArg_c arg{MySrcImage_c(path, MySrcType_e::Local), ratio, ratio};
    auto open = SnvRoute_c::toNamed<QByteArray>(u"/global/editImage"_s, QVariant::fromValue(arg));
    co_return co_await std::move(open);
}

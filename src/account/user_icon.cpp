/*
 * Draws account avatars. Each new source starts a load that ends at once for pictures on this
 * machine, or continues as a detached download whose result counts only while its serial is
 * current. All these paths finish in setImage, and painting then picks the loaded picture or the
 * shared default. UserIcon wraps one such view and replaces it when the icon source in the user
 * store changes.
 */
#include "account/user_icon.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "kit/decoration.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/layout_findings.h"
#include "kit/theme.h"

#include <QFileInfo>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString MyUserIcon::defaultAsset = u"images/gravatar.jpg"_s;

namespace {

// The first prefix that yields a readable picture wins: images/gravatar.jpg is tried as
// :/account/images/gravatar.jpg, then as :/images/gravatar.jpg. A null image means neither worked.
QImage loadAssetImage(const QString &path)
{
    for (const QString &prefix : {u":/account/"_s, u":/"_s}) {
        QImage img(prefix + path);
        if (!img.isNull())
            return img;
    }
    return {};
}

// The picture of a source that lives on this machine; nothing for network sources.
std::optional<QImage> localImage(const MySrcImage_c &src, MySrcType_e type)
{
    if (type == MySrcType_e::Asset)
        return loadAssetImage(src.src);
    // Tested regardless of the type, so a file: address is read from disk even when its source is
    // marked as a web link.
    const QUrl url(src.src);
    if (url.isLocalFile())
        return QImage(url.toLocalFile());
    // An unreadable file gives a null image, which still counts as an answer: the caller shows the
    // default avatar and does not try the network. Only nullopt lets the load go on.
    if (type == MySrcType_e::Local || type == MySrcType_e::LocalCache || QFileInfo(src.src).isAbsolute())
        return QImage(src.src);
    return std::nullopt;
}

// The address is taken by value because the coroutine outlives the load() call and the view's
// source may change meanwhile. The view is a QPointer since it may be destroyed during the
// download, and done is a callback because setImage and the serial are private to the view.
QCoro::Task<> fetchUserIcon(QPointer<MyUserIcon> view, int serial, QString url,
                            std::function<void(MyUserIcon *, int, const QImage &)> done)
{
    MyPlainGetArgs_c args;
    args.doErrTip = false;
    args.responseType = MyResponseType_e::Bytes;
    args.writeErrorLog = false;
    auto get = SnvNetClient_c::to().get(url, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(get);
    QImage img;
    // Any other outcome leaves img null and is still reported, so the view finishes its load with
    // the default avatar.
    if (resp && resp->statusCode == 200)
        img = QImage::fromData(resp->body);
    if (view)
        done(view.data(), serial, img);
}

} // namespace

MyUserIcon::MyUserIcon(MySrcImage_c src, MyUserIconOptions_c options, QWidget *parent)
    : QWidget(parent), m_src(std::move(src)), m_options(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_options.circle)
        layoutMarkRound(this);
    if (m_options.width || m_options.height)
        setFixedSize(sizeHint());
    // An empty or local source finishes inside the constructor, so imageLoaded is emitted before
    // anyone can connect to it. Callers should ask loaded() first.
    load();
}

MySrcType_e MyUserIcon::autoAnalyse(const QString &raw)
{
    Q_UNUSED(raw);
    return MySrcType_e::UrlLink;
}

std::optional<QString> MyUserIcon::buildAnimationTag(const std::optional<QString> &tag, const MySrcImage_c &src)
{
    if (!tag)
        return std::nullopt;
    return u"user_icon_"_s + *tag + src.toString();
}

QImage MyUserIcon::defaultImage()
{
    // Decoded once on the first call; later copies share the same pixels.
    static const QImage img = loadAssetImage(defaultAsset);
    return img;
}

MyUserIcon *MyUserIcon::snackBarIcon(const MySrcImage_c &src)
{
    // Created without a parent, so the caller has to place or delete it.
    auto *icon = new MyUserIcon(src, {.width = 150, .height = 150, .enableImageForegroundColor = false});
    icon->setCornerRadius(25);
    return icon;
}

void MyUserIcon::setSrc(MySrcImage_c src)
{
    m_src = std::move(src);
    load();
}

// A null image is the way to report failure: it turns the fallback on, yet the load still counts
// as finished. The signal comes last so that its receivers see the final state.
void MyUserIcon::setImage(const QImage &img)
{
    m_fallback = img.isNull();
    m_image = img;
    m_loaded = true;
    update();
    emit imageLoaded();
}

void MyUserIcon::load()
{
    // Raised for every load, local ones included, so an older download cannot overwrite a newer
    // picture. If source A starts with serial 1 and B follows with 2, A's late answer carries 1
    // and is dropped in the callback below.
    const int serial = ++m_loadSerial;
    m_loaded = false;
    if (m_src.src.isEmpty()) {
        setImage({});
        return;
    }
    MySrcType_e type = m_src.type();
    if (type == MySrcType_e::Undefined)
        type = autoAnalyse(m_src.src);
    if (const auto local = localImage(m_src, type)) {
        setImage(*local);
        return;
    }
    const QUrl url(m_src.src);
    // Only web addresses go to the network. Any other scheme, or a text without one, ends with the
    // default avatar.
    if (url.scheme() != u"http"_s && url.scheme() != u"https"_s) {
        setImage({});
        return;
    }
    m_fallback = true; // the default avatar is the placeholder while the picture comes
    m_image = QImage();
    snvDetach(fetchUserIcon(this, serial, m_src.src,
                            [](MyUserIcon *v, int s, const QImage &img) {
                                if (s == v->m_loadSerial)
                                    v->setImage(img);
                            }),
              "MyUserIcon.load");
}

bool MyUserIcon::event(QEvent *e)
{
    // Its size in design units follows the window.
    if (e->type() == MyKitRebuildEvent_c::type() && (m_options.width || m_options.height))
        setFixedSize(sizeHint());
    return QWidget::event(e);
}

QSize MyUserIcon::sizeHint() const
{
    // One given side serves for both: a width of 150 alone gives a square, and with neither side
    // 100 units are used. The lower bound of one pixel keeps the size valid at tiny scales.
    const double w = r(m_options.width.value_or(m_options.height.value_or(100)));
    const double h = r(m_options.height.value_or(m_options.width.value_or(100)));
    return QSize(qMax(1, qRound(w)), qMax(1, qRound(h)));
}

void MyUserIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the default style, a view 180 pixels wide loses 14.4 on each side and leaves a picture
    // box of 151.2.
    QRectF box = QRectF(rect());
    // The default style's shadows need room inside the view, or its edges cut them square.
    if (m_options.showDefStyle)
        box = box.adjusted(box.width() * 0.08, box.height() * 0.08, -box.width() * 0.08, -box.height() * 0.08);
    MyBoxDecoration_c shape;
    const MyTheme_c &theme = MyKit_c::theme();
    if (m_options.showDefStyle) {
        shape = m_options.circle ? theme.iconDecoration.photoCircleDecoration(box.width())
                                 : theme.iconDecoration.photoRectDecoration(MyBorderRadius::pixels(r(m_radius)), box.width());
        if (m_options.circle)
            shape.shape = MyBoxShape_e::circle;
        // The shadows fade out inside the view: its corners show what lies under it.
        MyDecorationPainter::paint(p, box, MyDecorationPainter::shadowsWithin(shape, box, QRectF(rect())));
    }
    shape.shape = m_options.circle ? MyBoxShape_e::circle : MyBoxShape_e::rectangle;
    if (!m_options.circle)
        shape.borderRadius = MyBorderRadius::pixels(r(m_radius));
    const QPainterPath clip = MyDecorationPainter::outline(box, shape);
    // Set only after the shadows are painted, since they lie outside this outline and would be
    // clipped away.
    p.setClipPath(clip);
    // The default avatar is decoded at the first paint that shows it (an icon built hidden, as the
    // drawer's at start, does not decode it).
    const QImage image = m_fallback ? defaultImage() : m_image;
    if (!image.isNull()) {
        // Cover: fill the box, crop what is left over, centred.
        const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 x 200 picture in a 100 x 100 box is scaled to 200 x 100 and starts 50 to the left
        // of the box; the clip removes 50 on either side.
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.drawImage(target, image);
    }
    // The night theme dims pictures a little (not the default avatar when colouring is off).
    if (m_options.enableImageForegroundColor && MyKit_c::themeData().dark)
        p.fillPath(clip, QColor(0, 0, 0, 56));
}

// ---- UserIcon

UserIcon::UserIcon(bool isMainIcon, std::function<void(const MySrcImage_c &)> onImagePicker, QWidget *parent)
    : QWidget(parent), m_isMainIcon(isMainIcon), m_onImagePicker(std::move(onImagePicker))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (UserStore *store = UserStore::to())
        m_sub = store->user.watch([this](const UserDataEntity_c &) { rebuild(); }, false);
    // Also needed without a store, where it creates the view with an empty source so that m_icon
    // is set.
    rebuild();
}

QSize UserIcon::sizeHint() const
{
    return m_icon ? m_icon->sizeHint() : QSize(qRound(r(180)), qRound(r(180)));
}

void UserIcon::rebuild()
{
    const UserStore *store = UserStore::to();
    const MySrcImage_c src = store ? store->user.value().icon : MySrcImage_c();
    // Most record changes, such as a new level, leave the icon alone. Comparing the source text
    // avoids throwing away a loaded picture and fetching it again.
    if (m_icon && m_icon->src().toString() == src.toString())
        return;
    // Pointers obtained earlier from icon() die here, so callers should not keep them as raw
    // pointers across store changes.
    delete m_icon;
    m_icon = new MyUserIcon(src,
                            {.width = 180,
                             .height = 180,
                             .circle = true,
                             .animationTag = m_isMainIcon ? std::optional<QString>(u"MainUser_icon"_s) : std::nullopt,
                             .showDefStyle = true,
                             .onImagePicker = m_onImagePicker},
                            this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_icon->show();
    resize(sizeHint());
    // Called directly because resize() sends no resize event when the size is unchanged, which
    // would leave the new view unplaced.
    placeIcon();
    updateGeometry();
}

void UserIcon::placeIcon()
{
    if (!m_icon)
        return;
    // The picture follows the design units: square, centred, never larger than this view.
    const int side = std::min({width(), height(), m_icon->sizeHint().width()});
    m_icon->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

void UserIcon::resizeEvent(QResizeEvent *) { placeIcon(); }

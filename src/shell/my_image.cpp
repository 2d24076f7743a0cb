/*
 * Shows a picture from assets, local files, the picture cache or the web in a widget, and lets the
 * user choose a new one. A source becomes a provider (a kind, a location and headers), loadBytes
 * fetches its bytes, setBytes decodes them and paintEvent draws the result. Loading is
 * asynchronous, so each new picture raises a serial number and an answer carrying an older one is
 * dropped. The picker runs from a tap through a choice sheet and the edit page to an upload or a
 * saved file. The provider, loading and picking functions are static and work without a widget.
 */
#include "shell/my_image.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/net/my_http_client.h"
#include "core/net/snv_net_client.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "playback/src_store.h"
#include "shell/image_crop_page.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace {

const QString myImageDefaultAsset = u"images/gravatar.jpg"_s;

// A file that cannot be opened and an empty file both give an empty array, which loadBytes treats
// as no picture.
QByteArray myImageReadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Tries the resource folders in order, and the first that holds the name wins. A name that already
// starts with a colon is used as it is. When no folder has it, the returned path does not exist
// and the later read comes back empty.
QString myImageAssetPath(const QString &name)
{
    if (name.startsWith(u':'))
        return name;
    for (const QString &prefix : {u":/"_s, u":/account/"_s, u":/shell/"_s, u":/kit/"_s}) {
        const QString p = prefix + name;
        if (QFileInfo::exists(p))
            return p;
    }
    return u":/"_s + name;
}

// The hash turns an address of any length, with its slashes and query, into a file name of 40 hex
// digits. Addresses that differ only in the query get separate files.
QString myImageCacheFile(const QString &address)
{
    return MyImage::diskCacheFolder() + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// Sets the widget up through the deferring constructor and then starts loading. With DeferStart_t
// alone nothing is loaded until start or showProvider is called.
MyImage::MyImage(MyImageParams_c params, QWidget *parent) : MyImage(std::move(params), DeferStart_t{}, parent)
{
    start();
}

MyImage::MyImage(MyImageParams_c params, DeferStart_t, QWidget *parent) : QWidget(parent), m_p(std::move(params))
{
    // The size is fixed only when both sides are given; with one side, or none, the layout decides
    // with the help of sizeHint.
    if (m_p.width && m_p.height)
        setFixedSize(int(*m_p.width), int(*m_p.height));
    if (m_p.onImagePicker)
        setCursor(Qt::PointingHandCursor);
}

MyImage::~MyImage() = default;

// Undefined leads to the default branch of getImageProviderByLastType, where the text is taken as
// a plain web address.
MySrcType_e MyImage::autoAnalyse() const { return MySrcType_e::Undefined; }

// A missing height follows the width, so a width of 80 alone asks for 80 by 80. A height of 80
// alone keeps the default width, r(300).
QSize MyImage::sizeHint() const
{
    return QSize(int(m_p.width.value_or(r(300))), int(m_p.height.value_or(m_p.width.value_or(r(300)))));
}

// Maps a source type to where its bytes come from, without loading anything. An empty result means
// there is nothing to fetch: the address is empty, the type has no direct picture access, or a
// cache id has no file.
std::optional<MyImageProvider_c> MyImage::getImageProviderByLastType(MySrcType_e type, const QString &raw, bool enableCache,
                                                                     bool keepRaw)
{
    if (raw.isEmpty())
        return std::nullopt;
    MyImageProvider_c p;
    p.location = raw;
    p.useDiskCache = enableCache;
    p.keepRaw = keepRaw;
    switch (type) {
    case MySrcType_e::Asset:
        p.kind = MyImageProviderKind_e::Asset;
        return p;
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq:
        p.kind = MyImageProviderKind_e::Network;
        p.headers = SnvNetClient_c::getBiliSrcHeaders(raw);
        return p;
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::Webdav:
    case MySrcType_e::Disable:
        return std::nullopt;
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
        p.kind = MyImageProviderKind_e::File;
        return p;
    // Here raw is an id and not a path. The picture cache translates it, and the location is
    // replaced by the file's path; an unknown id or a missing store gives no provider.
    case MySrcType_e::LocalCacheId: {
        SrcStore *store = SrcStore::to();
        const QString path = store ? store->imageFileCache().getPathByLocalCacheId(raw) : QString();
        if (path.isEmpty())
            return std::nullopt;
        p.kind = MyImageProviderKind_e::File;
        p.location = path;
        return p;
    }
    case MySrcType_e::MyLink:
        p.kind = MyImageProviderKind_e::Network;
        p.headers = SnvNetClient_c::getMySrcHeaders(raw);
        return p;
    case MySrcType_e::MyCos:
        p.kind = MyImageProviderKind_e::Network;
        p.headers = SnvNetClient_c::getMyCosHeaders(raw);
        return p;
    default: // LocalContentUrl, UrlLink, MyId, Undefined: a plain address
        p.kind = MyImageProviderKind_e::Network;
        return p;
    }
}

// The type is settled before the mapping, so autoAnalyse is asked only for a source that does not
// state its own. Editor mode is passed on as keepRaw.
std::optional<MyImageProvider_c> MyImage::getImageProvider() const
{
    if (!m_p.src || m_p.src->src.isEmpty())
        return std::nullopt;
    MySrcType_e type = m_p.src->type();
    if (type == MySrcType_e::Undefined)
        type = autoAnalyse();
    return getImageProviderByLastType(type, m_p.src->src, m_p.enableCache, m_p.editorMode);
}

// The address is taken by value because the task can outlive the caller's string.
QCoro::Task<std::optional<MyImageProvider_c>> MyImage::getImageProviderByLastTypeAsync(MySrcType_e type, QString raw,
                                                                                        bool enableCache, bool keepRaw)
{
    if (type == MySrcType_e::Webdav || type == MySrcType_e::AliDrive || type == MySrcType_e::BaiduPan)
        co_return std::nullopt;
    co_return getImageProviderByLastType(type, raw, enableCache, keepRaw);
}

QCoro::Task<std::optional<MyImageProvider_c>> MyImage::getImageProviderAsync() const
{
    if (!m_p.src || m_p.src->src.isEmpty())
        co_return std::nullopt;
    MySrcType_e type = m_p.src->type();
    if (type == MySrcType_e::Undefined)
        type = autoAnalyse();
    auto run = getImageProviderByLastTypeAsync(type, m_p.src->src, m_p.enableCache, m_p.editorMode);
    co_return co_await std::move(run);
}

QString MyImage::diskCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
}

// Fetches the bytes for one provider. Each failure, from an unreadable file to an error status,
// comes back as an empty optional, so callers have one case to handle. The provider is passed by
// value, since the coroutine still needs it after it suspends.
QCoro::Task<std::optional<QByteArray>> MyImage::loadBytes(MyImageProvider_c p)
{
    switch (p.kind) {
    case MyImageProviderKind_e::Asset: {
        // Assets are read directly on the calling thread; only files and cached pictures go
        // through a worker.
        const QByteArray b = myImageReadFile(myImageAssetPath(p.location));
        co_return b.isEmpty() ? std::nullopt : std::optional(b);
    }
    case MyImageProviderKind_e::File: {
        QString path = p.location;
        if (path.startsWith(u"file:"_s))
            path = QUrl(path).toLocalFile();
        QFuture<QByteArray> f = QtConcurrent::run([path] { return myImageReadFile(path); });
        const QByteArray b = co_await f;
        co_return b.isEmpty() ? std::nullopt : std::optional(b);
    }
    case MyImageProviderKind_e::Network: {
        const QUrl url(p.location);
        // Other schemes and relative addresses are turned away before the cache or the client is
        // touched.
        if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s))
            co_return std::nullopt;
        const QString cached = myImageCacheFile(p.location);
        // A cached file is returned without asking the server, whatever its age. An absent or
        // empty one falls through to the request.
        if (p.useDiskCache) {
            QFuture<QByteArray> f = QtConcurrent::run([cached] { return myImageReadFile(cached); });
            const QByteArray b = co_await f;
            if (!b.isEmpty())
                co_return b;
        }
        // One client is created at the first request and shared by the later ones.
        static std::unique_ptr<MyHttpClient_c> client = MyHttpOverrides::createHttpClient();
        MyHttpRequest_c req;
        req.url = url;
        req.headers = p.headers;
        req.responseType = MyResponseType_e::Bytes;
        auto send = client->send(req);
        const MyHttpResult_c res = co_await std::move(send);
        // Only a 2xx answer with a body goes further, so an error page is not stored in the cache
        // as if it were the picture.
        if (res.error || !res.response || res.response->statusCode < 200 || res.response->statusCode >= 300 ||
            res.response->body.isEmpty())
            co_return std::nullopt;
        const QByteArray body = res.response->body;
        if (p.useDiskCache) {
            // The folder is made on demand. If the file cannot be opened, only the cache entry is
            // lost; the body is returned either way.
            QDir().mkpath(diskCacheFolder());
            QFile f(cached);
            if (f.open(QIODevice::WriteOnly))
                f.write(body);
        }
        co_return body;
    }
    }
    co_return std::nullopt;
}

// Prepared once, on first use, and then handed out as a shared copy.
QImage MyImage::defaultPicture()
{
    static const QImage img = [] {
        QImage asset(myImageAssetPath(myImageDefaultAsset));
        if (!asset.isNull())
            return asset;
        // Without the packaged picture (a part of the program built alone): a plain grey one.
        QImage plain(64, 64, QImage::Format_RGB32);
        plain.fill(QColor(0x9E, 0x9E, 0x9E));
        return plain;
    }();
    return img;
}

// Swaps the view laid over the picture. The old one is deleted even when the builder is empty, so
// passing an empty builder simply clears the view. A builder may also return null.
void MyImage::showBuilder(const MyImageParams_c::Builder &builder)
{
    delete m_builderView;
    if (!builder)
        return;
    m_builderView = builder(m_p.src);
    if (m_builderView) {
        m_builderView->setParent(this);
        m_builderView->setGeometry(frameRect().toRect());
        // Changing the parent hides a widget, so it has to be shown again.
        m_builderView->show();
    }
}

// Loads the picture of the current parameters from the beginning. Cases with nothing to fetch are
// settled here at once; only a source with a provider goes on to load.
void MyImage::start()
{
    const int serial = clearPicture();
    if (!m_p.src || m_p.src->src.isEmpty()) {
        m_state = State_e::Empty;
        // A source with an empty address counts as failed and gets the failed view if there is
        // one. With no source at all the default picture is shown.
        if (m_p.failedBuilder && m_p.src)
            showBuilder(m_p.failedBuilder);
        else
            m_default = true;
        update();
        return;
    }
    const MySrcType_e type = m_p.src->type();
    // Drive pictures resolve asynchronously to nothing: an empty box.
    if (type == MySrcType_e::AliDrive || type == MySrcType_e::Webdav) {
        m_state = State_e::Empty;
        update();
        return;
    }
    const std::optional<MyImageProvider_c> provider = getImageProvider();
    // Reached for types without picture access, such as Drive115 or Disable, and for a cache id
    // without a file. The default picture stands in and the state counts as loaded.
    if (!provider) {
        m_state = State_e::Loaded;
        m_default = true;
        update();
        return;
    }
    load(*provider, serial);
}

// Empties the picture and returns a new serial, which makes loads still under way stale. If a load
// began with serial 4 and this returns 5, the bytes arriving for 4 are ignored. The movie is
// deleted too, as its next frame would overwrite the new picture.
int MyImage::clearPicture()
{
    m_image = QImage();
    m_default = false;
    delete m_movie;
    m_movie = nullptr;
    return ++m_serial;
}

// Shows a provider resolved elsewhere, bypassing the source in the parameters. Without one it
// fails at once, and still emits imageLoaded so that a waiting listener gets its answer.
void MyImage::showProvider(const std::optional<MyImageProvider_c> &provider)
{
    const int serial = clearPicture();
    if (provider) {
        load(*provider, serial);
        return;
    }
    m_state = State_e::Failed;
    if (m_p.failedBuilder)
        showBuilder(m_p.failedBuilder);
    else
        m_default = true;
    update();
    emit imageLoaded();
}

void MyImage::load(const MyImageProvider_c &provider, int serial)
{
    m_state = State_e::Loading;
    showBuilder(m_p.loadingBuilder);
    QPointer<MyImage> self(this);
    // The values are passed as parameters rather than captured: parameters live in the coroutine's
    // frame, while captures would end with the temporary lambda at the first suspension.
    snvDetach([](QPointer<MyImage> self, int serial, MyImageProvider_c p) -> QCoro::Task<> {
        auto load = loadBytes(p);
        const std::optional<QByteArray> bytes = co_await std::move(load);
        // After the await the widget may be gone or may already show another picture; in both
        // cases this result must not touch it.
        if (!self || self->m_serial != serial)
            co_return;
        if (bytes)
            self->setBytes(*bytes);
        // The callers cleared the image before loading, so a null one here means that this load
        // brought no bytes or that they did not decode. The failed builder then replaces the
        // loading view, or just removes it when empty.
        if (self->m_image.isNull()) {
            self->m_state = State_e::Failed;
            self->showBuilder(self->m_p.failedBuilder);
        } else {
            self->m_state = State_e::Loaded;
            delete self->m_builderView;
        }
        self->update();
        // Sent after success and failure alike; the state tells them apart.
        emit self->imageLoaded();
    }(self, serial, provider),
              "MyImage.load");
}

// Decodes the first picture and, for an animated GIF, keeps replacing it frame by frame.
// Undecodable bytes leave the image null, which load reads as a failure.
void MyImage::setBytes(const QByteArray &bytes)
{
    // Editor mode keeps the undecoded bytes as well, even if they do not decode.
    if (m_p.editorMode)
        m_bytes = bytes;
    m_image = QImage::fromData(bytes);
    if (m_image.isNull())
        return;
    // Both GIF headers, GIF87a and GIF89a, begin with these four bytes.
    if (m_p.playGif && bytes.startsWith("GIF8")) {
        // QMovie reads from the device while it plays, so the buffer is owned by the widget and
        // outlives this call.
        auto *buffer = new QBuffer(this);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(buffer, QByteArray(), this);
        // A GIF with a single frame stays as the still picture decoded above, with no movie
        // running.
        if (m_movie->frameCount() > 1) {
            connect(m_movie, &QMovie::frameChanged, this, [this] {
                m_image = m_movie->currentImage();
                update();
            });
            m_movie->start();
        }
    }
}

QRectF MyImage::frameRect() const
{
    return QRectF(rect()).adjusted(m_p.padding, m_p.padding, -m_p.padding, -m_p.padding);
}

// Only the builder's view needs moving; the picture itself is fitted anew at each paint.
void MyImage::resizeEvent(QResizeEvent *)
{
    if (m_builderView)
        m_builderView->setGeometry(frameRect().toRect());
}

// Paints from back to front: background, picture, border and the chooser strip. One path, an
// ellipse or a rounded rectangle, fills the background, clips the picture and the strip, and
// outlines the border.
void MyImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = frameRect();
    // Zero unless both sides are given, which also switches the border off further down.
    const double m = std::min(m_p.width.value_or(0), m_p.height.value_or(0));
    const double radius = m_p.borderRadius.value_or(0);
    QPainterPath clip;
    if (m_p.circle)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, radius, radius);
    // Without a theme store there is no style, and both background and border are left out.
    const MyThemeImageStyle_c *style = MyKit_c::themeStoreOrNull() ? &MyKit_c::theme().imageStyle : nullptr;
    if (m_p.showDefStyle && style) {
        p.setPen(Qt::NoPen);
        p.setBrush(style->backgroundColor);
        p.drawPath(clip);
    }
    const QImage picture = m_default ? defaultPicture() : m_image;
    if (!picture.isNull()) {
        p.save();
        p.setClipPath(clip);
        // The editor must see the whole picture, so it ignores the fit of the parameters.
        const Qt::AspectRatioMode fit = m_p.editorMode ? Qt::KeepAspectRatio : m_p.fit;
        // In a 100 by 100 box a 200 by 100 picture becomes 100 by 50 with KeepAspectRatio. With
        // KeepAspectRatioByExpanding it stays 200 by 100, starts at x -50 because it is centred,
        // and the clip cuts off both sides.
        const QSizeF s = QSizeF(picture.size()).scaled(box.size(), fit);
        const QRectF target(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
        if (m_p.enableImageForegroundColor && MyKit_c::themeStoreOrNull()) {
            if (const auto dim = MyKit_c::themeStoreOrNull()->imageForegroundColor()) {
                // The dimming colour over the picture's visible pixels only.
                QImage layer(target.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
                layer.fill(Qt::transparent);
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::SmoothPixmapTransform);
                lp.drawImage(QRectF(QPointF(0, 0), target.size()), picture);
                // SourceAtop colours only where the layer already has pixels. Done directly on the
                // widget, the colour would also cover the background behind transparent parts,
                // hence the separate layer.
                lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                lp.fillRect(layer.rect(), *dim);
                // Painting on the layer has to end before it is drawn as an image.
                lp.end();
                p.drawImage(target, layer);
                // The jump skips the restore below, so the saved state is given back here;
                // otherwise the border would still be clipped.
                p.restore();
                goto frame;
            }
        }
        p.drawImage(target, picture);
        p.restore();
    }
frame:
    if (m_p.showDefStyle && style && m > 0) {
        p.setBrush(Qt::NoBrush);
        // The pen follows the shorter side: for 100 by 50 it is 2 wide.
        p.setPen(QPen(style->borderColor, m / 25));
        p.drawPath(clip);
    }
    if (m_p.onImagePicker) {
        // The chooser mask: a grey strip with "更换" along the bottom.
        const double h = std::max(34.0, height() * 0.15);
        // At least 34 high, otherwise 15 percent of the widget: 100 gives 34 and 300 gives 45.
        const QRectF strip(0, height() - h, width(), h);
        QPainterPath sp;
        // The shape reaches half a strip below the widget, so its lower round corners fall outside
        // and only the upper ones show.
        sp.addRoundedRect(strip.adjusted(0, 0, 0, h / 2), h / 2, h / 2);
        p.save();
        p.setClipPath(clip);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(158, 158, 158, 178));
        p.drawPath(sp);
        QFont f = p.font();
        f.setPixelSize(std::max(8, int(h * 0.6)));
        p.setFont(f);
        const bool night = MyKit_c::themeStoreOrNull() && !MyKit_c::themeStoreOrNull()->isLight();
        // The label is drawn twice, first as a shadow one pixel to the right and down, then in the
        // opposite shade on top.
        p.setPen(night ? QColor(0, 0, 0, 160) : QColor(255, 255, 255, 160));
        p.drawText(strip.translated(1, 1), Qt::AlignCenter, u"更换"_s);
        p.setPen(night ? Qt::white : QColor(0x32, 0x32, 0x32));
        p.drawText(strip, Qt::AlignCenter, u"更换"_s);
        p.restore();
    }
}

// The release must fall inside the widget, so dragging off it cancels the tap.
void MyImage::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_p.onImagePicker && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        snvDetach(onPickerTap(), "MyImage.picker");
}

// Runs one pick and reports it to onImagePicker. Without a pickerSavePath callback the picture is
// uploaded; with one it is saved under the path that callback supplies.
QCoro::Task<> MyImage::onPickerTap()
{
    QPointer<MyImage> self(this);
    const bool upload = !m_p.pickerSavePath;
    std::optional<QString> savePath;
    if (m_p.pickerSavePath) {
        auto ask = m_p.pickerSavePath();
        savePath = co_await std::move(ask);
    }
    if (!self)
        co_return;
    auto pick = localImagePicker(upload, savePath, m_p.pickerRatio, std::nullopt, true);
    const Picked picked = co_await std::move(pick);
    // An empty first value means cancelled or failed, and nothing is reported. Removing the
    // picture does get reported, as a source with an empty address and no bytes.
    if (self && picked.first && self->m_p.onImagePicker)
        self->m_p.onImagePicker(picked.first, picked.second);
}

// Tests the end of the name only, so a.png passes and a.png.txt does not.
bool MyImage::isPickableImageName(const QString &fileName)
{
    static const QRegularExpression re(u"\\.(jpg|jpeg|png|webp|tif|bmp|gif)$"_s);
    return re.match(fileName).hasMatch();
}

// Returned by reference so that the chooser can be replaced. A cancelled dialog gives an empty
// optional, not an empty string.
std::function<std::optional<QString>()> &MyImage::systemFileChooser()
{
    static std::function<std::optional<QString>()> chooser = []() -> std::optional<QString> {
        const QString f = QFileDialog::getOpenFileName(nullptr, u"选择图片"_s, QString(),
                                                       u"图片 (*.jpg *.jpeg *.png *.webp *.tif *.bmp *.gif)"_s);
        if (f.isEmpty())
            return std::nullopt;
        return f;
    };
    return chooser;
}

// Asks where the picture comes from, sends it through the edit page, then uploads or saves the
// edited bytes. An empty Picked stands for a cancelled step or a failure.
QCoro::Task<MyImage::Picked> MyImage::localImagePicker(bool upload, std::optional<QString> savePath,
                                                       std::optional<double> ratio, std::optional<QString> depict,
                                                       bool enableEmpty)
{
    // Without an upload there must be a target path, so this combination ends before any sheet
    // opens.
    if (!upload && !savePath)
        co_return Picked{};
    if (upload && !ShellAsks::isLogin()) {
        MyPopup::showEasyToast(u"请先登录账号"_s);
        co_return Picked{};
    }
    // Shared with the row callbacks, which fill it while this coroutine waits for the sheet. Unset
    // means cancelled, a source with an empty address means remove the picture, and any other is
    // the file to edit.
    auto chosen = std::make_shared<std::optional<MySrcImage_c>>();
    auto localSrc = [](const QString &path) {
        return MySrcImage_c::fromMySrc(MySrc_c(path, std::make_shared<MySrcInfo_c>(MySrcType_e::Local)));
    };
    QList<MySettingListItemData_c> rows;
    {
        MySettingListItemData_c d;
        d.leaderSvgName = u"picture_d"_s;
        d.title = u"本地图片（推荐）"_s;
        d.infoCross = u"使用系统的文件选择"_s;
        d.onItemTap = [chosen, localSrc](MySettingList *, const MySettingListItemData_c &, int) {
            if (const auto f = systemFileChooser()())
                *chosen = localSrc(*f);
            // The sheet closes even when the file dialog was cancelled; the choice is then still
            // unset and the pick ends.
            MyPopup::closeTop();
        };
        rows << d;
    }
    {
        MySettingListItemData_c d;
        d.leaderSvgName = u"picture_d"_s;
        d.title = u"本地图片（稳定）"_s;
        d.infoCross = u"使用Sonvia内置文件选择，若使用系统文件选择时闪退或无响应可使用该功能"_s;
        d.longInfo = true;
        d.onItemTap = [chosen, localSrc](MySettingList *, const MySettingListItemData_c &, int) {
            // Uses the same chooser as the row above but accepts the file only if
            // isPickableImageName agrees; a refused file ends the pick like a cancelled one.
            if (const auto f = systemFileChooser()(); f && isPickableImageName(QFileInfo(*f).fileName()))
                *chosen = localSrc(*f);
            MyPopup::closeTop();
        };
        rows << d;
    }
    if (enableEmpty) {
        MySettingListItemData_c d;
        d.leaderSvgName = u"subtract"_s;
        d.title = u"移除原有图片"_s;
        d.onItemTap = [chosen](MySettingList *, const MySettingListItemData_c &, int) {
            *chosen = MySrcImage_c::fromMySrc(MySrc_c(QString(), std::make_shared<MySrcInfo_c>(MySrcType_e::Undefined)));
            MyPopup::closeTop();
        };
        rows << d;
    }
    MySelectOptions_c o;
    o.data = rows;
    o.depict = depict;
    o.sizeBuilder = [](double h) { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto sheet = MyPopup::showSelect(u"选择图片"_s, std::move(o));
    co_await std::move(sheet);
    // Cancelling and removing both end here, before the edit page; the caller tells them apart by
    // whether the first value is set.
    if (!*chosen || chosen->value().src.isEmpty())
        co_return Picked{*chosen, std::nullopt};
    EditImagePageArg_c arg;
    arg.image = **chosen;
    arg.initCropRatio = ratio;
    arg.cropRatio = ratio;
    auto edit = SnvRoute_c::toNamed<QByteArray>(u"/global/editImage"_s, QVariant::fromValue(arg));
    const std::optional<QByteArray> bytes = co_await std::move(edit);
    // No bytes from the edit page means no edited picture, so nothing is uploaded or saved.
    if (!bytes || bytes->isEmpty())
        co_return Picked{};
    if (upload) {
        auto up = uploadImage(*bytes);
        const std::optional<MySrcImage_c> src = co_await std::move(up);
        // A failed upload leaves the first value empty although the bytes are still passed along,
        // so callers must test the first value.
        co_return Picked{src, *bytes};
    }
    const bool temp = !savePath;
    QString path = savePath.value_or(QString());
    if (temp)
        if (SrcStore *store = SrcStore::to())
            path = store->getTempFileSavePath();
    QFile f(path);
    // Each test guards the next: a path, its folder, an open file, and then a write of the full
    // length. A short write counts as a failure.
    const bool ok = !path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly) &&
                    f.write(*bytes) == bytes->size();
    if (!ok) {
        SrcStore::mylog().severe(LogzqItem(u"图片截取保存失败"_s, QStringList{f.errorString()}));
        MyPopup::showEasyToast(u"图片保存失败"_s);
        co_return Picked{};
    }
    // Closing flushes the buffered bytes, so the file is complete before its path is handed out.
    f.close();
    co_return Picked{MySrcImage_c::fromMySrc(MySrc_c(path, std::make_shared<MySrcInfo_c>(temp ? MySrcType_e::LocalCache
                                                                                            : MySrcType_e::Local))),
                     *bytes};
}

// Uploads the bytes and returns the new source, or nothing on failure. The store is checked first,
// so the loading overlay is not opened when there is nothing to upload with.
QCoro::Task<std::optional<MySrcImage_c>> MyImage::uploadImage(QByteArray bytes)
{
    SrcStore *store = SrcStore::to();
    if (!store)
        co_return std::nullopt;
    // Detached, so the upload starts without waiting for the overlay's task.
    snvDetach(MyPopup::showEasyLoading(u"正在上传图片..."_s, nullptr, false), "MyImage.uploadLoading");
    SnvCosUploadArgs_c args;
    args.in_data = bytes;
    args.doErrTip = true;
    auto up = store->cos_upload(std::nullopt, args);
    const SnvCosUploadResult_c res = co_await std::move(up);
    // Closed before the result is looked at, so the overlay goes away after a failed upload as
    // well.
    co_await MyPopup::closeLoading();
    if (!res.first)
        co_return std::nullopt;
    MyPopup::showEasyToast(u"图片上传成功"_s);
    co_return MySrcImage_c::fromMySrc(*res.first);
}

/*
 * Casts sources to DLNA renderers through one control point that its users share. The first
 * request for a handle creates the wrapper and starts the search; each handle carries a use, and
 * the release of the last one resets the wrapper, which stops the control point. Found devices
 * flow from the control point into the device map and on to listeners as a signal. A cast picks an
 * address the renderer can fetch, sets it on the renderer and then starts playback.
 */
#include "lan/my_dlna_server.h"

#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "lan/lan_log.h"
#include "lan/lan_src_urls.h"
#include "lan/snv_net_server_ext.h"

using namespace Qt::StringLiterals;

MyDLNAServer_c::MyDLNAServer_c(SnvNetServerExt *server, std::shared_ptr<SnvDlnaControlPoint_c> controlPoint,
                               std::shared_ptr<MyEventLife_c> life)
    : controlPoint(std::move(controlPoint)), life(std::move(life)), m_server(server)
{
}

MyDLNAServer_c::~MyDLNAServer_c() { dispose(); }

QCoro::Task<bool> MyDLNAServer_c::init()
{
    try {
        if (!controlPoint)
            throw std::runtime_error("no control point");
        // Connected before the search starts, so that no early change of the device list is
        // missed.
        connect(controlPoint.get(), &SnvDlnaControlPoint_c::devicesChanged, this,
                [this](const QMap<QString, MyDlnaDevice_c> &devices) {
                    deviceMap = devices;
                    emit deviceMapChanged(deviceMap);
                });
        if (!controlPoint->start())
            throw std::runtime_error("the search socket cannot bind");
        co_return true;
    } catch (const std::exception &e) {
        snvLanLog().severe(LogzqItem(u"MyDLNAServer_c.init 失败"_s, QStringList{QString::fromUtf8(e.what())}));
        co_return false;
    }
}

void MyDLNAServer_c::dispose()
{
    if (controlPoint) {
        // The connection is cut before the stop, so a device change reported while stopping no
        // longer reaches this object. This runs twice for a shared wrapper, once from its deleter
        // and once from the destructor.
        disconnect(controlPoint.get(), nullptr, this, nullptr);
        controlPoint->stop();
    }
}

QString MyDLNAServer_c::urlForRenderer(const MyDlnaDevice_c &renderer, const MySrc_c &source) const
{
    switch (source.type()) {
    case MySrcType_e::Asset:
    case MySrcType_e::Disable:
        return QString();
    // These sources are handed over as they stand and the renderer fetches them itself; no grant
    // is made for them. The types left to the default go through this device's HTTP server.
    case MySrcType_e::UrlLink:
    case MySrcType_e::MyLink:
    case MySrcType_e::MyCos:
    case MySrcType_e::Undefined:
        return source.src;
    default:
        break;
    }
    if (!m_server)
        return QString();
    std::optional<QString> host = MyNetClient_c::getUrlHost(renderer.descriptionUrl);
    if (host)
        host = host->section(u':', 0, 0);
    // The renderer may fetch this source (and only what this run cast to it).
    SnvLanSrcUrls_c::grantSource(source);
    return m_server->getHttpUrl_getSrc(source, host.value_or(u"127.0.0.1"_s), true, std::nullopt);
}

QCoro::Task<bool> MyDLNAServer_c::shareSong(MyDlnaDevice_c renderer, QString title, MySrc_c source)
{
    // Declared outside the try block so that the log entry of a failure can name the address that
    // was tried.
    QString url;
    try {
        url = urlForRenderer(renderer, source);
        if (url.isEmpty())
            co_return false;
        if (!controlPoint)
            throw std::runtime_error("no control point");
        // The local copy keeps the control point alive across both awaits, even if the member is
        // reset meanwhile.
        std::shared_ptr<SnvDlnaControlPoint_c> cp = controlPoint;
        auto set = cp->setAVTransportURI(renderer, url, title);
        // Play acts on the address set before it, so it is sent only after the renderer has
        // accepted that address.
        if (!co_await std::move(set))
            throw std::runtime_error("SetAVTransportURI failed");
        auto play = cp->play(renderer);
        if (!co_await std::move(play))
            throw std::runtime_error("Play failed");
        co_return true;
    } catch (const std::exception &e) {
        snvLanLog().severe(LogzqItem(u"MyDLNAServer_c.shareSong 失败"_s, QStringList{QString::fromUtf8(e.what()), url}));
        co_return false;
    }
}

QCoro::Task<MyDlnaHandle_c> SnvNetServerExt::dlnaServer()
{
    if (!dlnaWrapper) {
        auto life = MyEventLife_c::create([this] { dlnaWrapper.reset(); });
        // Disposed at once when forgotten; the object itself goes once the loop is back.
        dlnaWrapper = std::shared_ptr<MyDLNAServer_c>(
            new MyDLNAServer_c(this, std::make_shared<SnvDlnaControlPoint_c>(), life), [](MyDLNAServer_c *w) {
                w->dispose();
                w->deleteLater();
            });
        // The wrapper is already stored while init runs, so a second caller in that time shares it
        // and does not start another. This copy keeps the object alive until init is back.
        std::shared_ptr<MyDLNAServer_c> w = dlnaWrapper;
        auto start = w->init();
        co_await std::move(start);
    }
    MyDlnaHandle_c h;
    h.server = dlnaWrapper.get();
    // The wrapper may have been reset during the await, in which case both parts of the handle are
    // null. A caller keeps the use as long as it needs the wrapper and disposes of it afterwards.
    h.use = dlnaWrapper ? dlnaWrapper->life->use() : nullptr;
    co_return h;
}

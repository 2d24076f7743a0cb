/*
 * Finds media renderers on the local network with SSDP and controls them with SOAP calls over
 * HTTP. A search sends one datagram; the answers are filtered and their description addresses
 * queued, and a limited number of coroutines fetch and parse the descriptions, add the renderers
 * to m_devices and emit devicesChanged. Discovery runs between start() and stop(), and a null
 * m_socket is the sign for its steps that it is stopped. The playback calls do not need the
 * socket: each builds its arguments and goes through soap().
 */
#include "lan/dlna_control_point.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/net/my_http_client.h"
#include "lan/lan_log.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

SnvDlnaOptions_c SnvDlnaOptions_c::fromEnvironment()
{
    SnvDlnaOptions_c o;
    // Being set is enough, whatever the value: both ends then stay on the loopback address.
    if (qEnvironmentVariableIsSet("SONVIA_TESTING")) {
        o.bindAddress = QHostAddress(QHostAddress::LocalHost);
        o.target = QHostAddress(QHostAddress::LocalHost);
    }
    const QString t = qEnvironmentVariable("SONVIA_DLNA_SSDP");
    // The last colon splits address from port, so the colons of an IPv6 address stay with the
    // address. A bad address or a port outside 1 to 65535 leaves the options as they were.
    const int colon = t.lastIndexOf(u':');
    if (colon > 0) {
        QHostAddress a;
        bool ok = false;
        const int port = t.mid(colon + 1).toInt(&ok);
        if (a.setAddress(t.left(colon)) && ok && port > 0 && port < 65536) {
            o.target = a;
            o.targetPort = quint16(port);
            if (a.isLoopback())
                o.bindAddress = QHostAddress(QHostAddress::LocalHost);
        }
    }
    return o;
}

SnvDlnaControlPoint_c::SnvDlnaControlPoint_c(SnvDlnaOptions_c options)
    : m_options(std::move(options)), m_http(MyHttpOverrides::createHttpClient())
{
    connect(&m_research, &QTimer::timeout, this, &SnvDlnaControlPoint_c::search);
}

SnvDlnaControlPoint_c::~SnvDlnaControlPoint_c() { stop(); }

bool SnvDlnaControlPoint_c::start()
{
    // A second start() changes nothing and sends no extra search.
    if (m_socket)
        return true;
    auto *s = new QUdpSocket(this);
    // Port 0 lets the system choose a free port; devices answer to the port the search came from.
    // When binding fails m_socket stays null, so start() can be tried again.
    if (!s->bind(m_options.bindAddress, 0)) {
        snvLanLog().severe(LogzqItem(u"SnvDlnaControlPoint_c.start"_s, QStringList{s->errorString()}));
        delete s;
        return false;
    }
    m_socket = s;
    connect(s, &QUdpSocket::readyRead, this, &SnvDlnaControlPoint_c::onDatagrams);
    // The first search goes out at once, as the timer fires only after its first interval.
    search();
    m_research.start(m_options.researchMs);
    return true;
}

void SnvDlnaControlPoint_c::stop()
{
    // Descriptions already being fetched are not cancelled. They find m_socket null when they
    // finish and drop their result, unless start() has run again by then. The devices found so far
    // are kept.
    m_research.stop();
    m_waiting.clear();
    if (m_socket) {
        m_socket->close();
        // Deferred deletion keeps the socket object valid even when stop() is reached from one of
        // its own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void SnvDlnaControlPoint_c::search()
{
    if (!m_socket)
        return;
    // A new wave: what the last one left waiting is answered again if it is still there.
    m_triedThisSearch.clear();
    m_waiting.clear();
    // MX asks the devices to spread their answers over up to two seconds, and the empty line at
    // the end closes the request.
    const QByteArray msg = "M-SEARCH * HTTP/1.1\r\n"
                           "HOST: 239.255.255.250:1900\r\n"
                           "MAN: \"ssdp:discover\"\r\n"
                           "MX: 2\r\n"
                           "ST: urn:schemas-upnp-org:device:MediaRenderer:1\r\n"
                           "\r\n";
    m_socket->writeDatagram(msg, m_options.target, m_options.targetPort);
}

std::optional<QMap<QString, QString>> SnvDlnaControlPoint_c::parseSsdpResponse(const QByteArray &datagram)
{
    // Splitting at the line feed and trimming each line accepts both CRLF and bare LF endings.
    const QList<QByteArray> lines = datagram.split('\n');
    if (lines.isEmpty() || !lines.first().trimmed().toUpper().startsWith("HTTP/1.1 200"))
        return std::nullopt;
    QMap<QString, QString> h;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // The first colon ends the name, so the colons inside a LOCATION address stay in the
        // value. Names are stored in upper case because their case carries no meaning, and a
        // repeated header keeps its last value.
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        h.insert(QString::fromLatin1(line.left(colon).trimmed().toUpper()), QString::fromUtf8(line.mid(colon + 1).trimmed()));
    }
    if (!h.contains(u"LOCATION"_s))
        return std::nullopt;
    return h;
}

void SnvDlnaControlPoint_c::onDatagrams()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram(8192);
        const auto h = parseSsdpResponse(d.data());
        if (!h)
            continue;
        const QString st = h->value(u"ST"_s);
        // An answer without ST, or with one of the two general targets, still passes here, as
        // parseDescription() checks the real device type later.
        if (!st.isEmpty() && !st.contains(u"MediaRenderer"_s) && st != u"ssdp:all"_s && st != u"upnp:rootdevice"_s)
            continue;
        const QString location = h->value(u"LOCATION"_s);
        const QUrl url(location);
        if (!url.isValid() || (url.scheme() != u"http"_s))
            continue;
        // The same device often answers more than once. m_triedThisSearch catches repeats within
        // one search, while m_describing also covers a fetch that is still running from an earlier
        // one. An address whose fetch failed is free to be tried again after the next search.
        if (m_describing.contains(location) || m_triedThisSearch.contains(location))
            continue;
        // Devices are compared by description address here, because the UDN is not known before
        // the description has been read.
        bool known = false;
        for (const MyDlnaDevice_c &dev : std::as_const(m_devices))
            known = known || dev.descriptionUrl == location;
        if (known)
            continue;
        // Both limits bound the work however many answers arrive; further answers are still read
        // from the socket but dropped.
        if (m_triedThisSearch.size() >= maxDescribedPerSearch || m_devices.size() >= maxDevices)
            continue;
        m_triedThisSearch.insert(location);
        m_waiting.append(location);
    }
    describeWaiting();
}

void SnvDlnaControlPoint_c::describeWaiting()
{
    while (m_socket && m_describing.size() < maxDescribing && !m_waiting.isEmpty()) {
        const QString location = m_waiting.takeFirst();
        // The address is entered before describe() starts, because describe() removes it again.
        // Entered afterwards, a fetch that finished without suspending would leave it in the set
        // and hold its slot for good.
        m_describing.insert(location);
        snvDetach(describe(location), "SnvDlnaControlPoint_c.describe");
    }
}

QCoro::Task<> SnvDlnaControlPoint_c::describe(QString location)
{
    // The object may be destroyed while the download is awaited, so no member may be touched after
    // the co_await until this pointer has been checked. The address is a by-value parameter and
    // lives in the coroutine itself.
    QPointer<SnvDlnaControlPoint_c> self(this);
    MyHttpRequest_c r;
    r.url = QUrl(location);
    r.responseType = MyResponseType_e::Bytes;
    r.extras.istip = false;
    r.connectTimeout = std::chrono::milliseconds(5000);
    r.receiveTimeout = std::chrono::milliseconds(10000);
    r.maxBodyBytes = maxAnswerBytes;
    auto send = m_http->send(std::move(r));
    const MyHttpResult_c result = co_await std::move(send);
    if (!self)
        co_return;
    // The slot is freed and the next fetch started before any of the returns below, so a failed
    // download cannot stall the queue.
    m_describing.remove(location);
    describeWaiting();
    if (result.error && result.error->kind == MyHttpFailure_e::TooLarge)
        snvLanLog().warning(LogzqItem(u"DLNA device description too large, skipped"_s, QStringList{location}));
    // The state is checked again because it may have changed during the wait: discovery may have
    // stopped, or other fetches running at the same time may have filled the list.
    if (result.error || !result.response || !m_socket || m_devices.size() >= maxDevices)
        co_return;
    const auto dev = parseDescription(result.response->body, location);
    if (!dev || dev->avTransportControlUrl.isEmpty())
        co_return;
    // The UDN is the key, so a device that answers from a new address replaces its old entry
    // instead of appearing twice.
    m_devices.insert(dev->udn, *dev);
    emit devicesChanged(m_devices);
}

std::optional<MyDlnaDevice_c> SnvDlnaControlPoint_c::parseDescription(const QByteArray &xml, const QString &descriptionUrl)
{
    QXmlStreamReader r(xml);
    QString urlBase;
    // The first device (root or embedded) that is a media renderer with an AVTransport service.
    QList<MyDlnaDevice_c> stack;
    // Devices can contain devices, so a stack is kept and each field goes to the innermost open
    // one. Reading stops at the first match, and anything after it in the document is ignored.
    std::optional<MyDlnaDevice_c> found;
    QString serviceType, controlUrl;
    bool inService = false;
    while (!r.atEnd() && !found) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == u"URLBase") {
                // readElementText() also consumes the end tag, so these simple elements never
                // reach the end-element branch below.
                urlBase = r.readElementText().trimmed();
            } else if (name == u"device") {
                stack.append(MyDlnaDevice_c());
                stack.last().descriptionUrl = descriptionUrl;
            } else if (name == u"service") {
                // While a service is open its fields are collected apart from the device, and they
                // are cleared first so that nothing carries over from the service before.
                inService = true;
                serviceType.clear();
                controlUrl.clear();
            } else if (!stack.isEmpty() && inService && name == u"serviceType") {
                serviceType = r.readElementText().trimmed();
            } else if (!stack.isEmpty() && inService && name == u"controlURL") {
                controlUrl = r.readElementText().trimmed();
            } else if (!stack.isEmpty() && !inService && name == u"deviceType") {
                stack.last().deviceType = r.readElementText().trimmed();
            } else if (!stack.isEmpty() && !inService && name == u"friendlyName") {
                stack.last().friendlyName = r.readElementText().trimmed();
            } else if (!stack.isEmpty() && !inService && name == u"UDN") {
                stack.last().udn = r.readElementText().trimmed();
            }
        } else if (r.isEndElement()) {
            const QStringView name = r.name();
            if (name == u"service") {
                inService = false;
                if (!stack.isEmpty() && serviceType.contains(u"AVTransport"_s) && !controlUrl.isEmpty()) {
                    // A relative control address is resolved against URLBase, or without one
                    // against the description's own address: "ctl" from a description at
                    // /dev/desc.xml becomes /dev/ctl on the same host. The full service type is
                    // kept, version included, because soap() must repeat it.
                    const QUrl base(urlBase.isEmpty() ? descriptionUrl : urlBase);
                    stack.last().avTransportControlUrl = base.resolved(QUrl(controlUrl)).toString();
                    stack.last().avTransportType = serviceType;
                }
            } else if (name == u"device" && !stack.isEmpty()) {
                // A device is judged at its end tag, when its fields are complete. Embedded
                // devices close first, so a matching embedded renderer wins over the device around
                // it.
                const MyDlnaDevice_c d = stack.takeLast();
                if (d.deviceType.contains(u"MediaRenderer"_s) && !d.avTransportControlUrl.isEmpty() && !d.udn.isEmpty())
                    found = d;
            }
        }
    }
    if (r.hasError() && !found)
        return std::nullopt;
    return found;
}

QString SnvDlnaControlPoint_c::didlLite(const QString &title, const QString &url)
{
    // The result is XML that travels as text inside the SOAP body, where soap() escapes it a
    // second time. An ampersand in the title is therefore escaped once here and once more on the
    // wire, and both are needed for the device to get it back intact.
    return uR"(<DIDL-Lite xmlns="urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:upnp="urn:schemas-upnp-org:metadata-1-0/upnp/"><item id="0" parentID="-1" restricted="1"><dc:title>)"_s
         + title.toHtmlEscaped()
         + uR"(</dc:title><upnp:class>object.item.audioItem.musicTrack</upnp:class><res protocolInfo="http-get:*:audio/*:*">)"_s
         + url.toHtmlEscaped() + u"</res></item></DIDL-Lite>"_s;
}

qint64 SnvDlnaControlPoint_c::parseDlnaTime(const QString &text)
{
    // H+:MM:SS[.F+]
    const QStringList parts = text.trimmed().split(u':');
    // Renderers may send words such as NOT_IMPLEMENTED in place of a time. These give 0, so a
    // caller cannot tell an unreadable time from the start of the track.
    if (parts.size() != 3)
        return 0;
    bool okH = false, okM = false, okS = false;
    const qint64 h = parts[0].toLongLong(&okH);
    const qint64 m = parts[1].toLongLong(&okM);
    const double s = parts[2].toDouble(&okS);
    if (!okH || !okM || !okS || h < 0 || h > 100000 || m < 0 || m > 59 || s < 0 || s >= 60)
        return 0;
    // "0:03:25.5" gives 180 * 1000 + 25500 = 205500 ms.
    return (h * 3600 + m * 60) * 1000 + qint64(s * 1000);
}

QString SnvDlnaControlPoint_c::dlnaTime(qint64 ms)
{
    // Negative positions become 0 and parts of a second are cut off: 205500 ms gives "0:03:25".
    // Hours are not padded.
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    return u"%1:%2:%3"_s.arg(total / 3600).arg((total / 60) % 60, 2, 10, QChar(u'0')).arg(total % 60, 2, 10, QChar(u'0'));
}

// The parameters are taken by value because the coroutine suspends during the request, and
// references could outlive the caller's objects.
QCoro::Task<std::optional<QMap<QString, QString>>> SnvDlnaControlPoint_c::soap(MyDlnaDevice_c device, QString action,
                                                                             QList<QPair<QString, QString>> args)
{
    QString body = uR"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:)"_s
                 + action + u" xmlns:u=\""_s + device.avTransportType.toHtmlEscaped() + u"\">"_s;
    // Just the values are escaped. Action and argument names go in as they are and must be valid
    // XML names, which the fixed names used by the callers below are.
    for (const auto &[k, v] : args)
        body += u'<' + k + u'>' + v.toHtmlEscaped() + u"</"_s + k + u'>';
    body += u"</u:"_s + action + u"></s:Body></s:Envelope>"_s;
    MyHttpRequest_c r;
    r.method = "POST";
    r.url = QUrl(device.avTransportControlUrl);
    r.headers.insert(u"Content-Type"_s, u"text/xml; charset=\"utf-8\""_s);
    // The header names the same service type as the namespace in the body, in quotes and followed
    // by the action.
    r.headers.insert(u"SOAPACTION"_s, u"\""_s + device.avTransportType + u'#' + action + u'"');
    r.body = body.toUtf8();
    r.responseType = MyResponseType_e::Bytes;
    r.extras.istip = false;
    r.maxBodyBytes = maxAnswerBytes;
    r.connectTimeout = std::chrono::milliseconds(5000);
    r.receiveTimeout = std::chrono::milliseconds(15000);
    auto send = m_http->send(std::move(r));
    const MyHttpResult_c result = co_await std::move(send);
    if (result.error || !result.response) {
        snvLanLog().warning(LogzqItem(u"SnvDlnaControlPoint_c.soap"_s,
                                      QStringList{action, result.error ? result.error->message : QString()}));
        co_return std::nullopt;
    }
    QXmlStreamReader x(result.response->body);
    QMap<QString, QString> out;
    bool inAnswer = false;
    bool answered = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // name() leaves out the namespace prefix, so "u:PlayResponse" matches the action
            // "Play" whatever prefix the device chose.
            if (x.name() == QString(action + u"Response"_s)) {
                inAnswer = true;
                answered = true;
            } else if (inAnswer) {
                const QString name = x.name().toString();
                // Reading the text with its child elements consumes the whole argument, so nested
                // elements do not become entries of their own.
                out.insert(name, x.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        } else if (x.isEndElement() && x.name() == QString(action + u"Response"_s)) {
            inAnswer = false;
        }
    }
    // Success means that the response element was seen, even an empty one, which gives an empty
    // map. A SOAP fault has no such element and gives none.
    if (!answered)
        co_return std::nullopt;
    co_return out;
}

QCoro::Task<bool> SnvDlnaControlPoint_c::setAVTransportURI(MyDlnaDevice_c device, QString url, QString title)
{
    // The address is sent twice, plainly and inside the metadata. This call just loads the track;
    // play() is a separate action.
    QList<QPair<QString, QString>> args{{u"InstanceID"_s, u"0"_s}, {u"CurrentURI"_s, url},
                                        {u"CurrentURIMetaData"_s, didlLite(title, url)}};
    auto call = soap(std::move(device), u"SetAVTransportURI"_s, std::move(args));
    const auto answer = co_await std::move(call);
    co_return answer.has_value();
}

QCoro::Task<bool> SnvDlnaControlPoint_c::play(MyDlnaDevice_c device)
{
    QList<QPair<QString, QString>> args{{u"InstanceID"_s, u"0"_s}, {u"Speed"_s, u"1"_s}};
    auto call = soap(std::move(device), u"Play"_s, std::move(args));
    const auto answer = co_await std::move(call);
    co_return answer.has_value();
}

QCoro::Task<bool> SnvDlnaControlPoint_c::pause(MyDlnaDevice_c device)
{
    QList<QPair<QString, QString>> args{{u"InstanceID"_s, u"0"_s}};
    auto call = soap(std::move(device), u"Pause"_s, std::move(args));
    const auto answer = co_await std::move(call);
    co_return answer.has_value();
}

QCoro::Task<bool> SnvDlnaControlPoint_c::stopPlaying(MyDlnaDevice_c device)
{
    // Stops playback on the device and leaves discovery running, unlike stop().
    QList<QPair<QString, QString>> args{{u"InstanceID"_s, u"0"_s}};
    auto call = soap(std::move(device), u"Stop"_s, std::move(args));
    const auto answer = co_await std::move(call);
    co_return answer.has_value();
}

QCoro::Task<bool> SnvDlnaControlPoint_c::seek(MyDlnaDevice_c device, qint64 positionMs)
{
    // REL_TIME counts from the start of the track, in whole seconds: 61500 ms is sent as
    // "0:01:01".
    QList<QPair<QString, QString>> args{{u"InstanceID"_s, u"0"_s}, {u"Unit"_s, u"REL_TIME"_s},
                                        {u"Target"_s, dlnaTime(positionMs)}};
    auto call = soap(std::move(device), u"Seek"_s, std::move(args));
    const auto answer = co_await std::move(call);
    co_return answer.has_value();
}

QCoro::Task<std::optional<MyDlnaPosition_c>> SnvDlnaControlPoint_c::getPositionInfo(MyDlnaDevice_c device)
{
    QList<QPair<QString, QString>> args{{u"InstanceID"_s, u"0"_s}};
    auto call = soap(std::move(device), u"GetPositionInfo"_s, std::move(args));
    const auto answer = co_await std::move(call);
    if (!answer)
        co_return std::nullopt;
    MyDlnaPosition_c p;
    // A missing or unreadable time becomes 0 and a missing address an empty string; none is
    // returned just when the call itself failed.
    p.relTimeMs = parseDlnaTime(answer->value(u"RelTime"_s));
    p.trackDurationMs = parseDlnaTime(answer->value(u"TrackDuration"_s));
    p.trackUri = answer->value(u"TrackURI"_s);
    co_return p;
}

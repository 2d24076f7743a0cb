/*
 * Joins a UDP search responder and an HTTP stub, each on its own thread, through one mutex-guarded
 * State record that the test's thread reads by copy. A search leads the client to the description,
 * the description to the control path, and each action posted there goes through soap(), which
 * updates the state and on Play starts the download. The HTTP stub comes up first because the
 * search responder is given its address.
 */
#include "support/upnp_renderer_stub.h"

#include "support/stub_http_server.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace sonvia::test {

// What the HTTP thread, the SSDP thread and the test's thread share; the mutex is held for each
// access to the other fields.
struct UpnpRendererStub::State
{
    mutable QMutex mutex;
    QStringList actions;
    QString uri;
    QString metaData;
    QString transport = u"NO_MEDIA_PRESENT"_s;
    QByteArray fetched;
    // Stays -1 until the first bytes arrive, and becomes 0 when the reply names no length. In both
    // cases GetPositionInfo uses the received size in its place.
    qint64 fetchTotal = -1;
    int fetchStatus = 0;
    bool fetchDone = false;
    int searches = 0;
    QStringList advertised; // the locations named besides its own
};

namespace {
// The markers add seven bytes to the given size, so 10 gives 17. The filler has no "--", which XML
// forbids inside a comment. Zero or less gives nothing.
QByteArray paddingComment(qint64 bytes)
{
    return bytes > 0 ? "<!--" + QByteArray(bytes, 'p') + "-->" : QByteArray();
}
} // namespace

// Built on the caller's thread and then moved to the SSDP thread, so it opens no socket before
// bind() runs there: a socket has to be made in the thread that serves its events.
class UpnpRendererStub::SsdpWorker : public QObject
{
public:
    SsdpWorker(std::shared_ptr<State> state, QString location, QString udn)
        : m_state(std::move(state)), m_location(std::move(location)), m_udn(std::move(udn))
    {
    }
    // Returns the port the system picked, or 0 when binding failed.
    quint16 bind()
    {
        m_socket = new QUdpSocket(this);
        m_socket->bind(QHostAddress::LocalHost, 0);
        connect(m_socket, &QUdpSocket::readyRead, this, [this] {
            // Takes all waiting datagrams, because readyRead doesn't come again for those left
            // unread.
            while (m_socket->hasPendingDatagrams()) {
                const QNetworkDatagram d = m_socket->receiveDatagram();
                const QByteArray text = d.data();
                // Other datagrams are dropped without being counted. The search target isn't
                // looked at, so a search for another device type is answered too.
                if (!text.startsWith("M-SEARCH") || !text.contains("ssdp:discover"))
                    continue;
                // The list is copied under the lock and sent after its release, its own location
                // first.
                QStringList locations{m_location};
                {
                    QMutexLocker lock(&m_state->mutex);
                    ++m_state->searches;
                    locations += m_state->advertised;
                }
                // Each location goes out in a datagram of its own. All carry the same USN, so they
                // differ in LOCATION alone.
                for (const QString &location : std::as_const(locations)) {
                    const QByteArray answer = "HTTP/1.1 200 OK\r\n"
                                              "CACHE-CONTROL: max-age=1800\r\n"
                                              "EXT:\r\n"
                                              "LOCATION: " + location.toUtf8() + "\r\n"
                                              "SERVER: Linux/6 UPnP/1.0 LoopbackRenderer/1.0\r\n"
                                              "ST: urn:schemas-upnp-org:device:MediaRenderer:1\r\n"
                                              "USN: " + m_udn.toUtf8() + "::urn:schemas-upnp-org:device:MediaRenderer:1\r\n"
                                              "\r\n";
                    m_socket->writeDatagram(answer, d.senderAddress(), quint16(d.senderPort()));
                }
            }
        });
        return m_socket->localPort();
    }

private:
    std::shared_ptr<State> m_state;
    QString m_location;
    QString m_udn;
    QUdpSocket *m_socket = nullptr;
};

UpnpRendererStub::UpnpRendererStub(QString friendlyName, qint64 trackDurationMs, Padding padding)
    : m_name(std::move(friendlyName)), m_udn(u"uuid:"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_durationMs(trackDurationMs), m_padding(padding), m_state(std::make_shared<State>()),
      m_http(std::make_unique<StubHttpServer>())
{
    // The name is escaped, so "A & B" keeps the XML well-formed. The AVTransport control URL has
    // no leading slash, unlike the others, so a client has to resolve it against the description's
    // URL. Just the description and this control path have handlers; the other paths named here
    // get the HTTP stub's 404.
    const QByteArray description =
        "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major><minor>0</minor></specVersion>"
        "<device><deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType><friendlyName>"
        + m_name.toHtmlEscaped().toUtf8() + "</friendlyName><manufacturer>tests</manufacturer><modelName>loopback</modelName><UDN>"
        + m_udn.toUtf8()
        + "</UDN><serviceList>"
          "<service><serviceType>urn:schemas-upnp-org:service:RenderingControl:1</serviceType><serviceId>urn:upnp-org:serviceId:RenderingControl</serviceId>"
          "<SCPDURL>/rc.xml</SCPDURL><controlURL>/upnp/control/rc</controlURL><eventSubURL>/upnp/event/rc</eventSubURL></service>"
          "<service><serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType><serviceId>urn:upnp-org:serviceId:AVTransport</serviceId>"
          "<SCPDURL>/avt.xml</SCPDURL><controlURL>upnp/control/avt</controlURL><eventSubURL>/upnp/event/avt</eventSubURL></service>"
          "</serviceList></device>"
        + paddingComment(padding.description) + "</root>";
    StubResponse d;
    d.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/xml; charset=\"utf-8\"")));
    d.body = description;
    m_http->on(u"/description.xml"_s, d);
    // Runs on the HTTP stub's thread. An empty result from soap() means a refused action and
    // becomes status 500 with no body and no padding.
    m_http->on(u"/upnp/control/avt"_s, [this](const StubRequest &r) {
        StubResponse a;
        a.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/xml; charset=\"utf-8\"")));
        a.body = soap(r.body);
        if (a.body.isEmpty())
            a.status = 500;
        else
            a.body += paddingComment(m_padding.answers);
        return a;
    });
    m_ssdpThread = std::make_unique<QThread>();
    m_ssdp = new SsdpWorker(m_state, descriptionUrl(), m_udn);
    m_ssdp->moveToThread(m_ssdpThread.get());
    m_ssdpThread->start();
    quint16 port = 0;
    // Blocks until bind() has run on the SSDP thread. This makes it valid to capture the local
    // port by reference, and ssdpPort() is usable as soon as the constructor returns.
    QMetaObject::invokeMethod(m_ssdp, [this, &port] { port = m_ssdp->bind(); }, Qt::BlockingQueuedConnection);
    m_ssdpPort = port;
}

UpnpRendererStub::~UpnpRendererStub()
{
    // The worker is deleted on its own thread while that thread's event loop still runs, since its
    // socket belongs there. After quit() nothing would run this call, and the wait would not end.
    QMetaObject::invokeMethod(m_ssdp, [w = m_ssdp] { delete w; }, Qt::BlockingQueuedConnection);
    m_ssdpThread->quit();
    m_ssdpThread->wait();
    // Ends the HTTP stub while the members its handler uses still exist.
    m_http.reset();
}

// Counts from the next search on.
void UpnpRendererStub::alsoAdvertise(const QString &location)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->advertised.append(location);
}

QString UpnpRendererStub::descriptionUrl() const { return m_http->url(u"/description.xml"_s).toString(); }

QStringList UpnpRendererStub::actions() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->actions;
}
QString UpnpRendererStub::currentUri() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->uri;
}
QString UpnpRendererStub::currentMetaData() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->metaData;
}
QByteArray UpnpRendererStub::fetched() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->fetched;
}
int UpnpRendererStub::fetchStatus() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->fetchStatus;
}
bool UpnpRendererStub::fetchDone() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->fetchDone;
}
int UpnpRendererStub::searchCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->searches;
}

namespace {
// Formats as H:MM:SS and drops the fraction: 3725000 ms gives "1:02:05". Negative times count as
// 0.
QString upnpStubTime(qint64 ms)
{
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return u"%1:%2:%3"_s.arg(s / 3600).arg((s / 60) % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}
} // namespace

// Runs on the HTTP stub's thread.
void UpnpRendererStub::startFetch(const QString &uri)
{
    // A QNetworkAccessManager may be used only on the thread it was made in, so each HTTP thread
    // gets its own.
    static thread_local QNetworkAccessManager *nam = nullptr;
    if (!nam)
        nam = new QNetworkAccessManager();
    {
        // Cleared before the request starts, so bytes of the last track don't count towards the
        // new position.
        QMutexLocker lock(&m_state->mutex);
        m_state->fetched.clear();
        m_state->fetchDone = false;
        m_state->fetchStatus = 0;
        m_state->fetchTotal = -1;
    }
    QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(uri)));
    // The callbacks hold the state itself and not the renderer, so the record they write to lives
    // as long as they do.
    std::shared_ptr<State> st = m_state;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, st] {
        QMutexLocker lock(&st->mutex);
        st->fetchStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        st->fetchTotal = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        st->fetched += reply->readAll();
    });
    // Reads status and data once more, because a reply with an empty body or a failed connection
    // may finish without a readyRead. The status is 0 when no HTTP answer came.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, st] {
        QMutexLocker lock(&st->mutex);
        st->fetchStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        st->fetched += reply->readAll();
        st->fetchDone = true;
        reply->deleteLater();
    });
}

// Returns the response envelope, or an empty array for a refused action. An action on instance 0
// is recorded before it is checked further, so actions() also lists a Play without a URI and
// unknown names.
QByteArray UpnpRendererStub::soap(const QByteArray &body)
{
    QXmlStreamReader x(body);
    QString action;
    QMap<QString, QString> args;
    int depth = 0;
    int actionDepth = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            // The envelope is at depth 1, its body at 2 and the action at 3, so the arguments are
            // the elements at depth 4.
            if (actionDepth < 0 && depth == 3) {
                action = x.name().toString();
                actionDepth = depth;
            } else if (actionDepth > 0 && depth == actionDepth + 1) {
                const QString name = x.name().toString();
                // readElementText() also consumes the closing tag, so the end-element branch never
                // sees it and depth is lowered by hand.
                args.insert(name, x.readElementText());
                --depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    if (action.isEmpty() || args.value(u"InstanceID"_s) != u"0"_s)
        return QByteArray();
    QString out;
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->actions << action;
        if (action == u"SetAVTransportURI"_s) {
            m_state->uri = args.value(u"CurrentURI"_s);
            m_state->metaData = args.value(u"CurrentURIMetaData"_s);
            m_state->transport = u"STOPPED"_s;
        } else if (action == u"Play"_s) {
            if (m_state->uri.isEmpty())
                return QByteArray();
            m_state->transport = u"PLAYING"_s;
        } else if (action == u"Pause"_s) {
            m_state->transport = u"PAUSED_PLAYBACK"_s;
        } else if (action == u"Stop"_s) {
            m_state->transport = u"STOPPED"_s;
        } else if (action == u"Seek"_s) {
            // Seek is recorded but moves nothing: the position follows the download.
            if (args.value(u"Unit"_s) != u"REL_TIME"_s)
                return QByteArray();
        } else if (action == u"GetPositionInfo"_s) {
            // With a duration of 2000 ms and 500 of 1000 bytes received, rel is 1000 ms, sent as
            // "0:00:01". Without a known length the received size is its own total, so the first
            // byte already gives the full duration; with nothing received rel is 0.
            const qint64 total = m_state->fetchTotal > 0 ? m_state->fetchTotal : qint64(m_state->fetched.size());
            const qint64 rel = total > 0 ? m_durationMs * qint64(m_state->fetched.size()) / total : 0;
            // The metadata is XML carried as text inside XML, so it is escaped; the URI needs the
            // same for its '&'.
            out = u"<Track>1</Track><TrackDuration>"_s + upnpStubTime(m_durationMs) + u"</TrackDuration><TrackMetaData>"_s
                + m_state->metaData.toHtmlEscaped() + u"</TrackMetaData><TrackURI>"_s + m_state->uri.toHtmlEscaped()
                + u"</TrackURI><RelTime>"_s + upnpStubTime(rel) + u"</RelTime><AbsTime>"_s + upnpStubTime(rel)
                + u"</AbsTime><RelCount>2147483647</RelCount><AbsCount>2147483647</AbsCount>"_s;
        } else {
            return QByteArray();
        }
    }
    // Done after the lock is released, because currentUri() and startFetch() both take the same
    // mutex, which is not recursive.
    if (action == u"Play"_s)
        startFetch(currentUri());
    // The response element is named after the action; out is empty for all but GetPositionInfo.
    return (uR"(<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:)"_s
            + action + uR"(Response xmlns:u="urn:schemas-upnp-org:service:AVTransport:1">)"_s + out + u"</u:"_s + action
            + u"Response></s:Body></s:Envelope>"_s)
        .toUtf8();
}

} // namespace sonvia::test

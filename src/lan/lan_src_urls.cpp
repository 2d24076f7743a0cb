/*
 * Builds the /getSrc addresses of this device and of a peer, and keeps the per-run state that
 * tells the program's own requests and handed-out sources from the rest. With no asker an address
 * points at loopback and carries the run token; with one it takes the host picked by hostFacing
 * and leaves the token out. Grants live in process-wide sets that keep their entries until
 * resetForTest, so a source has to be granted before a check for it succeeds.
 */
#include "lan/lan_src_urls.h"

#include "lan/lan_http_types.h"
#include "lan/lan_peer_calls.h"
#include "lan/snv_net_server.h"
#include "lan/snv_net_server_ext.h"

#include "core/media_src/my_src_type.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
QSet<QString> &lanGrantedFiles()
{
    static QSet<QString> files;
    return files;
}
QSet<QString> &lanGrantedSources()
{
    static QSet<QString> sources;
    return sources;
}
// The type is part of the key, so the same text granted as one type does not count as granted
// under another.
QString lanGrantKey(const MySrc_c &src) { return MySrcTypeStr_e::toStr(src.type()) + u'\n' + src.src; }
} // namespace

QString SnvLanSrcUrls_c::runToken()
{
    // The static's initializer runs once, so later calls return the same text: 16 random bytes,
    // filled as four 32-bit words, give 32 hex digits.
    static const QString token = [] {
        QByteArray bytes(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return QString::fromLatin1(bytes.toHex());
    }();
    return token;
}

bool SnvLanSrcUrls_c::isRunToken(const std::optional<QString> &token) { return token && *token == runToken(); }

bool SnvLanSrcUrls_c::isOwnRequest(const SnvLanRequest_c &request)
{
    // Both halves are needed: the token does not count from another machine, and a loopback
    // request without it may come from a different program.
    return request.isLocal() && isRunToken(request.queryValue(u"token"_s));
}

void SnvLanSrcUrls_c::grantSource(const MySrc_c &src)
{
    lanGrantedSources().insert(lanGrantKey(src));
    // Files are also kept by bare path, because isGrantedFile is asked with a path and no type.
    if (src.type() == MySrcType_e::Local || src.type() == MySrcType_e::LocalCache)
        lanGrantedFiles().insert(src.src);
}

bool SnvLanSrcUrls_c::isGrantedSource(const MySrc_c &src) { return lanGrantedSources().contains(lanGrantKey(src)); }

bool SnvLanSrcUrls_c::isGrantedFile(const QString &path) { return lanGrantedFiles().contains(path); }

void SnvLanSrcUrls_c::resetForTest()
{
    lanGrantedFiles().clear();
    lanGrantedSources().clear();
}

QString SnvLanSrcUrls_c::hostFacing(const std::optional<QString> &asker, const QList<NetworkDevice> &devices)
{
    const QString loopback = u"127.0.0.1"_s;
    if (!asker)
        return loopback;
    QHostAddress askerAddr;
    if (!askerAddr.setAddress(*asker))
        return loopback;
    bool v4 = false;
    const quint32 askerIp = askerAddr.toIPv4Address(&v4);
    if (!v4 || !MyNetUtil_c::isPrivateIPv4(askerIp))
        return loopback;
    for (const NetworkDevice &d : devices) {
        for (const NetworkInfo &rec : d.addresses) {
            QHostAddress a, m;
            if (!a.setAddress(rec.ip) || !m.setAddress(rec.ipMask))
                continue;
            bool ok = false;
            const quint32 ip = a.toIPv4Address(&ok);
            if (!ok || !MyNetUtil_c::isPrivateIPv4(ip))
                continue;
            // The asker's own mask is unknown, so this interface's mask is applied to both
            // addresses.
            const auto mine = MyNetUtil_c::getIPHost(rec.ip, rec.ipMask);
            const auto theirs = MyNetUtil_c::getIPHost(*asker, rec.ipMask);
            if (mine && theirs && *mine == *theirs)
                return rec.ip;
        }
    }
    return loopback;
}

QString SnvLanSrcUrls_c::encodeSrcText(const std::optional<QString> &text)
{
    // Encoding turns '&' and '=' inside a source into %26 and %3D, so they cannot split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(text ? *text : u"null"_s));
}

QString SnvNetServer_c::getHttpUrl(const std::optional<QString> &externClientIp, const QString &query) const
{
    // The device list is read only for an asker; without one hostFacing returns before it looks at
    // the list.
    const QString host = SnvLanSrcUrls_c::hostFacing(externClientIp, externClientIp ? MyNetUtil_c::getDeviceList()
                                                                                    : QList<NetworkDevice>());
    return u"http://"_s + host + u':' + QString::number(httpPort()) + u"/getSrc?"_s + query;
}

QString SnvNetServerExt::getHttpUrl_getSrc(std::optional<MySrc_c> crudeSrc, std::optional<QString> externClientIp,
                                           bool isMediaSrc, std::optional<MySrc_c> parsedSrc) const
{
    QString query = u"isMediaSrc="_s + (isMediaSrc ? u"true"_s : u"false"_s) + u"&crudeSrc="_s
                  + SnvLanSrcUrls_c::encodeSrcText(crudeSrc ? std::optional(crudeSrc->toString()) : std::nullopt)
                  + u"&parsedSrc="_s
                  + SnvLanSrcUrls_c::encodeSrcText(parsedSrc ? std::optional(parsedSrc->toString()) : std::nullopt);
    // The program's own loopback reads carry the run's token; addresses handed to others never do.
    if (!externClientIp)
        query += u"&token="_s + SnvLanSrcUrls_c::runToken();
    return getHttpUrl(externClientIp, query);
}

QString MyAvailableLanClientzq::getHttpUrl_getSrc(const MyAvailableLanClient_c &peer, const MySrc_c &src)
{
    // The source travels as parsedSrc with crudeSrc "null", and no token is added, since this
    // run's token means nothing to the peer.
    return peer.getHttpUrl(u"/getSrc"_s, u"isMediaSrc=true&crudeSrc="_s + SnvLanSrcUrls_c::encodeSrcText(std::nullopt)
                                             + u"&parsedSrc="_s + SnvLanSrcUrls_c::encodeSrcText(src.toString()));
}

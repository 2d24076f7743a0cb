#pragma once
// The maker's server's music-cloud routes on a StubHttpServer, answering {code, data, tip}:
//   GET  /api/cloud/rootDir/get             ?cache_time -> the root folder's map, or 2304 when current
//   POST /api/cloud/dir/set                 form id, name, size, files, dirs (the root's replace it)
//   POST /api/cloud/file/remove             body "hash=A&hash=B"
//   GET  /api/proxy/cloud/download/geturl   ?name -> the URL text of /cloud/cos/<id>?t=<seconds>
//   GET  /api/proxy/cloud/hasfile           ?hash_md5&hash_sha1 -> {name, size, fileName} or no data
//   POST /api/proxy/cloud/upload/geturl     ?hash_md5&hash_sha1&size&icon[&lrcid] -> {name, url}, or
//                                           4013 with the stored name
//   PUT  /put/<id>                          the file bytes (x-cos-meta-md5 must match)
//   GET  /api/cloud/vip/get                 -> {has_size, use_size}
//   GET  /cloud/cos/<id>                    the stored bytes (ranges honoured)

#include "support/stub_http_server.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

namespace sonvia::test {

struct MakerCloudState
{
    QJsonObject root;           // the folder's map as the server holds it
    qint64 rootChangedSec = 0;  // when it last changed
    QMap<QString, QByteArray> files; // stored contents by file id
    std::optional<qint64> urlT; // the "t" of download URLs (none: left out)
    qint64 hasSize = 1073741824;
    qint64 useSize = 0;
    // Forces an answer code on a path (-1: HTTP 500 with an empty body).
    QMap<QString, int> forceCode;
    // What the routes received.
    QList<QByteArray> removeBodies;
    QList<QMap<QString, QString>> dirSets;

    mutable QMutex mutex;
};

void installCloudRoutes(StubHttpServer &server, MakerCloudState &state);

} // namespace sonvia::test

#pragma once
// The maker's server's assistant catalogue and release publishing on a StubHttpServer, answering
// {code, data, tip}:
//   POST /api/orvex/get/modelList                  -> the models (appendInfo as JSON text)
//   POST /api/orvex/get/modelSongList   ?lmid      -> the model's songs (audio as JSON text)
//   POST /api/orvex/add/model           form lmid?, name, depict, own, icon, icon_96, appendInfo
//   POST /api/orvex/add/song            form lsid?, lmid, duration_type, name, ... lyric
//   POST /api/procedure/add/version     query name ... necessary; form downlist, log
//   GET  /api/procedure/get/download/list ?application -> the releases published so far
// Publishing is for the administrator only (uid 1000000): a request without a signed-in user
// gets 4000, another user 4001. Reading needs no account.

#include "support/stub_http_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>

#include <functional>
#include <optional>

namespace sonvia::test {

struct MakerOrvexState
{
    QJsonArray models;                // model objects as the server sends them
    QMap<qint64, QJsonArray> songs;   // lmid -> song objects
    QJsonArray releases;              // release objects of the download list
    // What the publishing routes received, in order: path and the parameters (query and form).
    QList<QPair<QString, QList<QPair<QString, QString>>>> posts;
    // The caller's uid (the maker stub's signedInUid); none: everybody is the administrator.
    std::function<std::optional<qint64>(const StubRequest &)> uidOf;
    // Forces an answer code on a path (-1: HTTP 500 with an empty body), or an answer's data.
    QMap<QString, int> forceCode;
    QMap<QString, QJsonValue> forceData;
    // Fails this many further add/version posts once `failVersionAfter` have succeeded.
    int failVersionAfter = -1;
    qint64 nextLmid = 100;
    qint64 nextLsid = 1000;

    mutable QMutex mutex;

    int postCount(const QString &path) const;
};

void installOrvexRoutes(StubHttpServer &server, MakerOrvexState &state);

} // namespace sonvia::test

#pragma once
// The maker's server's playlist routes on a StubHttpServer, answering {code, data, tip} as the
// server does:
//   POST JSON /api/playlist/get/song_info        body: array of {src_hash, hash_md5, ...}
//   POST form /api/playlist/add/song_info        body: the record's fields
//   POST JSON /api/playlist/add/listen/list      ?pid&name&artist, body: the song's JSON
//   GET  /api/playlist/get/create/list           ?cache_time -> pids, or 2304
//   GET  /api/playlist/get/create/listInfo       ?cache_time -> playlist objects, or 2304
//   GET  /api/playlist/get/favory/pid            -> the favourites' pid
//   GET  /api/playlist/get/list/bypids           ?limit_state&pid&pid... -> playlist objects
//   GET  /api/playlist/get/list/songs            ?pid&cache_time&passwd -> JSON text of the songs, or 2304
//   POST JSON /api/playlist/set/list/songs       ?pid&first_song_icon, body: JSON text of the songs
//   POST JSON /api/playlist/add/create/list/v2   ?name&access&icon&passwd&depict&song_num&first_song_icon
//   POST form /api/playlist/set/list             ?pid&name&depict&icon&icon_96&access&passwd
//   POST form /api/playlist/remove/create/list   ?pid
//   POST form /api/playlist/remove/star/list     ?pid
//   POST JSON /api/playlist/order/create/list    body: array of pids
//   GET  /api/search/list                        ?str -> pids
//   GET  /api/proxy/cos/upload/geturl            ?hash_md5&hash_sha1&size&type -> {name, url} (a PUT
//                                                to /cos/put?name= stores the bytes)
//   GET  /api/proxy/cos/down/geturl              ?name -> the URL text of /cos/get?name=
// A set/list call of the owner writes name, depict, icon, access and passwd into the list.
// The caller is the user whose token (header AccessToken) is `token`; calls that need a user
// answer 4000 without it. A protected list (access 100) of another user answers its songs only
// with its password, else 4014.

#include "support/maker_stub_updates.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>

#include <optional>

namespace sonvia::test {

struct MakerStubList
{
    QByteArray info;     // the playlist object's JSON (without songs)
    QByteArray songs = "[]"; // the JSON text of its songs
    qint64 uid = 0;
    int access = 200;
    QString passwd;
    qint64 changedSec = 0; // when its songs last changed (seconds)
};

struct MakerListsState
{
    QString token = QStringLiteral("stub-token");
    // Decides instead of `token` when set (e.g. the account stub's issued tokens).
    std::function<bool(const QByteArray &accessToken)> tokenValid;
    qint64 uid = 5;

    // Song information records answered by call get/song_info (JSON texts of the objects), and
    // the form fields of the records uploaded.
    QList<QByteArray> songInfos;
    std::optional<int> songInfoCode; // another answer code
    QList<QMap<QString, QString>> songInfoAdded;
    int addSongInfoCode = 2000;
    int listenCode = 2000;

    // Server lists by pid; the user's created lists in order; the favourites' pid.
    QMap<qint64, MakerStubList> lists;
    QList<qint64> created;
    qint64 createdChangedSec = 0; // when the created lists last changed (seconds)
    std::optional<QByteArray> favoryPid; // the data of call favory/pid (JSON text)
    qint64 nextPid = 2000001;
    QList<qint64> searchIds;
    // Pictures stored through the object storage routes, by name.
    QMap<QString, QByteArray> cosFiles;
    // Forces an answer code on every call of a path (e.g. -1 with `drop` for no answer).
    QMap<QString, int> forceCode;

    mutable QMutex mutex;
};

void installListRoutes(StubHttpServer &server, MakerListsState &state);

} // namespace sonvia::test

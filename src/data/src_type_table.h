#pragma once
// Everything that depends on a source's kind, one row per MySrcType_e: the request headers of its
// address, its resolution to playable URLs, the WebDAV client of its connection, whether it plays
// through the caching proxy and whether it can play at all. The player, the media coder, address
// resolution (SnvSrcResolve_c) and the playlist store ask this table; a drive or site replaces its
// kind's row in its module's install(). Kinds whose module is not built keep the defaults below.
//
//   SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::Bili);
//   row.resolve = [](MySrc_c src) -> QCoro::Task<std::optional<SongSrcCacheValue_c>> { ... };
//   SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, std::move(row));

#include "core/containers.h"
#include "core/media_src/my_src.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class SnvWebdavClientView_i;

// A resolved online source: URLs and when they stop working (seconds since the epoch, 0: unknown).
struct SongSrcCacheValue_c
{
    qint64 deadline = 0;
    QList<MySrc_c> audio;
    QList<MySrc_c> video;
};

using SnvHeadersTask = QCoro::Task<std::optional<Httpzq_Header>>;

struct SnvSrcTypeRow_c
{
    // Headers the player opens a source's address with (`url`: the address it opens).
    std::function<SnvHeadersTask(MySrc_c src, QString url)> playerHeaders;
    // Headers of the address resolution for probing, covers, downloads and peers (the raw text).
    std::function<SnvHeadersTask(QString raw)> addressHeaders;
    // Resolution of an online source to URLs; nothing: it cannot be resolved now. Empty: the kind
    // needs no resolution (its text is its address).
    std::function<QCoro::Task<std::optional<SongSrcCacheValue_c>>(MySrc_c src)> resolve;
    // The client of a WebDAV connection by its id (WebDAV sources only); null when unknown.
    std::function<QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>>(qint64 connectionId)> webdavClient;
    // Deletes the file of a source on its drive or server (true when it is gone). Empty: the kind's
    // files cannot be deleted from a song list.
    std::function<QCoro::Task<bool>(MySrc_c src)> deleteFile;
    // The address of the ".lrc" file beside a drive file (the file's own name with ".lrc" for its
    // extension), read by the lyric lookup; nothing when there is none. Empty: no side-car lookup.
    std::function<QCoro::Task<std::optional<QString>>(MySrc_c src)> sideLyricUrl;
    // A remote kind whose bytes go through the caching proxy.
    bool cacheable = false;
    // False for kinds that never play (Disable).
    bool playable = true;
};

class SnvSrcTypeTable_c
{
public:
    // The row of a kind (its default until a module replaces it).
    static const SnvSrcTypeRow_c &row(MySrcType_e type);
    static void setRow(MySrcType_e type, SnvSrcTypeRow_c row);
    // Tests: every row back to its default.
    static void resetForTest();
};

#pragma once
// The maker's server's created-lyric routes on a StubHttpServer, answering {code, data, tip} as
// the server does:
//   POST JSON /api/lyric/add/create/v2  ?name&artist&copyright&timeType&access&depict&from_action
//                                        &info_title&info_artist, body {"src", "src_crude"} -> new id
//   POST form /api/lyric/add/use         ?audio_src_hash1&audio_src_hash2, body info, audio_src, lyric_src
//   GET  /api/lyric/get/src              ?lrcid -> the created lyric's "src" object, or 4012
//   GET  /api/lyric/get/create           -> the ids of the created lyrics, oldest first
//   GET  /api/lyric/get/create/info      -> the created lyrics as maps (lrcid, name, artist, depict,
//                                           timeType, copyright, access, from_action, src_hash), no text
//   POST /api/lyric/remove/create        ?lrcid -> removes it, or 4011 when there is none
// Every call needs a signed-in caller (code 4000 otherwise); a create without a name answers 4010.

#include "support/stub_http_server.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>

namespace sonvia::test {

struct MakerStubCreatedLyric
{
    qint64 lrcid = 0;
    QMap<QString, QString> query; // the create call's query
    QByteArray src;               // JSON text of the body's "src"
    QString srcHash;              // the "src_hash" the info answer gives (none when empty)
};

struct MakerLyricsState
{
    // Whether the request's caller is signed in (e.g. the account stub's signedInUid).
    std::function<bool(const StubRequest &)> authorized;
    qint64 nextId = 501;
    int createDelayMs = 0; // a create answers this late (keeps an upload's progress in view)
    QList<MakerStubCreatedLyric> created;
    QList<qint64> removed; // ids of the remove calls
    QList<QMap<QString, QString>> uses; // form fields and hash query of each use report

    QList<MakerStubCreatedLyric> createdNow() const;
    QList<QMap<QString, QString>> usesNow() const;

    mutable QMutex mutex;
};

void installLyricRoutes(StubHttpServer &server, MakerLyricsState &state);

} // namespace sonvia::test

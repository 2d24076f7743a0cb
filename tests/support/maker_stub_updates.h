#pragma once
// The maker's server's release and notice queries on a StubHttpServer:
//   GET /api/procedure/get/lastVersion    ?application&type&branch
//   GET /api/procedure/get/lowestVersion  ?type&application&branch
//   GET /api/procedure/get/versionLog     ?from&application&type&branch
//   GET /api/procedure/get/lastNotice
// Each answers {code, data, tip} from its slot of the state; a release query without its keys
// answers 4010.

#include "support/stub_http_server.h"

#include <QByteArray>
#include <QMutex>

namespace sonvia::test {

struct MakerStubAnswer
{
    int code = 2000;
    QByteArray data = "null"; // JSON text of the answer's data
    int httpStatus = 200;
};

struct MakerUpdatesState
{
    // The slots; a test sets them before the query runs (handlers read them on the server's thread).
    MakerStubAnswer lastVersion{4011, "null"};
    MakerStubAnswer lowestVersion{4011, "null"};
    MakerStubAnswer versionLog{2000, "[]"};
    MakerStubAnswer lastNotice{4011, "null"};

    void set(MakerStubAnswer MakerUpdatesState::*slot, MakerStubAnswer answer);
    MakerStubAnswer get(MakerStubAnswer MakerUpdatesState::*slot) const;

    mutable QMutex mutex;
};

void installUpdateRoutes(StubHttpServer &server, MakerUpdatesState &state);

// The JSON envelope of an answer.
QByteArray makerEnvelope(const MakerStubAnswer &answer);

} // namespace sonvia::test

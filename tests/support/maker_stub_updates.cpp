/*
 * Serves the release and notice queries from four answer slots that a test fills. One handler
 * maker covers all the routes: it is given a pointer to the slot's member and the query keys that
 * must be present. The slot is read at each request, so a later set() changes the next answer
 * without installing the routes again.
 */
#include "support/maker_stub_updates.h"

#include <QMutexLocker>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace sonvia::test {

// The slot is named by a member pointer, as in set(&MakerUpdatesState::lastVersion, answer). Going
// through set and get keeps the test's thread and the server's apart.
void MakerUpdatesState::set(MakerStubAnswer MakerUpdatesState::*slot, MakerStubAnswer answer)
{
    QMutexLocker lock(&mutex);
    this->*slot = std::move(answer);
}

MakerStubAnswer MakerUpdatesState::get(MakerStubAnswer MakerUpdatesState::*slot) const
{
    QMutexLocker lock(&mutex);
    return this->*slot;
}

// The data goes in unquoted and must itself be valid JSON text: code 4010 with "null" gives
// {"code":4010,"data":null,"tip":""}. The HTTP status is not part of it.
QByteArray makerEnvelope(const MakerStubAnswer &answer)
{
    return "{\"code\":" + QByteArray::number(answer.code) + ",\"data\":" + answer.data + ",\"tip\":\"\"}";
}

namespace {

// A key with an empty value counts as missing; an empty key list, as for lastNotice, is always
// met.
bool stubUpdatesHasKeys(const StubRequest &r, const QStringList &keys)
{
    for (const QString &k : keys)
        if (r.query(k).isEmpty())
            return false;
    return true;
}

StubHttpServer::Handler stubUpdatesRoute(MakerUpdatesState &state, MakerStubAnswer MakerUpdatesState::*slot,
                                         QStringList keys)
{
    return [&state, slot, keys](const StubRequest &r) {
        if (r.method != "GET")
            return StubResponse::text("method not allowed", 405);
        if (!stubUpdatesHasKeys(r, keys))
            return StubResponse::json(makerEnvelope({4010, "null"}));
        const MakerStubAnswer a = state.get(slot);
        return StubResponse::json(makerEnvelope(a), a.httpStatus);
    };
}

} // namespace

void installUpdateRoutes(StubHttpServer &server, MakerUpdatesState &state)
{
    const QStringList release{u"application"_s, u"type"_s, u"branch"_s};
    server.on(u"/api/procedure/get/lastVersion"_s, stubUpdatesRoute(state, &MakerUpdatesState::lastVersion, release));
    server.on(u"/api/procedure/get/lowestVersion"_s, stubUpdatesRoute(state, &MakerUpdatesState::lowestVersion, release));
    server.on(u"/api/procedure/get/versionLog"_s,
              stubUpdatesRoute(state, &MakerUpdatesState::versionLog, release + QStringList{u"from"_s}));
    server.on(u"/api/procedure/get/lastNotice"_s, stubUpdatesRoute(state, &MakerUpdatesState::lastNotice, {}));
}

} // namespace sonvia::test

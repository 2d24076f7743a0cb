/*
 * Carries out the calls this device makes to a peer over HTTP, both of them signed by signQuery. A
 * control command goes out as one JSON body, with its params first passed through withoutTaskSets.
 * The event connection takes two steps: an HTTP request yields a port number, then a socket is
 * opened to that port at the peer's address. Both coroutines use the server pointer only before
 * their first suspension.
 */
#include "lan/lan_peer_calls.h"

#include "lan/lan_json.h"
#include "lan/snv_net_server.h"
#include "lan/user_identify.h"


using namespace Qt::StringLiterals;

MyQueryParams MyAvailableLanClientzq::signQuery(const SnvNetServer_c *server)
{
    MyQueryParams q;
    // Signed out, the query has no "sign" entry at all rather than an empty one; "clientId" is
    // sent either way.
    if (const auto uid = server->env.signedInUid())
        q.append({u"sign"_s, UserIdentify_c::identify(*uid)});
    // Names this device among others at its address (the controlled device asks its user once per device).
    q.append({u"clientId"_s, server->env.clientId()});
    return q;
}

// Builds a new object instead of editing the given one. {"song": {"name": "a", "script": [1]},
// "n": 7} becomes {"song": {"name": "a"}, "n": 7}. Params that are not an object should not be
// passed in; sendHttpControlMsg checks this first.
JsonNode_c MyAvailableLanClientzq::withoutTaskSets(JsonNode_c params)
{
    // Removes "script" at one level only: from the object itself, or from each object directly
    // inside an array. Any other value is returned as it came.
    const auto strip = [](JsonNode_c v) {
        if (v.isObject()) {
            JsonNode_c out = JsonNode_c::object();
            for (const auto &m : v.toObject())
                if (m.first != u"script")
                    out.insert(m.first, m.second);
            return out;
        }
        if (v.isArray()) {
            JsonNode_c out = JsonNode_c::array();
            for (const JsonNode_c &item : v.toArray()) {
                // Elements that are not objects are kept, so the array keeps its length and order
                // and an index sent beside it still fits.
                JsonNode_c o = item;
                if (item.isObject()) {
                    o = JsonNode_c::object();
                    for (const auto &m : item.toObject())
                        if (m.first != u"script")
                            o.insert(m.first, m.second);
                }
                out.append(o);
            }
            return out;
        }
        return v;
    };
    JsonNode_c out = JsonNode_c::object();
    for (const auto &m : params.toObject()) {
        // Values under other keys are copied whole, even if they contain a "script".
        const bool songs = m.first == u"song" || m.first == u"songlist" || m.first == u"ssong"
                        || m.first == u"playlist" || m.first == u"slist";
        out.insert(m.first, songs ? strip(m.second) : m.second);
    }
    return out;
}

// peer and cmd are taken by value so that they live in the coroutine's frame; a reference could
// dangle once the caller has moved on.
QCoro::Task<std::optional<MyResponse_c>> MyAvailableLanClientzq::sendHttpControlMsg(SnvNetServer_c *server,
                                                                                   MyAvailableLanClient_c peer,
                                                                                   MyHttpServerCmd_c cmd)
{
    // Absent params, or params that are not an object, become an empty object, so a plain command
    // still sends a JSON object with its id.
    JsonNode_c body = cmd.params && cmd.params->isObject() ? withoutTaskSets(*cmd.params) : JsonNode_c::object();
    body.insert(u"id"_s, cmd.id);
    // The text is written by JsonNode_c, so floating values keep their fraction ("1.0").
    auto post = server->lanRequestPostJsonText(peer.getHttpUrl(u"/control"_s), body.toJsonText().toUtf8(),
                                               signQuery(server));
    const MyHttpResponsePtr resp = co_await std::move(post);
    // No answer at all is kept apart from an answer that reports an error, which comes back as a
    // MyResponse_c.
    if (!resp)
        co_return std::nullopt;
    co_return MyResponse_c::fromResp(resp);
}

QCoro::Task<std::unique_ptr<SnvEventPeer>> MyAvailableLanClientzq::connectEventSocket(SnvNetServer_c *server,
                                                                                     MyAvailableLanClient_c peer,
                                                                                     bool doErrTip)
{
    auto get = server->lanRequestGet(peer.getHttpUrl(u"/connectEvent"_s), doErrTip, nullptr, signQuery(server));
    const MyHttpResponsePtr resp = co_await std::move(get);
    const MyResponse_c r = MyResponse_c::fromResp(resp);
    const auto port = lanJsonInt(r.data);
    // The range is checked while the port is still a wide integer. Narrowed first, 65537 would
    // turn into port 1.
    if (!r.isSuccess() || !port || *port <= 0 || *port > 65535)
        co_return std::unique_ptr<SnvEventPeer>();
    auto connect = SnvEventPeer::connect(quint16(*port), peer.ip, &SnvEventSocketMsg_c::tryFromJsonStr,
                                         [](const SnvEventSocketMsg_c &m) { return m.toJsonStr(); },
                                         std::chrono::milliseconds(5000));
    co_return co_await std::move(connect);
}

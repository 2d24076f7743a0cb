#pragma once
// This device calling another: a remote-control command posted to the peer's /control, and the
// connection to the peer's event socket. Both carry the sign of this device's signed-in account.

#include "lan/my_available_lan_client.h"
#include "lan/snv_event_socket.h"

#include "core/json_node.h"
#include "core/media_src/my_src.h"
#include "core/net/my_response.h"

#include <QTcpSocket>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class SnvNetServer_c;

// A command to send: its id and its params (none for the plain ones).
struct MyHttpServerCmd_c
{
    int id = 0;
    std::optional<JsonNode_c> params;

    static MyHttpServerCmd_c close() { return {50, std::nullopt}; }
    static MyHttpServerCmd_c background() { return {51, std::nullopt}; }
    static MyHttpServerCmd_c prev() { return {102, std::nullopt}; }
    static MyHttpServerCmd_c next() { return {103, std::nullopt}; }
};

class MyAvailableLanClientzq
{
public:
    // POSTs {"id", params...} to the peer's /control with "sign" (none while signed out); the
    // answer's envelope (code -1 unless status 200), or nothing without an answer. Task sets of
    // songs are not sent.
    static QCoro::Task<std::optional<MyResponse_c>> sendHttpControlMsg(SnvNetServer_c *server,
                                                                       MyAvailableLanClient_c peer,
                                                                       MyHttpServerCmd_c cmd);
    // Asks the peer's /connectEvent for its port and connects (5 s); null when refused or failed.
    static QCoro::Task<std::unique_ptr<SnvEventPeer>> connectEventSocket(SnvNetServer_c *server,
                                                                        MyAvailableLanClient_c peer,
                                                                        bool doErrTip = true);
    // The peer's /getSrc address of a source of that peer.
    static QString getHttpUrl_getSrc(const MyAvailableLanClient_c &peer, const MySrc_c &src);
    // The "sign" query of this device, none while signed out.
    static MyQueryParams signQuery(const SnvNetServer_c *server);
    // Drops "script" from song objects (one object, or an array of them) in the params.
    static JsonNode_c withoutTaskSets(JsonNode_c params);
};

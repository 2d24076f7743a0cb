// A discovery datagram as anything on the network may send it: any bytes are read without
// crashing; a datagram that reads, written again, reads as the same one; its device info fills a
// peer with values of the right kinds only.
#include "lan/my_available_lan_client.h"
#include "lan/udp_broadcast_msg.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<MyUDPBroadcastMsg_c> msg = MyUDPBroadcastMsg_c::fromBytes(bytes);
    if (!msg)
        return 0;
    const std::optional<MyUDPBroadcastMsg_c> again = MyUDPBroadcastMsg_c::fromBytes(msg->toBytes());
    if (!again || again->clientId != msg->clientId || again->appType != msg->appType || again->version != msg->version
        || again->udpPort != msg->udpPort || again->httpPort != msg->httpPort || again->cmd != msg->cmd
        || again->data != msg->data)
        std::abort();
    if (msg->data) {
        const QJsonDocument info = QJsonDocument::fromJson(msg->data->toUtf8());
        MyAvailableLanClient_c peer;
        MyUDPBroadcastMsg_c::fromSelfInfo(info.object(), peer);
    }
    return 0;
}

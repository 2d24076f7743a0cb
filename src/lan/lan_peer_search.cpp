/*
 * Asks the known peers in parallel whether one holds a source, and returns a URL on the first that
 * does. Each request runs as a detached task and reports to a shared LanPeerSearch_c, whose done
 * signal wakes the waiting caller. The search ends with the first win, the last loss or after
 * three seconds.
 */
#include "lan/lan_peer_search.h"

#include "lan/lan_peer_calls.h"
#include "lan/lan_src_urls.h"
#include "lan/snv_net_server_ext.h"

#include "core/detached_task.h"
#include "core/net/my_response.h"
#include "data/src_infos.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {

// The token and the search are shared pointers because a detached request can outlast the
// coroutine that started it.
QCoro::Task<> lanPeerSearchAsk(SnvNetServerExt *server, MyAvailableLanClient_c peer, MySrc_c src,
                               std::shared_ptr<MyCancelToken_c> cancel, std::shared_ptr<LanPeerSearch_c> search)
{
    // A peer that is not asked must still count as a loss; otherwise the open count would never
    // reach 0 and the search would run to its time limit.
    if (!peer.isAvailable() || peer.lanServerType != MyLanServerType_e::InAndOut) {
        search->lose();
        co_return;
    }
    const QString url = peer.getHttpUrl(u"/parseSrc"_s, u"src="_s + SnvLanSrcUrls_c::encodeSrcText(src.toString()));
    auto get = server->lanRequestGet(url, false, cancel);
    const MyHttpResponsePtr resp = co_await std::move(get);
    if (search->decided)
        co_return;
    const MyResponse_c r = MyResponse_c::fromResp(resp);
    if (r.isSuccess(true) && r.data.isString()) {
        const MySrc_c found = MySrc_c::fromString(r.data.toString(), std::make_shared<SongAudioSrcInfo_c>());
        if (!found.src.isEmpty()) {
            // Winning comes before cancelling, so requests that resume because of the cancel find
            // the search decided and leave at once.
            search->win(MyAvailableLanClientzq::getHttpUrl_getSrc(peer, found));
            cancel->cancel();
            co_return;
        }
    }
    search->lose();
}

} // namespace

QCoro::Task<std::optional<QString>> SnvNetServerExt::tryParseSrcByClients(MySrc_c src)
{
    if (!env.pluginEnabled() || availClientMap.isEmpty())
        co_return std::nullopt;
    auto cancel = std::make_shared<MyCancelToken_c>();
    auto search = std::make_shared<LanPeerSearch_c>(int(availClientMap.size()));
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, search.get(), &LanPeerSearch_c::decide);
    limit.start(3000);
    for (const QString &id : availClientOrder)
        if (availClientMap.contains(id))
            snvDetach(lanPeerSearchAsk(this, availClientMap.value(id), src, cancel, search), "SnvNetServerExt.tryParseSrcByClients");
    // Peers ruled out without a request lose inside the loop: with two such peers the count goes
    // 2, 1, 0 and done has already been emitted. Awaiting it afterwards would never resume.
    if (!search->decided)
        co_await qCoro(search.get(), &LanPeerSearch_c::done);
    // After a time limit, requests may still be running; this ends them. The result is then empty.
    cancel->cancel();
    const std::optional<QString> out = search->result;
    co_return out;
}

// The playlist store's song information calls to the maker's server.
#include "library/playlist_store.h"

#include "core/i18n/snv_langs.h"
#include "core/json_node.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/data_asks.h"

using namespace Qt::StringLiterals;

// Asks the server for song information and uploads it, in two coroutines. Both stop before any
// request when there is no current user id: the lookup then shows a login hint, while the upload
// just returns false. Both take the store's own client when one is set and the shared one
// otherwise, and both judge the reply through MyResponse_c.
QCoro::Task<std::optional<QList<SongInfoNetEntity_c>>> PlaylistStore::load_songInfo(QList<SongInfoNetArg_c> args)
{
    if (!SnvDataAsks::currentUid()) {
        AppHooks_c::current().showEasyToast(SnvLangs::tip_user_needLogin());
        co_return std::nullopt;
    }
    JsonNode_c::Array body;
    for (const SongInfoNetArg_c &a : args)
        body.append(a.toJson());
    MyNetClient_c &net = serverClient ? *serverClient : SnvNetClient_c::to();
    MyPostJsonArgs_c post;
    post.data = JsonNode_c::array(std::move(body)).toJsonText();
    auto call = net.myPost_json(u"/api/playlist/get/song_info"_s, std::move(post));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(call));
    // A failed reply and one whose data is no array both give nullopt, so an empty list means the
    // server answered with no records.
    if (!env.isSuccess() || !env.data.isArray())
        co_return std::nullopt;
    QList<SongInfoNetEntity_c> out;
    // An item that does not read becomes the fallback record, so the result has one entry for each
    // item of the reply.
    for (const JsonNode_c &item : JsonNode_c::fromQJson(env.data).toArray())
        out.append(SongInfoNetEntity_c::fromJson(item));
    co_return out;
}

QCoro::Task<bool> PlaylistStore::post_songInfo_add(SongInfoNetEntity_c info)
{
    if (!SnvDataAsks::currentUid())
        co_return false;
    MyNetClient_c &net = serverClient ? *serverClient : SnvNetClient_c::to();
    MyPostArgs_c post;
    post.doErrTip = false;
    post.data = info.toFormFields();
    auto call = net.myPost(u"/api/playlist/add/song_info"_s, std::move(post));
    co_return MyResponse_c::fromResp(co_await std::move(call)).isSuccess();
}

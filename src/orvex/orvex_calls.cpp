/*
 * Sends the catalogue requests through the account's net client and turns the replies into an
 * optional list or a success flag. The arguments come from orvexPost, and the awaited result is
 * wrapped in MyResponse_c before it is judged. The readers hand its data to orvexReadList; the
 * publishers build their body from modelForm or songForm through orvexFormBody. No state is kept
 * here between calls.
 */
#include "orvex/orvex_calls.h"

#include "account/user_store.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "library/playlist_store.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<const MyErrTipStr_c> orvexTable(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

std::shared_ptr<const MyErrTipStr_c> orvexPublishTable()
{
    return orvexTable({{4010, u"缺少输入创建歌单所需信息"_s}, {4011, u"输入信息有误，歌单创建失败"_s}});
}

// An urlencoded form with its keys in the given order.
QByteArray orvexFormBody(const QList<QPair<QString, QString>> &form)
{
    QByteArray out;
    for (const auto &[k, v] : form) {
        if (!out.isEmpty())
            out += '&';
        // Key and value are encoded separately, so a "&" or "=" inside a text can't split a pair:
        // name with "a&b" gives "name=a%26b". An empty value still leaves "key=" in the body.
        out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    return out;
}

// A missing image becomes empty text, so its key stays in the form.
QString orvexOptText(const std::optional<MySrcImage_c> &img)
{
    return img ? img->toString() : QString();
}

// The list of `data` read element by element; none (logged) when it is not a list of readable
// objects.
template<typename T, typename Read>
std::optional<QList<T>> orvexReadList(const QJsonValue &data, Read read)
{
    const JsonNode_c node = JsonNode_c::fromQJson(data);
    // The list is all or nothing: the first element rejected with JsonTypeError_c drops those
    // already read as well. The wrong-kind error is thrown inside the same block so that it
    // reaches the same log entry. An empty array gives an empty list, which callers can tell from
    // none.
    try {
        if (!node.isArray())
            throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(node.kind()) + u"' is not a subtype of type 'List<dynamic>'"_s);
        QList<T> out;
        for (const JsonNode_c &item : node.toArray())
            out.append(read(item));
        return out;
    } catch (const JsonTypeError_c &e) {
        PlaylistStore::mylog().severe(LogzqItem(u"json 解析错误"_s, QStringList{e.text(), node.toJsonText()}));
        return std::nullopt;
    }
}

MyPostArgs_c orvexPost(std::shared_ptr<const MyErrTipStr_c> table, MyQueryParams query = {}, QByteArray body = {})
{
    MyPostArgs_c a;
    a.errTipObj = std::move(table);
    a.queryParameters = std::move(query);
    // Both reading calls pass no body, and then data is left unset.
    if (!body.isEmpty())
        a.data = body;
    return a;
}

} // namespace

QCoro::Task<std::optional<QList<OrvexAIModel_c>>> OrvexCalls_c::load_orvex_modelList()
{
    auto post = UserStore::net().myPost(u"/api/orvex/get/modelList"_s, orvexPost(orvexTable({{5000, u"加载OrvexAI模型失败"_s}})));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(post));
    // Data that is not a list gives nothing and is not logged.
    if (!env.isSuccess(true) || !env.data.isArray())
        co_return std::nullopt;
    co_return orvexReadList<OrvexAIModel_c>(env.data, &OrvexAIModel_c::fromJson);
}

QCoro::Task<std::optional<QList<OrvexAISong_c>>> OrvexCalls_c::load_orvex_modelSongList(qint64 lmid)
{
    auto post = UserStore::net().myPost(u"/api/orvex/get/modelSongList"_s,
                                        orvexPost(orvexTable({{5000, u"加载OrvexAI歌曲失败"_s}}),
                                                  {{u"lmid"_s, QString::number(lmid)}}));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(post));
    // Unlike in the model list, data that is not a list goes on to orvexReadList here, so it is
    // logged before none is returned.
    if (!env.isSuccess(true))
        co_return std::nullopt;
    co_return orvexReadList<OrvexAISong_c>(env.data, &OrvexAISong_c::fromJson);
}

// The id is sent only when it is not negative: lmid 7 gives a form that starts with "lmid", lmid
// -1 one that starts with "name". Zero counts as an id.
QList<QPair<QString, QString>> OrvexCalls_c::modelForm(const OrvexAIModel_c &model)
{
    QList<QPair<QString, QString>> form;
    if (model.lmid >= 0)
        form << qMakePair(u"lmid"_s, QString::number(model.lmid));
    form << qMakePair(u"name"_s, model.name) << qMakePair(u"depict"_s, model.depict) << qMakePair(u"own"_s, model.own)
         << qMakePair(u"icon"_s, orvexOptText(model.icon)) << qMakePair(u"icon_96"_s, orvexOptText(model.icon_96))
         << qMakePair(u"appendInfo"_s, model.appendInfo.toJsonText());
    return form;
}

QList<QPair<QString, QString>> OrvexCalls_c::songForm(const OrvexAISong_c &song)
{
    QList<QPair<QString, QString>> form;
    if (song.lsid >= 0)
        form << qMakePair(u"lsid"_s, QString::number(song.lsid));
    // Only lsid may be left out; lmid is sent whatever its value. An unset duration or lyric goes
    // out as empty text, so a duration of 0 ("0") stays distinct from none.
    form << qMakePair(u"lmid"_s, QString::number(song.lmid))
         << qMakePair(u"duration_type"_s, QString::number(song.duration_type)) << qMakePair(u"name"_s, song.name)
         << qMakePair(u"artist"_s, song.artist) << qMakePair(u"album"_s, song.album)
         << qMakePair(u"icon"_s, orvexOptText(song.icon)) << qMakePair(u"icon_96"_s, orvexOptText(song.icon_96))
         << qMakePair(u"duration"_s, song.duration ? QString::number(*song.duration) : QString())
         << qMakePair(u"depict"_s, song.depict) << qMakePair(u"audio"_s, song.audioToJsonText())
         << qMakePair(u"lyric"_s, song.lyric ? song.lyric->toString() : QString());
    return form;
}

QCoro::Task<bool> OrvexCalls_c::post_orvexAddModel(OrvexAIModel_c model)
{
    auto post = UserStore::net().myPost(u"/api/orvex/add/model"_s,
                                        orvexPost(orvexPublishTable(), {}, orvexFormBody(modelForm(model))));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(post));
    // The caller gets just the flag; the rest of the reply is dropped here.
    co_return env.isSuccess();
}

QCoro::Task<bool> OrvexCalls_c::post_orvexAddSong(OrvexAISong_c song)
{
    auto post = UserStore::net().myPost(u"/api/orvex/add/song"_s,
                                        orvexPost(orvexPublishTable(), {}, orvexFormBody(songForm(song))));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(post));
    co_return env.isSuccess();
}

// The maker's server: lyric recommendation and search (records by ids), and the user's created
// lyrics (list with its order, create, change, remove, order, and the report of a use).
#include "lyricstore/lyric_store.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/my_err_tip_str.h"
#include "core/net/my_net_client.h"
#include "core/net/my_response.h"
#include "data/db_managers.h"
#include "data/src_infos.h"
#include "library/server_cached_read.h"

#include <QDateTime>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Wraps the code and tip text rows of one request, so that each call below passes only the answers
// it has its own words for.
std::shared_ptr<const MyErrTipStr_c> cloudTips(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

// Array items read as integers (integer texts too); nothing when the value is no array.
std::optional<QList<qint64>> cloudIdsOf(const JsonNode_c &value)
{
    // A value that is no array gives null, while an empty array gives an empty list. load_created
    // depends on the difference: null makes an answer or kept text unusable, whereas an empty list
    // is a valid order.
    if (!value.isArray())
        return std::nullopt;
    QList<qint64> ids;
    // Items that are no whole number are dropped without failing the list: [12, " 13 ", 14.5, "x"]
    // gives [12, 13]. The result can therefore be shorter than the array.
    for (const JsonNode_c &v : value.toArray()) {
        if (v.isInt()) {
            ids << v.toInt();
        } else if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble()))) {
            ids << qint64(v.toDouble());
        } else if (v.isString()) {
            bool ok = false;
            const qint64 i = v.toString().trimmed().toLongLong(&ok);
            if (ok)
                ids << i;
        }
    }
    return ids;
}

// Puts `list` in the order of `ids` by swapping, flags the ordered ones.
void cloudOrderByIds(QList<LyricEntity_c> &list, const QList<qint64> &ids)
{
    // Everything before p is already in place. With ids [7, 3, 9] and records [3, 5, 7], id 7
    // swaps to the front giving [7, 5, 3], then id 3 gives [7, 3, 5]. Id 9 has no record, and 5
    // stays at the end without having its flags touched.
    qsizetype p = 0;
    for (qint64 id : ids) {
        if (p >= list.size())
            break;
        qsizetype at = -1;
        for (qsizetype k = p; k < list.size(); ++k)
            if (list[k].lrcid == id) {
                at = k;
                break;
            }
        // A missing id does not advance p, so it leaves no gap. An id that comes twice usually
        // ends here the second time, because its record already sits before p and the search
        // starts at p.
        if (at < 0)
            continue;
        list.swapItemsAt(at, p);
        list[p].infoAvailable = true;
        list[p].srcAvailable = false;
        ++p;
    }
}

QCoro::Task<std::optional<SnvKeptCopy_c>> cloudReadRow(qint64 key)
{
    // A closed database and an absent row look the same to the caller: there is no kept copy.
    if (!SnvDataBase::isOpen())
        co_return std::nullopt;
    auto row = co_await SnvDataBase::singletion->get(key);
    if (!row)
        co_return std::nullopt;
    co_return SnvKeptCopy_c{row->info.data, row->info.syncTime};
}

void cloudWriteRow(qint64 key, const QString &text, qint64 syncTime)
{
    if (!SnvDataBase::isOpen())
        return;
    SnvSetSingleOptions o;
    o.syncTime = syncTime;
    // The write runs on its own and nobody waits for it. Text, key and options are passed as
    // parameters, not captured, because a coroutine copies its parameters into its frame, while
    // the captures of this temporary lambda would be gone after the first suspension.
    snvDetach([](QString t, qint64 k, SnvSetSingleOptions opt) -> QCoro::Task<> {
        co_await SnvDataBase::setSingle(SnvSingleValue(t), k, opt);
    }(text, key, o),
              "LyricStore.writeRow");
}

std::optional<QList<LyricEntity_c>> cloudRecordsOf(const JsonNode_c &data)
{
    QList<LyricEntity_c> out;
    // A value that is no array gives an empty list here, not null, so a caller that must tell the
    // two apart has to test isArray itself, as useKept in load_created_listInfo does.
    if (!data.isArray())
        return out;
    for (const JsonNode_c &v : data.toArray()) {
        // The try sits inside the loop so that one unreadable record is logged and left out while
        // the others are still returned.
        try {
            out << LyricEntity_c::fromJson(v);
        } catch (...) {
            LyricStore::mylog().severe(LogzqItem(u"json 解析错误"_s, QStringList{v.toJsonText()}));
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- recommendation and search

QCoro::Task<std::optional<QList<LyricEntity_c>>> LyricStore::load_lyric_bylrcids(QList<qint64> ids, bool doErrTip)
{
    // No ids means an empty result without a request. Null is kept for failure, so callers can
    // tell "nothing found" from "could not load".
    if (ids.isEmpty())
        co_return QList<LyricEntity_c>();
    // This only logs. The request still goes out with the full number of ids.
    if (ids.size() > 20)
        qWarning("load_lyric_bylrcids: %d ids in one request", int(ids.size()));
    // The store can be destroyed while a request is awaited. The pointer then turns null, and it
    // has to be tested after each co_await before a member is used again.
    QPointer<LyricStore> self(this);
    MyGetArgs_c args;
    args.errTipObj = cloudTips({{4010, u"未输入歌词ID"_s}, {4011, u"歌词信息加载失败"_s}});
    args.queryParameters = {{u"load_all"_s, u"false"_s}};
    const QString path = u"/api/lyric/get/info/bylrcids?"_s + MyNetClient_c::listToUrlParams(ids);
    MyHttpResponsePtr resp = co_await net().myGet(path, doErrTip, std::move(args));
    if (!self)
        co_return std::nullopt;
    const MyResponse_c answer = MyResponse_c::fromResp(resp);
    QList<LyricEntity_c> records;
    // Three outcomes: a success with data uses the server's records, an external failure falls
    // back to the records kept in the local database, and anything else returns null.
    if (answer.isSuccess() && !answer.data.isNull()) {
        records = cloudRecordsOf(JsonNode_c::fromQJson(answer.data)).value_or(QList<LyricEntity_c>());
        if (SnvDataBase::isOpen()) {
            QList<LyricEntityDB> rows;
            // Records with a negative id are still returned to the caller but are not written to
            // the database.
            for (const LyricEntity_c &r : records)
                if (r.lrcid >= 0)
                    rows << LyricEntityDB::fromCreate(r, r.lrcid, QDateTime::currentMSecsSinceEpoch());
            snvDetach([](QList<LyricEntityDB> rs) -> QCoro::Task<> { co_await SnvDataBase::lyric->sets(std::move(rs)); }(rows),
                      "LyricStore.keepLyricInfos");
        }
    } else if (answer.isFaild_external()) {
        if (SnvDataBase::isOpen()) {
            QList<std::optional<LyricEntityDB>> rows = co_await SnvDataBase::lyric->gets(ids);
            if (!self)
                co_return std::nullopt;
            // Ids without a kept row, or whose row holds no data, are skipped. The fallback can
            // thus return fewer records than were asked for, or an empty list, and still not count
            // as a failure.
            for (const auto &row : rows)
                if (row && row->data())
                    records << *row->data();
        }
    } else {
        co_return std::nullopt;
    }
    // Neither source is relied on to keep the order of the request, and the callers place the best
    // match first in ids, so the order is restored here.
    cloudOrderByIds(records, ids);
    for (qsizetype i = 0; i < records.size() && i < ids.size(); ++i)
        if (records[i].lrcid == ids[i]) {
            records[i].infoAvailable = true;
            records[i].srcAvailable = false;
        }
    co_return records;
}

QCoro::Task<std::optional<QList<LyricEntity_c>>> LyricStore::load_recommend_lyric(QString text, MySrc_c audioSrc,
                                                                                  std::optional<qint64> duration,
                                                                                  std::optional<QString> md5,
                                                                                  std::optional<QString> sha1,
                                                                                  std::optional<qint64> size)
{
    JsonNode_c body = JsonNode_c::object();
    body.insert(u"info"_s, text);
    if (size)
        body.insert(u"size"_s, *size);
    // An unknown duration is sent as an explicit null, while an unknown size or hash is left out
    // of the body altogether.
    body.insert(u"duration"_s, duration ? JsonNode_c(*duration) : JsonNode_c());
    body.insert(u"audioSrc"_s, audioSrc.toString());
    if (md5)
        body.insert(u"hash1"_s, *md5);
    if (sha1)
        body.insert(u"hash2"_s, *sha1);
    MyPostJsonArgs_c args;
    args.data = body.toJsonText();
    args.doErrTip = false;
    args.errTipObj = cloudTips({{4010, u"缺少自动匹配歌词"_s}, {4011, u"自动匹配歌词失败"_s}});
    QPointer<LyricStore> self(this);
    MyHttpResponsePtr resp = co_await net().myPost_json(u"/api/lyric/get/recommend"_s, std::move(args));
    if (!self)
        co_return std::nullopt;
    const MyResponse_c answer = MyResponse_c::fromResp(resp);
    if (!answer.isSuccess() || answer.data.isNull())
        co_return std::nullopt;
    // A text that is itself a non-negative integer is also tried as a lyric id and goes ahead of
    // the server's matches: "123" with the answer [5, 8] asks for [123, 5, 8]. If no such record
    // exists, the ordering step simply passes over it.
    QList<qint64> ids;
    bool ok = false;
    const qint64 asId = text.trimmed().toLongLong(&ok);
    if (ok && asId >= 0)
        ids << asId;
    // Data that is no array counts as no matches, not as a failure. With no id from the text
    // either, the call below returns an empty list without a second request.
    ids << cloudIdsOf(JsonNode_c::fromQJson(answer.data)).value_or(QList<qint64>());
    co_return co_await load_lyric_bylrcids(ids, false);
}

QCoro::Task<std::optional<QList<LyricEntity_c>>> LyricStore::load_search(QString text)
{
    MyGetArgs_c args;
    args.errTipObj = cloudTips({{4010, u"未输入搜索内容"_s}, {4011, u"搜索失败"_s}});
    args.queryParameters = {{u"str"_s, text}};
    QPointer<LyricStore> self(this);
    MyHttpResponsePtr resp = co_await net().myGet(u"/api/search/lyric"_s, true, std::move(args));
    if (!self)
        co_return std::nullopt;
    const MyResponse_c answer = MyResponse_c::fromResp(resp);
    if (!answer.isSuccess() || answer.data.isNull())
        co_return std::nullopt;
    // As in load_recommend_lyric, a numeric text is put first as an id. When the server finds the
    // same id, it stands in the list twice, and the second one finds no further record to move.
    QList<qint64> ids;
    bool ok = false;
    const qint64 asId = text.trimmed().toLongLong(&ok);
    if (ok && asId >= 0)
        ids << asId;
    ids << cloudIdsOf(JsonNode_c::fromQJson(answer.data)).value_or(QList<qint64>());
    co_return co_await load_lyric_bylrcids(ids, true);
}

// ---------------------------------------------------------------- created lyrics

void LyricStore::set_lrcs_my(std::optional<QList<LyricEntity_c>> list)
{
    // Null means "not loaded", which is different from an empty list: the next getCreatedLyrics
    // loads again after null but returns an empty list as it is. Setting the list through here
    // also calls update, so the views follow.
    lrcs_my = std::move(list);
    update();
}

QCoro::Task<std::optional<QList<LyricEntity_c>>> LyricStore::getCreatedLyrics()
{
    // The result of load_created is not looked at. When it fails, lrcs_my is still null, and that
    // null is what the caller gets.
    if (!lrcs_my) {
        QPointer<LyricStore> self(this);
        co_await load_created();
        if (!self)
            co_return std::nullopt;
    }
    // Tested after the load as well as inside it, because the list may still be held, or the user
    // may have signed out during the wait.
    if (!isSignedIn())
        co_return std::nullopt;
    // A copy: QCoro's return_value moves from a non-const lvalue, which would empty the kept list.
    co_return std::optional<QList<LyricEntity_c>>(lrcs_my);
}

QCoro::Task<bool> LyricStore::load_created()
{
    if (!isSignedIn())
        co_return false;
    QPointer<LyricStore> self(this);
    // Shared between the two callbacks and this coroutine: useKept or useAnswer fills it,
    // whichever source is used, and it is read once run has finished.
    auto order = std::make_shared<std::optional<QList<qint64>>>();
    SnvServerCachedRead_c read;
    read.readKept = [] { return cloudReadRow(createdIdsRow); };
    read.call = [self](std::optional<qint64> cacheTime) -> QCoro::Task<MyHttpResponsePtr> {
        if (!self)
            co_return MyHttpResponsePtr();
        MyGetArgs_c args;
        args.errTipObj = cloudTips({{5000, u"加载用户创建的歌词失败"_s}});
        if (cacheTime)
            args.queryParameters = {{u"cache_time"_s, QString::number(*cacheTime)}};
        co_return co_await self->net().myGet(u"/api/lyric/get/create"_s, true, std::move(args));
    };
    // The kept text was written by useAnswer below and is already in display order, so it is not
    // reversed again.
    read.useKept = [order](const QString &text) {
        const auto node = JsonNode_c::parse(text);
        *order = node ? cloudIdsOf(*node) : std::nullopt;
        return order->has_value();
    };
    read.useAnswer = [order](const MyResponse_c &answer) -> std::optional<QString> {
        auto ids = cloudIdsOf(JsonNode_c::fromQJson(answer.data));
        if (!ids)
            return std::nullopt;
        // The server's order is turned round before it is both used and kept: an answer of [1, 2,
        // 3] is shown and stored as [3, 2, 1]. Reversing only one of the two would make the list
        // flip between a fresh and a kept load.
        std::reverse(ids->begin(), ids->end());
        *order = ids;
        JsonNode_c::Array a;
        for (qint64 i : *ids)
            a.append(JsonNode_c(i));
        return JsonNode_c::array(std::move(a)).toJsonText();
    };
    read.keep = [](const QString &text, qint64 syncTime) { cloudWriteRow(createdIdsRow, text, syncTime); };
    const bool ok = co_await read.run(true, MyLoadPlain_e::NetOrCache);
    if (!self || !ok || !*order)
        co_return false;
    // The ids only give the order; the records come from a second read with its own kept row. If
    // that read fails, the function leaves before set_lrcs_my and the list held so far stays as it
    // was.
    std::optional<QList<LyricEntity_c>> list = co_await load_created_listInfo();
    if (!self || !list)
        co_return false;
    // Records whose id is not in the order are not lost; they end up behind the ordered ones.
    cloudOrderByIds(*list, **order);
    set_lrcs_my(std::move(list));
    co_return true;
}

QCoro::Task<std::optional<QList<LyricEntity_c>>> LyricStore::load_created_listInfo()
{
    if (!isSignedIn())
        co_return std::nullopt;
    QPointer<LyricStore> self(this);
    auto records = std::make_shared<std::optional<QList<LyricEntity_c>>>();
    SnvServerCachedRead_c read;
    read.readKept = [] { return cloudReadRow(createdListRow); };
    read.call = [self](std::optional<qint64> cacheTime) -> QCoro::Task<MyHttpResponsePtr> {
        if (!self)
            co_return MyHttpResponsePtr();
        MyGetArgs_c args;
        args.errTipObj = cloudTips({{5000, u"加载用户创建的歌词失败"_s}});
        if (cacheTime)
            args.queryParameters = {{u"cache_time"_s, QString::number(*cacheTime)}};
        co_return co_await self->net().myGet(u"/api/lyric/get/create/info"_s, true, std::move(args));
    };
    read.useKept = [records](const QString &text) {
        // An empty kept text is turned down before parsing, so it does not write a parse error to
        // the log.
        if (text.isEmpty())
            return false;
        QString error;
        const auto node = JsonNode_c::parse(text, &error);
        if (!node) {
            LyricStore::mylog().severe(LogzqItem(u"json解析错误"_s, QStringList{error}));
            *records = std::nullopt;
            return false;
        }
        *records = node->isArray() ? cloudRecordsOf(*node) : std::optional<QList<LyricEntity_c>>();
        return records->has_value();
    };
    read.useAnswer = [records](const MyResponse_c &answer) -> std::optional<QString> {
        // The text that is kept is the whole data of the answer, not the parsed records. Records
        // that could not be read are missing from the list but remain in the kept copy, and both
        // sources pass through cloudRecordsOf.
        const JsonNode_c data = JsonNode_c::fromQJson(answer.data);
        *records = cloudRecordsOf(data);
        return data.toJsonText();
    };
    read.keep = [](const QString &text, qint64 syncTime) { cloudWriteRow(createdListRow, text, syncTime); };
    const bool ok = co_await read.run(true, MyLoadPlain_e::NetOrCache);
    if (!self || !ok)
        co_return std::nullopt;
    co_return *records;
}

QCoro::Task<std::optional<qint64>> LyricStore::post_add_create_lyric(LyricEntity_c lyric, bool doErrTip)
{
    // Without a user store or a login nothing is sent and null is returned. doErrTip decides
    // whether the login check may show a tip, so uploadLyric, which passes false, stays quiet.
    UserStore *u = UserStore::to();
    if (!u || !u->assertLoginDoTip(doErrTip))
        co_return std::nullopt;
    // Works on the copy taken by value, so the caller's record is unchanged. It has to come before
    // the query is built, because timeType is sent there.
    lyric.updateTimeType();
    // A record without a source is sent with an empty lyric entity, so the body has a src entry in
    // either case.
    const LyricSrcEntity_c src = lyric.src ? LyricSrcRef_c::lyricOf(*lyric.src) : LyricSrcEntity_c();
    MyPostJsonArgs_c args;
    JsonNode_c body = JsonNode_c::object();
    body.insert(u"src"_s, src.toJson());
    body.insert(u"src_crude"_s, lyric.src_crude ? JsonNode_c(*lyric.src_crude) : JsonNode_c());
    args.data = body.toJsonText();
    args.doErrTip = doErrTip;
    args.errTipObj = cloudTips({{4010, u"所需的输入信息不足"_s}, {4011, u"输入信息格式错误"_s}, {5000, u"歌词创建失败"_s}});
    // The name is cut to its first 255 UTF-16 units; the other texts are sent in full.
    args.queryParameters = {{u"name"_s, lyric.name.left(255)},
                            {u"artist"_s, lyric.artist},
                            {u"copyright"_s, QString::number(lyric.copyright)},
                            {u"timeType"_s, QString::number(int(lyric.timeType))},
                            {u"access"_s, QString::number(lyric.access)},
                            {u"depict"_s, lyric.depict}};
    if (lyric.from_action > 0)
        args.queryParameters.append({u"from_action"_s, QString::number(lyric.from_action)});
    args.queryParameters.append({u"info_title"_s, src.info_ti().value_or(QString())});
    args.queryParameters.append({u"info_artist"_s, src.info_ar().value_or(QString())});
    QPointer<LyricStore> self(this);
    MyHttpResponsePtr resp = co_await net().myPost_json(u"/api/lyric/add/create/v2"_s, std::move(args));
    if (!self)
        co_return std::nullopt;
    const MyResponse_c answer = MyResponse_c::fromResp(resp);
    if (!answer.isSuccess(true))
        co_return std::nullopt;
    const JsonNode_c data = JsonNode_c::fromQJson(answer.data);
    // Only an integer is accepted as the new id. A success with other data returns null, as a
    // failed request does.
    if (!data.isInt())
        co_return std::nullopt;
    co_return data.toInt();
}

QCoro::Task<std::optional<qint64>> LyricStore::uploadLyric(SongEntity_c song, LyricSrcEntity_c lyric,
                                                           std::optional<QString> text)
{
    LyricEntity_c record;
    record.copyright = 20;
    record.access = 200;
    record.from_action = 101;
    record.name = song.name;
    record.artist = song.artist;
    record.srcAvailable = true;
    record.src = std::make_shared<LyricSrcRef_c>(std::move(lyric));
    record.src_crude = text;
    // Sets the time type before the search below, which compares it with that of the held lyrics.
    record.updateTimeType(true);
    QPointer<LyricStore> self(this);
    // A lyric the user already holds for this song (an earlier upload of the same file) is used
    // again rather than made a second time.
    std::optional<qint64> id;
    const std::optional<QList<LyricEntity_c>> mine = co_await getCreatedLyrics();
    if (!self)
        co_return std::nullopt;
    // Name, artist and time type must all be equal and the first match wins; the lyric text is not
    // compared. When the created lyrics could not be loaded, there is nothing to compare and a new
    // lyric is made.
    if (mine)
        for (const LyricEntity_c &held : *mine)
            if (held.lrcid > 0 && held.name == record.name && held.artist == record.artist && held.timeType == record.timeType) {
                id = held.lrcid;
                break;
            }
    if (!id) {
        // If the store is gone after this wait, the id is still returned, since the lyric may
        // already exist on the server; only the reset of the list and the report of the use are
        // dropped.
        id = co_await post_add_create_lyric(record, false);
        if (!self)
            co_return id;
        // The next look at the user's lyrics lists the new one.
        if (id && *id > 0)
            set_lrcs_my(std::nullopt);
    }
    // The use is reported for a reused lyric as well as for a new one, but only with the song's
    // first audio source. A song without audio skips it. The result of the report is ignored, so a
    // failure there does not change the returned id.
    if (id && *id > 0 && !song.audio.isEmpty()) {
        const MySrc_c &audio = song.audio.first();
        MySrc_c lyricSrc(QString::number(*id), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
        auto *info = audio.infoAs<SongAudioSrcInfo_c>();
        // The hashes are picked outside co_await: GCC 12 destroys a conditional's temporaries there twice.
        std::optional<QString> md5 = info ? info->hash_md5 : std::nullopt;
        std::optional<QString> sha1 = info ? info->hash_sha1 : std::nullopt;
        co_await post_addUseLyric(audio, lyricSrc, song.info, std::move(md5), std::move(sha1));
    }
    co_return id;
}

QCoro::Task<bool> LyricStore::post_addUseLyric(MySrc_c audioSrc, MySrc_c lyricSrc, SongInfoEntity_c info,
                                               std::optional<QString> hash1, std::optional<QString> hash2)
{
    MyPostArgs_c args;
    args.doErrTip = false;
    QVariantMap form;
    form.insert(u"info"_s, info.toJson().toJsonText());
    form.insert(u"audio_src"_s, audioSrc.toString());
    form.insert(u"lyric_src"_s, lyricSrc.toString());
    args.data = form;
    // Hashes go into the query only when known; an absent one is left out, not sent empty.
    if (hash1)
        args.queryParameters.append({u"audio_src_hash1"_s, *hash1});
    if (hash2)
        args.queryParameters.append({u"audio_src_hash2"_s, *hash2});
    // No member is used after this wait, so no QPointer is needed, unlike in the methods that go
    // on to reload the list.
    MyHttpResponsePtr resp = co_await net().myPost(u"/api/lyric/add/use"_s, std::move(args));
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

QCoro::Task<bool> LyricStore::post_set_create_src(LyricEntity_c lyric)
{
    // Brings the time type in line with the source in this copy, because the two are sent
    // together. The created list is not loaded again here; a caller that wants to see the change
    // has to start that itself.
    lyric.updateTimeType();
    const LyricSrcEntity_c src = lyric.src ? LyricSrcRef_c::lyricOf(*lyric.src) : LyricSrcEntity_c();
    MyPostJsonArgs_c args;
    args.data = src.toJsonStr();
    args.errTipObj = cloudTips({{4010, u"缺少希望修改的歌词ID"_s}, {4011, u"歌词内容修改失败"_s}, {4001, u"没有权限修改该歌词内容"_s}});
    args.queryParameters = {{u"lrcid"_s, QString::number(lyric.lrcid)}, {u"timeType"_s, QString::number(int(lyric.timeType))}};
    MyHttpResponsePtr resp = co_await net().myPost_json(u"/api/lyric/set/create/src"_s, std::move(args));
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

QCoro::Task<bool> LyricStore::post_set_create_info(LyricEntity_c lyric)
{
    MyPostArgs_c args;
    QVariantMap form;
    form.insert(u"lrcid"_s, lyric.lrcid);
    form.insert(u"name"_s, lyric.name);
    form.insert(u"artist"_s, lyric.artist);
    form.insert(u"copyright"_s, lyric.copyright);
    form.insert(u"access"_s, lyric.access);
    form.insert(u"depict"_s, lyric.depict);
    args.data = form;
    args.errTipObj = cloudTips({{4010, u"缺少希望修改的歌词ID"_s}, {4001, u"没有权限修改该歌词信息"_s}});
    QPointer<LyricStore> self(this);
    MyHttpResponsePtr resp = co_await net().myPost(u"/api/lyric/set/create/info"_s, std::move(args));
    // The reload starts whether or not the change succeeded, and is detached so that the caller
    // gets the result without waiting for it. The pointer is passed as a parameter, so it lives in
    // the coroutine's frame, and is tested again when that runs.
    if (self)
        snvDetach([](QPointer<LyricStore> s) -> QCoro::Task<> { if (s) co_await s->load_created(); }(self), "LyricStore.reload");
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

QCoro::Task<bool> LyricStore::post_remove_created_lyric(LyricEntity_c lyric)
{
    MyPostArgs_c args;
    args.errTipObj = cloudTips({{4010, u"缺少希望删除的歌词ID"_s}, {4011, u"输入信息格式错误"_s}, {4001, u"没有权限删除该歌词"_s}});
    args.queryParameters = {{u"lrcid"_s, QString::number(lyric.lrcid)}};
    QPointer<LyricStore> self(this);
    MyHttpResponsePtr resp = co_await net().myPost(u"/api/lyric/remove/create"_s, std::move(args));
    // As after a change of info, the list is loaded again even when the removal failed, and the
    // answer below does not wait for it.
    if (self)
        snvDetach([](QPointer<LyricStore> s) -> QCoro::Task<> { if (s) co_await s->load_created(); }(self), "LyricStore.reload");
    co_return MyResponse_c::fromResp(resp).isSuccess();
}

QCoro::Task<bool> LyricStore::post_order_create(QList<qint64> ids)
{
    MyPostJsonArgs_c args;
    JsonNode_c::Array a;
    // The array holds the ids in the order given, and an empty list is sent as an empty array.
    for (qint64 i : ids)
        a.append(JsonNode_c(i));
    args.data = JsonNode_c::array(std::move(a)).toJsonText();
    args.errTipObj = cloudTips({{4010, u"未输入歌词ID"_s}, {4011, u"歌词排序失败"_s}});
    QPointer<LyricStore> self(this);
    MyHttpResponsePtr resp = co_await net().myPost_json(u"/api/lyric/order/create"_s, std::move(args));
    const bool ok = MyResponse_c::fromResp(resp).isSuccess();
    // Here the reload depends on success, unlike after a change or removal: a refused order leaves
    // the held list untouched.
    if (ok && self)
        snvDetach([](QPointer<LyricStore> s) -> QCoro::Task<> { if (s) co_await s->load_created(); }(self), "LyricStore.reload");
    co_return ok;
}

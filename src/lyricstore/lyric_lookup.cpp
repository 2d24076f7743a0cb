// Finding a song's lyric: its binding, the lyric cache, the tags embedded in the audio, and the
// ".lrc" file beside the audio on the disk, a WebDAV server or a drive (the drive's row of the
// source-type table answers where its side-car file is).
#include "lyricstore/lyric_store.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/my_err_tip_str.h"
#include "core/net/my_net_client.h"
#include "core/net/my_response.h"
#include "core/net/snv_net_client.h"
#include "data/db_managers.h"
#include "data/src_infos.h"
#include "data/src_type_table.h"
#include "library/server_cached_read.h"
#include "lyrics/lrc_codec.h"
#include "playback/media_coder.h"
#include "playback/media_info.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/global_store.h"
#include "shell/setting_store.h"

#include <QDateTime>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The doctype is searched for in the whole text, but "<html" counts only at the start of the
// trimmed first 512 characters, so a lyric that mentions that tag further down is still accepted.
bool lookupIsHtml(const QString &text)
{
    const QString head = text.left(512).trimmed();
    return text.contains(u"<!DOCTYPE html"_s, Qt::CaseInsensitive) || head.startsWith(u"<html"_s, Qt::CaseInsensitive);
}

// Text read or downloaded as a lyric, decoded off the loop (a lyric may be megabytes): none when
// it is missing or a web page; an empty lyric for an empty text.
enum class LookupText_e { File, Bytes };
// Only the argument that `from` selects is read, and callers pass the other one empty. The
// arguments are taken by value and copied into the worker's lambda, so the work doesn't depend on
// the caller's variables while this coroutine is suspended.
QCoro::Task<LyricLoaded_c> lookupDecoded(LookupText_e from, QString path, QByteArray bytes)
{
    QFuture<LyricLoaded_c> work = QtConcurrent::run([from, path, bytes]() -> LyricLoaded_c {
        const std::optional<QString> text =
            from == LookupText_e::File ? SrcStore::readFileToString(path) : SrcStore::decodeToString(bytes);
        if (!text)
            return {};
        // An empty file is a present lyric without lines, which ends the lookup at that source. An
        // empty download is no lyric, so the lookup goes on.
        if (text->isEmpty())
            return from == LookupText_e::File ? LyricLoaded_c{LyricSrcEntity_c(), QString()} : LyricLoaded_c{};
        // A server can answer with a web page and a success status, which the callers' status
        // check lets through. Files from the disk are not tested.
        if (from == LookupText_e::Bytes && lookupIsHtml(*text))
            return {};
        return {Lyriczq_c::decodeLrcString(*text), *text};
    });
    co_return co_await work;
}

// A song's binding of one of these kinds holds a path, which load_lyricSrc_fromSong reads
// directly. Other kinds, apart from Disable, go through getLrcSrc, which needs a numeric id.
bool lookupIsFileKind(MySrcType_e t)
{
    return t == MySrcType_e::Local || t == MySrcType_e::LocalCache || t == MySrcType_e::LocalCacheId ||
           t == MySrcType_e::LocalContentUrl;
}

// Makes the input of load_lyric_src for types 101 (position is a file path) and 110 (position is a
// link or a WebDAV source string). The lyric id is not set, because only type 200 reads it.
LyricEntity_c lookupDescription(qint64 type, const QString &position, MySrcType_e kind)
{
    LyricEntity_c d;
    d.type = type;
    d.src_info = LyricSrcInfo_c(kind);
    d.src_info.src_position = position;
    return d;
}

// An empty hash counts as none, so it never becomes a search key. Lower case gives the cache query
// and the row written later the same form, whatever case the source info used.
std::optional<QString> lookupHash(const MySrc_c &src, bool md5)
{
    auto *info = src.infoAs<SongAudioSrcInfo_c>();
    if (!info)
        return std::nullopt;
    const std::optional<QString> &h = md5 ? info->hash_md5 : info->hash_sha1;
    if (!h || h->isEmpty())
        return std::nullopt;
    return h->toLower();
}

// The lyric of a server row's text: none when it is not one, an empty lyric for an empty text.
std::optional<LyricSrcEntity_c> lookupRowLyric(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    if (text->isEmpty())
        return LyricSrcEntity_c();
    // Text that can't be parsed gives none, which the caller can tell from the empty lyric above:
    // the first is a failed read, the second a valid answer.
    auto base = LyricEntity_c::src_fromJsonStr(*text);
    return base ? std::optional<LyricSrcEntity_c>(LyricSrcRef_c::lyricOf(*base)) : std::nullopt;
}

} // namespace

// Replaces the extension, or appends ".lrc" if the file name has none. "/a/song.flac" gives
// "/a/song.lrc". In "/a.b/song" the last dot (2) lies before the last slash (4), so it belongs to
// the folder and the result is "/a.b/song.lrc". Both slash styles are honoured, and a lone ".x"
// keeps its name and becomes ".x.lrc".
QString LyricStore::sideLyricPath(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash && dot > 0)
        return path.left(dot) + u".lrc"_s;
    return path + u".lrc"_s;
}

// ---------------------------------------------------------------- a described lyric

QCoro::Task<LyricLoaded_c> LyricStore::load_lyric_src(LyricEntity_c lyric, bool doErrTip)
{
    // Whatever the file, network or database steps throw is logged below and ends in the same
    // empty result as a missing lyric, so callers only need to test `lyric`.
    try {
        // The type picks the source: 101 a file, 110 a download, 200 a lyric id on the server with
        // a copy kept in the database. Any other type, such as the -1 from getLrcSrc, falls
        // through to the empty result.
        if (lyric.type == 101) {
            const QString path = lyric.src_info.src_position.value_or(QString());
            if (path.isEmpty())
                co_return {};
            co_return co_await lookupDecoded(LookupText_e::File, path, {});
        }
        if (lyric.type == 110) {
            const MySrcType_e kind = lyric.src_info.type;
            const QString position = lyric.src_info.src_position.value_or(QString());
            if (position.isEmpty())
                co_return {};
            // For these kinds the position is already a link that can be fetched;
            // load_lyric_builtOut has resolved the drive's side-car to a URL before it gets here.
            if (kind == MySrcType_e::UrlLink || kind == MySrcType_e::AliDrive || kind == MySrcType_e::BaiduPan ||
                kind == MySrcType_e::Drive115) {
                MyPlainGetArgs_c args;
                args.responseType = MyResponseType_e::Bytes;
                args.doErrTip = doErrTip;
                args.writeErrorLog = false;
                // Links of this kind are requested with extra headers, which have to be awaited
                // before the request is made.
                if (kind == MySrcType_e::BaiduPan)
                    args.header = co_await SnvNetClient_c::getBaiduPanHeaders();
                MyHttpResponsePtr resp = co_await net().get(position, std::move(args));
                // A failed request, a status outside 200 to 299 and an empty body all mean no
                // lyric, so the body of an error answer is never decoded as one.
                if (!resp || resp->statusCode < 200 || resp->statusCode > 299 || resp->body.isEmpty())
                    co_return {};
                co_return co_await lookupDecoded(LookupText_e::Bytes, {}, resp->body);
            }
            if (kind == MySrcType_e::Webdav) {
                // The position is a whole WebDAV source in string form, not a URL. getHeaders
                // turns it into the address (first) and optional request headers (second); without
                // an address there is nothing to fetch.
                const MySrc_c file = WebdavSrcInfo_c::fromString(position);
                auto headers = co_await WebdavSrcInfo_c::getHeaders(file);
                if (!headers.first)
                    co_return {};
                MyPlainGetArgs_c args;
                args.responseType = MyResponseType_e::Bytes;
                // The caller's doErrTip is not passed on here: a missing file on a WebDAV server
                // stays silent.
                args.doErrTip = false;
                args.writeErrorLog = false;
                if (headers.second)
                    args.header = *headers.second;
                MyHttpResponsePtr resp = co_await net().get(*headers.first, std::move(args));
                if (!resp || resp->statusCode < 200 || resp->statusCode > 299 || resp->body.isEmpty())
                    co_return {};
                co_return co_await lookupDecoded(LookupText_e::Bytes, {}, resp->body);
            }
            // Type 110 with any other kind, for example MyCos, is not downloaded and gives no
            // lyric.
            co_return {};
        }
        if (lyric.type == 200) {
            const qint64 id = lyric.lrcid;
            if (id < 0)
                co_return {};
            // Shared by the two handlers below, which store the parsed lyric in it, and by the
            // check after run(). The handlers hold copies of the pointer, so it stays valid as
            // long as any of them does.
            auto found = std::make_shared<std::optional<LyricSrcEntity_c>>();
            SnvServerCachedRead_c read;
            // Offers the database row as the kept copy, with the time it was synced. A closed
            // database or a missing row means there is no copy.
            read.readKept = [id]() -> QCoro::Task<std::optional<SnvKeptCopy_c>> {
                if (!SnvDataBase::isOpen())
                    co_return std::nullopt;
                auto row = co_await SnvDataBase::lyricSrc->get(id);
                if (!row)
                    co_return std::nullopt;
                co_return SnvKeptCopy_c{row->info.data, row->info.syncTime};
            };
            // The request may start after the store has been deleted, so the handler holds a
            // guarded pointer and answers with a null response in that case.
            QPointer<LyricStore> self(this);
            read.call = [self, id, doErrTip](std::optional<qint64> cacheTime) -> QCoro::Task<MyHttpResponsePtr> {
                if (!self)
                    co_return MyHttpResponsePtr();
                MyGetArgs_c args;
                args.errTipObj = std::make_shared<const MyErrTipStr_c>(
                    false, QMap<int, QString>{{4010, u"未输入歌词ID"_s},
                                              {4011, u"加载歌词内容失败"_s},
                                              {4012, u"该歌词已被删除"_s},
                                              {4014, u"该歌词已被锁定"_s},
                                              {4001, u"获取歌词内容时权限不足"_s},
                                              {5000, u"服务器错误"_s}});
                args.queryParameters = {{u"lrcid"_s, QString::number(id)}};
                if (cacheTime)
                    args.queryParameters.append({u"cache_time"_s, QString::number(*cacheTime)});
                co_return co_await self->net().myGet(u"/api/lyric/get/src"_s, doErrTip, std::move(args));
            };
            // A kept text that doesn't parse is refused by returning false, while an empty text is
            // accepted as an empty lyric.
            read.useKept = [found](const QString &text) {
                *found = lookupRowLyric(text);
                return found->has_value();
            };
            read.useAnswer = [found](const MyResponse_c &answer) -> std::optional<QString> {
                // The lyric may arrive as a JSON string or as a JSON value, which is turned back
                // into text. Null data leaves the text empty and so gives an empty lyric. The text
                // is returned even if it doesn't parse; `found` is then none and the check after
                // run() ends without a lyric.
                const JsonNode_c data = JsonNode_c::fromQJson(answer.data);
                QString text;
                if (data.isString())
                    text = data.toString();
                else if (!data.isNull())
                    text = data.toJsonText();
                *found = lookupRowLyric(text);
                return text;
            };
            read.keep = [id](const QString &text, qint64 syncTime) {
                if (!SnvDataBase::isOpen())
                    return;
                // The row is a parameter of the inner coroutine, not a capture: parameters are
                // moved into the coroutine's frame, while captures would die with the temporary
                // lambda at the end of this statement, before the write has finished.
                snvDetach([](LyricSrcEntityDB row) -> QCoro::Task<> { co_await SnvDataBase::lyricSrc->set(std::move(row)); }(
                              LyricSrcEntityDB::fromCreate(text, id, syncTime)),
                          "LyricStore.keepLyricSrc");
            };
            const bool ok = co_await read.run(true, MyLoadPlain_e::NetOrCache);
            // A successful read is not enough, since the text that came back may not have parsed.
            if (!ok || !*found)
                co_return {};
            co_return {**found, std::nullopt};
        }
    } catch (...) {
        mylog().severe(LogzqItem(u"load_lyric_src"_s, QStringList{snvErrorText(std::current_exception())}));
    }
    co_return {};
}

// ---------------------------------------------------------------- a binding's cloud lyric

QCoro::Task<std::optional<LyricSrcEntity_c>> LyricStore::getLrcSrc(MySrc_c binding, bool doErrTip, bool doReLoad)
{
    // The cloud lyric's id is the binding's source text. "42" gives 42; an empty, non-numeric or
    // negative text gives none without any request.
    bool ok = false;
    const qint64 id = binding.src.toLongLong(&ok);
    if (!ok || id < 0)
        co_return std::nullopt;
    // The memory cache is keyed by the id alone. A reload skips this read but still replaces the
    // entry at the end.
    if (!doReLoad)
        if (auto hit = lrcSrcCache.get(id))
            co_return *hit;
    // The binding's kind decides the type handed to load_lyric_src: MyId becomes 200, local kinds
    // and Asset 101, disabled or undefined ones -1, which no branch there handles, and the rest
    // stay 110.
    qint64 type = 110;
    switch (binding.type()) {
    case MySrcType_e::MyId:
        type = 200;
        break;
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::LocalContentUrl:
    case MySrcType_e::Asset:
        type = 101;
        break;
    case MySrcType_e::Disable:
    case MySrcType_e::Undefined:
        type = -1;
        break;
    default:
        break;
    }
    LyricEntity_c d;
    d.lrcid = id;
    d.type = type;
    QPointer<LyricStore> self(this);
    LyricLoaded_c loaded = co_await load_lyric_src(d, doErrTip);
    // The store may be gone after the await, so `self` is tested before the cache member is
    // touched. A failure is not cached, so the next call tries again.
    if (!self || !loaded.lyric)
        co_return std::nullopt;
    lrcSrcCache.set(id, *loaded.lyric);
    co_return loaded.lyric;
}

// ---------------------------------------------------------------- tags and side-car files

QCoro::Task<LyricLoaded_c> LyricStore::load_lyric_builtIn(MySrc_c src)
{
    // A probe that throws counts as audio without tags, so the lookup can go on to the side-car
    // file.
    try {
        auto probed = co_await MyMediaCoder_c::to().loadMediaInfoByAudioSrc(src);
        const std::optional<SnvMediaInfo_c> &info = std::get<1>(probed);
        if (!info)
            co_return {};
        const std::optional<SnvTagLyric_c> tag = MyMediaCoder_c::getTagLyric(*info);
        if (!tag)
            co_return {};
        co_return LyricLoaded_c{tag->lyric, tag->text};
    } catch (...) {
        co_return {};
    }
}

QCoro::Task<LyricLoaded_c> LyricStore::load_lyric_builtOut(MySrc_c src)
{
    const MySrcType_e kind = src.type();
    const bool driveKind = kind == MySrcType_e::AliDrive || kind == MySrcType_e::BaiduPan || kind == MySrcType_e::Drive115;
    // The search starts at index 1, so a leading dot is no extension: "a.mp3" passes, "42" and
    // ".x" end here. Drive sources are exempt because their side-car comes from the type table's
    // lookup, not from the name.
    if (!driveKind && src.src.indexOf(u'.', 1) < 0)
        co_return {};
    std::optional<LyricEntity_c> d;
    switch (kind) {
    case MySrcType_e::UrlLink:
    case MySrcType_e::MyLink:
    case MySrcType_e::MyId:
    case MySrcType_e::MyCos:
        d = lookupDescription(110, sideLyricPath(src.src), kind);
        break;
    case MySrcType_e::Webdav: {
        // Only the path inside the source is changed and the whole is turned back into a string,
        // so load_lyric_src still finds the rest of the source's data in it.
        MySrc_c file = WebdavSrcInfo_c::fromString(src.src);
        if (auto *info = file.infoAs<WebdavSrcInfo_c>())
            info->path = sideLyricPath(info->path);
        d = lookupDescription(110, file.toString(), MySrcType_e::Webdav);
        break;
    }
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115: {
        // The table row may have no such function, so it is tested before the call.
        const auto lookup = SnvSrcTypeTable_c::row(kind).sideLyricUrl;
        if (!lookup)
            co_return {};
        std::optional<QString> url;
        try {
            url = co_await lookup(src);
        } catch (...) {
            // A failed drive lookup is treated like a drive without a side-car, so the exception
            // doesn't reach the song's lookup.
            url.reset();
        }
        if (url && !url->isEmpty())
            d = lookupDescription(110, *url, kind);
        break;
    }
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq:
    case MySrcType_e::LocalContentUrl:
    case MySrcType_e::Disable:
        co_return {};
    default:
        // Every kind not named above is taken as a path on the disk.
        d = lookupDescription(101, sideLyricPath(src.src), MySrcType_e::Local);
        break;
    }
    if (!d)
        co_return {};
    // Most audio may have no file beside it, so its absence shows no error tip.
    co_return co_await load_lyric_src(*d, false);
}

// ---------------------------------------------------------------- the lookup of a song

QCoro::Task<> LyricStore::rememberFound(std::function<LyricCacheEntityDB()> makeRow)
{
    // Counted up before the first suspension. A QCoro task starts running at once, so a lookup
    // begun right after the detached call already sees the pending write and waits for it.
    ++m_remembering;
    QPointer<LyricStore> self(this);
    // Counted down however the write ends (a failed write is logged by its detached task).
    struct Done
    {
        QPointer<LyricStore> store;
        ~Done()
        {
            // The signal is sent when the last pending write ends, not after each one, and not if
            // the store has been deleted meanwhile.
            if (store && --store->m_remembering == 0)
                emit store->remembered();
        }
    } done{self};
    LyricCacheEntityDB row = co_await QtConcurrent::run(std::move(makeRow));
    // The database is checked again because it may have been closed while the row was being built.
    if (self && SnvDataBase::isOpen())
        co_await SnvDataBase::lyricCache->set(std::move(row));
}

// Tries the sources in the order numbered below and returns at the first lyric; a default result
// means none was found. The arguments are taken by value so they outlive each suspension, and
// `self` is tested after each await in here because the store may be deleted meanwhile.
// enableCache governs both the lyric cache and the tags of the playing source.
QCoro::Task<LyricLookupResult_c> LyricStore::load_lyricSrc_fromSong(SongEntity_c song, MySrc_c audioSrc,
                                                                    MySrc_c playedSrc, LyricLookupArgs_c args)
{
    QPointer<LyricStore> self(this);
    const QString key = SongEntity_c::audioSrcToKey(audioSrc);
    // 1. The song's own binding.
    if (args.enableCloudLyric) {
        const MySrc_c &binding = song.lyric;
        const MySrcType_e bt = binding.type();
        if (lookupIsFileKind(bt)) {
            // If the bound file can't be loaded, the lookup goes on with the cache instead of
            // ending here.
            LyricLoaded_c l = co_await load_lyric_src(lookupDescription(101, binding.src, MySrcType_e::Local), args.doErrTip);
            if (!self)
                co_return {};
            if (l.lyric) {
                LyricLookupResult_c r;
                r.lyric = l.lyric;
                r.type = 101;
                r.kind = LyricSourceType_e::Local;
                LyricSrcInfo_c info(MySrcType_e::Local);
                info.src_position = binding.src;
                r.srcInfo = info;
                co_return r;
            }
        } else if (bt == MySrcType_e::Disable) {
            // A disabled binding ends the lookup with its own kind, so the cache, tags and
            // side-car are not tried.
            LyricLookupResult_c r;
            r.kind = LyricSourceType_e::Disable;
            co_return r;
        } else {
            // For a song with an id of 0 or more, an entry in the song-to-lyric map replaces the
            // binding stored in the song. That entry can itself be Disable, hence the second test
            // below.
            MySrc_c use = binding;
            if (song.sid >= 0 && songLrcMap().contains(key))
                use = songLrcMap().value(key);
            if (use.type() == MySrcType_e::Disable) {
                LyricLookupResult_c r;
                r.kind = LyricSourceType_e::Disable;
                co_return r;
            }
            if (!use.src.isEmpty()) {
                std::optional<LyricSrcEntity_c> lyric = co_await getLrcSrc(use, args.doErrTip);
                if (!self)
                    co_return {};
                if (lyric) {
                    LyricLookupResult_c r;
                    // The conversion needs no check here: getLrcSrc returns a lyric only if this
                    // text was a valid id.
                    r.lrcid = use.src.toLongLong();
                    r.lyric = lyric;
                    r.type = 200;
                    r.kind = LyricSourceType_e::MyId;
                    r.binding = use;
                    co_return r;
                }
            }
        }
    }
    // The hash of the source actually played comes first, and the song's own source only fills in
    // when that one has none. The same holds for SHA-1.
    const std::optional<QString> md5 = lookupHash(playedSrc, true) ? lookupHash(playedSrc, true) : lookupHash(audioSrc, true);
    const std::optional<QString> sha1 = lookupHash(playedSrc, false) ? lookupHash(playedSrc, false) : lookupHash(audioSrc, false);
    // 2. The lyric cache, once the finds still being remembered are in it.
    while (args.enableCache && m_remembering > 0) {
        // The counter is tested again after the signal, because another find may have begun to be
        // written before this coroutine resumes.
        co_await qCoro(this, &LyricStore::remembered);
        if (!self)
            co_return {};
    }
    if (args.enableCache && SnvDataBase::isOpen()) {
        QList<LyricCacheEntityDB> rows = co_await LyricCacheEntityDB::findByAudioSrcKeyOrHash(key, md5, sha1);
        if (!self)
            co_return {};
        // The first row whose data can be read wins; unreadable rows are skipped.
        for (const LyricCacheEntityDB &row : rows) {
            const std::shared_ptr<LyricSrcEntityBase_c> data = row.data();
            if (!data)
                continue;
            LyricLookupResult_c r;
            r.lyric = LyricSrcRef_c::lyricOf(*data);
            r.kind = LyricSourceType_c::tryToCacheType(LyricSourceType_c::fromCacheCode(row.lyricSrcType));
            co_return r;
        }
    }
    std::optional<LyricLoaded_c> found;
    // 3. Tags of the playing source.
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    if (args.enableCache && player && player->audioSrc() && *player->audioSrc() == audioSrc) {
        // The media info is read after the wait, so info the player fills in during these 300 ms
        // is still used. The player is fetched again because the old pointer may not have survived
        // the wait.
        co_await LoopSleep_c(300ms);
        if (!self)
            co_return {};
        player = MyMediaPlayer_c::to();
        if (player && player->mediaInfo)
            if (const auto tag = MyMediaCoder_c::getTagLyric(*player->mediaInfo))
                found = LyricLoaded_c{tag->lyric, tag->text};
    }
    // From here on `kind` is set whenever `found` is, which the cache code below relies on when it
    // dereferences it.
    std::optional<LyricSourceType_e> kind = found ? std::optional(LyricSourceType_e::Inner) : std::nullopt;
    // 4. Tags of the played source.
    if (!found) {
        LyricLoaded_c l = co_await load_lyric_builtIn(playedSrc);
        if (!self)
            co_return {};
        if (l.lyric) {
            found = l;
            kind = LyricSourceType_e::Inner;
        }
    }
    // 5. The side-car file. A played link or cache file stands for the song's own source: the
    // side-car sits beside that source (a cache file has none of its own).
    if (!found && args.enableExtendOutLyric) {
        const MySrcType_e pt = playedSrc.type();
        const bool byAudio = pt == MySrcType_e::UrlLink || pt == MySrcType_e::LocalCache || pt == MySrcType_e::LocalCacheId;
        // Example: a drive song played through a UrlLink is decided by its drive kind, and the
        // side-car is looked up beside the drive source. If the song's own source is a MyId, the
        // step is skipped. A played Local file decides for itself.
        const MySrcType_e deciding = byAudio ? audioSrc.type() : pt;
        if (deciding != MySrcType_e::UrlLink && deciding != MySrcType_e::MyLink && deciding != MySrcType_e::MyId &&
            deciding != MySrcType_e::MyCos && deciding != MySrcType_e::LocalCache) {
            LyricLoaded_c l = co_await load_lyric_builtOut(byAudio && !audioSrc.src.isEmpty() ? audioSrc : playedSrc);
            if (!self)
                co_return {};
            if (l.lyric) {
                found = l;
                kind = LyricSourceType_e::Out;
            }
        }
    }
    if (!found)
        co_return {};
    // 6. Remember a find with lines (and upload it when asked).
    if (!found->lyric->lrc.isEmpty()) {
        // A size below 1 counts as unknown: with 0 for the played source and 5000 for the song's,
        // the row gets 5000. The duration also prefers the played source.
        auto playedInfo = playedSrc.infoAs<SongAudioSrcInfo_c>();
        auto songInfo = audioSrc.infoAs<SongAudioSrcInfo_c>();
        std::optional<qint64> size;
        if (playedInfo && playedInfo->size.value_or(0) >= 1)
            size = playedInfo->size;
        else if (songInfo && songInfo->size.value_or(0) >= 1)
            size = songInfo->size;
        std::optional<qint64> duration = playedInfo && playedInfo->duration ? playedInfo->duration
                                                                            : (songInfo ? songInfo->duration : std::nullopt);
        // The row holds the lyric's JSON text (megabytes for a long lyric): made off the loop and
        // written while the lyric already shows.
        if (SnvDataBase::isOpen())
            snvDetach(rememberFound([src = audioSrc.toString(), key, lyric = *found->lyric, duration, md5, sha1,
                                     code = LyricSourceType_c::cacheCode(*kind), size] {
                          // Runs on a worker thread after the lookup may have returned, so
                          // everything it uses was captured by value.
                          return LyricCacheEntityDB::fromCreate(src, key, LyricSrcRef_c(lyric), duration, md5, sha1, code, size);
                      }),
                      "LyricStore.rememberFound");
        const SettingStore *settings = MyStore::tryFind<SettingStore>();
        const GlobalStore *global = MyStore::tryFind<GlobalStore>();
        // Uploading needs the caller's wish, both stores, an app not started offline, a server
        // state of 200 and a signed-in user. If one is missing, the lyric is still shown and
        // remembered locally.
        if (args.doUploadLyric && settings && !settings->offlineInitApp && global && global->serverAvailable == 200 &&
            isSignedIn()) {
            snvDetach([](QPointer<LyricStore> store, SongEntity_c s, LyricSrcEntity_c l, std::optional<QString> t) -> QCoro::Task<> {
                if (store)
                    co_await store->uploadLyric(std::move(s), std::move(l), std::move(t));
            }(self, song, *found->lyric, found->text),
                      "LyricStore.uploadLyric");
        }
    }
    LyricLookupResult_c r;
    r.lyric = found->lyric;
    r.kind = kind;
    // The raw text is passed on only for lyrics found in tags or a side-car; results from the
    // binding or the cache leave it unset.
    r.text = found->text;
    co_return r;
}

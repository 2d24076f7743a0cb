#include "playback/media_coder.h"

#include "core/log_redact.h"
#include "core/logger.h"
#include "core/net/redirect_policy.h"
#include "core/system/ffmpeg_helper.h"
#include "core/utilzq.h"
#include "data/snv_database.h"
#include "data/song_caches.h"
#include "data/src_infos.h"
#include "core/net/target_address.h"
#include "data/src_resolve.h"
#include "playback/my_media_player.h"
#include "playback/my_player_mpvlink.h"
#include "playback/probe_redirect.h"
#include "playback/song_info_cache_db.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kUserAgent = u"Mozilla/5.0 (Linux; Android 14; arm64) AppleWebKit/537.36 (KHTML, like Gecko) "
                           "Chrome/119.0.6045.160 Mobile Safari/537.36 Orvexzq/77"_s;

bool hasUserAgent(const MyMediaCoder_c::Headers &headers)
{
    for (const auto &h : headers)
        if (h.first.compare(u"User-Agent"_s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Disposes a caching stream when its holder goes.
struct StreamRelease
{
    std::shared_ptr<SnvCacheStream_i> stream;
    ~StreamRelease()
    {
        if (stream)
            stream->dispose();
    }
};

// An http(s) address that may carry a secret (a link token in its query, user information).
bool coderAddressHoldsSecret(const QString &address)
{
    const QUrl url(address);
    return url.scheme().startsWith(u"http"_s) && (url.hasQuery() || !url.userInfo().isEmpty());
}

const SongAudioSrcInfo_c *audioInfo(const std::optional<MySrc_c> &src)
{
    return src ? src->infoAs<SongAudioSrcInfo_c>() : nullptr;
}

} // namespace

bool MyMediaCoder_c::readNeedsCredentials(const SnvResolvedSrc &target)
{
    if (!target.address || !target.headers || !QUrl(*target.address).scheme().startsWith(u"http"_s))
        return false;
    for (const auto &[k, v] : target.headers->entries())
        if (SnvRedirectPolicy_c::isCredentialHeader(k) && !v.isEmpty())
            return true;
    return false;
}

bool MyMediaCoder_c::readOfHostChosenElsewhere(const SnvResolvedSrc &target)
{
    if (!target.address)
        return false;
    const QUrl url(*target.address);
    return url.scheme().startsWith(u"http"_s) && SnvTargetAddress_c::isChosenElsewhere(url);
}

bool MyMediaCoder_c::refuseReadWithoutStream(const SnvResolvedSrc &target, const char *reader)
{
    if (target.stream)
        return false;
    QString why;
    if (readNeedsCredentials(target))
        why = u"no caching stream for a source read with credentials: not read (credentials never go on a command line)"_s;
    else if (readOfHostChosenElsewhere(target))
        why = u"no caching stream for a host a peer's song named: not read (the reader would look the name up again)"_s;
    else
        return false;
    Loggerzq::to().severe(LogzqItem(reader, QStringList{why, LogzqRedact_c::url(*target.address)}));
    return true;
}

MyMediaCoder_c &MyMediaCoder_c::to()
{
    static MyMediaCoder_c instance;
    return instance;
}

bool MyMediaCoder_c::isSupportGetMediaInfo(std::optional<MySrcType_e> type)
{
    if (!type)
        return false;
    switch (*type) {
    case MySrcType_e::Bili:
    case MySrcType_e::Orvexzq:
    case MySrcType_e::Disable:
    case MySrcType_e::Asset:
        return false;
    default:
        return true;
    }
}

std::optional<QString> MyMediaCoder_c::availTag(const std::optional<QString> &text)
{
    return SnvGlobalUtil_c::getAvailSongInfo(text);
}

QCoro::Task<std::optional<SnvMediaInfo_c>> MyMediaCoder_c::_loadMediaInfo(QString path, std::optional<Headers> headers,
                                                                          std::optional<MySrc_c> played)
{
    if (!headers && played && MySrcInfo_c::hasHeader(played->type()))
        headers = Headers{};
    if (headers && !hasUserAgent(*headers))
        headers->append({u"User-Agent"_s, kUserAgent});
    std::optional<FFMpegHelper::Headers> probeHeaders;
    if (headers) {
        probeHeaders.emplace();
        for (const auto &[k, v] : *headers)
            probeHeaders->insert(k, v);
    }
    const std::optional<QJsonObject> probe = co_await FFMpegHelper::to().runProbe(path, probeHeaders);
    if (!probe || probe->isEmpty())
        co_return std::nullopt;
    co_return SnvMediaInfo_c(SnvMediaInfo_c::cleanFormat(*probe));
}

SongInfoEntity_c MyMediaCoder_c::songInfoOf(const SnvMediaInfo_c &media, std::optional<qint64> knownDuration)
{
    SongInfoEntity_c info;
    info.name = availTag(media.getTagTitle()).value_or(QString());
    info.artist = availTag(media.getTagArtist()).value_or(QString());
    info.album = availTag(media.getTagAlbum());
    if (const auto track = media.getTagTrack()) {
        bool ok = false;
        const qint64 n = track->trimmed().toLongLong(&ok);
        if (ok)
            info.track = n;
    }
    info.duration = knownDuration ? knownDuration : media.tryGetDuration();
    return info;
}

QCoro::Task<std::pair<std::optional<SnvMediaInfo_c>, std::optional<SongInfoEntity_c>>>
MyMediaCoder_c::loadMediaInfo(QString path, std::optional<MySrc_c> songSrc, std::optional<Headers> headers,
                              std::optional<MySrc_c> played)
{
    const std::optional<SnvMediaInfo_c> media = co_await _loadMediaInfo(path, headers, played);
    if (!media || !songSrc)
        co_return std::pair{media, std::optional<SongInfoEntity_c>()};
    const SongAudioSrcInfo_c *si = audioInfo(songSrc);
    const SongInfoEntity_c info = songInfoOf(*media, si ? si->duration : std::nullopt);

    if (SnvDataBase::isOpen()) {
        try {
            auto row = SongInfoCacheEntityDB::fromCreate(songSrc->toString(), SongEntity_c::audioSrcToKey(*songSrc), info,
                                                         si ? si->duration : std::nullopt,
                                                         si ? si->hash_md5 : std::nullopt,
                                                         si ? si->hash_sha1 : std::nullopt, si ? si->size : std::nullopt);
            co_await SongInfoCacheDb_c::save(row);
        } catch (const std::exception &e) {
            Loggerzq::to().severe(LogzqItem("MyMediaCoder_c.loadMediaInfo", QStringList{QString::fromUtf8(e.what())}));
        }
    }
    co_return std::pair{media, std::optional<SongInfoEntity_c>(info)};
}

QCoro::Task<std::optional<SongInfoEntity_c>> MyMediaCoder_c::loadMediaInfoTryCache(QString path,
                                                                                   std::optional<MySrc_c> songSrc,
                                                                                   std::optional<MySrc_c> played,
                                                                                   std::optional<Headers> header)
{
    if (songSrc && SnvDataBase::isOpen()) {
        const SongAudioSrcInfo_c *pi = audioInfo(played);
        const SongAudioSrcInfo_c *si = audioInfo(songSrc);
        std::optional<QString> md5 = pi && pi->hash_md5 ? pi->hash_md5 : (si ? si->hash_md5 : std::nullopt);
        std::optional<QString> sha1 = pi && pi->hash_sha1 ? pi->hash_sha1 : (si ? si->hash_sha1 : std::nullopt);
        const QString key = SongEntity_c::audioSrcToKey(*songSrc);
        const auto rows = co_await SongInfoCacheEntityDB::findByAudioSrcKeyOrHash(key, md5, sha1);
        for (const auto &row : rows)
            if (const auto info = row.data())
                co_return info;
    }
    const auto [media, info] = co_await loadMediaInfo(path, songSrc, header, played);
    Q_UNUSED(media);
    co_return info;
}

QCoro::Task<std::tuple<MySrc_c, std::optional<SnvMediaInfo_c>, std::optional<SongInfoEntity_c>>>
MyMediaCoder_c::loadMediaInfoByAudioSrc(MySrc_c src, bool doParse, bool enableCacheSrc)
{
    using Result = std::tuple<MySrc_c, std::optional<SnvMediaInfo_c>, std::optional<SongInfoEntity_c>>;
    if (!isSupportGetMediaInfo(src.type()))
        co_return Result{src, std::nullopt, std::nullopt};
    MySrc_c resolved = src;
    if (doParse) {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (!p)
            co_return Result{src, std::nullopt, std::nullopt};
        const MyParsedAVSrc_c parsed =
            co_await p->parseAVSrc(src, MyAudioQuality_e::Upper, false, false, enableCacheSrc);
        if (!parsed.audio)
            co_return Result{src, std::nullopt, std::nullopt};
        resolved = *parsed.audio;
    }
    // Address and headers from the data layer; remote addresses may come behind a caching stream
    // of the song's own source, which is given back whatever happens below.
    const std::optional<MySrc_c> cacheSrc = src;
    SnvResolvedSrc target =
        co_await SongAudioSrcInfo_c::parsedAudioSrc2PathAndHeaders(cacheSrc, resolved, true, false, enableCacheSrc);
    if (!target.stream && target.address
        && (coderAddressHoldsSecret(*target.address) || readNeedsCredentials(target) || readOfHostChosenElsewhere(target))) {
        // A query may carry a link token, headers credentials: never put them on ffprobe's
        // command line, read the address through a loopback caching stream instead. So is a
        // peer's host: the stream connects to the address it was judged by.
        SnvResolvedSrc streamed =
            co_await SongAudioSrcInfo_c::parsedAudioSrc2PathAndHeaders(cacheSrc, resolved, true, false, true);
        if (streamed.stream)
            target = streamed;
    }
    const StreamRelease release{target.stream};
    if (refuseReadWithoutStream(target, "MyMediaCoder_c.loadMediaInfoByAudioSrc"))
        co_return Result{src, std::nullopt, std::nullopt};
    const QString path = target.address.value_or(QString());
    if (path.isEmpty())
        co_return Result{src, std::nullopt, std::nullopt};
    std::optional<Headers> headers;
    if (target.headers) {
        headers.emplace();
        for (const auto &[k, v] : target.headers->entries())
            headers->append({k, v});
    } else if (target.stream || QUrl(path).scheme().startsWith(u"http"_s)) {
        // No header service answered: the player's headers of the source type.
        const QString url = target.stream ? resolved.src : path;
        headers = co_await MyPlayerMpvlink_c::requestHeadersOf(resolved, url);
    }
    // Without a caching stream such an address reaches ffprobe as a one-shot loopback redirect.
    QString probePath = path;
    std::unique_ptr<SnvProbeRedirect_c> redirect;
    if (!target.stream && coderAddressHoldsSecret(path)) {
        redirect = SnvProbeRedirect_c::start(QUrl(path));
        if (!redirect)
            co_return Result{src, std::nullopt, std::nullopt};
        probePath = redirect->url();
    }
    const auto [media, info] = co_await loadMediaInfo(probePath, src, headers, resolved);
    co_return Result{resolved, media, info};
}

QCoro::Task<SongEntity_c> MyMediaCoder_c::loadLocalMediaInfo(QString path, qint64 size)
{
    QList<LocalFile_c> one;
    one.append(LocalFile_c{std::move(path), size});
    auto read = loadLocalMediaInfos(std::move(one));
    QList<SongEntity_c> songs = co_await std::move(read);
    co_return songs.takeFirst();
}

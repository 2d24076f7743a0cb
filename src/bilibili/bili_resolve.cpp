#include "bilibili/bili_resolve.h"

#include "bilibili/bili_hosts.h"
#include "bilibili/bili_ids.h"
#include "bilibili/bili_plugin.h"
#include "core/logger.h"
#include "core/system/app_hooks.h"
#include "data/audio_quality.h"
#include "data/src_infos.h"

#include <QDateTime>
#include <QUrlQuery>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// An unexpected answer shape inside the steps.
struct BiliResolveError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void biliResolveToast(const QString &text)
{
    AppHooks_c::current().showEasyToast(text);
}

// The answer's "data" when the status is 200 and "data" is not null.
QCoro::Task<std::optional<JsonNode_c>> biliResolveGet(QString url, MyQueryParams query)
{
    BiliRequest_c r;
    r.loginCookie = true;
    r.doErrTip = true;
    r.query = std::move(query);
    auto task = BiliPlugin_c::to().get(url, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!resp || resp->statusCode != 200)
        co_return std::nullopt;
    const auto body = BiliPlugin_c::bodyOf(resp);
    if (!body || !body->isObject())
        co_return std::nullopt;
    const JsonNode_c data = body->value(u"data"_s);
    if (data.isNull())
        co_return std::nullopt;
    co_return data;
}

qint64 biliResolveDeadline(const QString &url)
{
    bool ok = false;
    const qint64 d = QUrlQuery(QUrl(url)).queryItemValue(u"deadline"_s).toLongLong(&ok);
    return ok ? d : 0;
}

qint64 biliResolveInt(const JsonNode_c &v)
{
    if (v.isInt())
        return v.toInt();
    if (v.isDouble())
        return qint64(v.toDouble());
    throw BiliResolveError("a number was expected");
}

std::optional<double> biliResolveNumber(const JsonNode_c &v)
{
    if (v.isInt())
        return double(v.toInt());
    if (v.isDouble())
        return v.toDouble();
    if (v.isNull())
        return std::nullopt;
    throw BiliResolveError("a number was expected");
}

QString biliResolveText(const JsonNode_c &v)
{
    if (v.isString())
        return v.toString();
    if (v.isNull())
        return QString();
    throw BiliResolveError("a text was expected");
}

QCoro::Task<std::optional<SongSrcCacheValue_c>> biliResolveVideo(QString bvid, std::optional<qint64> page)
{
    const QString api = BiliHosts_c::apiBase();
    auto listTask = biliResolveGet(api + u"/x/player/pagelist"_s, {{u"bvid"_s, bvid}});
    const auto list = co_await std::move(listTask);
    if (!list) {
        biliResolveToast(u"歌曲加载失败"_s);
        co_return std::nullopt;
    }
    std::optional<qint64> cid;
    if (list->isArray()) {
        const auto &entries = list->toArray();
        if (!page) {
            if (!entries.isEmpty())
                cid = biliResolveInt(entries.first().value(u"cid"_s));
        } else {
            for (const JsonNode_c &e : entries)
                if (e.value(u"page"_s).isInt() && e.value(u"page"_s).toInt() == *page)
                    cid = biliResolveInt(e.value(u"cid"_s));
        }
    }
    if (!cid) {
        biliResolveToast(u"指定的第"_s + QString::number(page.value_or(1)) + u"首歌曲不存在"_s);
        co_return std::nullopt;
    }
    auto playTask = biliResolveGet(api + u"/x/player/playurl"_s,
                                   {{u"bvid"_s, bvid}, {u"cid"_s, QString::number(*cid)}, {u"fnval"_s, u"80"_s}});
    const auto data = co_await std::move(playTask);
    if (!data) {
        biliResolveToast(u"歌曲加载失败"_s);
        co_return std::nullopt;
    }
    std::optional<double> d;
    if (const auto t = biliResolveNumber(data->value(u"timelength"_s)))
        d = *t / 1000.0;
    else
        d = biliResolveNumber(data->value(u"dash"_s).value(u"duration"_s));
    const qint64 durationMs = d ? qint64(*d * 1000) : -1;
    auto sizeOf = [&d](const JsonNode_c &entry) -> qint64 {
        const auto bandwidth = biliResolveNumber(entry.value(u"bandwidth"_s));
        return bandwidth && d ? qint64(*bandwidth * *d / 8) : -1;
    };

    SongSrcCacheValue_c value;
    const JsonNode_c dash = data->value(u"dash"_s);
    const JsonNode_c audio = dash.value(u"audio"_s);
    const JsonNode_c durl = data->value(u"durl"_s);
    if (audio.isArray() && audio.size() > 0) {
        const auto &entries = audio.toArray();
        value.deadline = biliResolveDeadline(biliResolveText(entries.first().value(u"baseUrl"_s)));
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const JsonNode_c &e = entries[i];
            auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
            info->size = sizeOf(e);
            info->duration = durationMs;
            info->quality = BiliResolve_c::qualityOfStream(e.value(u"id"_s).isInt() ? e.value(u"id"_s).toInt() : 0);
            value.audio << MySrc_c(biliResolveText(e.value(u"baseUrl"_s)), info);
        }
        const JsonNode_c video = dash.value(u"video"_s);
        if (video.isArray()) {
            for (const JsonNode_c &e : video.toArray()) {
                auto info = std::make_shared<SongVideoSrcInfo_c>(MySrcType_e::Bili);
                info->size = sizeOf(e);
                info->duration = durationMs;
                info->bitrate = biliResolveNumber(e.value(u"bandwidth"_s));
                info->height = biliResolveNumber(e.value(u"height"_s));
                info->width = biliResolveNumber(e.value(u"width"_s));
                bool ok = false;
                const double fps = biliResolveText(e.value(u"frameRate"_s)).toDouble(&ok);
                if (!ok)
                    throw BiliResolveError("frameRate is not a number");
                info->fps = fps;
                value.video << MySrc_c(biliResolveText(e.value(u"baseUrl"_s)), info);
            }
        }
        co_return value;
    }
    if (durl.isArray() && durl.size() > 0) {
        const auto &entries = durl.toArray();
        value.deadline = biliResolveDeadline(biliResolveText(entries.first().value(u"url"_s)));
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const JsonNode_c &e = entries[i];
            auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
            const auto size = biliResolveNumber(e.value(u"size"_s));
            const qint64 bytes = size ? qint64(*size) : -1;
            info->size = bytes;
            info->duration = durationMs;
            // kbit/s: bits per millisecond.
            const double h = bytes < 0 || durationMs <= 0 ? 0.0 : double(bytes) * 8.0 / double(durationMs);
            info->quality = BiliResolve_c::qualityOfRate(h);
            value.audio << MySrc_c(biliResolveText(e.value(u"url"_s)), info);
        }
        co_return value;
    }
    biliResolveToast(u"歌曲加载失败"_s);
    co_return std::nullopt;
}

QCoro::Task<std::optional<SongSrcCacheValue_c>> biliResolveAudio(qint64 sid)
{
    auto task = biliResolveGet(BiliHosts_c::audioBase() + u"/audio/music-service-c/web/url"_s,
                               {{u"sid"_s, QString::number(sid)}});
    const auto data = co_await std::move(task);
    if (!data) {
        biliResolveToast(u"歌曲加载失败"_s);
        co_return std::nullopt;
    }
    const qint64 timeout = data->value(u"timeout"_s).isNull() ? 0 : biliResolveInt(data->value(u"timeout"_s));
    const qint64 size = data->value(u"size"_s).isNull() ? 0 : biliResolveInt(data->value(u"size"_s));
    SongSrcCacheValue_c value;
    value.deadline = QDateTime::currentSecsSinceEpoch() + timeout;
    const JsonNode_c cdns = data->value(u"cdns"_s);
    if (cdns.isArray()) {
        for (const JsonNode_c &u : cdns.toArray()) {
            auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
            info->size = size;
            value.audio << MySrc_c(biliResolveText(u), info);
        }
    }
    co_return value;
}

} // namespace

MyAudioQuality_e BiliResolve_c::qualityOfStream(qint64 id)
{
    switch (id) {
    case 30216:
        return MyAudioQuality_e::Lower;
    case 30232:
        return MyAudioQuality_e::Standard;
    case 30280:
        return MyAudioQuality_e::HQ;
    case 30250:
        return MyAudioQuality_e::SQ;
    case 30251:
        return MyAudioQuality_e::Hifi;
    default:
        return MyAudioQuality_e::Undefined;
    }
}

MyAudioQuality_e BiliResolve_c::qualityOfRate(double kbps)
{
    if (kbps >= 1411)
        return MyAudioQuality_e::Hifi;
    if (kbps > 320)
        return MyAudioQuality_e::SQ;
    if (kbps > 128)
        return MyAudioQuality_e::HQ;
    return MyAudioQuality_e::Standard;
}

QCoro::Task<std::optional<SongSrcCacheValue_c>> BiliResolve_c::resolve(MySrc_c src)
{
    if (src.src.isEmpty()) {
        biliResolveToast(u"该歌曲的 AV/BV/AU 号为空"_s);
        co_return std::nullopt;
    }
    try {
        if (const auto bvid = BiliIds_c::getBvidFromStr(src.src)) {
            std::optional<qint64> page;
            if (const auto *info = src.infoAs<SongAudioSrcInfo_c>(); info && info->appInfo1) {
                bool ok = false;
                const qint64 p = info->appInfo1->toLongLong(&ok);
                if (ok && p >= 1)
                    page = p;
            }
            auto task = biliResolveVideo(*bvid, page);
            co_return co_await std::move(task);
        }
        const auto au = BiliIds_c::getAuidFromStrToInt(src.src);
        if (!au) {
            biliResolveToast(u"该歌曲的 AV/BV/AU 号错误"_s);
            co_return std::nullopt;
        }
        auto task = biliResolveAudio(*au);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem(u"mediaSrcToUrl error"_s, QStringList{QString::fromUtf8(e.what()), src.toString()}));
        co_return std::nullopt;
    }
}

// SrcStore's download operations: target files, copies of local and cached sources, transfers.

#include "playback/src_store.h"

#include "core/app_modules.h"
#include "core/logger.h"
#include "data/src_resolve.h"
#include "data/src_type_table.h"
#include "playback/download_names.h"
#include "playback/my_media_player.h"
#include "playback/part_file_download.h"
#include "playback/playback_asks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> srcDownloadCopy(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (QFile::copy(from, to))
        return to;
    SrcStore::mylog().severe(LogzqItem(u"文件复制失败"_s, QStringList{u"copy failed"_s, from, to}));
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QString>> SrcStore::saveFile(QString name, QString folder, bool doCreate)
{
    const std::optional<QString> base = getDownloadBasePath();
    if (!base)
        co_return std::nullopt;
    const std::optional<QString> dir = SnvDownloadNames_c::inside(*base, folder);
    if (!dir || !QDir().mkpath(*dir))
        co_return std::nullopt;
    const std::optional<QString> path = SnvDownloadNames_c::inside(*dir, name);
    if (!path)
        co_return std::nullopt;
    if (doCreate) {
        QFile f(*path);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.close();
        if (!QFileInfo::exists(*path))
            co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<std::optional<QString>> SrcStore::saveAudioSrcToFile(MySrc_c src, QString target, DownloadProgress progress)
{
    MySrc_c use = src;
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to()) {
        auto lookup = player->tryGetCacheSrc(src, std::nullopt, false, true, false);
        const MyCacheSrcLookup_c found = co_await std::move(lookup);
        if (found.audio)
            use = *found.audio;
    }
    auto resolving = PlaybackAsks::mediaSrcToUrl(use);
    const PlaybackUrlAnswer_c answer = co_await std::move(resolving);
    if (!answer.success)
        co_return std::nullopt;
    const MySrc_c chosen = answer.hasValue && !answer.audioList.isEmpty() ? answer.audioList.first() : use;

    switch (chosen.type()) {
    case MySrcType_e::Bili:
    case MySrcType_e::UrlLink:
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::Webdav:
    case MySrcType_e::MyLink:
    case MySrcType_e::MyId:
    case MySrcType_e::MyCos:
    case MySrcType_e::Orvexzq: {
        auto dl = downloadAudioSrcToFile(chosen, target, std::move(progress));
        co_return co_await std::move(dl);
    }
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache: {
        const QString from = QDir::cleanPath(chosen.src);
        if (!QFileInfo(from).isFile())
            co_return std::nullopt;
        co_return srcDownloadCopy(from, QDir::cleanPath(target));
    }
    case MySrcType_e::LocalCacheId: {
        const QDir dir(audioFileCache().getPathByLocalCacheId(chosen.src));
        if (!dir.exists())
            co_return std::nullopt;
        for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            const QString n = fi.fileName();
            if (!n.startsWith(u"audio"_s) || n.endsWith(u".metadata"_s) || n.endsWith(u".part"_s))
                continue;
            if (auto copied = srcDownloadCopy(fi.absoluteFilePath(), target))
                co_return copied;
        }
        co_return std::nullopt;
    }
    default:
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> SrcStore::downloadAudioSrcToFile(MySrc_c src, QString target, DownloadProgress progress)
{
    try {
        QString url = src.src;
        Httpzq_Header headers;
        if (src.type() == MySrcType_e::Webdav) {
            auto asking = SnvSrcResolve_c::webdavHeaders(src);
            const auto [address, h] = co_await std::move(asking);
            if (!address)
                co_return std::nullopt;
            url = *address;
            headers = h.value_or(Httpzq_Header());
        } else {
            const SnvSrcTypeRow_c &row = SnvSrcTypeTable_c::row(src.type());
            if (row.addressHeaders) {
                auto asking = row.addressHeaders(url);
                headers = (co_await std::move(asking)).value_or(Httpzq_Header());
            }
        }
        auto transfer = SnvPartFileDownload_c::download(url, target, headers, std::move(progress));
        if (co_await std::move(transfer))
            co_return target;
        co_return std::nullopt;
    } catch (...) {
        QFile::remove(target);
        mylog().severe(LogzqItem(u"下载到文件失败"_s, QStringList{u"SrcStore.downAudioSrcToFile"_s, src.toString(), target,
                                                               snvErrorText(std::current_exception())}));
        co_return std::nullopt;
    }
}

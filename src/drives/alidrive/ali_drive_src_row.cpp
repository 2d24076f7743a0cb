#include "drives/alidrive/ali_drive_src_row.h"

#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/drive_src_rows.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> aliRowDriveId(const MySrc_c &src)
{
    auto info = std::dynamic_pointer_cast<SongAudioSrcInfo_c>(src.info);
    if (!info || !info->appInfo1 || info->appInfo1->isEmpty())
        return std::nullopt;
    return info->appInfo1;
}

QCoro::Task<bool> aliRowDelete(MySrc_c src)
{
    const std::optional<QString> driveId = aliRowDriveId(src);
    if (!driveId || src.src.isEmpty())
        co_return false;
    auto remove = AliDrivePlugin_c::to().deleteFile(*driveId, src.src);
    co_return co_await std::move(remove);
}

} // namespace

QCoro::Task<std::optional<Httpzq_Header>> AliDriveSrcRow_c::headers(QString url)
{
    if (!AliDriveHosts_c::isApiUrl(url))
        co_return std::nullopt;
    auto ask = AliDrivePlugin_c::authorization(false);
    const std::optional<QString> auth = co_await std::move(ask);
    if (!auth)
        co_return std::nullopt;
    co_return Httpzq_Header{{u"Authorization"_s, *auth}};
}

QCoro::Task<std::optional<SongSrcCacheValue_c>> AliDriveSrcRow_c::resolve(MySrc_c src)
{
    const std::optional<QString> driveId = aliRowDriveId(src);
    if (!driveId || src.src.isEmpty())
        co_return std::nullopt;
    auto get = AliDrivePlugin_c::to().getDownloadUrl(*driveId, src.src, true);
    const AliDriveDownload_c link = co_await std::move(get);
    if (!link.url)
        co_return std::nullopt;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::AliDrive);
    info->quality = MyAudioQuality_e::Undefined;
    info->appInfo1 = link.method;
    SongSrcCacheValue_c out;
    out.deadline = link.expiration ? link.expiration->toSecsSinceEpoch() : 0;
    out.audio << MySrc_c(*link.url, info);
    co_return out;
}

QCoro::Task<std::optional<QString>> AliDriveSrcRow_c::sideLyricUrl(MySrc_c src)
{
    const std::optional<QString> driveId = aliRowDriveId(src);
    if (!driveId || src.src.isEmpty())
        co_return std::nullopt;
    AliDrivePlugin_c &ali = AliDrivePlugin_c::to();
    auto info = ali.getFileInfo(*driveId, src.src);
    const MyDirPtr file = co_await std::move(info);
    if (!file)
        co_return std::nullopt;
    const std::optional<QString> namePath = file->getContext<QString>(u"name_path"_s);
    if (!namePath)
        co_return std::nullopt;
    const int slash = namePath->lastIndexOf(u'/');
    const int dot = namePath->lastIndexOf(u'.');
    const QString lrcPath = (dot > slash ? namePath->left(dot) : *namePath) + u".lrc"_s;
    auto find = ali.getFileList_byPath(*driveId, lrcPath);
    const MyDirPtr lrc = co_await std::move(find);
    if (!lrc || !lrc->isFile() || lrc->path.isEmpty())
        co_return std::nullopt;
    if (const std::optional<QString> url = lrc->getContext<QString>(u"url"_s); url && !url->isEmpty())
        co_return url;
    auto link = ali.getDownloadUrl(*driveId, lrc->path, false, false);
    const AliDriveDownload_c d = co_await std::move(link);
    co_return d.url;
}

void AliDriveSrcRow_c::install()
{
    driveInstallSrcRow(MySrcType_e::AliDrive, {resolve, sideLyricUrl, aliRowDelete, headers, &PluginsStore::aliDriveEnableOutLyric});
}

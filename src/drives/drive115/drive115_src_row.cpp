#include "drives/drive115/drive115_src_row.h"

#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "drives/drive115/drive115_hosts.h"
#include "drives/drive115/drive115_plugin.h"
#include "drives/drive_src_rows.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> drive115RowInfo(const MySrc_c &src, std::optional<QString> SongAudioSrcInfo_c::*field)
{
    auto info = std::dynamic_pointer_cast<SongAudioSrcInfo_c>(src.info);
    if (!info || !(info.get()->*field) || (info.get()->*field)->isEmpty())
        return std::nullopt;
    return info.get()->*field;
}

QCoro::Task<bool> drive115RowDelete(MySrc_c src)
{
    const std::optional<QString> fileId = drive115RowInfo(src, &SongAudioSrcInfo_c::appInfo1);
    if (!fileId)
        co_return false;
    auto remove = Drive115Plugin_c::to().deleteFiles({*fileId});
    co_return co_await std::move(remove);
}

} // namespace

QString Drive115SrcRow_c::lyricNameOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(u'.');
    return (dot > 0 ? fileName.left(dot) : fileName) + u".lrc"_s;
}

QCoro::Task<std::optional<Httpzq_Header>> Drive115SrcRow_c::headers(QString url)
{
    if (!Drive115Hosts_c::isApiUrl(url))
        co_return std::nullopt;
    auto ask = Drive115Plugin_c::authorization();
    const std::optional<QString> auth = co_await std::move(ask);
    if (!auth)
        co_return std::nullopt;
    co_return Httpzq_Header{{u"Authorization"_s, *auth}};
}

QCoro::Task<std::optional<SongSrcCacheValue_c>> Drive115SrcRow_c::resolve(MySrc_c src)
{
    if (src.src.isEmpty())
        co_return std::nullopt;
    auto get = Drive115Plugin_c::to().getDownloadUrl(src.src, true);
    const Drive115Download_c link = co_await std::move(get);
    if (!link.url)
        co_return std::nullopt;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Drive115);
    info->quality = MyAudioQuality_e::Undefined;
    SongSrcCacheValue_c out;
    out.deadline = link.expires.value_or(0);
    out.audio << MySrc_c(*link.url, info);
    co_return out;
}

QCoro::Task<std::optional<QString>> Drive115SrcRow_c::sideLyricUrl(MySrc_c src)
{
    const std::optional<QString> fileName = drive115RowInfo(src, &SongAudioSrcInfo_c::fileName);
    if (!fileName)
        co_return std::nullopt;
    Drive115Plugin_c &drive = Drive115Plugin_c::to();
    auto find = drive.search(lyricNameOf(*fileName), false, 1, u"lrc"_s);
    const Drive115Plugin_c::NodesAndOffset found = co_await std::move(find);
    if (!found.first || found.first->isEmpty() || !found.first->first()->isFile())
        co_return std::nullopt;
    const std::optional<QString> pickCode = found.first->first()->getContext<QString>(u"pick_code"_s);
    if (!pickCode)
        co_return std::nullopt;
    auto link = drive.getDownloadUrl(*pickCode, false);
    const Drive115Download_c d = co_await std::move(link);
    co_return d.url;
}

void Drive115SrcRow_c::install()
{
    driveInstallSrcRow(MySrcType_e::Drive115, {resolve, sideLyricUrl, drive115RowDelete, headers, &PluginsStore::drive115EnableOutLyric});
}

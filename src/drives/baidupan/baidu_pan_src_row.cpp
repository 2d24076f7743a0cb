#include "drives/baidupan/baidu_pan_src_row.h"

#include "data/src_infos.h"
#include "drives/baidupan/baidu_pan_plugin.h"
#include "drives/drive_src_rows.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> baiduRowFsId(const MySrc_c &src)
{
    bool ok = false;
    const qint64 id = src.src.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<QString> baiduRowPath(const MySrc_c &src)
{
    auto info = std::dynamic_pointer_cast<SongAudioSrcInfo_c>(src.info);
    if (!info || !info->appInfo1 || info->appInfo1->isEmpty())
        return std::nullopt;
    return info->appInfo1;
}

QCoro::Task<bool> baiduRowDelete(MySrc_c src)
{
    const std::optional<QString> path = baiduRowPath(src);
    if (!path)
        co_return false;
    const QStringList paths{*path};
    auto remove = BaiduPanPlugin_c::to().deleteFiles(paths);
    co_return co_await std::move(remove);
}

} // namespace

QCoro::Task<std::optional<SongSrcCacheValue_c>> BaiduPanSrcRow_c::resolve(MySrc_c src)
{
    const std::optional<qint64> fsId = baiduRowFsId(src);
    if (!fsId)
        co_return std::nullopt;
    BaiduPanPlugin_c::Download link;
    try {
        auto get = BaiduPanPlugin_c::to().getDownloadUrl(*fsId);
        link = co_await std::move(get);
    } catch (const std::exception &e) {
        BaiduPanPlugin_c::catchPluginException(QString::fromUtf8(e.what()), true, u"获取歌曲链接失败"_s);
        co_return std::nullopt;
    }
    if (!link.first)
        co_return std::nullopt;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::BaiduPan);
    info->quality = MyAudioQuality_e::Undefined;
    SongSrcCacheValue_c out;
    out.deadline = link.second.value_or(0) / 1000;
    out.audio << MySrc_c(*link.first, info);
    co_return out;
}

QCoro::Task<std::optional<QString>> BaiduPanSrcRow_c::sideLyricUrl(MySrc_c src)
{
    const std::optional<QString> fileName = SongAudioSrcInfo_c::tryGetFileName(&src);
    if (!fileName || fileName->isEmpty())
        co_return std::nullopt;
    const int dot = fileName->lastIndexOf(u'.');
    const QString lrcName = (dot > 0 ? fileName->left(dot) : *fileName) + u".lrc"_s;
    QString folder = u"/"_s;
    if (const std::optional<QString> path = baiduRowPath(src)) {
        const int slash = path->lastIndexOf(u'/');
        if (slash > 0)
            folder = path->left(slash);
    }
    auto find = BaiduPanPlugin_c::to().search(folder, lrcName, false);
    const std::optional<QList<MyDirPtr>> found = co_await std::move(find);
    if (!found)
        co_return std::nullopt;
    for (const MyDirPtr &n : *found) {
        if (n->name != lrcName)
            continue;
        const std::optional<qint64> fsId = n->getContext<qint64>(u"fsId"_s);
        if (!fsId)
            co_return std::nullopt;
        auto get = BaiduPanPlugin_c::to().getDownloadUrl(*fsId);
        const BaiduPanPlugin_c::Download link = co_await std::move(get);
        co_return link.first;
    }
    co_return std::nullopt;
}

void BaiduPanSrcRow_c::install()
{
    driveInstallSrcRow(MySrcType_e::BaiduPan, {resolve, sideLyricUrl, baiduRowDelete, {}, &PluginsStore::baiduPanEnableReadOutLyric});
}

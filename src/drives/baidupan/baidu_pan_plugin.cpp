// The Baidu Netdisk adapter's client keeping, token renewal, folder pages, search, download links,
// answer checks and messages, and the reading of the service's items into nodes and songs.
#include "drives/baidupan/baidu_pan_plugin.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "drives/drive_accounts.h"
#include "core/checked_number.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/net/my_response.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> baiduPluginInt(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toInteger();
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

void baiduPluginToast(const QString &text) { AppHooks_c::current().showEasyToast(text); }

} // namespace

BaiduPanPlugin_c &BaiduPanPlugin_c::to()
{
    static BaiduPanPlugin_c *instance = new BaiduPanPlugin_c();
    return *instance;
}

// ---- client

QCoro::Task<std::shared_ptr<BaiduPanNetdisk_c>> BaiduPanPlugin_c::getPlugin(bool doErrTip)
{
    std::optional<QString> value;
    if (UserStore *store = UserStore::to()) {
        auto ask = store->getBaiduPanAuthorization(doErrTip);
        value = co_await std::move(ask);
    }
    if (value && (!m_client || m_client->accessToken != *value))
        m_client = std::make_shared<BaiduPanNetdisk_c>(*value);
    std::shared_ptr<BaiduPanNetdisk_c> held = m_client;
    co_return held;
}

void BaiduPanPlugin_c::disposePlugin()
{
    m_client.reset();
    m_fileManager.reset();
}

std::optional<QString> BaiduPanPlugin_c::heldAccessValue() const
{
    return m_client ? std::optional<QString>(m_client->accessToken) : std::nullopt;
}

QCoro::Task<std::optional<BaiduPanToken_c>> BaiduPanPlugin_c::refreshAccessToken(bool doErrTip, QString refreshToken)
{
    MyPostArgs_c args;
    args.doErrTip = doErrTip;
    args.data = QVariantMap{{u"refreshToken"_s, refreshToken}};
    auto ask = driveServerToken(u"/api/user/baiduPan/refreshAccessToken"_s, std::move(args), u"scope"_s);
    const std::optional<DriveServerToken_c> got = co_await std::move(ask);
    if (!got)
        co_return std::nullopt;
    co_return BaiduPanToken_c{got->kind, got->accessToken, got->reflushToken, got->expires};
}

// ---- answers and messages

QString BaiduPanPlugin_c::errnoMessage(qint64 errnoValue)
{
    switch (errnoValue) {
    case -31066: return u"文件不存在"_s;
    case -6: return u"云盘身份验证失败"_s;
    case -3: return u"文件不存在"_s;
    case -1: return u"权益已过期"_s;
    case 2: return u"请求失败，参数错误"_s;
    case 6: return u"不允许接入用户数据, 建议10分钟之后再进行授权重试"_s;
    case 10: return u"转存文件已经存在"_s;
    case 12: return u"批量转存出错"_s;
    case 111: return u"云盘账号登录过期"_s;
    case 255: return u"转存数量太多"_s;
    case 2131: return u"该分享不存在"_s;
    case 31023: return u"请求失败，参数错误"_s;
    case 31034: return u"请求过于频繁"_s;
    default: return u"未知错误"_s;
    }
}

bool BaiduPanPlugin_c::respIsSuccess(bool doErrTip, const QString &errText, qint64 errnoValue)
{
    if (errnoValue == 0)
        return true;
    if (doErrTip)
        baiduPluginToast(errnoMessage(errnoValue));
    Loggerzq::to().severe(LogzqItem(u"[百度云盘] "_s + QString::number(errnoValue), QStringList{errText}));
    return false;
}

void BaiduPanPlugin_c::catchPluginException(const QString &error, bool doErrTip, const QString &text)
{
    if (doErrTip)
        baiduPluginToast(u"『百度云盘』"_s + text);
    Loggerzq::to().severe(LogzqItem(u"[百度云盘] "_s + text, QStringList{error}));
}

// ---- item reading

std::pair<QString, bool> BaiduPanPlugin_c::sortOrder(const MyListSortConfig_c &sort)
{
    QString order = u"name"_s;
    switch (sort.type) {
    case SnvLocalFileSortType_e::Size: order = u"size"_s; break;
    case SnvLocalFileSortType_e::CreatedTime:
    case SnvLocalFileSortType_e::ChangedTime:
    case SnvLocalFileSortType_e::AppendTime: order = u"time"_s; break;
    default: break;
    }
    return {order, sort.order == MySortOrder_e::Desc};
}

bool BaiduPanPlugin_c::isSongItem(qint64 category, const QString &path)
{
    if (category == 1 || category == 2)
        return true;
    if (const PlaylistStore *store = PlaylistStore::to())
        return store->localSongsConfig.isAllow_fileEXT(path);
    return SnvLocalFileFinder_c::isFileMedia(path);
}

MyDirPtr BaiduPanPlugin_c::parseItem(const QJsonObject &item, bool withFsId)
{
    const QString path = item.value(u"path"_s).toString();
    const QString name = item.value(u"server_filename"_s).toString();
    const bool isDir = baiduPluginInt(item.value(u"isdir"_s)).value_or(0) != 0;
    const std::optional<qint64> fsId = baiduPluginInt(item.value(u"fs_id"_s));
    const std::optional<qint64> size = baiduPluginInt(item.value(u"size"_s));
    const std::optional<qint64> ctime = baiduPluginInt(item.value(u"server_ctime"_s));
    const std::optional<qint64> mtime = baiduPluginInt(item.value(u"server_mtime"_s));
    const qint64 category = baiduPluginInt(item.value(u"category"_s)).value_or(6);

    auto node = MyDirEntity_c::make(path, name, isDir ? MyDirType_e::Dir : MyDirType_e::File);
    node->size = size;
    // In milliseconds; a time too large for that (or negative) is left out.
    if (ctime)
        node->createdTime = SnvCheckedNumber_c::msFromSeconds(QJsonValue(double(*ctime)));
    if (mtime)
        node->changedTime = SnvCheckedNumber_c::msFromSeconds(QJsonValue(double(*mtime)));
    if (!isDir && fsId && isSongItem(category, path)) {
        const QString title = StringUtilzq_c::getFileName(name, true);
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::BaiduPan);
        info->size = size;
        info->quality = MyAudioQuality_e::Undefined;
        info->fileName = name;
        info->appInfo1 = path;
        const MySrc_c src(QString::number(*fsId), info);
        const qint64 sid = 1000000 + qint64(QRandomGenerator::global()->bounded(quint32(1u << 31)));
        SongEntity_c song(title, QString(), {src}, sid);
        song.info.name = title;
        song.info.artist = QString();
        song.info.created_time = ctime;
        song.info.lasted_time = mtime;
        node->song = std::move(song);
    }
    if (withFsId && fsId)
        node->setContext(u"fsId"_s, *fsId);
    return node;
}

QList<MyDirPtr> BaiduPanPlugin_c::parseItems(const QJsonValue &list, bool withFsId)
{
    QList<MyDirPtr> out;
    for (const QJsonValue &v : list.toArray())
        if (v.isObject())
            out << parseItem(v.toObject(), withFsId);
    return out;
}

QString BaiduPanPlugin_c::cutSearchText(const QString &text)
{
    if (text.size() <= searchTextLimit)
        return text;
    int n = searchTextLimit;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// ---- files

QCoro::Task<BaiduPanPlugin_c::NodesAndNext> BaiduPanPlugin_c::getFileList(int pageSize, QString path, MyListSortConfig_c sort,
                                                                        qint64 start)
{
    try {
        auto get = getPlugin();
        const std::shared_ptr<BaiduPanNetdisk_c> client = co_await std::move(get);
        if (!client)
            co_return NodesAndNext();
        const auto [order, desc] = sortOrder(sort);
        auto call = client->fileList(path, start, pageSize, order, desc);
        const QJsonObject answer = co_await std::move(call);
        const QList<MyDirPtr> nodes = parseItems(answer.value(u"list"_s), false);
        const qint64 next = nodes.size() == pageSize ? start + pageSize : -1;
        co_return NodesAndNext(nodes, next);
    } catch (const std::exception &) {
        co_return NodesAndNext();
    }
}

QCoro::Task<std::optional<QList<MyDirPtr>>> BaiduPanPlugin_c::search(QString path, QString text, bool doErrTip, bool recursion)
{
    try {
        auto get = getPlugin(doErrTip);
        const std::shared_ptr<BaiduPanNetdisk_c> client = co_await std::move(get);
        if (!client)
            co_return std::nullopt;
        const QString key = cutSearchText(text);
        auto call = client->search(key, path, recursion);
        const QJsonObject answer = co_await std::move(call);
        if (!respIsSuccess(doErrTip, u"搜索失败"_s, BaiduPanNetdisk_c::errnoOf(answer)))
            co_return std::nullopt;
        co_return parseItems(answer.value(u"list"_s), true);
    } catch (const std::exception &e) {
        catchPluginException(QString::fromUtf8(e.what()), doErrTip, u"搜索失败"_s);
        co_return std::nullopt;
    }
}

QCoro::Task<BaiduPanPlugin_c::Download> BaiduPanPlugin_c::getDownloadUrl(qint64 fsId)
{
    auto get = getPlugin();
    const std::shared_ptr<BaiduPanNetdisk_c> client = co_await std::move(get);
    if (!client)
        co_return Download();
    auto call = client->fileMetas(fsId);
    const QJsonObject answer = co_await std::move(call);
    const qint64 no = BaiduPanNetdisk_c::errnoOf(answer);
    respIsSuccess(false, answer.value(u"errmsg"_s).toString(), no);
    const QJsonArray list = answer.value(u"list"_s).toArray();
    if (list.isEmpty())
        co_return Download();
    const QString dlink = list.first().toObject().value(u"dlink"_s).toString();
    if (dlink.isEmpty())
        co_return Download();
    const QString link = dlink + u"&access_token="_s + client->accessToken;
    co_return Download(link, QDateTime::currentMSecsSinceEpoch() + downloadLifeMs);
}

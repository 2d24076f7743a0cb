#include "drives/baidupan/baidu_pan_folder_list.h"

#include "drives/baidupan/baidu_pan_plugin.h"
#include "library/playlist_store.h"

using namespace Qt::StringLiterals;

namespace {

class BaiduPanFolders final : public DriveFolderService
{
public:
    BaiduPanFolders()
    {
        historyInfoType = 202;
        sortId = MyListSortConfig_c::baiduPanId;
        sortTypes = {SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::ChangedTime, SnvLocalFileSortType_e::Size};
        showFolderPath = true;
        unsortedByName = true;
        openPageSize = BaiduPanFolderList::defaultPageSize;
        morePageSize = BaiduPanFolderList::loadMorePageSize;
        allPageSize = BaiduPanFolderList::loadAllPageSize;
        searchListName = u"baiduPanSearchList"_s;
    }

    bool isEnd(const QVariant &marker) const override { return marker.toLongLong() < 0; }

    QCoro::Task<DrivePage_c> listPage(MyDirCtrlPtr, MyDirPtr folder, std::optional<QVariant> marker, int size,
                                      MyListSortConfig_c sort) const override
    {
        auto list = BaiduPanPlugin_c::to().getFileList(size, folder->path, sort, marker ? marker->toLongLong() : 0);
        const BaiduPanPlugin_c::NodesAndNext page = co_await std::move(list);
        co_return DrivePage_c{page.first, QVariant::fromValue(page.second.value_or(-1))};
    }

    QCoro::Task<QList<MyDirPtr>> remove(MyDirCtrlPtr, QList<MyDirPtr> nodes, MyDirPtr) const override
    {
        QStringList paths;
        for (const MyDirPtr &node : nodes)
            paths << node->path;
        auto remove = BaiduPanPlugin_c::to().deleteFiles(paths);
        if (co_await std::move(remove))
            co_return nodes;
        co_return QList<MyDirPtr>();
    }

    QCoro::Task<std::optional<QList<MyDirPtr>>> search(MyDirCtrlPtr, MyDirPtr folder, QString text) const override
    {
        const QString query = QString(text).replace(u'"', u' ');
        const QString path = folder ? folder->path : u"/"_s;
        auto find = BaiduPanPlugin_c::to().search(path, query, true, true);
        co_return co_await std::move(find);
    }

    JsonNode_c listenerOf(const MyDirCtrlPtr &, const MyDirPtr &folder) const override
    {
        return BaiduPanFolderList::songListenerOf(folder);
    }

    DriveFolderList *makeList(MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options, bool enableSort) const override
    {
        return new BaiduPanFolderList(std::move(ctrl), enableSort, std::move(options));
    }
};

} // namespace

const DriveFolderService &BaiduPanFolderList::folders()
{
    static const BaiduPanFolders service;
    return service;
}

BaiduPanFolderList::BaiduPanFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options,
                                       QWidget *parent)
    : DriveFolderList(folders(), std::move(controller), enableSort, std::move(options), parent)
{
    setObjectName(u"baiduPanFolderList"_s);
}

std::optional<qint64> BaiduPanFolderList::getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &path)
{
    const std::optional<QVariant> mark = pageMark(folders(), ctrl, path);
    return mark ? std::optional<qint64>(mark->toLongLong()) : std::nullopt;
}

QCoro::Task<bool> BaiduPanFolderList::cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr root)
{
    return DriveFolderList::cInitDo(folders(), std::move(ctrl), std::move(holder), std::move(root));
}

QCoro::Task<bool> BaiduPanFolderList::cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<qint64> pageMarker,
                                               std::optional<MyListSortConfig_c> sortConfig, int loadPageSize)
{
    const std::optional<QVariant> marker = pageMarker ? std::optional<QVariant>(QVariant::fromValue(*pageMarker)) : std::nullopt;
    return DriveFolderList::cLoadDir(folders(), std::move(ctrl), std::move(node), marker, sortConfig, loadPageSize);
}

QCoro::Task<bool> BaiduPanFolderList::cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate, SizeUpdate onSizeUpdate,
                                                  bool showLoading)
{
    return DriveFolderList::cLoadDirAll(folders(), std::move(ctrl), std::move(node), doUpdate, std::move(onSizeUpdate),
                                        showLoading);
}

QCoro::Task<OutDriveFolderList::FolderSongs> BaiduPanFolderList::cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders)
{
    return DriveFolderList::cLoadAllInnerDir(BaiduPanFolderList::folders(), std::move(ctrl), std::move(folders));
}

QCoro::Task<> BaiduPanFolderList::runSearch(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text)
{
    return DriveFolderList::runSearch(folders(), std::move(ctrl), std::move(folder), std::move(text));
}

JsonNode_c BaiduPanFolderList::songListenerOf(const MyDirPtr &folder)
{
    return JsonNode_c::object({{u"id"_s, 60},
                               {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"path"_s, folder->path}})})}});
}

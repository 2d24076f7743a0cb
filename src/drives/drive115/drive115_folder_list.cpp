#include "drives/drive115/drive115_folder_list.h"

#include "core/i18n/snv_langs.h"
#include "drives/drive115/drive115_plugin.h"
#include "library/playlist_store.h"
#include "plugins/plugins_store.h"

using namespace Qt::StringLiterals;

namespace {

class Drive115Folders final : public DriveFolderService
{
public:
    Drive115Folders()
    {
        historyInfoType = 203;
        sortId = MyListSortConfig_c::drive115Id;
        sortTypes = {SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::ChangedTime, SnvLocalFileSortType_e::Size};
        editable = true;
        openPageSize = Drive115FolderList::defPageSize;
        morePageSize = Drive115FolderList::allPageSize;
        allPageSize = Drive115FolderList::allPageSize;
        pageKey = u"pageOffset"_s;
        searchListName = u"drive115SearchList"_s;
    }

    bool isEnd(const QVariant &marker) const override { return marker.toLongLong() < 0; }

    QCoro::Task<DrivePage_c> listPage(MyDirCtrlPtr, MyDirPtr folder, std::optional<QVariant> marker, int size,
                                      MyListSortConfig_c sort) const override
    {
        auto list = Drive115Plugin_c::to().getFileList(folder->path, Drive115FolderList::typeFilter(),
                                                       marker ? marker->toLongLong() : 0, size, sort);
        const Drive115Plugin_c::NodesAndOffset page = co_await std::move(list);
        co_return DrivePage_c{page.first, QVariant::fromValue(page.second.value_or(-1))};
    }

    QCoro::Task<QList<MyDirPtr>> remove(MyDirCtrlPtr, QList<MyDirPtr> nodes, MyDirPtr folder) const override
    {
        QStringList ids;
        for (const MyDirPtr &node : nodes)
            ids << node->path;
        auto remove = Drive115Plugin_c::to().deleteFiles(ids, folder ? std::optional<QString>(folder->path) : std::nullopt);
        if (co_await std::move(remove))
            co_return nodes;
        co_return QList<MyDirPtr>();
    }

    QCoro::Task<std::optional<QList<MyDirPtr>>> search(MyDirCtrlPtr, MyDirPtr, QString text) const override
    {
        auto find = Drive115Plugin_c::to().search(text, true, 100, std::nullopt, Drive115FolderList::typeFilter());
        const Drive115Plugin_c::NodesAndOffset found = co_await std::move(find);
        co_return found.first;
    }

    QCoro::Task<bool> rename(MyDirCtrlPtr, MyDirPtr node, QString name) const override
    {
        auto rename = Drive115Plugin_c::to().updateFile(node->path, name);
        co_return co_await std::move(rename);
    }

    QCoro::Task<bool> createDir(MyDirCtrlPtr, MyDirPtr folder, QString name) const override
    {
        auto create = Drive115Plugin_c::to().createDir(name, folder->path);
        co_return co_await std::move(create);
    }

    JsonNode_c listenerOf(const MyDirCtrlPtr &, const MyDirPtr &folder) const override
    {
        return Drive115FolderList::songListenerOf(folder);
    }

    // A 115 path is an id: rows show the song's artist, folders nothing.
    std::optional<QString> infoCross(const MyDirPtr &node) const override
    {
        return node->song ? node->song->artist : QString();
    }

    DriveFolderList *makeList(MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options, bool enableSort) const override
    {
        return new Drive115FolderList(std::move(ctrl), enableSort, std::move(options));
    }
};

} // namespace

const DriveFolderService &Drive115FolderList::folders()
{
    static const Drive115Folders service;
    return service;
}

Drive115FolderList::Drive115FolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options,
                                       QWidget *parent)
    : DriveFolderList(folders(), std::move(controller), enableSort, std::move(options), parent)
{
    setObjectName(u"drive115FolderList"_s);
}

std::optional<qint64> Drive115FolderList::getControllerPageOffset(const MyDirCtrlPtr &ctrl, const QString &folderId)
{
    const std::optional<QVariant> mark = pageMark(folders(), ctrl, folderId);
    return mark ? std::optional<qint64>(mark->toLongLong()) : std::nullopt;
}

std::optional<int> Drive115FolderList::typeFilter()
{
    const PluginsStore *store = PluginsStore::to();
    if (store && store->drive115ShowAllFile)
        return std::nullopt;
    return mediaType;
}

MyDirPtr Drive115FolderList::createRootEntity()
{
    auto root = MyDirEntity_c::make(u"0"_s, SnvLangs::labelText_rootFolders(), MyDirType_e::Dir);
    root->children = QList<MyDirPtr>();
    return root;
}

QCoro::Task<bool> Drive115FolderList::cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr start)
{
    return DriveFolderList::cInitDo(folders(), std::move(ctrl), std::move(holder), std::move(start));
}

QCoro::Task<bool> Drive115FolderList::cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<qint64> pageOffset, int loadPageSize)
{
    const std::optional<QVariant> marker = pageOffset ? std::optional<QVariant>(QVariant::fromValue(*pageOffset)) : std::nullopt;
    return DriveFolderList::cLoadDir(folders(), std::move(ctrl), std::move(node), marker, std::nullopt, loadPageSize);
}

QCoro::Task<bool> Drive115FolderList::cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate, SizeUpdate onSizeUpdate,
                                                  bool showLoading)
{
    return DriveFolderList::cLoadDirAll(folders(), std::move(ctrl), std::move(node), doUpdate, std::move(onSizeUpdate),
                                        showLoading);
}

QCoro::Task<OutDriveFolderList::FolderSongs> Drive115FolderList::cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders)
{
    return DriveFolderList::cLoadAllInnerDir(Drive115FolderList::folders(), std::move(ctrl), std::move(folders));
}

QCoro::Task<> Drive115FolderList::runSearch(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text)
{
    return DriveFolderList::runSearch(folders(), std::move(ctrl), std::move(folder), std::move(text));
}

JsonNode_c Drive115FolderList::songListenerOf(const MyDirPtr &folder)
{
    return JsonNode_c::object({{u"id"_s, 40},
                               {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"file_id"_s, folder->path},
                                                                                      {u"name"_s, folder->name}})})}});
}

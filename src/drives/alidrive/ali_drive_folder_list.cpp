#include "drives/alidrive/ali_drive_folder_list.h"

#include "core/i18n/snv_langs.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "library/playlist_store.h"
#include "plugins/plugins_store.h"

using namespace Qt::StringLiterals;

namespace {

bool aliListShowAll()
{
    const PluginsStore *store = PluginsStore::to();
    return store && store->aliDriveShowAllFile;
}

QString aliListDrive(const MyDirCtrlPtr &ctrl)
{
    return AliDriveFolderList::getControllerDriveId(ctrl).value_or(QString());
}

class AliDriveFolders final : public DriveFolderService
{
public:
    AliDriveFolders()
    {
        historyInfoType = 201;
        sortId = MyListSortConfig_c::aliDriveId;
        sortTypes = {SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::CreatedTime, SnvLocalFileSortType_e::ChangedTime,
                     SnvLocalFileSortType_e::Size};
        uploads = true;
        editable = true;
        searchListName = u"aliDriveSearchList"_s;
    }

    bool ready(const MyDirCtrlPtr &ctrl) const override { return !aliListDrive(ctrl).isEmpty(); }
    bool isEnd(const QVariant &marker) const override { return marker.toString().isEmpty(); }

    QCoro::Task<DrivePage_c> listPage(MyDirCtrlPtr ctrl, MyDirPtr folder, std::optional<QVariant> marker, int size,
                                      MyListSortConfig_c sort) const override
    {
        const std::optional<QString> category = aliListShowAll() ? std::nullopt : std::optional<QString>(u"video,audio"_s);
        const std::optional<QString> from = marker ? std::optional<QString>(marker->toString()) : std::nullopt;
        auto list = AliDrivePlugin_c::to().getFileList(aliListDrive(ctrl), folder->path, category, from, size, sort);
        const AliDrivePlugin_c::NodesAndMarker page = co_await std::move(list);
        co_return DrivePage_c{page.first, page.second.value_or(QString())};
    }

    // One request a file: those refused stay.
    QCoro::Task<QList<MyDirPtr>> remove(MyDirCtrlPtr ctrl, QList<MyDirPtr> nodes, MyDirPtr) const override
    {
        QList<MyDirPtr> gone;
        const QString driveId = aliListDrive(ctrl);
        for (const MyDirPtr &node : nodes) {
            auto remove = AliDrivePlugin_c::to().deleteFile(driveId, node->path);
            if (co_await std::move(remove))
                gone << node;
        }
        co_return gone;
    }

    QCoro::Task<std::optional<QList<MyDirPtr>>> search(MyDirCtrlPtr ctrl, MyDirPtr, QString text) const override
    {
        auto find = AliDrivePlugin_c::to().search(aliListDrive(ctrl), AliDrivePlugin_c::searchQuery(text, aliListShowAll()));
        const AliDrivePlugin_c::NodesAndMarker found = co_await std::move(find);
        co_return found.first;
    }

    QCoro::Task<bool> rename(MyDirCtrlPtr ctrl, MyDirPtr node, QString name) const override
    {
        auto rename = AliDrivePlugin_c::to().updateFile(aliListDrive(ctrl), node->path, name);
        co_return co_await std::move(rename);
    }

    QCoro::Task<bool> createDir(MyDirCtrlPtr ctrl, MyDirPtr folder, QString name) const override
    {
        auto create = AliDrivePlugin_c::to().createDir(aliListDrive(ctrl), name, folder->path);
        const AliDriveFileRef_c made = co_await std::move(create);
        co_return bool(made.file_id);
    }

    JsonNode_c listenerOf(const MyDirCtrlPtr &ctrl, const MyDirPtr &n) const override
    {
        const std::optional<QString> driveId = AliDriveFolderList::getControllerDriveId(ctrl);
        return JsonNode_c::object({{u"id"_s, 50},
                                   {u"contextData"_s, JsonNode_c::object({{u"drive_id"_s, JsonNode_c(driveId)}})},
                                   {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"file_id"_s, n->path}, {u"name"_s, n->name}})})}});
    }

    // A drive path is a file id: rows show the item's path of names instead.
    std::optional<QString> infoCross(const MyDirPtr &node) const override
    {
        if (node->song)
            return node->song->artist;
        return node->getContext<QString>(u"name_path"_s).value_or(QString());
    }

    DriveFolderList *makeList(MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options, bool enableSort) const override
    {
        return new AliDriveFolderList(std::move(ctrl), enableSort, std::move(options));
    }

    void shareScope(const MyDirCtrlPtr &from, const MyDirCtrlPtr &to) const override
    {
        AliDriveFolderList::setControllerDriveId(to, aliListDrive(from));
    }
};

} // namespace

const DriveFolderService &AliDriveFolderList::folders()
{
    static const AliDriveFolders service;
    return service;
}

AliDriveFolderList::AliDriveFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options, QWidget *parent)
    : DriveFolderList(folders(), std::move(controller), enableSort, std::move(options), parent)
{
    setObjectName(u"aliDriveFolderList"_s);
}

// ---- controller keepers

std::optional<QString> AliDriveFolderList::getControllerDriveId(const MyDirCtrlPtr &ctrl)
{
    if (!ctrl)
        return std::nullopt;
    return ctrl->getCtxVal<QString>(u"driveId"_s);
}

void AliDriveFolderList::setControllerDriveId(const MyDirCtrlPtr &ctrl, const QString &driveId)
{
    if (ctrl)
        ctrl->setCtxVal(u"driveId"_s, driveId);
}

std::optional<QString> AliDriveFolderList::getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &folderId)
{
    const std::optional<QVariant> mark = pageMark(folders(), ctrl, folderId);
    return mark ? std::optional<QString>(mark->toString()) : std::nullopt;
}

// ---- loading

MyDirPtr AliDriveFolderList::createRootEntity()
{
    auto root = MyDirEntity_c::make(u"root"_s, SnvLangs::labelText_rootFolders(), MyDirType_e::Dir);
    root->children = QList<MyDirPtr>();
    return root;
}

QCoro::Task<bool> AliDriveFolderList::cInitDo(MyDirCtrlPtr ctrl, QString driveId, Holder holder, MyDirPtr start)
{
    setControllerDriveId(ctrl, driveId);
    return DriveFolderList::cInitDo(folders(), std::move(ctrl), std::move(holder), std::move(start));
}

QCoro::Task<bool> AliDriveFolderList::cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<QString> pageMarker,
                                               int loadPageSize)
{
    const std::optional<QVariant> marker = pageMarker ? std::optional<QVariant>(*pageMarker) : std::nullopt;
    return DriveFolderList::cLoadDir(folders(), std::move(ctrl), std::move(node), marker, std::nullopt, loadPageSize);
}

QCoro::Task<bool> AliDriveFolderList::cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate, SizeUpdate onSizeUpdate,
                                                  bool showLoading)
{
    return DriveFolderList::cLoadDirAll(folders(), std::move(ctrl), std::move(node), doUpdate, std::move(onSizeUpdate),
                                        showLoading);
}

QCoro::Task<OutDriveFolderList::FolderSongs> AliDriveFolderList::cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders)
{
    return DriveFolderList::cLoadAllInnerDir(AliDriveFolderList::folders(), std::move(ctrl), std::move(folders));
}

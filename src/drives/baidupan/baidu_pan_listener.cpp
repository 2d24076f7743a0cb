#include "drives/baidupan/baidu_pan_listener.h"

#include "drives/baidupan/baidu_pan_folder_list.h"
#include "drives/plugin_bottom_sheet.h"
#include "plugins/song_listener_sheet.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<QList<SongEntity_c>>> BaiduPanListener_c::loadSongs(SongListenerBase_c binding,
                                                                              SongListenerBase_c::CancelFlag cancel)
{
    Q_UNUSED(cancel); // the walk's own abort ends it; the sync checks its flag afterwards
    if (!binding.listData || binding.listData->isEmpty())
        co_return std::nullopt;
    QList<MyDirPtr> folders;
    for (const SongListenerBase_c::Item &item : *binding.listData) {
        const QString path = item ? item->optString(u"path"_s).value_or(QString()) : QString();
        folders << MyDirEntity_c::make(path, QString(), MyDirType_e::Dir);
    }
    auto ctrl = MyDirCtrl::make({}, {});
    ctrl->initialize();
    auto walk = BaiduPanFolderList::cLoadAllInnerDir(ctrl, folders);
    const OutDriveFolderList::FolderSongs found = co_await std::move(walk);
    ctrl->deleteCtrl();
    co_return found.first.value_or(QList<SongEntity_c>());
}

QCoro::Task<std::optional<SongListenerBase_c>> BaiduPanListener_c::pick()
{
    auto choose = PluginBottomSheet::showSelectBaiduPanDir();
    const std::optional<QList<MyDirPtr>> dirs = co_await std::move(choose);
    if (!dirs || dirs->isEmpty())
        co_return std::nullopt;
    QList<JsonNode_c> items;
    for (const MyDirPtr &d : *dirs)
        items.append(JsonNode_c::object({{u"path"_s, d->path}}));
    co_return SongListenerBase_c::make(kind, std::nullopt, items);
}

void BaiduPanListener_c::install()
{
    SongListenerBase_c::registerLoader(kind, [](SongListenerBase_c b, SongListenerBase_c::CancelFlag cancel) {
        return loadSongs(std::move(b), std::move(cancel));
    });
    SongListenerSheet_c::registerPicker(kind, &BaiduPanListener_c::pick);
}

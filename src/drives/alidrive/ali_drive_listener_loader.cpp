// Kind 50: the songs below bound folders of one AliDrive drive, and the sync sheet's picker of
// such folders.
#include "core/logger.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/plugin_bottom_sheet.h"
#include "drives/song_listener_loaders.h"
#include "plugins/song_listener.h"
#include "plugins/song_listener_sheet.h"

using namespace Qt::StringLiterals;

namespace {

// Every folder read whole, page by page, breadth first (five levels at most) in a fresh browsing
// context holding the drive id. The overlay's abort ends this walk only (the songs found stay);
// the sync's cancel flag is left alone.
QCoro::Task<std::optional<QList<SongEntity_c>>> aliListenerLoad(SongListenerBase_c b, SongListenerBase_c::CancelFlag)
{
    const JsonNode_c *drive = b.contextData ? b.contextData->find(u"drive_id"_s) : nullptr;
    if (!drive || !drive->isString() || !b.listData || b.listData->isEmpty())
        co_return std::nullopt;
    const QList<MyDirPtr> nodes = songListenerFolderNodes(*b.listData, u"file_id"_s);
    const MyDirCtrlPtr ctrl = MyDirCtrl::make({});
    ctrl->initialize();
    AliDriveFolderList::setControllerDriveId(ctrl, drive->toString());
    auto run = songListenerWalk([ctrl, nodes] { return AliDriveFolderList::cLoadAllInnerDir(ctrl, nodes); }, b);
    const QList<SongEntity_c> songs = co_await std::move(run);
    ctrl->deleteCtrl();
    co_return songs;
}

// The AliDrive folder picker: one item {"file_id", "name"} per chosen folder, the drive's id as
// context.
QCoro::Task<std::optional<SongListenerBase_c>> aliListenerPick()
{
    auto pick = PluginBottomSheet::showSelectAliDriveDir();
    const PluginBottomSheet::AliAnswer answer = co_await std::move(pick);
    if (!answer.first || answer.first->isEmpty() || !answer.second || answer.second->isEmpty())
        co_return std::nullopt;
    QList<JsonNode_c> items;
    for (const MyDirPtr &d : *answer.first)
        items.append(JsonNode_c::object({{u"file_id"_s, d->path}, {u"name"_s, d->name}}));
    co_return SongListenerBase_c::make(50, JsonNode_c::object({{u"drive_id"_s, *answer.second}}), items);
}

} // namespace

void installAliDriveListenerLoader()
{
    SongListenerBase_c::registerLoader(50, &aliListenerLoad);
    SongListenerSheet_c::registerPicker(50, &aliListenerPick);
}

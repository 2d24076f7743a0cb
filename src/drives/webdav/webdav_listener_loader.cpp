// Kind 20: the songs below bound folders of one WebDAV connection, and the sync sheet's picker of
// such folders.
#include "core/logger.h"
#include "drives/song_listener_loaders.h"
#include "drives/webdav/webdav_folder_list.h"
#include "plugins/song_listener.h"
#include "plugins/song_listener_sheet.h"

using namespace Qt::StringLiterals;

namespace {

// The walk breadth first (five levels at most) with the sync's cancel flag as the overlay's abort.
// A failure inside the walk keeps the list begun (empty); a cancelled sync ends as none in
// loadSongs.
QCoro::Task<std::optional<QList<SongEntity_c>>> webdavListenerLoad(SongListenerBase_c b, SongListenerBase_c::CancelFlag cancel)
{
    const std::optional<qint64> id = b.contextData ? b.contextData->optInt(u"id"_s) : std::nullopt;
    if (!id || !b.listData || b.listData->isEmpty())
        co_return std::nullopt;
    const QList<MyDirPtr> nodes = songListenerFolderNodes(*b.listData, u"path"_s);
    const qint64 webdavId = *id;
    auto run = songListenerWalk([nodes, webdavId, cancel] { return WebdavFolderList::cLoadAllInnerDir(nodes, webdavId, true, cancel); }, b);
    co_return co_await std::move(run);
}

// The WebDAV folder picker: one item {"path"} per chosen folder, the connection's id as context.
QCoro::Task<std::optional<SongListenerBase_c>> webdavListenerPick()
{
    auto pick = WebdavBottomSheet::showSelectDir();
    const WebdavBottomSheet::Answer answer = co_await std::move(pick);
    if (!answer.first || answer.first->isEmpty() || !answer.second)
        co_return std::nullopt;
    QList<JsonNode_c> items;
    for (const MyDirPtr &d : *answer.first)
        items.append(JsonNode_c::object({{u"path"_s, d->path}}));
    co_return SongListenerBase_c::make(20, JsonNode_c::object({{u"id"_s, *answer.second}}), items);
}

} // namespace

void installWebdavListenerLoader()
{
    SongListenerBase_c::registerLoader(20, &webdavListenerLoad);
    SongListenerSheet_c::registerPicker(20, &webdavListenerPick);
}

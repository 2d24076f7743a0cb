/*
 * Installs the drives' listener loaders and gives them two shared helpers, one turning bound items
 * into folder nodes and one collecting the songs of a walk.
 */
#include "drives/song_listener_loaders.h"

#include "core/logger.h"
#include "plugins/song_listener.h"

using namespace Qt::StringLiterals;

void installSongListenerLoaders()
{
    installWebdavListenerLoader();
    installAliDriveListenerLoader();
    installSongListenerLoaderAutomation();
}

QList<MyDirPtr> songListenerFolderNodes(const QList<std::shared_ptr<JsonNode_c>> &items, const QString &key)
{
    QList<MyDirPtr> nodes;
    for (const std::shared_ptr<JsonNode_c> &item : items) {
        QString path;
        // A string is taken as it is and null becomes empty; other values become their JSON text,
        // so the number 12 gives "12".
        if (const JsonNode_c *v = item ? item->find(key) : nullptr)
            path = v->isString() ? v->toString() : (v->isNull() ? QString() : v->toJsonText());
        // Null items get a node too, so nodes and items keep the same count and order.
        nodes << MyDirEntity_c::make(path, QString(), MyDirType_e::Dir);
    }
    return nodes;
}

QCoro::Task<QList<SongEntity_c>> songListenerWalk(std::function<QCoro::Task<OutDriveFolderList::FolderSongs>()> walk,
                                                  const SongListenerBase_c &b)
{
    // Taken before the first co_await: the log line below then does not need `b` to live through
    // the walk.
    const QString binding = b.toJson().toJsonText();
    QList<SongEntity_c> songs;
    try {
        // Called inside the try, so an exception from starting the walk is logged like one from
        // awaiting it.
        auto run = walk();
        const OutDriveFolderList::FolderSongs found = co_await std::move(run);
        if (found.first)
            songs = *found.first;
    } catch (const std::exception &e) {
        SongListenerBase_c::mylog().severe(
            LogzqItem(u"SongListenerBase_c.loadSongs"_s, QStringList{binding, QString::fromUtf8(e.what()), QString()}));
    }
    co_return songs;
}

#include "drives/song_listener_loaders.h"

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
        if (const JsonNode_c *v = item ? item->find(key) : nullptr)
            path = v->isString() ? v->toString() : (v->isNull() ? QString() : v->toJsonText());
        nodes << MyDirEntity_c::make(path, QString(), MyDirType_e::Dir);
    }
    return nodes;
}

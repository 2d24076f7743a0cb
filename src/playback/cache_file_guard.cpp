#include "playback/cache_file_guard.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool snvIsOwnCacheFile(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QStringList parts = QDir::fromNativeSeparators(path).split(u'/');
    if (parts.contains(u".."_s))
        return false;
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile())
        return false;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty())
        return false;
    return canonicalFile.startsWith(canonicalFolder + u'/');
}

#pragma once
// The three files a caching stream keeps for one source: the complete file, the partial file
// ("<complete>.part") a download fills, and the metadata file ("<complete>.metadata").

#include <QString>
#include <QStringList>

enum class CacheFileType { partial, metadata, complete };

namespace CacheFileTypes {
CacheFileType parse(const QString &path);
QString partialFile(const QString &path);
QString metaDataFile(const QString &path);
QString completeFile(const QString &path);
bool isPartial(const QString &path);
bool isMetadata(const QString &path);
QString toString(CacheFileType type); // CacheFileType.<name>
} // namespace CacheFileTypes

class CacheFiles
{
public:
    QString complete;
    QString partial;
    QString metadata;

    static CacheFiles fromFile(const QString &path);
    // complete, partial, metadata
    QStringList files() const { return {complete, partial, metadata}; }
    // Deletes each file that exists (logging its path first); true when any was deleted.
    bool deleteFiles() const;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonvia::test {

// A private data folder for one test: HOME and the XDG folders point inside it, so stores,
// databases, logs and caches never touch the developer's own files. Restores the old values.
class TempDataDir
{
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir &) = delete;
    TempDataDir &operator=(const TempDataDir &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to a file below the folder (creating folders), returns its absolute path.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

} // namespace sonvia::test

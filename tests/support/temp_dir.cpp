/*
 * Points the process's home, XDG and temporary folders into a fresh folder through environment
 * variables, and puts the old values back on destruction. The environment is shared by the whole
 * process, so instances must be destroyed in reverse order of creation, and a folder looked up
 * before the constructor runs is still the old one.
 */
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sonvia::test {

TempDataDir::TempDataDir()
{
    // In test mode QStandardPaths would use its own fixed folders and ignore the XDG variables set
    // below.
    QStandardPaths::setTestModeEnabled(false);
    const QList<QPair<QByteArray, QString>> vars = {
        {"HOME", QStringLiteral("home")},
        {"XDG_DATA_HOME", QStringLiteral("home/.local/share")},
        {"XDG_CONFIG_HOME", QStringLiteral("home/.config")},
        {"XDG_CACHE_HOME", QStringLiteral("home/.cache")},
        {"XDG_DOCUMENTS_DIR", QStringLiteral("home/Documents")},
        {"XDG_DOWNLOAD_DIR", QStringLiteral("home/Downloads")},
        {"TMPDIR", QStringLiteral("tmp")},
    };
    for (const auto &[name, rel] : vars) {
        // An unset variable is saved as a null array, which the destructor tells from one that was
        // set but empty.
        m_saved.append({name, qgetenv(name.constData())});
        const QString full = m_dir.filePath(rel);
        QDir().mkpath(full);
        qputenv(name.constData(), full.toUtf8());
    }
}

TempDataDir::~TempDataDir()
{
    for (const auto &[name, value] : m_saved) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TempDataDir::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return QFileInfo(full).absoluteFilePath();
}

} // namespace sonvia::test

/*
 * Builds a desktop entry and its icon, puts both under the user's data folder, then registers
 * them. The paths start from applicationsDir(), so the folder, the icon and the entry move
 * together with XDG_DATA_HOME. install() runs the steps in order: icon, entry, database tool,
 * scheme default. GlobalStore::registerWin32Scheme starts it in the background and stores a
 * version number once it has succeeded, which lets later calls with that number return at once.
 */
#include "shell/desktop_entry.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "data/snv_database.h"
#include "shell/global_store.h"
#include "shell/media_defaults.h"
#include "library/local_file_finder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a tool with a time limit; true when it ran and exited with 0.
QCoro::Task<bool> desktopEntryRun(QString program, QStringList args)
{
    QProcess proc;
    // Error output joins standard output, so the readAll() in the failure log holds both.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    auto started = qCoro(proc).start(program, args);
    if (!co_await std::move(started))
        co_return false;
    // A tool still running after 30 seconds is killed and counts as failed, so install() can't
    // wait on it forever.
    auto finished = qCoro(proc).waitForFinished(std::chrono::seconds(30));
    if (!co_await std::move(finished)) {
        proc.kill();
        co_return false;
    }
    const bool ok = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
    if (!ok)
        Loggerzq::to().warning(LogzqItem(u"SnvDesktopEntry_c.run"_s,
                                         QStringList{program, QString::fromUtf8(proc.readAll()).left(500)}));
    co_return ok;
}

// Quotes an Exec argument as the desktop entry format asks.
QString desktopEntryQuote(const QString &arg)
{
    QString out = arg;
    // The backslash must come first: a"b becomes a\"b, whereas escaping it last would double the
    // backslash just added for the quote.
    for (const QChar c : {u'\\', u'"', u'`', u'$'})
        out.replace(c, u'\\' + QString(c));
    return u'"' + out + u'"';
}

} // namespace

QString SnvDesktopEntry_c::applicationsDir()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset and an empty variable both read as an empty string, so both take the default.
    if (base.isEmpty())
        base = QDir::homePath() + u"/.local/share"_s;
    return base + u"/applications"_s;
}

QStringList SnvDesktopEntry_c::mimeTypes()
{
    QMimeDatabase db;
    QStringList out;
    const QStringList exts = SnvLocalFileFinder_c::defAudioFileEXT() + SnvLocalFileFinder_c::defVideoFileEXT();
    for (const QString &ext : exts) {
        // The database matches whole file names, so the bare extension gets a dummy base name:
        // "mp3" is looked up as "a.mp3". One extension may give several types.
        const QList<QMimeType> types = db.mimeTypesForFileName(u"a."_s + ext);
        for (const QMimeType &t : types) {
            // Only media: ".diff" also names patches (text/x-patch), which are not the program's.
            const bool media = t.name().startsWith(u"audio/"_s) || t.name().startsWith(u"video/"_s) ||
                               (t.name().startsWith(u"application/"_s) && !t.inherits(u"text/plain"_s));
            if (t.isValid() && !t.isDefault() && media && !out.contains(t.name()))
                out << t.name();
        }
    }
    out << u"x-scheme-handler/sonvia"_s;
    return out;
}

QString SnvDesktopEntry_c::iconPath()
{
    // cleanPath folds the ".." in the text alone, so <base>/applications/../icons becomes
    // <base>/icons even before the applications folder exists.
    return QDir::cleanPath(applicationsDir() + u"/../icons/hicolor/scalable/apps/sonvia.svg"_s);
}

bool SnvDesktopEntry_c::writeIcon()
{
    QFile icon(u":/shell/images/app_icon.svg"_s);
    if (!icon.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(iconPath()).absolutePath()))
        return false;
    // QSaveFile replaces the old icon only in commit(), which also reports a failed write; that is
    // why the result of write() isn't looked at here.
    QSaveFile file(iconPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(icon.readAll());
    return file.commit();
}

QString SnvDesktopEntry_c::entryText(const QString &exe)
{
    QString text;
    text += u"[Desktop Entry]\n"_s;
    text += u"Type=Application\n"_s;
    text += u"Name=Sonvia\n"_s;
    text += u"GenericName=Music Player\n"_s;
    text += u"Comment=Sonvia music player\n"_s;
    // %U, the place for the opened files and URLs, stays outside the quotes because field codes
    // are not allowed inside a quoted argument.
    text += u"Exec="_s + desktopEntryQuote(exe) + u" %U\n"_s;
    // By path: the program's own copy of its icon, not a theme name an uninstalled build lacks.
    text += u"Icon="_s + iconPath() + u'\n';
    text += u"StartupWMClass=sonvia\n"_s;
    text += u"Terminal=false\n"_s;
    text += u"Categories=AudioVideo;Audio;Player;\n"_s;
    text += u"MimeType="_s + mimeTypes().join(u';') + u";\n"_s;
    return text;
}

QCoro::Task<bool> SnvDesktopEntry_c::install(QString exe)
{
    const QString dir = applicationsDir();
    if (!QDir().mkpath(dir))
        co_return false;
    // The icon goes first because the entry names it by path: when it can't be written, no entry
    // pointing to a missing icon is left.
    if (!writeIcon())
        co_return false;
    QSaveFile file(dir + u'/' + fileName());
    if (!file.open(QIODevice::WriteOnly))
        co_return false;
    file.write(entryText(exe).toUtf8());
    // The commit has to precede the tool below, which scans the folder for entries.
    if (!file.commit())
        co_return false;
    bool ok = true;
    const QString update = QStandardPaths::findExecutable(u"update-desktop-database"_s);
    if (!update.isEmpty()) {
        auto run = desktopEntryRun(update, {u"-q"_s, dir});
        ok = co_await std::move(run) && ok;
    }
    // setSchemeDefault() stands left of the && so that it runs even when the database tool failed;
    // the result is still false then.
    co_return SnvMediaDefaults_c::setSchemeDefault() && ok;
}

bool SnvDesktopEntry_c::isInstalled(const QString &exe)
{
    // For /usr/bin/sonvia this checks /usr/share/applications/sonvia.desktop; an executable in a
    // folder not called "bin" is never taken as installed.
    const QDir bin = QFileInfo(exe).absoluteDir();
    return bin.dirName() == u"bin"_s && QFileInfo::exists(bin.filePath(u"../share/applications/"_s + fileName()));
}

// ---- the global store's registration step


void GlobalStore::registerWin32Scheme(std::optional<int> version)
{
    // Without a stored version, or with a different one, the registration runs again.
    if (version && *version == registerWin32Version)
        return;
    // Installed, the desktop finds the installed entry; nothing of the user's is written.
    if (SnvDesktopEntry_c::isInstalled(QCoreApplication::applicationFilePath()))
        return;
    // The lambda captures nothing on purpose: its closure is gone when this function returns,
    // while the coroutine may still be suspended, so a captured value would dangle.
    auto run = []() -> QCoro::Task<> {
        auto install = SnvDesktopEntry_c::install(QCoreApplication::applicationFilePath());
        if (!co_await std::move(install)) {
            // The row keeps its old value: the next start tries again.
            mylog().severe(LogzqItem(u"registerWin32Scheme"_s, QStringList{SnvDesktopEntry_c::applicationsDir()}));
            co_return;
        }
        // The database may have closed while the tools ran (the program ending).
        if (SnvDataBase::isOpen()) {
            auto store = SnvDataBase::setSingle(SnvSingleValue(qint64(registerWin32Version)), registerVersionKey.key);
            co_await std::move(store);
        }
    };
    snvDetach(run(), "GlobalStore.registerWin32Scheme");
}

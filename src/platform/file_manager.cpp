/*
 * Asks the desktop's file manager over the session bus to select an item, and opens a folder
 * through QDesktopServices when there is no bus or the call fails. The coroutine suspends while
 * the reply is pending, so the event loop keeps running.
 */
#include "platform/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <memory>

using namespace Qt::StringLiterals;

QCoro::Task<bool> PlatformFileManager_c::showItem(QString path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s,
                                                           u"/org/freedesktop/FileManager1"_s,
                                                           u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
        call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
        auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call));
        // A call that has already finished needs no signal to wait for.
        if (!watcher->isFinished())
            co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
        if (!watcher->isError())
            co_return true;
    }
    // A path that does not exist is not a directory, so its parent folder is opened.
    const QString folder = info.isDir() ? absolute : info.absolutePath();
    co_return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

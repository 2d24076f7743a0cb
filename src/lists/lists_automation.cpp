/*
 * Runs a scan of the local library from an automation command. The folder goes into the store's
 * scan paths, the scan sheet is opened, its button is clicked with made-up mouse events, and the
 * coroutine then polls until loading is over and prints the song count. The scan itself is started
 * by the sheet's own button handler, so the command takes the same path as a click by hand.
 */
#include "lists/lists_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "library/playlist_store.h"
#include "lists/playlist_local_songs.h"
#include "shell/automation.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

void autoClick(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The buttons argument is the state after the event: the press has the left button down, the
    // release has none.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The newest visible widget of that name among the popups, once one shows.
template<typename W>
QCoro::Task<W *> autoWaitFor(QString name, int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (W *w = snvAutoFindVisible<W>(name))
            co_return w;
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    co_return nullptr;
}

QCoro::Task<> autoScan(QString folder)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store || !QFileInfo(folder).isDir()) {
        ShellAutomation_c::say(u"lists-scanned fail"_s);
        co_return;
    }
    // As the manual path of the folder choice adds it.
    SnvLocalFileFinder_c::setPath(store->localSongsConfig.paths, QFileInfo(folder).absoluteFilePath(), QString());
    snvDetach(PlaylistLocalSongs::loadSongs(nullptr, nullptr, LoadLocalSongsType_e::ShowPopupScan), "ListsAutomation.scanSheet");
    auto find = autoWaitFor<QWidget>(u"scanBtn"_s);
    QWidget *btn = co_await std::move(find);
    if (!btn) {
        ShellAutomation_c::say(u"lists-scanned nosheet"_s);
        co_return;
    }
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    autoClick(btn);
    co_await LoopSleep_c(std::chrono::milliseconds(200));
    // The button's handler sets the cancel token when a scan starts and drops it when the load
    // ends, so a token means a running scan. After 1200 waits of 50 ms, about 60 seconds, the wait
    // ends and the count is printed all the same.
    for (int i = 0; i < 1200 && (PlaylistLocalSongs::currentCancelToken() || store->isLoadingLocalSongs.value()); ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    ShellAutomation_c::say(u"lists-scanned count=%1"_s.arg(store->localSongs.song.size()));
}

} // namespace

void ListsAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"lists-scan"_s, [](const QString &rest) { snvDetach(autoScan(rest.trimmed()), "ListsAutomation.scan"); });
}

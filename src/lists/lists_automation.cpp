#include "lists/lists_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/popup/my_popup.h"
#include "library/playlist_store.h"
#include "lists/playlist_local_songs.h"
#include "shell/automation.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QPointer<PlaylistLocalSongs> &autoLibraryView()
{
    static QPointer<PlaylistLocalSongs> v;
    return v;
}

void autoClick(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The newest visible widget of that name among the popups.
template<typename W>
W *autoFind(const QString &name)
{
    return snvAutoFindVisible<W>(name);
}

template<typename W>
QCoro::Task<W *> autoWaitFor(QString name, int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (W *w = autoFind<W>(name))
            co_return w;
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    co_return nullptr;
}

QCoro::Task<> autoOpenLibrary()
{
    if (!autoLibraryView()) {
        snvDetach(MyPopup::showBottomSheet(
                      []() -> QWidget * {
                          auto *v = new PlaylistLocalSongs();
                          autoLibraryView() = v;
                          return v;
                      },
                      u"本地歌曲"_s,
                      MyBottomSheetOptions_c{.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); }}),
                  "ListsAutomation.library");
    }
    for (int i = 0; i < 100 && !autoLibraryView(); ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    co_await LoopSleep_c(std::chrono::milliseconds(600)); // the first load from the collection
    PlaylistLocalSongs *v = autoLibraryView();
    if (!v) {
        ShellAutomation_c::say(u"lists-library none"_s);
        co_return;
    }
    MyIndexBar *bar = v->indexBar();
    ShellAutomation_c::say(u"lists-library count=%1 bar=%2"_s.arg(v->songCtrl()->list.size()).arg(int(bar && bar->isVisible())));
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
    QPointer<PlaylistLocalSongs> view = autoLibraryView();
    snvDetach(PlaylistLocalSongs::loadSongs(view, nullptr, LoadLocalSongsType_e::ShowPopupScan), "ListsAutomation.scanSheet");
    auto find = autoWaitFor<QWidget>(u"scanBtn"_s);
    QWidget *btn = co_await std::move(find);
    if (!btn) {
        ShellAutomation_c::say(u"lists-scanned nosheet"_s);
        co_return;
    }
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    autoClick(btn);
    co_await LoopSleep_c(std::chrono::milliseconds(200));
    for (int i = 0; i < 1200 && (PlaylistLocalSongs::currentCancelToken() || store->isLoadingLocalSongs.value()); ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    ShellAutomation_c::say(u"lists-scanned count=%1"_s.arg(store->localSongs.song.size()));
}

QCoro::Task<> autoTap(int index)
{
    PlaylistLocalSongs *v = autoLibraryView();
    if (!v || index < 0 || index >= v->songCtrl()->list.size()) {
        ShellAutomation_c::say(u"lists-tapped none"_s);
        co_return;
    }
    v->ensureInit();
    const QString name = v->songCtrl()->list[index].name;
    v->use_onItemTap(index);
    ShellAutomation_c::say(u"lists-tapped "_s + name);
}

QCoro::Task<> autoSearch(QString text)
{
    PlaylistLocalSongs *v = autoLibraryView();
    if (!v) {
        ShellAutomation_c::say(u"lists-search none"_s);
        co_return;
    }
    snvDetach(v->createSearchPopup(), "ListsAutomation.search");
    auto findInput = autoWaitFor<QWidget>(u"searchInput"_s);
    QWidget *input = co_await std::move(findInput);
    QLineEdit *line = input ? input->findChild<QLineEdit *>() : nullptr;
    if (!line) {
        ShellAutomation_c::say(u"lists-search nosheet"_s);
        co_return;
    }
    line->setText(text);
    Q_EMIT line->textEdited(text);
    Q_EMIT line->returnPressed();
    co_await LoopSleep_c(std::chrono::milliseconds(200));
    auto *result = autoFind<PlaylistSongs>(u"searchResult"_s);
    ShellAutomation_c::say(u"lists-search count=%1"_s.arg(result ? result->songCtrl()->list.size() : -1));
}

} // namespace

void ListsAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"lists-library"_s, [](const QString &) { snvDetach(autoOpenLibrary(), "ListsAutomation.library"); });
    ShellAutomation_c::addCommand(u"lists-scan"_s, [](const QString &rest) { snvDetach(autoScan(rest.trimmed()), "ListsAutomation.scan"); });
    ShellAutomation_c::addCommand(u"lists-tap"_s, [](const QString &rest) { snvDetach(autoTap(rest.trimmed().toInt()), "ListsAutomation.tap"); });
    ShellAutomation_c::addCommand(u"lists-search"_s, [](const QString &rest) { snvDetach(autoSearch(rest.trimmed()), "ListsAutomation.search"); });
}

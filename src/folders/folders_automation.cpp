#include "folders/folders_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "folders/local_folder_list.h"
#include "folders/song_imports.h"
#include "librarypages/songs_add_sheet.h"
#include "kit/popup/my_popup.h"
#include "lists/playlist_songs.h"
#include "shell/global_pages.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

using namespace Qt::StringLiterals;

QString snvAutoFolderEntries(MyDirList *v)
{
    QStringList names;
    for (const MyDirPtr &n : v->dirCtrl()->list)
        names << n->name + (n->song ? u"*"_s : QString());
    return names.join(u'|');
}

void snvAutoSayFolderList(const QString &word, MyDirList *v)
{
    if (!v) {
        ShellAutomation_c::say(u"%1-folder none toast=%2"_s.arg(word, MyPopup::currentToastText()));
        return;
    }
    ShellAutomation_c::say(
        u"%1-folder path=%2 entries=%3"_s.arg(word, MyDirList::defFolderPathBuilder(v->folderStack), snvAutoFolderEntries(v)));
}

namespace {

LocalFolderList *foldersAutoView() { return snvAutoFindVisible<LocalFolderList>(); }

QString foldersAutoEntries(LocalFolderList *v)
{
    QStringList names;
    for (const MyDirPtr &n : v->dirCtrl()->list)
        names << n->name + (n->song ? u"*"_s : QString());
    return names.join(u'|');
}

QCoro::Task<> foldersAutoPage()
{
    SnvRoute_c::open(u"/setting/localFileView"_s);
    auto wait = snvAutoWaitFolderList<LocalFolderList>(QString(), 10000);
    LocalFolderList *v = co_await std::move(wait);
    if (!v) {
        ShellAutomation_c::say(u"folders-page none"_s);
        co_return;
    }
    ShellAutomation_c::say(u"folders-page roots=%1"_s.arg(v->dirCtrl()->list.size()));
}

// Opens the folders of `path` one by one from the storage root "/".
QCoro::Task<> foldersAutoOpen(QString path)
{
    QPointer<LocalFolderList> v = foldersAutoView();
    if (!v || v->folderStack.isEmpty()) {
        ShellAutomation_c::say(u"folders-opened none"_s);
        co_return;
    }
    while (v->folderStack.size() > 1)
        v->popFolderRoute();
    MyDirPtr at;
    for (const MyDirPtr &n : v->dirCtrl()->list)
        if (n->path == u"/"_s)
            at = n;
    if (!at) {
        ShellAutomation_c::say(u"folders-opened noroot"_s);
        co_return;
    }
    auto push = v->pushFolderRoute(at, MyDirList::defLoader(v.data(), &LocalFolderList::cLoadDir));
    co_await std::move(push);
    QString sofar;
    for (const QString &part : QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts)) {
        sofar += u"/"_s + part;
        if (!v)
            co_return;
        MyDirPtr next;
        for (const MyDirPtr &n : v->dirCtrl()->list)
            if (n->isDir() && n->name == part)
                next = n;
        if (!next) {
            ShellAutomation_c::say(u"folders-opened missing "_s + sofar);
            co_return;
        }
        auto step = v->pushFolderRoute(next, MyDirList::defLoader(v.data(), &LocalFolderList::cLoadDir));
        co_await std::move(step);
    }
    if (!v)
        co_return;
    ShellAutomation_c::say(u"folders-opened path=%1 entries=%2"_s.arg(v->folderPath.value_or(QString()), foldersAutoEntries(v)));
}

void foldersAutoTap(const QString &name)
{
    snvAutoTapFolderEntry(foldersAutoView(), u"folders"_s, name);
}

void foldersAutoUp()
{
    LocalFolderList *v = foldersAutoView();
    if (!v) {
        ShellAutomation_c::say(u"folders-up none"_s);
        return;
    }
    v->ensureInit();
    if (v->use_onFolderUpTap)
        v->use_onFolderUpTap();
    ShellAutomation_c::say(u"folders-up path=%1 depth=%2"_s.arg(v->folderPath.value_or(QString())).arg(v->folderStack.size()));
}

// Presses the index bar's first cell (its categories are built then), then reports the bar's tags
// and the path bar; with a name, that entry is chosen on the bar and played (its row tapped).
QCoro::Task<> foldersAutoIndex(QString name)
{
    QPointer<LocalFolderList> v = foldersAutoView();
    if (!v || !v->indexBar()) {
        ShellAutomation_c::say(u"folders-index none"_s);
        co_return;
    }
    MyIndexBar *bar = v->indexBar();
    const double y = bar->mapToGlobal(QPoint(0, bar->contentsRect().top())).y() + MyIndexBar::cellHeight() / 2;
    bar->pointerDown(y);
    bar->pointerUp();
    co_await LoopSleep_c(std::chrono::milliseconds(100));
    if (!v || !v->indexBar()) {
        ShellAutomation_c::say(u"folders-index gone"_s);
        co_return;
    }
    auto *path = v->findChild<MyTextMarquee *>(u"folderPath"_s);
    ShellAutomation_c::say(u"folders-index tags=%1 path=%2"_s.arg(v->indexBar()->useTagList().join(u'|'), path ? path->text : u"-"_s));
    if (name.isEmpty())
        co_return;
    MyDirPtr node;
    for (const auto &cat : *v->songsCate.value())
        for (const MyDirPtr &n : cat.second.list)
            if (n->name == name)
                node = n;
    const auto row = node ? v->focusNode(node, true) : std::nullopt;
    ShellAutomation_c::say(u"folders-index-chosen row=%1"_s.arg(row ? QString::number(*row) : u"-"_s));
}

// Runs the add-songs sheet's link entry on the open songs page (whose list must offer the add
// button) and answers the text page with the links; the answer is applied as the add button
// applies it.
QCoro::Task<> foldersAutoImportLinks(QString links)
{
    PlaylistSongs *view = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (auto *w : top->findChildren<PlaylistSongs *>(u"songsList"_s))
            if (w->isVisible())
                view = w;
    if (!view) {
        ShellAutomation_c::say(u"folders-imported none"_s);
        co_return;
    }
    view->ensureInit();
    const bool hasAdd = !view->use_onAddTap.isHide() && bool(view->use_onAddTap.fun);
    auto ctrl = view->songCtrl();
    auto answerPage = [](QString text) -> QCoro::Task<> {
        for (int i = 0; i < 200; ++i) {
            for (QWidget *top : QApplication::topLevelWidgets())
                for (auto *p : top->findChildren<TextInputPage *>())
                    if (p->isVisible()) {
                        p->pageArg.bindStr->setValue(text);
                        p->confirm();
                        co_return;
                    }
            co_await LoopSleep_c(std::chrono::milliseconds(50));
        }
    };
    snvDetach(answerPage(links.split(u' ', Qt::SkipEmptyParts).join(u'\n')), "FoldersAutomation.answer");
    // The add-songs sheet's own entry, as a tap on it runs it.
    std::optional<SongsAddEntry_c> entry;
    for (const SongsAddEntry_c &e : SongsAddSheet_c::entries())
        if (e.lead == SongsLead_e::MultiLinkSongs)
            entry = e;
    if (!entry) {
        ShellAutomation_c::say(u"folders-imported noentry"_s);
        co_return;
    }
    MyListControllerBase::BehaviorAction action = [ctrl, e = *entry]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto run = SongsAddSheet_c::run(e, ctrl);
        co_return co_await std::move(run);
    };
    auto save = MyListControllerBase::autoSave(ctrl, action);
    const auto done = co_await std::move(save);
    ShellAutomation_c::say(u"folders-imported add=%1 behavior=%2 count=%3"_s.arg(int(hasAdd))
                               .arg(done ? int(*done) : -1)
                               .arg(ctrl->list.size()));
}

} // namespace

void FoldersAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"folders-page"_s, [](const QString &) { snvDetach(foldersAutoPage(), "FoldersAutomation.page"); });
    ShellAutomation_c::addCommand(u"folders-open"_s, [](const QString &rest) { snvDetach(foldersAutoOpen(rest.trimmed()), "FoldersAutomation.open"); });
    ShellAutomation_c::addCommand(u"folders-tap"_s, [](const QString &rest) { foldersAutoTap(rest.trimmed()); });
    ShellAutomation_c::addCommand(u"folders-up"_s, [](const QString &) { foldersAutoUp(); });
    ShellAutomation_c::addCommand(u"folders-where"_s, [](const QString &) {
        LocalFolderList *v = foldersAutoView();
        ShellAutomation_c::say(v ? u"folders-where path=%1 depth=%2"_s.arg(v->folderPath.value_or(QString())).arg(v->folderStack.size())
                                 : u"folders-where none"_s);
    });
    ShellAutomation_c::addCommand(u"folders-index"_s, [](const QString &rest) { snvDetach(foldersAutoIndex(rest.trimmed()), "FoldersAutomation.index"); });
    ShellAutomation_c::addCommand(u"folders-import-links"_s, [](const QString &rest) {
        snvDetach(foldersAutoImportLinks(rest.trimmed()), "FoldersAutomation.importLinks");
    });
}

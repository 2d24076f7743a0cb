#pragma once
// The automation commands of the folder browser (SONVIA_AUTOMATION), reading only:
//   folders-where   "folders-where path=<open folder> depth=<folders open>" of the local file page
//                   ("folders-where none" without one)
// and the folder-list helpers the drive browsers' commands share.

#include "core/loop_clock.h"
#include "folders/dir_list.h"
#include "shell/automation.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

class FoldersAutomation_c
{
public:
    static void install();
};

// Taps the entry called `name` of a folder list (any of the local and drive browsers) and answers
// "<word>-tapped <name>", "<word>-tapped missing", or "<word>-tapped none" without a list.
template<typename FolderList>
void snvAutoTapFolderEntry(FolderList *v, const QString &word, const QString &name)
{
    const QString prefix = word + QStringLiteral("-tapped ");
    if (!v) {
        ShellAutomation_c::say(prefix + QStringLiteral("none"));
        return;
    }
    v->ensureInit();
    const auto &list = v->dirCtrl()->list;
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->name == name) {
            v->use_onItemTap(i);
            ShellAutomation_c::say(prefix + name);
            return;
        }
    ShellAutomation_c::say(prefix + QStringLiteral("missing"));
}

// Waits up to `ms` for the visible folder list (of that object name, any when empty) to have a
// loaded folder open; none when the time ran out.
template<typename FolderList>
QCoro::Task<FolderList *> snvAutoWaitFolderList(QString name, int ms = 20000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        FolderList *v = snvAutoFindVisible<FolderList>(name);
        if (v && !v->folderStack.isEmpty() && !v->dirCtrl()->isAllShimmer)
            co_return v;
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    co_return nullptr;
}

// The entries of the open folder, "a|b*" (a star marks a song).
QString snvAutoFolderEntries(MyDirList *v);

// "<word>-folder path=<the folder stack's path> entries=<a|b*>", or "<word>-folder none toast=<t>"
// without a list.
void snvAutoSayFolderList(const QString &word, MyDirList *v);

/*
 * Answers automation commands with one line of text describing a folder list: its path, its
 * entries, or the lack of a list.
 */
#include "folders/folders_automation.h"

#include "folders/local_folder_list.h"
#include "kit/popup/my_popup.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

QString snvAutoFolderEntries(MyDirList *v)
{
    QStringList names;
    // A song "b" after a folder "a" gives "a|b*".
    for (const MyDirPtr &n : v->dirCtrl()->list)
        names << n->name + (n->song ? u"*"_s : QString());
    return names.join(u'|');
}

void snvAutoSayFolderList(const QString &word, MyDirList *v)
{
    // Without a list the current toast text is reported, which may tell why none opened.
    if (!v) {
        ShellAutomation_c::say(u"%1-folder none toast=%2"_s.arg(word, MyPopup::currentToastText()));
        return;
    }
    ShellAutomation_c::say(
        u"%1-folder path=%2 entries=%3"_s.arg(word, MyDirList::defFolderPathBuilder(v->folderStack), snvAutoFolderEntries(v)));
}

void FoldersAutomation_c::install()
{
    // With automation off, the command isn't registered at all.
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"folders-where"_s, [](const QString &) {
        LocalFolderList *v = snvAutoFindVisible<LocalFolderList>();
        ShellAutomation_c::say(v ? u"folders-where path=%1 depth=%2"_s.arg(v->folderPath.value_or(QString())).arg(v->folderStack.size())
                                 : u"folders-where none"_s);
    });
}

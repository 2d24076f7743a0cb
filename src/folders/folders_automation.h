#pragma once
// The automation commands of the folder browser (SONVIA_AUTOMATION): open the local file page,
// open a folder by its path, tap an entry by name, go up.

#include "shell/automation.h"

#include <QString>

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

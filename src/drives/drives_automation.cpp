/*
 * Registers the automation word "webdav", which answers with the connections held by the WebDAV
 * store.
 */
#include "drives/drives_automation.h"

#include "drives/webdav/webdav_store.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

void DrivesAutomation_c::install()
{
    // "webdav list": the user's connections, "webdav-list n=<count> names=<a|b>".
    ShellAutomation_c::addCommand(u"webdav"_s, [](const QString &rest) {
        // Everything but "list", an empty rest included, answers "webdav-unknown".
        if (rest.trimmed() != u"list"_s) {
            ShellAutomation_c::say(u"webdav-unknown"_s);
            return;
        }
        QStringList names;
        // Without a store the answer is still given, with n=0 and no names.
        if (const WebdavStore *store = WebdavStore::to())
            for (const WebdavEntity_c &w : store->list_my)
                names << w.name;
        ShellAutomation_c::say(u"webdav-list n=%1 names=%2"_s.arg(names.size()).arg(names.join(u'|')));
    });
}

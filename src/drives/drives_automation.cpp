#include "drives/drives_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "drives/webdav_folder_list.h"
#include "drives/webdav_pages.h"
#include "drives/webdav_store.h"
#include "folders/folders_automation.h"
#include "kit/popup/my_popup.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

template<typename W>
W *drivesAutoFind(const QString &objectName = QString())
{
    return snvAutoFindVisible<W>(objectName);
}

void drivesAutoSayFolder(WebdavFolderList *v)
{
    if (!v) {
        WebdavFolderList *any = drivesAutoFind<WebdavFolderList>();
        ShellAutomation_c::say(u"webdav-folder none list=%1 toast=%2"_s.arg(any ? u"1"_s : u"0"_s, MyPopup::currentToastText()));
        return;
    }
    ShellAutomation_c::say(u"webdav-folder path=%1 entries=%2"_s.arg(v->folderPath.value_or(u"/"_s), snvAutoFolderEntries(v)));
}

QCoro::Task<> drivesAutoPage()
{
    SnvRoute_c::open(u"/webdav"_s);
    for (int waited = 0; waited < 10000; waited += 50) {
        if (WebdavList *list = drivesAutoFind<WebdavList>()) {
            ShellAutomation_c::say(u"webdav-page items=%1"_s.arg(list->typedController->list.size()));
            co_return;
        }
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    ShellAutomation_c::say(u"webdav-page none"_s);
}

QCoro::Task<> drivesAutoAdd(QString name, QString link, QString user, QString password)
{
    SnvRoute_c::open(u"/webdav/addwebdav"_s);
    QPointer<QWidget> page;
    for (int waited = 0; waited < 10000 && !page; waited += 50) {
        page = drivesAutoFind<QWidget>(u"addWebdavPage"_s);
        if (!page)
            co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    AddWebdav *add = AddWebdav::of(page);
    if (!add) {
        ShellAutomation_c::say(u"webdav-add none"_s);
        co_return;
    }
    QPointer<AddWebdav> self(add);
    *add->webdav_name = name;
    *add->webdav_link = link;
    *add->webdav_username = user;
    *add->webdav_passwd = password;
    auto save = add->save();
    const bool ok = co_await std::move(save);
    if (ok && self)
        SnvRoute_c::back(QVariant(true));
    ShellAutomation_c::say(ok ? u"webdav-add ok"_s : u"webdav-add fail"_s);
}

QCoro::Task<> drivesAutoOpen(QString name)
{
    const WebdavStore *store = WebdavStore::to();
    std::optional<WebdavEntity_c> found;
    if (store)
        for (const WebdavEntity_c &w : store->list_my)
            if (w.name == name)
                found = w;
    if (!found) {
        ShellAutomation_c::say(u"webdav-folder missing"_s);
        co_return;
    }
    SnvRoute_c::open(u"/webdav/folders"_s, QVariant::fromValue(*found));
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    auto wait = snvAutoWaitFolderList<WebdavFolderList>(QString());
    WebdavFolderList *v = co_await std::move(wait);
    drivesAutoSayFolder(v);
}

QCoro::Task<bool> drivesAutoLoad(QPointer<WebdavFolderList> view, MyDirPtr n)
{
    if (!view)
        co_return false;
    auto load = view->loadDir(n);
    co_return co_await std::move(load);
}

QCoro::Task<> drivesAutoCd(QString name)
{
    QPointer<WebdavFolderList> v = drivesAutoFind<WebdavFolderList>();
    if (!v) {
        ShellAutomation_c::say(u"webdav-folder none"_s);
        co_return;
    }
    MyDirPtr next;
    for (const MyDirPtr &n : v->dirCtrl()->list)
        if (n->isDir() && n->name == name)
            next = n;
    if (!next) {
        ShellAutomation_c::say(u"webdav-folder missing"_s);
        co_return;
    }
    QPointer<WebdavFolderList> view = v;
    MyDirList::Loader source = [view](MyDirPtr n) { return drivesAutoLoad(view, std::move(n)); };
    auto push = v->pushFolderRoute(next, MyDirList::defLoader(v.data(), source));
    co_await std::move(push);
    drivesAutoSayFolder(v);
}

void drivesAutoTap(const QString &name)
{
    snvAutoTapFolderEntry(drivesAutoFind<WebdavFolderList>(), u"webdav"_s, name);
}

void drivesAutoCommand(const QString &rest)
{
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    const QString arg = words.size() > 1 ? rest.section(u' ', 1, -1, QString::SectionSkipEmpty) : QString();
    if (verb == u"page"_s) {
        snvDetach(drivesAutoPage(), "DrivesAutomation.page");
    } else if (verb == u"list"_s) {
        QStringList names;
        if (const WebdavStore *store = WebdavStore::to())
            for (const WebdavEntity_c &w : store->list_my)
                names << w.name;
        ShellAutomation_c::say(u"webdav-list n=%1 names=%2"_s.arg(names.size()).arg(names.join(u'|')));
    } else if (verb == u"add"_s && words.size() >= 3) {
        const QString name = words[1];
        const QString link = words[2];
        const QString user = words.value(3);
        ShellAutomation_c::takeNextLine([name, link, user](const QString &password) {
            snvDetach(drivesAutoAdd(name, link, user, password), "DrivesAutomation.add");
        });
    } else if (verb == u"open"_s) {
        snvDetach(drivesAutoOpen(arg), "DrivesAutomation.open");
    } else if (verb == u"cd"_s) {
        snvDetach(drivesAutoCd(arg), "DrivesAutomation.cd");
    } else if (verb == u"tap"_s) {
        drivesAutoTap(arg);
    } else {
        ShellAutomation_c::say(u"webdav-unknown"_s);
    }
}

} // namespace

void DrivesAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"webdav"_s, &drivesAutoCommand);
}

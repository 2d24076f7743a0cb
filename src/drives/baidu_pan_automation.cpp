#include "drives/baidu_pan_automation.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "drives/baidu_pan_folder_list.h"
#include "drives/baidu_pan_setting_page.h"
#include "folders/folders_automation.h"
#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "shell/automation.h"
#include "shell/snv_route.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

BaiduPanSettingPage *baiduAutoSettingPage()
{
    return BaiduPanSettingPage::of(snvAutoFindVisible<QWidget>(u"baiduPanSettingPage"_s));
}

BaiduPanFolderList *baiduAutoList() { return snvAutoFindVisible<BaiduPanFolderList>(u"baiduPanFolderList"_s); }

QCoro::Task<> baiduAutoSetting()
{
    SnvRoute_c::open(u"/plugins/baidupan/setting"_s);
    for (int waited = 0; waited < 10000; waited += 50) {
        if (BaiduPanSettingPage *p = baiduAutoSettingPage()) {
            ShellAutomation_c::say(u"baidupan-setting bound=%1"_s.arg(p->isBound() ? 1 : 0));
            co_return;
        }
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    }
    ShellAutomation_c::say(u"baidupan-setting none"_s);
}

QCoro::Task<> baiduAutoFiles()
{
    QWidget *page = snvAutoFindVisible<QWidget>(u"baiduPanSettingPage"_s);
    MyBtn *btn = page ? page->findChild<MyBtn *>(u"baiduPanFileListBtn"_s) : nullptr;
    if (!btn || !btn->params().onAsyncTap) {
        ShellAutomation_c::say(u"baidupan-folder none toast="_s);
        co_return;
    }
    auto tap = btn->onAsyncDo();
    co_await std::move(tap);
    co_await LoopSleep_c(std::chrono::milliseconds(300));
    auto wait = snvAutoWaitFolderList<BaiduPanFolderList>(u"baiduPanFolderList"_s, snvAutoFindVisible<QWidget>(u"baiduPanListPage"_s) ? 20000 : 500);
    BaiduPanFolderList *v = co_await std::move(wait);
    snvAutoSayFolderList(u"baidupan"_s, v);
}

QCoro::Task<bool> baiduAutoLoad(QPointer<BaiduPanFolderList> view, MyDirPtr n)
{
    if (!view)
        co_return false;
    auto load = view->loadDir(n);
    co_return co_await std::move(load);
}

QCoro::Task<> baiduAutoCd(QString name)
{
    QPointer<BaiduPanFolderList> v = baiduAutoList();
    MyDirPtr next;
    if (v)
        for (const MyDirPtr &n : v->dirCtrl()->list)
            if (n->isDir() && n->name == name)
                next = n;
    if (!next) {
        ShellAutomation_c::say(u"baidupan-folder missing"_s);
        co_return;
    }
    QPointer<BaiduPanFolderList> view = v;
    MyDirList::Loader source = [view](MyDirPtr n) { return baiduAutoLoad(view, std::move(n)); };
    auto push = v->pushFolderRoute(next, MyDirList::defLoader(v.data(), source));
    co_await std::move(push);
    snvAutoSayFolderList(u"baidupan"_s, v);
}

void baiduAutoAlert(const QString &arg)
{
    QWidget *top = MyPopup::topModal();
    if (arg != u"confirm"_s) {
        auto *title = top ? top->findChild<MyTextInnerLine *>(u"alertTitle"_s) : nullptr;
        ShellAutomation_c::say(u"baidupan-alert title=%1"_s.arg(title ? title->text : QString()));
        return;
    }
    MyBtn *b = top ? top->findChild<MyBtn *>(u"alertConfirm"_s) : nullptr;
    if (!b) {
        ShellAutomation_c::say(u"baidupan-alert none"_s);
        return;
    }
    if (b->params().onAsyncTap)
        snvDetach(b->onAsyncDo(), "BaiduPanAutomation.alert");
    else if (b->params().onTap)
        b->params().onTap();
    ShellAutomation_c::say(u"baidupan-alert tapped"_s);
}

void baiduAutoBind()
{
    BaiduPanSettingPage *p = baiduAutoSettingPage();
    if (!p) {
        ShellAutomation_c::say(u"baidupan-browser none"_s);
        return;
    }
    // The test plays the browser: the address is reported instead of opened (once).
    MyKit_c::setUrlOpener([](const QUrl &url) {
        ShellAutomation_c::say(u"baidupan-browser "_s + url.toString());
        QTimer::singleShot(0, [] { MyKit_c::setUrlOpener({}); });
        return true;
    });
    snvDetach(p->showBind(), "BaiduPanAutomation.bind");
    ShellAutomation_c::say(u"baidupan-bind started"_s);
}

void baiduAutoCommand(const QString &rest)
{
    const QString verb = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString arg = rest.section(u' ', 1, -1, QString::SectionSkipEmpty);
    if (verb == u"setting"_s) {
        snvDetach(baiduAutoSetting(), "BaiduPanAutomation.setting");
    } else if (verb == u"bind"_s) {
        baiduAutoBind();
    } else if (verb == u"alert"_s) {
        baiduAutoAlert(arg);
    } else if (verb == u"account"_s) {
        BaiduPanSettingPage *p = baiduAutoSettingPage();
        if (!p) {
            ShellAutomation_c::say(u"baidupan-account none"_s);
            return;
        }
        ShellAutomation_c::say(u"baidupan-account bound=%1 loading=%2 name=%3 vip=%4"_s.arg(
            QString::number(p->isBound() ? 1 : 0), QString::number(p->loading ? 1 : 0),
            p->userInfo ? p->userInfo->name() : QString(),
            p->userInfo ? BaiduPanSettingPage::vipText(p->userInfo->vip_type) : QString()));
    } else if (verb == u"files"_s) {
        snvDetach(baiduAutoFiles(), "BaiduPanAutomation.files");
    } else if (verb == u"cd"_s) {
        snvDetach(baiduAutoCd(arg), "BaiduPanAutomation.cd");
    } else if (verb == u"tap"_s) {
        snvAutoTapFolderEntry(baiduAutoList(), u"baidupan"_s, arg);
    } else {
        ShellAutomation_c::say(u"baidupan-unknown"_s);
    }
}

} // namespace

void BaiduPanAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"baidupan"_s, &baiduAutoCommand);
}

#include "bilibili/bili_pages_automation.h"

#include "bilibili/bili_part_picker.h"
#include "bilibili/bili_setting_page.h"
#include "bilibili/bili_video_list.h"
#include "core/detached_task.h"
#include "shell/automation.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

QString biliAutoQrState(const BiliQrLogin_c *login)
{
    if (!login)
        return u"none"_s;
    switch (login->state) {
    case BiliQrLogin_c::_QrcodeLoginState_e::WaitGetQrCode:
        return u"WaitGetQrCode"_s;
    case BiliQrLogin_c::_QrcodeLoginState_e::WaitScan:
        return u"WaitScan"_s;
    case BiliQrLogin_c::_QrcodeLoginState_e::WaitConfirm:
        return u"WaitConfirm"_s;
    case BiliQrLogin_c::_QrcodeLoginState_e::Finish:
        return u"Finish"_s;
    }
    return u"none"_s;
}

BilibiliSetting *biliAutoSetting()
{
    return BilibiliSetting::of(snvAutoFindVisible<QWidget>(u"bilibiliSettingPage"_s));
}

// Taps row `row` of a list (its own tap handler, as a tap would).
bool biliAutoTap(MyListBase *list, int row)
{
    if (!list || row < 0 || row >= list->getItemCount())
        return false;
    list->ensureInit();
    if (!list->use_onItemTap)
        return false;
    list->use_onItemTap(row);
    return true;
}

void biliAutoCommand(const QString &rest)
{
    const QString verb = rest.section(u' ', 0, 0);
    const QString arg = rest.section(u' ', 1).trimmed();
    if (verb == u"list"_s) {
        BiliVideoListWidget *list = snvAutoFindVisible<BiliVideoListWidget>();
        if (!list) {
            ShellAutomation_c::say(u"bilipages list none"_s);
            return;
        }
        const std::optional<QString> playing = list->videoCtrl()->getCtxVal<QString>(u"bvid"_s);
        ShellAutomation_c::say(u"bilipages list rows=%1 playing=%2"_s.arg(list->getItemCount()).arg(playing.value_or(u"-"_s)));
    } else if (verb == u"tap"_s) {
        const bool ok = biliAutoTap(snvAutoFindVisible<BiliVideoListWidget>(), arg.toInt());
        ShellAutomation_c::say(ok ? u"bilipages tapped "_s + arg : u"bilipages tapped none"_s);
    } else if (verb == u"picker"_s) {
        BiliSonglist *picker = snvAutoFindVisible<BiliSonglist>();
        if (!picker) {
            ShellAutomation_c::say(u"bilipages picker none"_s);
            return;
        }
        const std::optional<qint64> playing = picker->partCtrl()->getCtxVal<qint64>(u"biliPage"_s);
        ShellAutomation_c::say(u"bilipages picker rows=%1 playing=%2"_s.arg(picker->getItemCount())
                                   .arg(playing ? QString::number(*playing) : u"-"_s));
    } else if (verb == u"pick"_s) {
        const bool ok = biliAutoTap(snvAutoFindVisible<BiliSonglist>(), arg.toInt());
        ShellAutomation_c::say(ok ? u"bilipages picked "_s + arg : u"bilipages picked none"_s);
    } else if (verb == u"setting"_s) {
        BilibiliSetting *page = biliAutoSetting();
        if (!page) {
            ShellAutomation_c::say(u"bilipages setting none"_s);
            return;
        }
        ShellAutomation_c::say(u"bilipages setting token=%1 account=%2"_s.arg(BilibiliSetting::hasToken() ? 1 : 0)
                                   .arg(page->userInfo ? page->userInfo->uname : u"-"_s));
    } else if (verb == u"bind"_s) {
        BilibiliSetting *page = biliAutoSetting();
        if (!page) {
            ShellAutomation_c::say(u"bilipages bind none"_s);
            return;
        }
        snvDetach(page->showQrcode(), "BiliPagesAutomation.bind");
        ShellAutomation_c::say(u"bilipages bind ok"_s);
    } else if (verb == u"qr"_s) {
        BilibiliSetting *page = biliAutoSetting();
        const BiliQrLogin_c *login = page ? page->qrLogin.data() : nullptr;
        ShellAutomation_c::say(u"bilipages qr state=%1 code=%2"_s.arg(biliAutoQrState(login))
                                   .arg(login && !login->qrcodeText.isEmpty() ? 1 : 0));
    } else {
        ShellAutomation_c::say(u"bilipages unknown "_s + verb);
    }
}

} // namespace

void installBiliPagesAutomation() { ShellAutomation_c::addCommand(u"bilipages"_s, &biliAutoCommand); }

#include "account/server_manage_pages.h"

#include "account/account_form_bits.h"
#include "account/server_procedure_calls.h"
#include "account/user_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "shell/app_version.h"
#include "shell/no_server_line.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool serverAdminSignedIn()
{
    const UserStore *s = UserStore::to();
    return s && s->isAdmin();
}

MySettingListItemData_c serverMenuRow(const QString &icon, const QString &title, const QString &route)
{
    MySettingListItemData_c d = MySettingListItemData_c::buildPageRoute(title, route);
    d.leaderSvgName = icon;
    return d;
}

QWidget *serverVersionInput(const MyTextHolder &value, const QString &label, const QString &objectName, int maxLines = 1)
{
    MyInputParams p;
    p.value = value;
    p.label = label;
    p.maxLines = maxLines;
    auto *input = new MyInput(p, std::nullopt, true);
    input->setObjectName(objectName);
    if (maxLines > 1)
        input->setFixedHeight(int(r(500)));
    return input;
}

MyTextHolder serverText(const QString &text) { return std::make_shared<QString>(text); }

} // namespace

QWidget *serverAdminOnlyNotice(const QString &title)
{
    auto *text = accountWrapText(u"• 仅管理员账号可以使用此页面。"_s, true, u"serverAdminOnly"_s);
    QList<QWidget *> views{new MySettingContentBlock(text)};
    // The administrator signs in on the server: said while none is set.
    if (QWidget *noServer = snvNoServerLine())
        views << new MySettingContentBlock(noServer);
    return accountFormPage(title, views);
}

// ---- menu

QList<MySettingListItemData_c> ServerManage::rows()
{
    return {serverMenuRow(u"addSix"_s, u"App版本发布"_s, u"/serverManage/app/version"_s),
            serverMenuRow(u"download"_s, u"OrvexAI模型发布"_s, u"/plugins/orvexai/addModel"_s),
            serverMenuRow(u"download"_s, u"OrvexAI歌曲发布"_s, u"/plugins/orvexai/addSong"_s),
            serverMenuRow(u"download"_s, u"客户端下载"_s, u"/serverManage/app/download"_s)};
}

ServerManage::ServerManage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ServerManage"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    const QString title = u"服务后台管理"_s;
    if (!serverAdminSignedIn()) {
        lay->addWidget(serverAdminOnlyNotice(title));
        return;
    }
    auto *list = new MySettingList(rows(), true);
    list->setObjectName(u"serverManageList"_s);
    lay->addWidget(new MyPageBase(title, new MyPageContent({MySettingContentBlock::inContent(list)})));
}

// ---- release form

ServerAppVersionPage::ServerAppVersionPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ServerAppVersionPage"_s);
    const QString versionText = QString::fromUtf16(snvAppVersionStr);
    const QString host = ServerAdminLinks_c::fileHost;
    name = serverText(versionText + u" 正式版"_s);
    version = serverText(QString::number(snvAppVersion));
    versionStr = serverText(versionText);
    depict = serverText(QString());
    linkArm64 = serverText(host);
    linkArm32 = serverText(host);
    linkX64 = serverText(host);
    linkIos = serverText(host);
    linkSpa4 = serverText(QString());
    linkWindows = serverText(host);
    linkMacos = serverText(host);
    linkLinux = serverText(host);
    log = serverText(QString());

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    const QString title = u"发布版本"_s;
    if (!serverAdminSignedIn()) {
        lay->addWidget(serverAdminOnlyNotice(title));
        return;
    }
    QWidget *inputs = accountColumn(
        {serverVersionInput(name, u"[name] 名称"_s, u"versionName"_s),
         serverVersionInput(version, u"[version] 版本号"_s, u"versionNumber"_s),
         serverVersionInput(versionStr, u"[versionStr] 版本号显示"_s, u"versionStr"_s),
         serverVersionInput(depict, u"[depict] 描述"_s, u"versionDepict"_s),
         serverVersionInput(linkArm64, u"[Android - Main - arm64] 下载链接"_s, u"linkArm64"_s),
         serverVersionInput(linkArm32, u"[Android - Main - arm32] 下载链接"_s, u"linkArm32"_s),
         serverVersionInput(linkX64, u"[Android - Main - x64] 下载链接"_s, u"linkX64"_s),
         serverVersionInput(linkIos, u"[ios - Main] 下载链接"_s, u"linkIos"_s),
         serverVersionInput(linkSpa4, u"[Android - SPA4] 下载链接"_s, u"linkSpa4"_s),
         serverVersionInput(linkWindows, u"[windows - Main] 下载链接"_s, u"linkWindows"_s),
         serverVersionInput(linkMacos, u"[macos - Main] 下载链接"_s, u"linkMacos"_s),
         serverVersionInput(linkLinux, u"[linux - Main] 下载链接"_s, u"linkLinux"_s),
         serverVersionInput(log, u"[log] 更新日志"_s, u"versionLog"_s, 20)},
        20);
    auto *switches = new MySettingList({MySettingListItemData_c::buildSwitchBoolObx(important, u"是否重要"_s),
                                        MySettingListItemData_c::buildSwitchBoolObx(necessary, u"是否必要"_s)},
                                       true);
    QPointer<ServerAppVersionPage> self(this);
    MyBtnParams check;
    check.text = u" 验证 "_s;
    check.onTap = [self] {
        if (self)
            self->checkLinks();
    };
    auto *checkBtn = new MyBtn(check);
    checkBtn->setObjectName(u"versionCheckBtn"_s);
    MyBtnParams add;
    add.text = u" 添加 "_s;
    add.isLoading = busy;
    add.onAsyncTap = [self]() -> QCoro::Task<> {
        return self ? self->doAddVersion() : []() -> QCoro::Task<> { co_return; }();
    };
    auto *addBtn = MyBtn::loading(add);
    addBtn->setObjectName(u"versionAddBtn"_s);
    auto *btns = new QWidget();
    auto *h = new QHBoxLayout(btns);
    h->setContentsMargins(0, int(r(30)), 0, int(r(60)));
    h->setSpacing(int(r(60)));
    h->addStretch(1);
    h->addWidget(checkBtn);
    h->addWidget(addBtn);
    h->addStretch(1);
    lay->addWidget(accountFormPage(title, {new MySettingContentBlock(inputs), MySettingContentBlock::inContent(switches), btns}));
}

void ServerAppVersionPage::_checkLink(const QString &link)
{
    if (link.isEmpty())
        return;
    MyKit_c::openUrl(QUrl(link));
}

void ServerAppVersionPage::checkLinks()
{
    for (const MyTextHolder &l : {linkArm64, linkArm32, linkX64, linkSpa4, linkIos, linkWindows, linkMacos, linkLinux})
        _checkLink(*l);
}

QCoro::Task<> ServerAppVersionPage::doAddVersion()
{
    bool ok = false;
    const int number = version->toInt(&ok);
    if (!ok) {
        MyPopup::showEasyToast(u"version to Int error"_s);
        co_return;
    }
    ProcedureUpdateEntity_c rec(necessary->value().value_or(false) ? 100 : 200, number, 200,
                                important->value().value_or(true) ? 100 : 200);
    rec.name = *name;
    rec.version_str = *versionStr;
    rec.depict = *depict;
    rec.log = *log;
    rec.link = ServerAdminLinks_c::downloadPage.toString();
    rec.type = u"android"_s;
    rec.branch = u"Main"_s;
    // Copies of the links: the form may go while the posts run.
    const QString arm64 = *linkArm64, arm32 = *linkArm32, x64 = *linkX64;
    if (!arm64.isEmpty() && !arm32.isEmpty() && !x64.isEmpty()) {
        rec.downlist = {{u"arm64"_s, u"支持绝大多数设备"_s, arm64},
                        {u"x86_64"_s, u"一般用于模拟器和一些旧平板"_s, x64},
                        {u"arm32"_s, u"一般用于一些旧手机"_s, arm32}};
        auto post = ServerProcedureCalls_c::postAddVersion(rec);
        if (!co_await std::move(post))
            co_return;
    }
    struct Platform
    {
        QString type, branch, depict, link;
    };
    const QList<Platform> others{{u"android"_s, u"SPA4"_s, u"支持绝大多数平台"_s, *linkSpa4},
                                 {u"ios"_s, u"Main"_s, u"支持 arm64"_s, *linkIos},
                                 {u"windows"_s, u"Main"_s, u"支持绝大多数平台"_s, *linkWindows},
                                 {u"macos"_s, u"Main"_s, u"支持 arm64/x86_64"_s, *linkMacos},
                                 {u"linux"_s, u"Main"_s, u"支持 x86_64"_s, *linkLinux}};
    for (const Platform &p : others) {
        if (p.link.isEmpty())
            continue;
        rec.type = p.type;
        rec.branch = p.branch;
        rec.downlist = {{u"all"_s, p.depict, p.link}};
        auto post = ServerProcedureCalls_c::postAddVersion(rec);
        if (!co_await std::move(post))
            co_return;
    }
    MyPopup::showEasyToast(u"添加成功"_s);
}

#include "account/zqcode_allow_login_page.h"

#include "account/account_form_bits.h"
#include "account/app_version_type.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ZqcodeAllowLoginPage::ZqcodeAllowLoginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ZqcodeAllowLoginPage"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyPageBase(u"Sonvia密令登录"_s, buildBody()));
}

const QRegularExpression &ZqcodeAllowLoginPage::codePattern()
{
    static const QRegularExpression re(u"^[0-9a-zA-Z]{4,}$"_s);
    return re;
}

QWidget *ZqcodeAllowLoginPage::buildBody()
{
    QPointer<ZqcodeAllowLoginPage> self(this);
    const SnvRebuildingHolder_c rb = snvRebuildingHolder([self]() -> QWidget * {
        if (!self)
            return new QWidget();
        return self->target.value() ? self->buildConfirmView() : self->buildInputView();
    });
    StreamzqSubscription_c::keepWhileAlive(rb.holder, target.addWatcher(rb.refresh));
    return rb.holder;
}

QWidget *ZqcodeAllowLoginPage::buildInputView()
{
    QPointer<ZqcodeAllowLoginPage> self(this);
    auto lookUp = [self] {
        if (self)
            snvDetach(AccountBusy_c::guarded(self->busy, [self]() -> QCoro::Task<> {
                          return self ? self->onGetInfo() : []() -> QCoro::Task<> { co_return; }();
                      }),
                      "ZqcodeAllowLoginPage.onGetInfo");
    };
    MyInputParams p;
    p.value = code;
    p.label = u"Sonvia密令"_s;
    p.errText = u"由数字和字母组成"_s;
    p.regex = codePattern();
    auto *input = new MyInput(p, std::nullopt, true);
    input->setObjectName(u"zqcodeInput"_s);
    auto *col = new QWidget();
    auto *lay = new QVBoxLayout(col);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(30)));
    lay->addWidget(accountWrapText(u"• 请输入即将登录的设备上的『Sonvia密令』"_s));
    lay->addWidget(new AccountEnterBox(input, lookUp));
    lay->addWidget(accountZqcodeHelpButton());
    auto *btn = MyFullBtn::loading([self]() -> QCoro::Task<> {
        return self ? self->onGetInfo() : []() -> QCoro::Task<> { co_return; }();
    }, u"确定"_s, false, false, busy);
    btn->setObjectName(u"zqcodeConfirmBtn"_s);
    return new MyPageContent({new MySettingContentBlock(col)}, std::nullopt, btn);
}

QWidget *ZqcodeAllowLoginPage::buildConfirmView()
{
    QPointer<ZqcodeAllowLoginPage> self(this);
    const LoginZQCodeInfo_c t = *target.value();
    const UserStore *s = UserStore::to();
    const UserDataEntity_c user = s ? s->user.value() : UserDataEntity_c();

    QWidget *me = accountWrapText(u"•『UID』"_s + QString::number(user.uid) + u"\n•『用户名』"_s + user.name, true,
                                  u"currentAccountText"_s);
    auto *account = new MySettingTitleContentBlock(u"当前账号:"_s, me);

    auto *col = new QWidget();
    auto *lay = new QVBoxLayout(col);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(30)));
    lay->addWidget(accountWrapText(u"• 请确认目标设备信息正确，否则请刷新重新输入密令"_s));
    auto *device = static_cast<MyText *>(accountWrapText(u"•『密令』"_s + t.code + u"\n•『"_s + MyAppVersionType_c::getSystemViewName(t.system) + u"』"_s + t.name,
                                                         true, u"targetDeviceText"_s));
    device->style.givenColor = MyKit_c::theme().errorTextColor;
    lay->addWidget(device);
    MyBtnParams again;
    again.text = u"重新输入密令"_s;
    again.isInContentBlock = true;
    again.onTap = [self] {
        if (self)
            self->reenterCode();
    };
    auto *againBtn = new MyBtn(again);
    againBtn->setObjectName(u"reenterCodeBtn"_s);
    lay->addWidget(againBtn, 0, Qt::AlignLeft);
    auto *deviceBlock = new MySettingTitleContentBlock(u"即将登录设备:"_s, col);

    auto *btn = MyFullBtn::loading([self]() -> QCoro::Task<> {
        return self ? self->onAllowLogin() : []() -> QCoro::Task<> { co_return; }();
    }, u"允许登录"_s, false, false, busy);
    btn->setObjectName(u"allowLoginBtn"_s);
    return new MyPageContent({account, deviceBlock}, std::nullopt, btn);
}

QCoro::Task<> ZqcodeAllowLoginPage::onGetInfo()
{
    QPointer<ZqcodeAllowLoginPage> self(this);
    busy->setValue(true);
    const QString text = *code;
    if (!UserStore::matches(codePattern(), text)) {
        MyPopup::showEasyToast(u"密令格式不正确"_s);
    } else if (UserStore *s = UserStore::to()) {
        auto get = s->get_zqcodeInfo(text, true);
        const auto answer = co_await std::move(get);
        if (!self)
            co_return;
        if (answer.first)
            target.setValue(*answer.first);
        else
            MyPopup::showEasyToast(answer.second == 4021 ? u"密令已过期"_s : u"获取对方信息时失败"_s);
    }
    busy->setValue(false);
}

QCoro::Task<> ZqcodeAllowLoginPage::onAllowLogin()
{
    QPointer<ZqcodeAllowLoginPage> self(this);
    busy->setValue(true);
    const QString text = *code;
    if (!UserStore::matches(codePattern(), text)) {
        MyPopup::showEasyToast(u"密令格式不正确"_s);
    } else if (UserStore *s = UserStore::to()) {
        auto allow = s->allow_zqcode_login(text);
        const bool ok = co_await std::move(allow);
        if (!self)
            co_return;
        if (ok) {
            snvDetach(MyPopup::showEasySuccess(u"已允许登录"_s), "ZqcodeAllowLoginPage.success");
            busy->setValue(false);
            SnvRoute_c::back();
            co_return;
        }
    }
    busy->setValue(false);
}

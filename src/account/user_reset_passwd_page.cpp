#include "account/user_reset_passwd_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UserResetPasswd::UserResetPasswd(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"UserResetPasswd"_s);
    const UserStore *s = UserStore::to();
    QPointer<UserResetPasswd> self(this);
    auto onEnter = [self] {
        if (self)
            snvDetach(self->resetPasswdTap(), "UserResetPasswd.tap");
    };
    QWidget *text = accountWrapText(u"• 您正在为账号 "_s + (s ? s->user.value().name : QString()) + u" 修改密码"_s);
    auto *block = new MySettingContentBlock(accountColumn(
        {text, accountPasswdInput(oldPasswd, u"旧密码"_s, u"password"_s, onEnter),
         accountPasswdInput(newPasswd, u"新密码"_s, u"newPassword"_s, onEnter)},
        30));
    QWidget *btn = accountConfirmBtn(u"确定"_s, busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->resetPasswdDo() : []() -> QCoro::Task<> { co_return; }();
    }, u"confirmBtn"_s);
    QWidget *link = accountLink(u"• 验证 邮箱/QQ 修改密码"_s, [] {
        SnvRoute_c::back();
        SnvRoute_c::open(u"/user/retrieve"_s);
    }, u"retrieveLink"_s);
    auto *linkBox = accountColumn({link});
    linkBox->layout()->setContentsMargins(int(r(80)), int(r(30)), int(r(50)), int(r(30)));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(accountFormPage(u"修改密码"_s, {block, btn, linkBox}));
}

QCoro::Task<> UserResetPasswd::resetPasswdDo()
{
    QPointer<UserResetPasswd> self(this);
    const QString oldText = *oldPasswd;
    const QString newText = *newPasswd;
    if (!UserStore::matches(UserStore::reg_passwd(), oldText)) {
        MyPopup::showEasyToast(u"输入的旧密码格式错误"_s);
        co_return;
    }
    if (!UserStore::matches(UserStore::reg_passwd(), newText)) {
        MyPopup::showEasyToast(u"输入的新密码格式错误"_s);
        co_return;
    }
    UserStore *s = UserStore::to();
    if (!s)
        co_return;
    auto post = s->post_setPasswd_passwd(newText, oldText);
    if (!co_await std::move(post))
        co_return;
    MyPopup::showEasyToast(u"密码修改成功"_s);
    if (self)
        SnvRoute_c::back();
}

QCoro::Task<> UserResetPasswd::resetPasswdTap()
{
    QPointer<UserResetPasswd> self(this);
    auto run = AccountBusy_c::guarded(busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->resetPasswdDo() : []() -> QCoro::Task<> { co_return; }();
    });
    co_await std::move(run);
}

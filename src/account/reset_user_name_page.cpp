#include "account/reset_user_name_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ResetUserNamePage::ResetUserNamePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ResetUserNamePage"_s);
    const UserStore *s = UserStore::to();
    const QString current = s ? s->user.value().name : QString();
    name = std::make_shared<QString>(current);
    QPointer<ResetUserNamePage> self(this);

    QWidget *text = accountWrapText(u"• 您正在为账号 "_s + current + u" 修改用户名。\n• 用户名每30天只能修改一次。"_s);
    MyInputParams p;
    p.value = name;
    p.label = u"新用户名"_s;
    p.errText = errorText();
    p.regex = UserStore::reg_name();
    p.autofillHints = {u"newUsername"_s};
    auto *input = new MyInput(p, std::nullopt, true);
    input->setObjectName(u"newNameInput"_s);
    auto *field = new AccountEnterBox(input, [self] {
        if (self)
            snvDetach(self->resetUserNameTap(), "ResetUserNamePage.tap");
    });
    auto *block = new MySettingContentBlock(accountColumn({text, field}, 30));
    QWidget *btn = accountConfirmBtn(u" 确定 "_s, busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->resetUserNameDo() : []() -> QCoro::Task<> { co_return; }();
    }, u"confirmBtn"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(accountFormPage(u"修改用户名"_s, {block, btn}));
}

QString ResetUserNamePage::errorText()
{
    return u"限制1 ~ 20个字符,不允许全数字或包含空白和'\"`\\@"_s;
}

QCoro::Task<> ResetUserNamePage::resetUserNameDo()
{
    QPointer<ResetUserNamePage> self(this);
    const QString text = *name;
    UserStore *s = UserStore::to();
    if (!UserStore::matches(UserStore::reg_name(), text)) {
        MyPopup::showEasyToast(SnvLangs::tip_sign_userNameError() + u","_s + errorText());
        co_return;
    }
    if (!s || text == s->user.value().name) {
        MyPopup::showEasyToast(u"新用户名不能和原来的相同"_s);
        co_return;
    }
    auto post = s->post_setUserName(text);
    if (!co_await std::move(post))
        co_return;
    auto flush = s->flushAccessToken(false);
    co_await std::move(flush);
    auto info = s->getUserInfo(true, std::nullopt, false);
    co_await std::move(info);
    snvDetach(MyPopup::showEasySuccess(u"修改成功"_s), "ResetUserNamePage.success");
    if (self)
        SnvRoute_c::back(QVariant(true));
}

QCoro::Task<> ResetUserNamePage::resetUserNameTap()
{
    QPointer<ResetUserNamePage> self(this);
    auto run = AccountBusy_c::guarded(busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->resetUserNameDo() : []() -> QCoro::Task<> { co_return; }();
    });
    co_await std::move(run);
}

#include "account/user_bind_email_page.h"

#include "account/login_page.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UserBindEmail::UserBindEmail(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"UserBindEmail"_s);
    const UserStore *s = UserStore::to();
    QPointer<UserBindEmail> self(this);
    auto onEnter = [self] {
        if (self)
            snvDetach(self->onBindEmailTap(), "UserBindEmail.tap");
    };
    auto onCode = [self] {
        if (!self)
            return;
        AccountCodeLoader loader = [](QString address) -> QCoro::Task<std::optional<qint64>> {
            UserStore *store = UserStore::to();
            if (!store)
                co_return std::nullopt;
            auto load = store->load_bindEmailCode(address);
            co_return co_await std::move(load);
        };
        snvDetach(LoginPage::cGetEmailCode(self->codeState, *self->email, loader), "UserBindEmail.code");
    };
    auto *text = new MyTextMain(u"您正在为账号 "_s + (s ? s->user.value().name : QString()) + u" 绑定邮箱"_s);
    text->align = Qt::AlignCenter;
    text->setObjectName(u"bindEmailTitle"_s);
    auto *gap = new QWidget();
    gap->setFixedHeight(int(r(50)));
    QWidget *btn = accountConfirmBtn(u" 绑定 "_s, busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->onBindEmailDo() : []() -> QCoro::Task<> { co_return; }();
    }, u"confirmBtn"_s);
    auto *block = new MySettingContentBlock(
        accountColumn({accountEmailInput(email, onEnter), accountCodeRow(code, codeState, onCode, onEnter)}, 30));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(accountFormPage(u"绑定邮箱"_s, {text, block, gap, btn}));
}

QCoro::Task<> UserBindEmail::onBindEmailDo()
{
    QPointer<UserBindEmail> self(this);
    const QString address = *email;
    const QString codeText = *code;
    if (!UserStore::matches(UserStore::reg_email(), address)) {
        MyPopup::showEasyToast(u"邮箱格式错误"_s);
        co_return;
    }
    if (!UserStore::matches(UserStore::reg_emailcode(), codeText)) {
        MyPopup::showEasyToast(u"验证码格式错误"_s);
        co_return;
    }
    UserStore *s = UserStore::to();
    if (!s)
        co_return;
    auto post = s->post_bindEmail(address, codeText.toLongLong());
    if (!co_await std::move(post))
        co_return;
    MyPopup::showEasyToast(u"绑定成功"_s);
    snvDetach(s->getUserInfo(), "UserBindEmail.getUserInfo");
    if (self)
        SnvRoute_c::back();
}

QCoro::Task<> UserBindEmail::onBindEmailTap()
{
    QPointer<UserBindEmail> self(this);
    auto run = AccountBusy_c::guarded(busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->onBindEmailDo() : []() -> QCoro::Task<> { co_return; }();
    });
    co_await std::move(run);
}

#include "account/user_retrieve_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QCoro::Task<std::optional<qint64>> retrieveLoadCode(QString address)
{
    UserStore *s = UserStore::to();
    if (!s)
        co_return std::nullopt;
    auto load = s->load_retrieveEmailCode(address);
    co_return co_await std::move(load);
}
} // namespace

UserRetrieve::UserRetrieve(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"UserRetrieve"_s);
    const UserStore *s = UserStore::to();
    email = std::make_shared<QString>(s ? s->user.value().email : QString());
    QPointer<UserRetrieve> self(this);
    auto onEnter = [self] {
        if (self)
            snvDetach(self->setPasswdTap(), "UserRetrieve.tap");
    };
    auto onCode = [self] {
        if (self)
            snvDetach(self->getRetrieveEmailCode(), "UserRetrieve.code");
    };
    // The one way of the desktop build: always the shown one.
    auto *way = new QWidget();
    auto *wayLay = new QHBoxLayout(way);
    wayLay->setContentsMargins(0, 0, 0, 0);
    wayLay->addStretch(1);
    wayLay->addWidget(new MySelectTextLine([] {}, u"验证邮箱"_s, true));
    wayLay->addStretch(1);
    auto *gap = new QWidget();
    gap->setFixedHeight(int(r(50)));
    QWidget *btn = accountConfirmBtn(u" 确定 "_s, busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->setPasswdDo() : []() -> QCoro::Task<> { co_return; }();
    }, u"confirmBtn"_s);
    auto *block = new MySettingContentBlock(accountColumn(
        {accountEmailInput(email, onEnter), accountCodeRow(code, codeState, onCode, onEnter),
         accountPasswdInput(newPasswd, u"新密码"_s, u"newPassword"_s, onEnter)},
        30));
    QWidget *link = accountLink(u"• 收不到验证码"_s, [] { MyKit_c::openUrl(AccountSite_c::reciveEmailCodeHelp()); },
                                u"noCodeLink"_s);
    auto *linkBox = accountColumn({link});
    linkBox->layout()->setContentsMargins(int(r(80)), int(r(30)), int(r(50)), int(r(30)));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(accountFormPage(u"重置密码"_s, {way, block, gap, btn, linkBox}));
}

QCoro::Task<> UserRetrieve::getRetrieveEmailCode()
{
    auto run = accountRequestEmailCode(codeState, *email, &retrieveLoadCode);
    co_await std::move(run);
}

QCoro::Task<> UserRetrieve::setPasswdDo()
{
    QPointer<UserRetrieve> self(this);
    const QString address = *email;
    const QString codeText = *code;
    const QString passwd = *newPasswd;
    if (!UserStore::matches(UserStore::reg_email(), address)) {
        MyPopup::showEasyToast(u"邮箱格式错误"_s);
        co_return;
    }
    if (!UserStore::matches(UserStore::reg_emailcode(), codeText)) {
        MyPopup::showEasyToast(u"邮箱验证码格式错误"_s);
        co_return;
    }
    if (!UserStore::matches(UserStore::reg_passwd(), passwd)) {
        MyPopup::showEasyToast(u"密码格式错误"_s);
        co_return;
    }
    UserStore *s = UserStore::to();
    if (!s)
        co_return;
    auto post = s->post_setPasswd_byEmail(address, codeText.toLongLong(), passwd);
    if (!co_await std::move(post))
        co_return;
    MyPopup::showEasyToast(u"修改密码成功"_s);
    if (self)
        SnvRoute_c::back();
}

QCoro::Task<> UserRetrieve::setPasswdTap()
{
    QPointer<UserRetrieve> self(this);
    auto run = AccountBusy_c::guarded(busy.flag, [self]() -> QCoro::Task<> {
        return self ? self->setPasswdDo() : []() -> QCoro::Task<> { co_return; }();
    });
    co_await std::move(run);
}

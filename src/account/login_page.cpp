#include "account/login_page.h"

#include "account/user_icon.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/utilzq.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "shell/no_server_line.h"
#include "shell/page_frame.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

std::function<void()> &loginStopSlot()
{
    static std::function<void()> slot;
    return slot;
}

const QString kLoginExpiredTip = u"密令已失效，请刷新"_s;

QString loginTabName(const _LoginShowType &t)
{
    switch (t) {
    case _LoginShowType::signByEmail:
        return u"邮箱验证"_s;
    case _LoginShowType::signByCode:
        return u"Sonvia密令"_s;
    case _LoginShowType::signByPasswd:
        break;
    }
    return u"密码登录"_s;
}

QWidget *loginColumn(const QList<QWidget *> &views, double gap = 0)
{
    auto *w = new QWidget();
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(gap)));
    for (QWidget *v : views)
        lay->addWidget(v);
    return w;
}

} // namespace

LoginPage::LoginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"LoginPage"_s);
    const UserStore *s = UserStore::to();
    account = std::make_shared<QString>(s ? s->user.value().name : QString());
    auto *adaptive = new MyAdaptiveLayout([this] { return buildColumnBody(); }, [this] { return buildRowBody(); });
    adaptive->setColumnWhenNarrow(true);
    auto *frame = new MyWindowBase(MyPageBase::buildLimitWidth(adaptive, 1800));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(frame);
}

LoginPage::~LoginPage()
{
    // A live code of this page: its slot goes with it.
    if (m_pollTimer)
        loginStopSlot() = nullptr;
}

void LoginPage::runStopSlot()
{
    auto stop = std::move(loginStopSlot());
    loginStopSlot() = nullptr;
    if (stop)
        stop();
}

bool LoginPage::hasStopSlot() { return bool(loginStopSlot()); }

QString LoginPage::codeBoxText() const
{
    if (const auto &c = currentCode.value()) {
        // The whole code, however long, one character (code point) after another.
        QStringList chars;
        for (const char32_t ch : c->code.toUcs4())
            chars << QString::fromUcs4(&ch, 1);
        return chars.join(u' ');
    }
    if (codeTip.value())
        return *codeTip.value();
    return u"正在获取..."_s;
}

// ---- layout

QWidget *LoginPage::buildHeader()
{
    auto *row = new QWidget();
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
    MyBtnParams back;
    back.svgName = u"pointLeft_full_mini"_s;
    back.onTap = [] { SnvRoute_c::back(); };
    auto *b = new MyBtn(back);
    b->setObjectName(u"loginBack"_s);
    lay->addWidget(b);
    lay->addWidget(new MyTextMain(u"登录/注册"_s), 1);
    return row;
}

QWidget *LoginPage::buildAvatar()
{
    auto *box = new MySizedBox(std::nullopt, 250, new UserIcon(false));
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QWidget *LoginPage::buildTabs(bool lines)
{
    QPointer<LoginPage> self(this);
    const SnvRebuildingHolder_c rb = snvRebuildingHolder([self, lines]() -> QWidget * {
        if (!self)
            return new QWidget();
        const QList<_LoginShowType> tabs{_LoginShowType::signByEmail, _LoginShowType::signByCode, _LoginShowType::signByPasswd};
        auto onTap = [self](_LoginShowType t) {
            if (self)
                self->showTab(t);
        };
        QWidget *w = lines ? MySelectTextLineList<_LoginShowType>::build(tabs, onTap, self->shownTab(), loginTabName)
                           : MyAdaptSelectText<_LoginShowType>::build(false, tabs, onTap, self->shownTab(), loginTabName, r(540));
        if (lines)
            w->setFixedHeight(int(r(100)));
        w->setObjectName(u"loginTabs"_s);
        return w;
    });
    StreamzqSubscription_c::keepWhileAlive(rb.holder, showType.addWatcher(rb.refresh));
    return rb.holder;
}

QWidget *LoginPage::buildForm()
{
    QPointer<LoginPage> self(this);
    const SnvRebuildingHolder_c rb = snvRebuildingHolder([self]() -> QWidget * {
        if (!self)
            return new QWidget();
        QWidget *form = nullptr;
        switch (self->shownTab()) {
        case _LoginShowType::signByEmail:
            form = self->buildEmailForm();
            break;
        case _LoginShowType::signByCode:
            form = self->buildCodeForm();
            break;
        case _LoginShowType::signByPasswd:
            form = self->buildPasswdForm();
            break;
        }
        // Signing in needs the server: said above the form while none is set.
        QList<QWidget *> views{form, self->buildLinks()};
        if (QWidget *noServer = snvNoServerLine())
            views.prepend(noServer);
        return loginColumn(views);
    });
    StreamzqSubscription_c::keepWhileAlive(rb.holder, showType.addWatcher(rb.refresh));
    return rb.holder;
}

QWidget *LoginPage::buildColumnBody()
{
    auto *scroll = new MyScrollView({}, Qt::Vertical, {buildHeader(), buildAvatar(), buildTabs(true), buildForm()});
    scroll->setObjectName(u"loginColumn"_s);
    return scroll;
}

QWidget *LoginPage::buildRowBody()
{
    auto *w = new QWidget();
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *left = new MyScrollView({}, Qt::Vertical, {buildHeader(), buildAvatar(), buildTabs(false)});
    left->setFixedWidth(int(r(600)));
    left->setObjectName(u"loginLeft"_s);
    auto *right = new MyScrollView({}, Qt::Vertical, {buildForm()});
    right->setObjectName(u"loginRight"_s);
    lay->addWidget(left);
    lay->addWidget(right, 1);
    return w;
}

QWidget *LoginPage::buildLinks()
{
    QPointer<LoginPage> self(this);
    const bool passwdShown = shownTab() == _LoginShowType::signByPasswd;
    QWidget *swap = accountLink(passwdShown ? u"• 使用Sonvia密令登录"_s : u"• 使用账号密码登录"_s, [self, passwdShown] {
        if (self)
            self->showTab(passwdShown ? _LoginShowType::signByCode : _LoginShowType::signByPasswd);
    }, u"loginSwapLink"_s);
    QWidget *help = accountLink(u"• 收不到验证码"_s, [] { MyKit_c::openUrl(AccountSite_c::reciveEmailCodeHelp()); },
                                u"loginNoCodeLink"_s);
    QWidget *forgot = accountLink(u"• 忘记密码"_s, [] { SnvRoute_c::open(u"/user/retrieve"_s); }, u"loginForgotLink"_s);
    auto *w = loginColumn({swap, help, forgot}, 50);
    w->layout()->setContentsMargins(int(r(80)), int(r(30)), int(r(50)), int(r(50)));
    return w;
}

QWidget *LoginPage::buildAgreement()
{
    QPointer<LoginPage> self(this);
    const SnvRebuildingHolder_c rb = snvRebuildingHolder([self]() -> QWidget * {
        if (!self)
            return new QWidget();
        auto toggle = [self] {
            if (self)
                self->agreement.setValue(!self->isAgreed());
        };
        auto *col = new QWidget();
        auto *lay = new QVBoxLayout(col);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(accountWrapText(u"• 若未注册将自动注册并登录"_s));
        auto *line = new QWidget();
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto *agree = new MyTextCross(u"• 同意"_s);
        agree->setMinimumWidth(agree->sizeHint().width());
        row->addWidget(agree);
        row->addWidget(accountLink(u"《"_s + SnvLangs::labelText_userAgreement() + u"》"_s,
                                   [] { MyKit_c::openUrl(AccountSite_c::userAgreement()); }, u"userAgreementLink"_s, true));
        row->addWidget(accountLink(u"《"_s + SnvLangs::labelText_privacyPolicy() + u"》"_s,
                                   [] { MyKit_c::openUrl(AccountSite_c::privacyPolicy()); }, u"privacyPolicyLink"_s, true));
        row->addStretch(1);
        auto *sw = new MySwitchBool(self->isAgreed(), [toggle](bool) { toggle(); });
        sw->setObjectName(u"agreementSwitch"_s);
        row->addWidget(sw);
        lay->addWidget(line);
        auto *tap = new MyGestureDetector(col, toggle);
        tap->setObjectName(u"agreementBlock"_s);
        return tap;
    });
    StreamzqSubscription_c::keepWhileAlive(rb.holder, agreement.addWatcher(rb.refresh));
    return rb.holder;
}

QWidget *LoginPage::buildEmailForm()
{
    QPointer<LoginPage> self(this);
    MyInputParams mail;
    mail.value = email;
    mail.label = u"邮箱"_s;
    mail.errText = u"邮箱格式不正确"_s;
    mail.regex = UserStore::reg_email();
    mail.autofillHints = {u"email"_s};
    auto *mailInput = new MyInput(mail, std::nullopt, true);
    mailInput->setObjectName(u"emailInput"_s);

    MyInputParams code;
    code.value = emailCode;
    code.label = u"邮箱验证码"_s;
    code.errText = u"验证码格式不正确"_s;
    code.regex = UserStore::reg_emailcode();
    auto *codeInput = new MyInput(code, std::nullopt, true);
    codeInput->setObjectName(u"emailCodeInput"_s);
    auto *codeRow = new QWidget();
    auto *row = new QHBoxLayout(codeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(r(30)));
    row->addWidget(codeInput, 1);
    row->addWidget(accountCodeButton(emailCodeState, [self] {
        if (self)
            snvDetach(cGetEmailCode(self->emailCodeState, *self->email), "LoginPage.cGetEmailCode");
    }));

    auto *block = new MySettingContentBlock(loginColumn({mailInput, codeRow}));
    auto *btn = MyFullBtn::loading([self]() -> QCoro::Task<> {
        return self ? self->onSignUpDo() : []() -> QCoro::Task<> { co_return; }();
    }, u"登录"_s, false, false, signingIn);
    btn->setObjectName(u"emailSignBtn"_s);
    return loginColumn({block, MySettingContentBlock::inContent(buildAgreement()), btn});
}

QWidget *LoginPage::buildCodeForm()
{
    QPointer<LoginPage> self(this);
    QWidget *text = accountWrapText(u"• 请在已登录Sonvia/Orvex的设备上输入『Sonvia密令』\n• 当前设备名："_s +
                                    SnvGlobalUtil_c::deviceViewName());

    const SnvRebuildingHolder_c box = snvRebuildingHolder([self]() -> QWidget * {
        auto *t = new MyTextMain(self ? self->codeBoxText() : QString());
        t->align = Qt::AlignCenter;
        t->setObjectName(u"codeBoxText"_s);
        MySettingContentBlock::Options o;
        o.height = 128;
        o.margin = MyEdgeInsets::all(0);
        o.padding = MyEdgeInsets::all(20);
        return new MySettingContentBlock(t, o);
    });
    StreamzqSubscription_c::keepWhileAlive(box.holder, currentCode.addWatcher(box.refresh));
    StreamzqSubscription_c::keepWhileAlive(box.holder, codeTip.addWatcher(box.refresh));

    MyBtnParams refresh;
    refresh.text = u"刷新密令"_s;
    refresh.isInContentBlock = true;
    refresh.isLoading = codeLoading;
    refresh.onAsyncTap = [self]() -> QCoro::Task<> {
        return self ? self->loadZQCode() : []() -> QCoro::Task<> { co_return; }();
    };
    auto *refreshBtn = MyBtn::loading(refresh);
    refreshBtn->setObjectName(u"refreshCodeBtn"_s);
    auto *row = new QWidget();
    auto *rowLay = new QHBoxLayout(row);
    rowLay->setContentsMargins(0, 0, 0, 0);
    rowLay->setSpacing(int(r(30)));
    rowLay->addWidget(box.holder, 1);
    rowLay->addWidget(refreshBtn);
    return new MySettingContentBlock(loginColumn({text, row, accountZqcodeHelpButton()}, 30));
}

QWidget *LoginPage::buildPasswdForm()
{
    QPointer<LoginPage> self(this);
    auto onEnter = [self] {
        if (self)
            snvDetach(self->onSignInTap(), "LoginPage.onSignInTap");
    };
    MyInputParams name;
    name.value = account;
    name.label = u"用户名/UID/邮箱"_s;
    name.errText = u"请输入格式正确的用户名或UID或邮箱"_s;
    name.regex = UserStore::reg_loginName();
    name.autofillHints = {u"username"_s};
    auto *nameInput = new MyInput(name, std::nullopt, true);
    nameInput->setObjectName(u"accountInput"_s);
    auto *pass = new MyInputPasswd(passwd, SnvLangs::sign_passwd(), {u"password"_s}, std::nullopt,
                                   u"限制8 ~ 20个字符,仅限数字、字母和. _"_s, std::nullopt, true, std::nullopt, {},
                                   UserStore::reg_passwd());
    pass->setObjectName(u"passwdInput"_s);
    auto *block = new MySettingContentBlock(
        loginColumn({new AccountEnterBox(nameInput, onEnter), new AccountEnterBox(pass, onEnter)}));
    auto *btn = MyFullBtn::loading([self]() -> QCoro::Task<> {
        return self ? self->onSignInDo() : []() -> QCoro::Task<> { co_return; }();
    }, SnvLangs::signIn(), false, false, signingIn);
    btn->setObjectName(u"passwdSignBtn"_s);
    return loginColumn({block, MySettingContentBlock::inContent(buildAgreement()), btn});
}

// ---- behaviour

void LoginPage::showTab(_LoginShowType tab)
{
    showType.setValue(tab);
    if (tab == _LoginShowType::signByCode)
        snvDetach(loadZQCode(), "LoginPage.loadZQCode");
}

QCoro::Task<> LoginPage::cGetEmailCode(std::shared_ptr<AccountEmailCode_c> state, QString email, AccountCodeLoader onLoadEmailCode)
{
    if (!onLoadEmailCode) {
        onLoadEmailCode = [](QString address) -> QCoro::Task<std::optional<qint64>> {
            UserStore *s = UserStore::to();
            if (!s)
                co_return std::nullopt;
            auto load = s->load_notCheckEmailCode(address);
            const auto answer = co_await std::move(load);
            co_return answer.first;
        };
    }
    auto run = accountRequestEmailCode(std::move(state), std::move(email), std::move(onLoadEmailCode));
    co_await std::move(run);
}

void LoginPage::clearZQCodeTimer()
{
    loginStopSlot() = nullptr;
    if (m_pollTimer) {
        m_pollTimer->stop();
        m_pollTimer.release()->deleteLater();
    }
    currentCode.setValue(std::nullopt);
    codeTip.setValue(std::nullopt);
}

void LoginPage::setZQCodeTip(const QString &text)
{
    currentCode.setValue(std::nullopt);
    codeTip.setValue(text);
}

QCoro::Task<> LoginPage::loadZQCode()
{
    QPointer<LoginPage> self(this);
    codeLoading->setValue(true);
    clearZQCodeTimer();
    UserStore *s = UserStore::to();
    std::optional<LoginZQCodeInfo_c> info;
    if (s) {
        auto get = s->get_zqcode();
        info = co_await std::move(get);
    }
    if (!self)
        co_return;
    // A later fetch started meanwhile: it owns the code box.
    if (m_pollTimer) {
        co_return;
    }
    if (info && !info->code.isEmpty() && info->sign && !info->sign->isEmpty()) {
        currentCode.setValue(*info);
        m_emptyAnswers = 0;
        m_pollTimer = std::make_unique<QTimer>();
        m_pollTimer->setInterval(1000);
        const QString code = info->code;
        const std::optional<QString> sign = info->sign;
        connect(m_pollTimer.get(), &QTimer::timeout, this, [this, code, sign] {
            snvDetach(pollOnce(code, sign), "LoginPage.pollZQCode");
        });
        m_pollTimer->start();
        loginStopSlot() = [self] {
            if (!self)
                return;
            self->clearZQCodeTimer();
            self->setZQCodeTip(kLoginExpiredTip);
        };
    } else {
        clearZQCodeTimer();
        setZQCodeTip(u"获取失败，请刷新"_s);
    }
    codeLoading->setValue(false);
}

QCoro::Task<> LoginPage::pollOnce(QString code, std::optional<QString> sign)
{
    QPointer<LoginPage> self(this);
    UserStore *s = UserStore::to();
    if (!s)
        co_return;
    auto get = s->get_zqcodeInfo(code, false, sign);
    const auto answer = co_await std::move(get);
    // The page went, or the code it asked about is no longer the one polled.
    if (!self || !m_pollTimer || !currentCode.value() || currentCode.value()->code != code)
        co_return;
    const std::optional<LoginZQCodeInfo_c> &info = answer.first;
    if (!info) {
        ++m_emptyAnswers;
        if (answer.second == 4021 || m_emptyAnswers > 4) {
            clearZQCodeTimer();
            setZQCodeTip(kLoginExpiredTip);
        }
        co_return;
    }
    if (!info->loginReflushToken || info->loginReflushToken->isEmpty())
        co_return;
    clearZQCodeTimer();
    QString who = info->loginUserName.value_or(QString());
    if (who.isEmpty() && info->loginUid)
        who = QString::number(*info->loginUid);
    const QString title = who + u" 正在登录..."_s;
    setZQCodeTip(title);
    auto signIn = signInByCode(*info->loginReflushToken, title);
    co_await std::move(signIn);
}

namespace {
QCoro::Task<bool> loginRenewWithToken(QString token)
{
    UserStore *s = UserStore::to();
    if (!s)
        co_return false;
    auto keep = s->setAutoSignIn(token);
    co_await std::move(keep);
    auto flush = s->flushAccessToken(true, token);
    const bool ok = co_await std::move(flush);
    co_return ok;
}
} // namespace

QCoro::Task<> LoginPage::signInByCode(QString token, QString title)
{
    QPointer<LoginPage> self(this);
    auto loading = MyPopup::showEasyLoadingFuture<bool>(title, loginRenewWithToken(token));
    const std::optional<bool> ok = co_await std::move(loading);
    if (!self)
        co_return;
    if (ok.value_or(false)) {
        setZQCodeTip(u"登录成功"_s);
        SnvRoute_c::back();
    } else {
        setZQCodeTip(u"登录失败，请重试"_s);
    }
}

QCoro::Task<bool> LoginPage::assertAgreeUserAgreement()
{
    if (isAgreed())
        co_return true;
    QPointer<LoginPage> self(this);
    auto *links = new QWidget();
    auto *lay = new QVBoxLayout(links);
    lay->addWidget(accountLink(u"《"_s + SnvLangs::labelText_userAgreement() + u"》"_s,
                               [] { MyKit_c::openUrl(AccountSite_c::userAgreement()); }));
    lay->addWidget(accountLink(u"《"_s + SnvLangs::labelText_privacyPolicy() + u"》"_s,
                               [] { MyKit_c::openUrl(AccountSite_c::privacyPolicy()); }));
    MyAlertOptions_c o;
    o.content = links;
    o.onConfirm = [self] {
        if (self)
            self->agreement.setValue(true);
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"是否同意以下协议"_s, o);
    const QVariant answer = co_await std::move(alert);
    co_return answer.isValid() && answer.toBool() && self;
}

QCoro::Task<> LoginPage::onSignUpDo()
{
    QPointer<LoginPage> self(this);
    auto agree = assertAgreeUserAgreement();
    if (!co_await std::move(agree) || !self)
        co_return;
    const QString address = *email;
    const QString code = *emailCode;
    if (!UserStore::matches(UserStore::reg_email(), address)) {
        MyPopup::showEasyToast(u"邮箱格式错误"_s);
        co_return;
    }
    if (!UserStore::matches(UserStore::reg_emailcode(), code)) {
        MyPopup::showEasyToast(u"邮箱验证码格式错误"_s);
        co_return;
    }
    UserStore *s = UserStore::to();
    if (!s)
        co_return;
    auto sign = s->sign_byEmail(address, code.toLongLong());
    const bool ok = co_await std::move(sign);
    if (ok && self)
        SnvRoute_c::back();
}

QCoro::Task<> LoginPage::onSignInDo()
{
    QPointer<LoginPage> self(this);
    auto agree = assertAgreeUserAgreement();
    if (!co_await std::move(agree) || !self)
        co_return;
    const QString login = *account;
    const QString password = *passwd;
    if (!UserStore::matches(UserStore::reg_loginName(), login)) {
        MyPopup::showEasyToast(SnvLangs::tip_sign_userNameError() + u","_s + u"请输入格式正确的用户名或UID或邮箱"_s);
        co_return;
    }
    if (!UserStore::matches(UserStore::reg_passwd(), password)) {
        MyPopup::showEasyToast(SnvLangs::tip_sign_passwdError() + u","_s + u"限制8 ~ 20个字符,仅限数字、字母和. _"_s);
        co_return;
    }
    std::optional<qint64> uid;
    std::optional<QString> name;
    std::optional<QString> address;
    if (UserStore::matches(UserStore::reg_uid(), login))
        uid = login.toLongLong();
    else if (UserStore::matches(UserStore::reg_name(), login))
        name = login;
    else if (UserStore::matches(UserStore::reg_email(), login))
        address = login;
    else {
        MyPopup::showEasyToast(u"输入的用户名格式错误"_s);
        co_return;
    }
    UserStore *s = UserStore::to();
    if (!s)
        co_return;
    auto sign = s->signIn(password, address, name, uid);
    const bool ok = co_await std::move(sign);
    if (ok && self)
        SnvRoute_c::back();
}

QCoro::Task<> LoginPage::onSignInTap()
{
    QPointer<LoginPage> self(this);
    std::shared_ptr<MyRxObj_c<bool>> flag = signingIn;
    std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
        return self ? self->onSignInDo() : []() -> QCoro::Task<> { co_return; }();
    };
    auto run = AccountBusy_c::guarded(flag, action);
    co_await std::move(run);
}

/*
 * Builds the shared parts of the account forms and runs their two guarded actions, requesting an
 * e-mail code and confirming a form. A code request checks the address, disables the button,
 * awaits the loader and starts a countdown; the button redraws from the shared state object that
 * holds these values. Confirm actions use a separate busy flag that stays set while the action
 * runs. Fields take an optional Enter handler, which adds a wrapper widget around the field.
 */
#include "account/account_form_bits.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/stream.h"
#include "kit/buttons.h"
#include "kit/inputs.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "shell/doc_pages.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QUrl AccountSite_c::site = SnvDocs_c::url(QString());

// Defined here, where QTimer is a complete type; the unique_ptr member could not delete it with
// the header's forward declaration alone.
AccountEmailCode_c::AccountEmailCode_c() = default;
AccountEmailCode_c::~AccountEmailCode_c() = default;

// Expects enabled to be false already: a tick that finds it true returns without counting.
void AccountEmailCode_c::startCountdown(const std::shared_ptr<AccountEmailCode_c> &state, qint64 seconds)
{
    // The limit of one day keeps the value inside int: 100000 becomes 86400, and -5 becomes 0.
    state->countdown.setValue(int(std::clamp<qint64>(seconds, 0, 24 * 3600)));
    state->timer = std::make_unique<QTimer>();
    state->timer->setInterval(1000);
    // The state owns the timer, so a strong pointer in its slot would form a cycle and keep the
    // countdown running after the page has let go of the state.
    std::weak_ptr<AccountEmailCode_c> weak = state;
    QObject::connect(state->timer.get(), &QTimer::timeout, [weak] {
        auto s = weak.lock();
        if (!s || s->isEnabled())
            return;
        // From 3 the ticks give 2, 1 and 0, and the third enables the button. A start at 0 also
        // waits for one tick.
        s->countdown.setValue(s->secondsLeft() - 1);
        if (s->secondsLeft() < 1) {
            s->enabled.setValue(true);
            s->timer->stop();
            // The timer is the sender: it goes once its signal has returned.
            s->timer.release()->deleteLater();
        }
    });
    state->timer->start();
}

QCoro::Task<> accountRequestEmailCode(std::shared_ptr<AccountEmailCode_c> state, QString email, AccountCodeLoader loader)
{
    if (!UserStore::matches(UserStore::reg_email(), email)) {
        MyPopup::showEasyToast(u"邮箱格式不正确"_s);
        co_return;
    }
    if (!state->isEnabled())
        co_return;
    // Cleared before the await, so a second tap during the request ends at the check above.
    state->enabled.setValue(false);
    auto load = loader(email);
    const std::optional<qint64> seconds = co_await std::move(load);
    if (!seconds) {
        state->enabled.setValue(true);
        co_return;
    }
    if (state->timer) {
        state->timer->stop();
        state->timer.reset();
    }
    AccountEmailCode_c::startCountdown(state, *seconds);
}

QWidget *accountCodeButton(const std::shared_ptr<AccountEmailCode_c> &state, std::function<void()> onTap)
{
    std::weak_ptr<AccountEmailCode_c> weak = state;
    const SnvRebuildingHolder_c rb = snvRebuildingHolder([weak, onTap]() -> QWidget * {
        auto s = weak.lock();
        MyBtnParams p;
        p.isInContentBlock = true;
        if (s && !s->isEnabled()) {
            p.text = QString::number(s->secondsLeft()) + u" 秒"_s;
        } else {
            p.text = u"获取验证码"_s;
            p.onTap = onTap;
        }
        auto *b = new MyBtn(p);
        b->setObjectName(u"emailCodeBtn"_s);
        return b;
    });
    // Both watchers are tied to the holder, so they end with the widget; a change of either value
    // rebuilds the button.
    StreamzqSubscription_c::keepWhileAlive(rb.holder, state->enabled.addWatcher(rb.refresh));
    StreamzqSubscription_c::keepWhileAlive(rb.holder, state->countdown.addWatcher(rb.refresh));
    return rb.holder;
}

QWidget *accountLink(const QString &text, std::function<void()> onTap, const QString &objectName, bool small)
{
    auto *t = small ? static_cast<MyText *>(new MyTextCross(text)) : new MyTextMain(text);
    t->setMinimumWidth(t->sizeHint().width());
    t->style.givenColor = MyKit_c::theme().accentColor;
    auto *tap = new MyGestureDetector(t, std::move(onTap));
    tap->setCursor(Qt::PointingHandCursor);
    tap->setObjectName(objectName);
    return tap;
}

// flag and action are held by value: the coroutine frame keeps them, with the action's captures,
// alive until the run ends.
QCoro::Task<> AccountBusy_c::guarded(std::shared_ptr<MyRxObj_c<bool>> flag, std::function<QCoro::Task<>()> action)
{
    if (flag->value().value_or(false))
        co_return;
    flag->setValue(true);
    try {
        auto run = action();
        co_await std::move(run);
    } catch (...) {
        // A throw clears the flag too, or the form would refuse each later run; the caller still
        // gets the exception.
        flag->setValue(false);
        throw;
    }
    flag->setValue(false);
}

QWidget *accountZqcodeHelpButton()
{
    auto *b = new MyFullBtn(
        [] { MyKit_c::openUrl(AccountSite_c::zqcodeSignHelp()); },
        SnvLangs::btn_help(), true);
    b->setObjectName(u"zqcodeHelpBtn"_s);
    return b;
}

AccountEnterBox::AccountEnterBox(QWidget *child, std::function<void()> onEnter, QWidget *parent)
    : QWidget(parent), m_onEnter(std::move(onEnter))
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(child);
}

// Qt hands a key event to the parent when the focused field ignores it, so a field that accepts
// Enter itself never gets here. Without a handler the key travels on to the outer widgets.
void AccountEnterBox::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_onEnter) {
        e->accept();
        m_onEnter();
        return;
    }
    QWidget::keyPressEvent(e);
}

QWidget *accountColumn(const QList<QWidget *> &views, double gapUnits)
{
    auto *w = new QWidget();
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(gapUnits)));
    for (QWidget *v : views)
        lay->addWidget(v);
    return w;
}

QWidget *accountFormPage(const QString &title, QList<QWidget *> views)
{
    return new MyPageBase(title, new MyPageContent(std::move(views)));
}

namespace {
// Returns the bare field when there is no handler, so callers cannot count on a wrapper; the
// object name sits on the field in both cases.
QWidget *accountEnterWrap(QWidget *field, std::function<void()> onEnter)
{
    return onEnter ? new AccountEnterBox(field, std::move(onEnter)) : field;
}
} // namespace

QWidget *accountEmailInput(const MyTextHolder &value, std::function<void()> onEnter)
{
    MyInputParams p;
    p.value = value;
    p.label = u"邮箱"_s;
    p.errText = u"邮箱格式不正确"_s;
    p.regex = UserStore::reg_email();
    p.autofillHints = {u"email"_s};
    auto *input = new MyInput(p, std::nullopt, true);
    input->setObjectName(u"emailInput"_s);
    return accountEnterWrap(input, std::move(onEnter));
}

QWidget *accountCodeRow(const MyTextHolder &value, const std::shared_ptr<AccountEmailCode_c> &state,
                        std::function<void()> onCodeTap, std::function<void()> onEnter)
{
    MyInputParams p;
    p.value = value;
    p.label = u"邮箱验证码"_s;
    p.errText = u"验证码格式不正确"_s;
    p.regex = UserStore::reg_emailcode();
    auto *input = new MyInput(p, std::nullopt, true);
    input->setObjectName(u"emailCodeInput"_s);
    auto *row = new QWidget();
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(30)));
    // Only the field is inside the Enter box, so Enter on the code button does not run onEnter.
    // The stretch gives the spare width to the field.
    lay->addWidget(accountEnterWrap(input, std::move(onEnter)), 1);
    lay->addWidget(accountCodeButton(state, std::move(onCodeTap)));
    return row;
}

QWidget *accountPasswdInput(const MyTextHolder &value, const QString &label, const QString &autofill,
                            std::function<void()> onEnter)
{
    auto *pass = new MyInputPasswd(value, label, {autofill}, std::nullopt, kAccountPasswdErr, std::nullopt, true,
                                   std::nullopt, {}, UserStore::reg_passwd());
    // The autofill hint also forms the object name: "password" gives "passwordInput".
    pass->setObjectName(autofill + u"Input"_s);
    return accountEnterWrap(pass, std::move(onEnter));
}

QWidget *accountConfirmBtn(const QString &text, std::shared_ptr<MyRxObj_c<bool>> busy, std::function<QCoro::Task<>()> action,
                           const QString &objectName)
{
    auto *btn = MyFullBtn::loading(std::move(action), text, false, false, std::move(busy));
    btn->setObjectName(objectName);
    return btn;
}

namespace {
// The width is known only after layout, so resizeEvent computes the height and stores it as the
// minimum, which both hints then report.
class AccountWrapText_c : public MyText
{
public:
    AccountWrapText_c(const QString &text, MyTextStyle style) : MyText(text, std::move(style))
    {
        maxLines = 0;
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    // Any width will do: the text wraps (the cards around it size themselves by the hints).
    QSize minimumSizeHint() const override { return QSize(0, minimumHeight()); }
    QSize sizeHint() const override
    {
        const QSize full = MyText::sizeHint();
        // The width is capped so that a long text wraps instead of widening its card; the height
        // is never below the one stored at the last resize.
        return QSize(std::min(full.width(), int(r(300))), std::max(full.height(), minimumHeight()));
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        MyText::resizeEvent(e);
        const int h = heightForWidth(width());
        // Setting the minimum can cause another resize; the comparison ends that chain once the
        // height fits the width. The minimum also shrinks: 60 at a narrow width can become 20 at a
        // wide one.
        if (h > 0 && minimumHeight() != h)
            setMinimumHeight(h);
    }
};
} // namespace

QWidget *accountWrapText(const QString &text, bool main, const QString &objectName)
{
    auto *t = new AccountWrapText_c(text, main ? MyTextStyle::main() : MyTextStyle::cross());
    t->setObjectName(objectName);
    return t;
}

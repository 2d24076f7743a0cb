/*
 * Builds the account page and the scroll view that refreshes it. The card, account block and
 * actions are assembled either into one column or into two side-by-side parts, and the account
 * details inside them are rebuilt from the user store whenever its record changes. Edits therefore
 * go through the store instead of touching widgets. Refreshing, saving a picked icon and signing
 * out run as detached coroutines, so they have to cope with the page disappearing while they wait.
 */
#include "account/user_info_page.h"

#include "account/user_icon.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---- pull to refresh

AccountPullScroll::AccountPullScroll(QList<QWidget *> children, std::function<QCoro::Task<bool>()> onRefresh, QWidget *parent)
    : MyScrollView({}, Qt::Vertical, {}, false, parent), m_onRefresh(std::move(onRefresh))
{
    // Placed first in the layout and hidden, so it takes no room above the content until a refresh
    // starts.
    m_indicator = new MyTextMain(QString());
    m_indicator->style.givenColor = MyKit_c::theme().accentColor;
    m_indicator->align = Qt::AlignCenter;
    m_indicator->setObjectName(u"pullIndicator"_s);
    m_indicator->hide();
    contentLayout()->addWidget(m_indicator);
    for (QWidget *c : children)
        contentLayout()->addWidget(c);
    // Takes up spare height, so that short content stays at the top.
    contentLayout()->addStretch(1);
}

void AccountPullScroll::wheelEvent(QWheelEvent *e)
{
    // Only upward turns made while already at the top are collected. An ordinary wheel notch is
    // 120, so two of them reach 240 and start a refresh; any other wheel movement resets the sum.
    if (e->angleDelta().y() > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        m_pull += e->angleDelta().y();
        if (m_pull >= 240) {
            m_pull = 0;
            snvDetach(pullRefresh(), "AccountPullScroll.refresh");
        }
        // Accepted so that the turn is not passed on to a surrounding scroll area.
        e->accept();
        return;
    }
    m_pull = 0;
    MyScrollView::wheelEvent(e);
}

QCoro::Task<bool> AccountPullScroll::pullRefresh()
{
    // Further pulls during a refresh end here with false, so two refreshes of one view do not
    // overlap.
    if (m_running || !m_onRefresh)
        co_return false;
    QPointer<AccountPullScroll> self(this);
    m_running = true;
    m_indicator->setText(u"正在刷新..."_s);
    m_indicator->show();
    auto run = m_onRefresh();
    const bool ok = co_await std::move(run);
    // The view may have been destroyed during the wait; from here on its members may be used only
    // if it still exists.
    if (!self)
        co_return ok;
    m_running = false;
    m_indicator->setText(ok ? u"刷新成功"_s : u"刷新失败"_s);
    // The message stays for 800 ms. Passing this as context drops the timer with the view, and the
    // m_running test keeps the indicator visible if a new refresh has begun by then.
    QTimer::singleShot(800, this, [this] {
        if (!m_running)
            m_indicator->hide();
    });
    co_return ok;
}

// ---- the page

namespace {

QWidget *infoBox(QWidget *child, double heightUnits)
{
    auto *b = new MySizedBox(std::nullopt, heightUnits, child);
    return b;
}

// A null entry becomes a stretch: {level, nullptr, exp} pushes the two views to opposite ends of
// the row.
QWidget *infoRow(const QList<QWidget *> &views, double spacing = 0)
{
    auto *w = new QWidget();
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(spacing)));
    for (QWidget *v : views) {
        if (v)
            lay->addWidget(v);
        else
            lay->addStretch(1);
    }
    return w;
}

// Unlike infoRow, this gives null no meaning, so every entry has to be a real widget.
QWidget *infoColumn(const QList<QWidget *> &views, double spacing = 0)
{
    auto *w = new QWidget();
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(spacing)));
    for (QWidget *v : views)
        lay->addWidget(v);
    return w;
}

// Returns a copy, or the default record with uid -1 when there is no store, so the builders need
// no null check.
UserDataEntity_c infoUser()
{
    const UserStore *s = UserStore::to();
    return s ? s->user.value() : UserDataEntity_c();
}

// A holder rebuilt whenever the account record changes.
QWidget *infoFollowUser(std::function<QWidget *()> build)
{
    // The builder runs again on each change, so it must read the record itself rather than capture
    // values. Without a store the holder simply keeps its first content.
    const SnvRebuildingHolder_c rb = snvRebuildingHolder(std::move(build));
    if (UserStore *s = UserStore::to())
        StreamzqSubscription_c::keepWhileAlive(rb.holder, s->user.watch([refresh = rb.refresh](const UserDataEntity_c &) { refresh(); }, false));
    return rb.holder;
}

} // namespace

QString UserInfoPage::greetingTitle(int hour)
{
    static const QStringList branches{u"子"_s, u"丑"_s, u"寅"_s, u"卯"_s, u"辰"_s, u"巳"_s,
                                      u"午"_s, u"未"_s, u"申"_s, u"酉"_s, u"戌"_s, u"亥"_s};
    // QTime gives hour -1 for an invalid time; the clamp keeps the index below within the list.
    const int h = std::clamp(hour, 0, 23);
    QString greeting;
    // The tests run from late to early, so each lower bound relies on the ones above it. Night
    // spans midnight and needs both ends; hours 5 to 11 fall through to the last greeting.
    if (h >= 22 || h <= 4)
        greeting = u"晚安"_s;
    else if (h >= 20)
        greeting = u"晚上好"_s;
    else if (h >= 18)
        greeting = u"日暮"_s;
    else if (h >= 14)
        greeting = u"下午好"_s;
    else if (h >= 12)
        greeting = u"中午好"_s;
    else
        greeting = u"早上好"_s;
    // Each branch covers two hours and the first starts at 23. Hour 23 gives 24 / 2 = 12, which
    // wraps to 0, hour 0 also gives 0, and hour 13 gives 14 / 2 = 7.
    return branches[((h + 1) / 2) % 12] + u"时 • "_s + greeting;
}

double UserInfoPage::expFraction(qint64 experience, qint64 level)
{
    // A level with no positive requirement gives an empty bar instead of a division by zero.
    // Experience beyond the requirement, such as 150 of 100, is held at 1.
    const qint64 need = UserStore::getLeveNeedExp(level);
    if (experience < 1 || need <= 0)
        return 0;
    return std::clamp(double(experience) / double(need), 0.0, 1.0);
}

UserInfoPage::UserInfoPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"UserInfoPage"_s);
    MyPageBaseVHParams_c p;
    // Read once at construction, so the greeting does not change while the page stays open.
    p.title = greetingTitle(QTime::currentTime().hour());
    p.bodyRatio = 0.5;
    // The body builders are stored and may run after the constructor has returned, so they check
    // that the page still exists and otherwise supply an empty widget. Each call creates its own
    // set of blocks.
    QPointer<UserInfoPage> self(this);
    p.columnBody = [self]() -> QWidget * {
        if (!self)
            return new QWidget();
        auto *list = new AccountPullScroll({self->buildCard(), self->buildAccountBlock(), self->buildActions()}, &UserInfoPage::onRefresh);
        list->setObjectName(u"userInfoColumn"_s);
        return list;
    };
    p.rowBody = [self]() -> QWidget * {
        if (!self)
            return new QWidget();
        auto *gap = new QWidget();
        gap->setFixedHeight(int(r(40)));
        auto *list = new AccountPullScroll({gap, self->buildCard()}, &UserInfoPage::onRefresh);
        list->setObjectName(u"userInfoLeft"_s);
        return list;
    };
    p.rowSBody = [self]() -> QWidget * {
        if (!self)
            return new QWidget();
        // A plain scroll view: in the two-part arrangement, pulling to refresh works only on the
        // left side.
        auto *list = new MyScrollView({}, Qt::Vertical, {self->buildAccountBlock(), self->buildActions()});
        list->setObjectName(u"userInfoRight"_s);
        return list;
    };
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyPageBaseVH(p));
}

QWidget *UserInfoPage::buildCard()
{
    // Kept outside the rebuilt holders because UserIcon watches the store itself. A changed name
    // or level thus does not recreate the picture.
    auto *icon = new UserIcon(true, &UserInfoPage::onIconPicked);
    QWidget *nameCol = infoFollowUser([]() -> QWidget * {
        const UserDataEntity_c u = infoUser();
        auto *name = new MyTextMain(u.name, MyTextStyle::main(60));
        name->setObjectName(u"userInfoName"_s);
        QList<QWidget *> lines{nullptr, name};
        // The default record has uid -1, so no UID line appears without a real account.
        if (u.uid > 0) {
            auto *uid = new MyTextCross(u"UID: "_s + QString::number(u.uid), MyTextStyle::cross(36));
            uid->setObjectName(u"userInfoUid"_s);
            lines << uid;
        }
        auto *w = new QWidget();
        auto *lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addStretch(1);
        for (QWidget *l : lines)
            if (l)
                lay->addWidget(l);
        lay->addStretch(1);
        return w;
    });
    QWidget *head = infoBox(infoRow({icon, nameCol}, 50), 200);

    QWidget *rest = infoFollowUser([]() -> QWidget * {
        const UserDataEntity_c u = infoUser();
        QList<QWidget *> parts;
        QWidget *sexTag = nullptr;
        if (u.sex == 1)
            sexTag = new MyTag(SnvLangs::sex_boy());
        else if (u.sex == 2)
            sexTag = new MyTag(SnvLangs::sex_girl());
        if (sexTag)
            sexTag->setObjectName(u"userInfoSex"_s);
        // For any sex value other than 1 or 2 an empty widget holds the 100 units, so the level
        // and bar below keep their position.
        parts << infoBox(sexTag ? infoRow({sexTag, nullptr}) : new QWidget(), 100);

        auto *level = new MyTag(u"LV "_s + QString::number(u.level));
        level->setObjectName(u"userInfoLevel"_s);
        auto *exp = new MyTextCross(QString::number(u.experience) + u" / "_s + QString::number(UserStore::getLeveNeedExp(u.level)));
        exp->setObjectName(u"userInfoExp"_s);
        exp->align = Qt::AlignRight | Qt::AlignVCenter;
        MyProgressBar::Params bp;
        // The bar stops at full while the text beside it shows the real numbers, for example 150 /
        // 100.
        bp.length = expFraction(u.experience, u.level);
        bp.color = MyKit_c::theme().accentColor;
        auto *bar = new MyProgressBar(bp);
        bar->setObjectName(u"userInfoExpBar"_s);
        MyProgressBase::Params base;
        base.direction = MyDirection_e::LeftToRight;
        auto *barBase = new MyProgressBase(base, {bar});
        barBase->setFixedHeight(int(r(40)));
        parts << infoBox(infoColumn({infoRow({level, nullptr, exp}), barBase}, 30), 200);

        // Unlike the sex row, an empty motto reserves no space and the card becomes shorter.
        if (!u.motto.isEmpty()) {
            auto *motto = new MyTextCross(u.motto);
            motto->align = Qt::AlignCenter;
            motto->setObjectName(u"userInfoMotto"_s);
            parts << infoBox(motto, 150);
        }
        return infoColumn(parts);
    });
    auto *card = new MySettingContentBlock(infoColumn({head, rest}));
    card->setObjectName(u"userInfoCard"_s);
    return card;
}

QWidget *UserInfoPage::buildAccountBlock()
{
    QWidget *rows = infoFollowUser([]() -> QWidget * {
        const UserDataEntity_c u = infoUser();
        const bool bound = !u.email.isEmpty();
        auto *mail = new MyTextMain(u"• 邮箱: "_s + (bound ? u.email : u"未绑定"_s));
        mail->setObjectName(u"userInfoEmail"_s);
        QList<QWidget *> mailRow{mail, nullptr};
        // The button exists only while the record has no email. Once the store reports one, the
        // rebuild shows the address and leaves the button out.
        if (!bound) {
            MyBtnParams b;
            b.text = u"绑定"_s;
            b.svgName = u"addEmail"_s;
            b.isInContentBlock = true;
            b.onTap = [] { SnvRoute_c::open(u"/user/bindEmail"_s); };
            auto *btn = new MyBtn(b);
            btn->setObjectName(u"bindEmailBtn"_s);
            mailRow << btn;
        }
        auto *qq = new MyTextMain(u"• QQ: "_s + (u.has_tag_qq ? u"已绑定"_s : u"未绑定"_s));
        qq->setObjectName(u"userInfoQQ"_s);
        return infoColumn({infoBox(infoRow(mailRow), 150), infoBox(infoRow({qq, nullptr}), 150)}, 30);
    });
    return new MySettingTitleContentBlock(u"ACCOUNT"_s, rows);
}

QWidget *UserInfoPage::buildActions()
{
    QPointer<UserInfoPage> self(this);
    auto row = [](QString icon, QString title, std::optional<QString> info, std::function<void()> tap) {
        MySettingListItemData_c d;
        d.leaderSvgName = std::move(icon);
        d.title = std::move(title);
        d.infoCross = std::move(info);
        // A factory rather than a widget, so each call supplies a fresh arrow.
        d.normalAction = [] { return new MySimpleBtn_pointRight(); };
        d.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
        return d;
    };
    QList<MySettingListItemData_c> rows{
        row(u"userSignIn"_s, u"Sonvia密令登录"_s, std::nullopt, [] { SnvRoute_c::open(u"/user/zqcode/allowLogin"_s); }),
        row(u"user_l"_s, u"修改用户名"_s, u"Re: 从零开始新生活"_s, [] { SnvRoute_c::open(u"/user/reset/name"_s); }),
        row(u"key"_s, u"修改密码"_s, u"解铃还须系铃人"_s, [] { SnvRoute_c::open(u"/user/resetPasswd"_s); }),
        row(u"user_exit"_s, SnvLangs::signOut(), u"无可奈何花落去，似曾相识燕归来"_s, [self] {
            // Signing out is the one row that needs the page itself; the others only open a route
            // and capture nothing.
            if (self)
                snvDetach(self->onSignOutTap(), "UserInfoPage.signOut");
        }),
    };
    auto *list = new MySettingList(rows, true);
    list->setObjectName(u"userInfoActions"_s);
    return new MySettingContentBlock(list);
}

QCoro::Task<bool> UserInfoPage::onRefresh()
{
    UserStore *s = UserStore::to();
    if (!s || !s->isLogin.value()) {
        MyPopup::showEasyToast(SnvLangs::tip_user_needLogin());
        co_return false;
    }
    // The account is fetched first and the favourites only if that succeeds, so true means that
    // both steps worked. False makes the pull indicator show its failure text.
    auto info = s->getUserInfo(true, std::nullopt, false);
    if (!co_await std::move(info))
        co_return false;
    PlaylistStore *lists = PlaylistStore::to();
    if (!lists)
        co_return false;
    auto fav = lists->load_playlist_favory();
    co_return co_await std::move(fav);
}

void UserInfoPage::onIconPicked(const MySrcImage_c &src)
{
    UserStore *s = UserStore::to();
    if (!s)
        return;
    // Works on a copy and publishes it, so the avatar views change at once without waiting for the
    // server. The motto and sex of the same record are sent along with the icon, and the result of
    // the upload is not looked at here.
    UserDataEntity_c u = s->user.value();
    u.icon = src;
    s->user.notify(u, true);
    snvDetach(s->post_setInfo(src.toString(), u.motto, u.sex), "UserInfoPage.post_setInfo");
}

QCoro::Task<> UserInfoPage::onSignOutTap()
{
    // The page may be destroyed while the dialog is open or by what follows the sign-out, so it is
    // checked again before navigating back.
    QPointer<UserInfoPage> self(this);
    MyAlertOptions_c o;
    // Runs when the user confirms. The sign-out comes before the dialog closes with true, so the
    // account is already signed out when the waiting code below goes on.
    o.onConfirm = [] {
        if (UserStore *s = UserStore::to())
            s->signOut();
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(SnvLangs::alert_signOut(), o);
    const QVariant answer = co_await std::move(alert);
    // An invalid or false answer means nothing was confirmed, and the page stays open.
    if (answer.isValid() && answer.toBool() && self)
        SnvRoute_c::back();
}

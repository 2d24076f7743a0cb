#include "bilibili/bili_setting_page.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/qr_image.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"

#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>


using namespace Qt::StringLiterals;

namespace {

using BiliQrState = BiliQrLogin_c::_QrcodeLoginState_e;

// Dots turning around the centre while the code is fetched.
class BiliQrLoadingDots : public QWidget
{
public:
    explicit BiliQrLoadingDots(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"biliQrLoading"_s);
        auto *t = new QTimer(this);
        t->setInterval(50);
        connect(t, &QTimer::timeout, this, [this] {
            m_turn = std::fmod(m_turn + 0.03, 1.0);
            update();
        });
        t->start();
    }
    QSize sizeHint() const override { return {int(r(300)), int(r(300))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(width(), height()) * 0.6;
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_turn * 360.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFFB7299));
        const double dot = side / 6;
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(side / 3, 0), dot / 2, dot / 2);
            p.rotate(90);
        }
    }

private:
    double m_turn = 0;
};

// The QR code of a text on a white card.
class BiliQrCard : public QWidget
{
public:
    explicit BiliQrCard(const QString &text, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"biliQrImage"_s);
        // Takes the height left over: the sheet's description keeps its lines.
        setMinimumSize(int(r(300)), int(r(300)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        m_image = snvQrImage(text);
    }
    bool hasCode() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(width(), height());
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, r(30), r(30));
        if (!m_image.isNull())
            p.drawImage(box.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08), m_image);
    }

private:
    QImage m_image;
};

void biliSetOpen(const QString &url)
{
    if (!MyKit_c::openUrl(QUrl(url)))
        AppHooks_c::current().showEasyToast(u"无法打开链接"_s);
}

} // namespace

// ---- QR login

std::chrono::milliseconds &BiliQrLogin_c::pollInterval()
{
    static std::chrono::milliseconds interval(2000);
    return interval;
}

QCoro::Task<> BiliQrLogin_c::pass()
{
    QPointer<BiliQrLogin_c> self = this;
    BiliPlugin_c &bili = BiliPlugin_c::to();
    switch (state) {
    case BiliQrState::WaitGetQrCode: {
        if (qrcodeText.isEmpty()) {
            auto ask = bili.getLoginQrcode();
            const auto code = co_await std::move(ask);
            if (!self || state == BiliQrState::Finish)
                co_return;
            if (code.first && !code.first->isEmpty()) {
                qrcodeText = *code.first;
                qrcodeKey = code.second;
                state = BiliQrState::WaitScan;
            }
        }
        statusText = u"请打开Bili客户端扫码绑定账号"_s;
        emit changed();
        break;
    }
    case BiliQrState::WaitScan:
    case BiliQrState::WaitConfirm: {
        if (!qrcodeKey)
            break;
        const QString key = *qrcodeKey;
        auto ask = bili.tryLoginQrcode(key);
        const BiliPlugin_c::QrPoll poll = co_await std::move(ask);
        if (!self || state == BiliQrState::Finish)
            co_return;
        const auto &[code, refreshToken, cookies] = poll;
        if (!code)
            break;
        if (*code == 0) {
            state = BiliQrState::Finish;
            statusText = u"已确认，正在绑定账号..."_s;
            emit changed();
            if (!refreshToken || !cookies || cookies->isEmpty()) {
                AppHooks_c::current().showEasyToast(u"缺失Bili账号验证信息"_s);
            } else if (UserStore *user = UserStore::to()) {
                BiliToken_c token;
                token.token = *refreshToken;
                for (const QNetworkCookie &c : *cookies)
                    token.cookies << QString::fromUtf8(c.toRawForm(QNetworkCookie::Full));
                auto store = user->post_setBiliToken(token);
                co_await std::move(store);
                if (self && self->onBound)
                    self->onBound();
            }
            if (self && self->closeSheet)
                self->closeSheet();
        } else if (*code == 86038) {
            state = BiliQrState::WaitGetQrCode;
            qrcodeText.clear();
            qrcodeKey.reset();
            emit changed();
        } else if (*code == 86090) {
            state = BiliQrState::WaitConfirm;
            statusText = u"请在Bili客户端确认登录"_s;
            emit changed();
        }
        break;
    }
    case BiliQrState::Finish:
        break;
    }
}

QCoro::Task<> BiliQrLogin_c::run()
{
    QPointer<BiliQrLogin_c> self = this;
    while (self && self->state != BiliQrState::Finish) {
        auto one = self->pass();
        co_await std::move(one);
        if (!self || self->state == BiliQrState::Finish)
            break;
        co_await LoopSleep_c(pollInterval());
    }
}

QWidget *BilibiliSetting::buildQrBody(BiliQrLogin_c *login)
{
    auto *body = new QWidget;
    body->setObjectName(u"biliQrBody"_s);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    QPointer<BiliQrLogin_c> state = login;
    auto rebuild = [lay, state]() {
        while (QLayoutItem *item = lay->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        if (!state || state->qrcodeText.isEmpty()) {
            lay->addWidget(new BiliQrLoadingDots, 1, Qt::AlignCenter);
            return;
        }
        auto *status = new MyTextMain(state->statusText);
        status->setObjectName(u"biliQrStatus"_s);
        status->align = Qt::AlignCenter;
        lay->addWidget(status);
        lay->addSpacing(int(r(30)));
        lay->addWidget(new BiliQrCard(state->qrcodeText), 1);
    };
    rebuild();
    QObject::connect(login, &BiliQrLogin_c::changed, body, rebuild);
    return body;
}

// ---- page

QString &BilibiliSetting::vipUrl()
{
    static QString url = u"https://account.bilibili.com/big"_s;
    return url;
}

bool BilibiliSetting::hasToken()
{
    const UserStore *user = UserStore::to();
    return user && user->user.value().token_bili.has_value();
}

QString BilibiliSetting::accountText(const std::optional<BiliUserInfo_c> &info)
{
    QString text = u"• 绑定Bili账号，提高音质、视频画质和访问B站时的稳定性。\n\n"_s;
    if (!info)
        return text + u"• 未绑定账号"_s;
    return text + u"• "_s + info->uname + u" - "_s + info->rank;
}

QCoro::Task<> BilibiliSetting::getBiliUserInfo()
{
    QPointer<BilibiliSetting> self = this;
    auto get = BiliPlugin_c::to().getUserInfo(true);
    const std::optional<BiliUserInfo_c> info = co_await std::move(get);
    if (!self)
        co_return;
    userInfo = info;
    emit changed();
}

QCoro::Task<> BilibiliSetting::showQrcode()
{
    QPointer<BilibiliSetting> self = this;
    QPointer<BiliQrLogin_c> login = new BiliQrLogin_c;
    login->setParent(this);
    qrLogin = login;
    auto body = std::make_shared<QPointer<QWidget>>();
    login->onBound = [self] {
        if (self)
            snvDetach(self->getBiliUserInfo(), "BilibiliSetting.reload");
    };
    login->closeSheet = [body] {
        QWidget *top = MyPopup::topModal();
        if (*body && top && (top == *body || top->isAncestorOf(*body)))
            MyPopup::closeTop();
    };
    snvDetach(login->run(), "BilibiliSetting.qrLoop");
    MyBottomSheetOptions_c o;
    o.depict = u"• 本机操作时请先截图二维码，然后前往Bili手机客户端扫码登录"_s;
    // Closed by its close button only.
    o.enableCloseByNotBtn = false;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(
        [login, body]() -> QWidget * {
            QWidget *w = login ? buildQrBody(login) : new QWidget;
            *body = w;
            return w;
        },
        u"扫码登录Bili"_s, o);
    co_await std::move(sheet);
    if (login) {
        login->state = BiliQrState::Finish;
        login->deleteLater();
    }
}

QCoro::Task<> BilibiliSetting::unbind()
{
    QPointer<BilibiliSetting> self = this;
    if (UserStore *user = UserStore::to()) {
        auto post = user->post_setBiliToken(std::nullopt);
        co_await std::move(post);
    }
    if (!self)
        co_return;
    auto reload = getBiliUserInfo();
    co_await std::move(reload);
}

bool BilibiliSetting::isBound() const
{
    return hasToken();
}

QWidget *BilibiliSetting::buildInfo()
{
    QPointer<BilibiliSetting> self = this;
    DriveAccountButtons_c b;
    b.prefix = u"bili"_s;
    b.bound = isBound();
    b.bindText = u"扫码绑定账号"_s;
    b.bind = [self]() { return drivePageCall(self, &BilibiliSetting::showQrcode); };
    b.unbind = [self]() { return drivePageCall(self, &BilibiliSetting::unbind); };
    b.unbindAsk = u"是否解绑Bili账号"_s;
    b.unbindBeforeClose = true;
    return driveAccountBlock(u"bili"_s, u"Bili账号"_s, {driveAccountButtons(b)}, accountText(userInfo));
}

QWidget *BilibiliSetting::buildSetting()
{
    return buildFunc();
}

QWidget *BilibiliSetting::buildSide()
{
    return myBoxOf({buildVip(), buildSupport()});
}

QWidget *BilibiliSetting::buildFunc()
{
    MySettingListItemData_c search = MySettingListItemData_c::buildPageRoute(
        u"搜索Bili歌曲"_s, u"/search"_s, u"支持搜索Bili歌曲，添加到歌单中"_s, std::nullopt, {},
        QVariantMap{{u"type"_s, u"bili"_s}});
    MySettingListItemData_c import;
    import.title = u"导入Bili歌曲"_s;
    import.infoCross = u"在歌单内点击右上角 “+” 添加歌曲时，增加支持导入Bili视频合集、收藏夹、指定UP的投稿等"_s;
    import.longInfo = MySettingListItemData_c::isLongInfo(import.infoCross);
    import.ignoreAction = true;
    auto *list = new MySettingList({search, import}, true);
    list->setObjectName(u"biliFuncList"_s);
    auto *block = new MySettingTitleContentBlock(u"功能"_s, list);
    block->setObjectName(u"biliFuncBlock"_s);
    return block;
}

QWidget *BilibiliSetting::buildVip()
{
    auto *btn = new MyFullBtn([] { biliSetOpen(vipUrl()); }, u"前往Bili大会员"_s, true);
    btn->setObjectName(u"biliVipBtn"_s);
    MySettingTitleContentBlock::TitleOptions o;
    o.info = u"• 开启Bili大会员，畅享无损音质和4K超高画质。"_s;
    auto *block = new MySettingTitleContentBlock(u"Bili大会员"_s, btn, o);
    block->setObjectName(u"biliVipBlock"_s);
    return block;
}

QWidget *BilibiliSetting::buildSupport()
{
    auto *btn = new MyFullBtn([] { biliSetOpen(BiliHosts_c::mainSite()); }, u"前往B站"_s, true);
    btn->setObjectName(u"biliSupportBtn"_s);
    MySettingTitleContentBlock::TitleOptions o;
    o.info = u"• 记录播放到B站历史记录中，播放达到一定时长时会自动为源视频点赞。\n• 点击bili歌曲右方三个点可前往B站支持UP主的创作，为喜欢的作品三连吧！"_s;
    auto *block = new MySettingTitleContentBlock(u"创作支持"_s, btn, o);
    block->setObjectName(u"biliSupportBlock"_s);
    return block;
}

BilibiliSetting *BilibiliSetting::of(QWidget *page)
{
    return driveSettingState<BilibiliSetting>(page, u"bilibili"_s);
}

QWidget *BilibiliSetting::build()
{
    auto *state = new BilibiliSetting;
    QPointer<BilibiliSetting> self = state;
    QWidget *page = driveSettingPage(state, u"bilibili"_s, u"Bili设置"_s, false, DriveSidePlace_e::Last);
    // A login that arrives or goes with the user's record (signing in, another device) is looked up again.
    if (UserStore *user = UserStore::to()) {
        auto seen = std::make_shared<std::optional<BiliToken_c>>(user->user.value().token_bili);
        StreamzqSubscription_c::keepWhileAlive(state, user->user.watch([self, seen](const UserDataEntity_c &u) {
            if (!self || u.token_bili == *seen)
                return;
            *seen = u.token_bili;
            snvDetach(self->getBiliUserInfo(), "BilibiliSetting.tokenChanged");
        }, false));
    }
    snvDetach(state->getBiliUserInfo(), "BilibiliSetting.init");
    return page;
}

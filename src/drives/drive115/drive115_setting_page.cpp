#include "drives/drive115/drive115_setting_page.h"

#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "drives/alidrive/ali_drive_setting_page.h"
#include "drives/drive_qr_login.h"
#include "drives/drive_setting_page_view.h"
#include "kit/layout_views.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/qr_image.h"
#include "kit/popup/popup_views.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<Drive115QrLogin_c> &drive115OpenLogin()
{
    static QPointer<Drive115QrLogin_c> login;
    return login;
}


// The QR code on a white card, as large as the space allows.
class Drive115QrCard : public QWidget
{
public:
    explicit Drive115QrCard(const QString &text, QWidget *parent = nullptr) : QWidget(parent), m_image(snvQrImage(text))
    {
        setObjectName(u"drive115QrImage"_s);
        setMinimumSize(int(r(300)), int(r(300)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const double side = std::min(width(), height());
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, r(20), r(20));
        if (m_image.isNull())
            return;
        // Whole pixels per module keep the code sharp.
        const double inner = side * 0.9;
        const int scale = std::max(1, int(inner / m_image.width()));
        const double drawn = double(scale) * m_image.width();
        const QRectF code(box.center().x() - drawn / 2, box.center().y() - drawn / 2, drawn, drawn);
        p.drawImage(code, m_image);
    }

private:
    QImage m_image;
};


QCoro::Task<> drive115SetOpenList()
{
    auto check = Drive115Plugin_c::to().isAllowLoad(false);
    const std::optional<Drive115UserInfo_c> info = co_await std::move(check);
    if (info)
        SnvRoute_c::open(u"/plugins/115Drive/list"_s);
}

} // namespace

// ---- QR login

std::chrono::milliseconds &Drive115QrLogin_c::pollInterval()
{
    static std::chrono::milliseconds interval(2000);
    return interval;
}

void Drive115QrLogin_c::clearQrcode()
{
    state = _QrcodeState_e::WaitGetQrCode;
    uid.reset();
    time.reset();
    sign.reset();
    qrText.clear();
    emit changed();
}

QCoro::Task<> Drive115QrLogin_c::createQrcode()
{
    QPointer<Drive115QrLogin_c> self = this;
    state = _QrcodeState_e::LoadingQrcode;
    emit changed();
    auto ask = Drive115Plugin_c::to().getLoginQrCodeUrl();
    const std::optional<Drive115QrCode_c> code = co_await std::move(ask);
    if (!self || self->state == _QrcodeState_e::Finish)
        co_return;
    if (!code) {
        statusText = u"二维码加载失败"_s;
        clearQrcode();
        co_return;
    }
    uid = code->uid;
    time = code->time;
    sign = code->sign;
    qrText = code->qrcode;
    statusText = u"请打开115客户端扫码绑定账号"_s;
    failedPolls = 0;
    state = _QrcodeState_e::WaitScan;
    emit changed();
}

QCoro::Task<> Drive115QrLogin_c::reloadQrcode()
{
    clearQrcode();
    auto create = createQrcode();
    co_await std::move(create);
}

QCoro::Task<> Drive115QrLogin_c::bind(QString loginUid)
{
    QPointer<Drive115QrLogin_c> self = this;
    state = _QrcodeState_e::Finish;
    statusText = u"已确认，正在绑定账号..."_s;
    emit changed();
    // The binding completes even when the sheet closes meanwhile: the callbacks are copied.
    const std::function<void()> bound = onBound;
    const std::function<void()> close = closeSheet;
    auto exchange = Drive115Plugin_c::to().deviceCodeToToken(loginUid);
    const std::optional<Drive115Token_c> token = co_await std::move(exchange);
    if (!token) {
        AppHooks_c::current().showEasyToast(u"115账号绑定失败"_s);
    } else if (UserStore *user = UserStore::to()) {
        auto store = user->post_set115DriveToken(*token);
        co_await std::move(store);
        if (bound)
            bound();
    }
    if (self && !self->sheetClosed && close)
        close();
}

QCoro::Task<bool> Drive115QrLogin_c::pass()
{
    QPointer<Drive115QrLogin_c> self = this;
    switch (state) {
    case _QrcodeState_e::Finish:
        co_return true;
    case _QrcodeState_e::LoadingQrcode:
    case _QrcodeState_e::WaitGetQrCode:
        co_return false;
    case _QrcodeState_e::WaitScan:
    case _QrcodeState_e::WaitConfirm:
        break;
    }
    if (!uid || !time || !sign || failedPolls > 7) {
        statusText = u"请刷新二维码"_s;
        clearQrcode();
        co_return false;
    }
    const QString u = *uid;
    const qint64 t = *time;
    const QString s = *sign;
    auto ask = Drive115Plugin_c::to().getLoginQrCodeStatu(u, t, s);
    const std::optional<Drive115QrStatus_c> status = co_await std::move(ask);
    if (!self || self->state == _QrcodeState_e::Finish)
        co_return true;
    // An answer for a code that was replaced meanwhile counts for nothing.
    if (self->uid != u)
        co_return false;
    if (!status) {
        ++failedPolls;
        co_return false;
    }
    failedPolls = 0;
    if (status->state == 0) {
        statusText = u"二维码已失效"_s;
        clearQrcode();
    } else if (status->status == 1) {
        state = _QrcodeState_e::WaitConfirm;
        statusText = u"请在115客户端确认登录"_s;
        emit changed();
    } else if (status->status == 2) {
        auto run = bind(u);
        co_await std::move(run);
        co_return true;
    }
    co_return false;
}

QCoro::Task<> Drive115QrLogin_c::run()
{
    QPointer<Drive115QrLogin_c> self = this;
    while (self) {
        auto one = self->pass();
        const bool ended = co_await std::move(one);
        if (ended || !self || self->state == _QrcodeState_e::Finish)
            break;
        co_await LoopSleep_c(pollInterval());
    }
}

QWidget *Drive115SettingPage::buildQrBody(Drive115QrLogin_c *login)
{
    auto *body = new QWidget;
    body->setObjectName(u"drive115QrBody"_s);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QPointer<Drive115QrLogin_c> state = login;
    auto rebuild = [lay, state]() {
        driveClearLayout(lay);
        auto *status = new MyTextMain(state ? state->statusText : QString());
        status->setObjectName(u"drive115QrStatus"_s);
        status->align = Qt::AlignCenter;
        lay->addWidget(status);
        lay->addSpacing(int(r(30)));
        if (state && state->state == _QrcodeState_e::WaitGetQrCode) {
            QPointer<Drive115QrLogin_c> s = state;
            auto *refresh = new MyFullBtn([s] {
                if (s)
                    snvDetach(s->reloadQrcode(), "Drive115QrLogin_c.reload");
            }, u" 刷新 "_s);
            refresh->setObjectName(u"drive115QrRefresh"_s);
            lay->addStretch(1);
            lay->addWidget(refresh, 0, Qt::AlignCenter);
            lay->addStretch(1);
        } else if (state && !state->qrText.isEmpty()) {
            lay->addWidget(new Drive115QrCard(state->qrText), 1);
        } else {
            const QSizeF w = MyScreen_c::windowSize();
            auto *dots = new MyLoadingDots(std::min(w.width(), w.height()) / 2);
            dots->setObjectName(u"drive115QrLoading"_s);
            lay->addWidget(dots, 1, Qt::AlignCenter);
        }
    };
    rebuild();
    QObject::connect(login, &Drive115QrLogin_c::changed, body, rebuild);
    return body;
}

// ---- page

Drive115QrLogin_c *Drive115SettingPage::openLogin() { return drive115OpenLogin(); }

bool Drive115SettingPage::isBound() const
{
    const UserStore *user = UserStore::to();
    return user && user->user.value().token_115drive.has_value();
}

QString Drive115SettingPage::spaceText(const Drive115UserInfo_c &info)
{
    return u"『"_s + info.levelName + u"』\n已用"_s + info.usedSpace.value_or(QString()) + u"/共"_s
           + info.totalSpace.value_or(QString());
}

QCoro::Task<> Drive115SettingPage::getDriveUserInfo(bool doErrTip)
{
    QPointer<Drive115SettingPage> self = this;
    loading = true;
    emit changed();
    auto get = Drive115Plugin_c::to().getUserDriveInfo(doErrTip, true);
    const std::optional<Drive115UserInfo_c> info = co_await std::move(get);
    if (!self)
        co_return;
    userInfo = info;
    loading = false;
    emit changed();
}

QCoro::Task<> Drive115SettingPage::showQrcode()
{
    QPointer<Drive115SettingPage> self = this;
    auto login = std::make_shared<QPointer<Drive115QrLogin_c>>(new Drive115QrLogin_c);
    Drive115QrLogin_c *l = *login;
    drive115OpenLogin() = l;
    l->onBound = [self] {
        if (self)
            snvDetach(self->getDriveUserInfo(true), "Drive115SettingPage.reload");
    };
    qrOpen = true;
    emit changed();
    snvDetach(l->run(), "Drive115SettingPage.qrPoll");
    snvDetach(l->createQrcode(), "Drive115SettingPage.qrCode");
    auto sheet = driveQrSheet(u"• 本机操作时请先截图二维码，然后前往115云盘手机客户端扫码登录"_s,
                              [login]() -> QWidget * { return buildQrBody(*login); }, l->closeSheet);
    co_await std::move(sheet);
    if (*login) {
        (*login)->sheetClosed = true;
        (*login)->state = _QrcodeState_e::Finish;
        driveRetireLogin(login->data());
    }
    if (drive115OpenLogin() == l)
        drive115OpenLogin() = nullptr;
    if (self) {
        self->qrOpen = false;
        emit self->changed();
    }
}

QCoro::Task<> Drive115SettingPage::unbind()
{
    QPointer<Drive115SettingPage> self = this;
    if (UserStore *user = UserStore::to()) {
        auto post = user->post_set115DriveToken(std::nullopt);
        co_await std::move(post);
    }
    if (self) {
        self->userInfo.reset();
        emit self->changed();
    }
}

QWidget *Drive115SettingPage::buildInfo()
{
    QPointer<Drive115SettingPage> self = this;
    const bool bound = isBound();
    QWidget *upper = nullptr;
    if (userInfo) {
        auto *name = new MyTextMain(userInfo->user_name);
        name->setObjectName(u"drive115UserName"_s);
        name->maxLines = 1;
        auto *space = new MyTextCross(spaceText(*userInfo));
        space->setObjectName(u"drive115Space"_s);
        space->maxLines = 0;
        auto *texts = myBoxOf({name, space});
        auto *row = new QWidget;
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(int(r(30)));
        lay->addWidget(new OutDriveUserIcon(userInfo->avatar), 0, Qt::AlignVCenter);
        lay->addWidget(texts, 1, Qt::AlignVCenter);
        upper = row;
    } else {
        upper = driveAccountLine(u"drive115AccountLine"_s, bound, loading);
    }
    auto *gap = new QWidget;
    gap->setFixedHeight(int(r(30)));
    DriveAccountButtons_c b;
    b.prefix = u"drive115"_s;
    b.bound = bound;
    b.bindText = u"扫码绑定账号"_s;
    b.bind = [self]() { return drivePageCall(self, &Drive115SettingPage::showQrcode); };
    b.unbind = [self]() { return drivePageCall(self, &Drive115SettingPage::unbind); };
    b.rebindBusy = qrOpen;
    return driveAccountBlock(u"drive115"_s, u"115云盘账号"_s, {upper, gap, driveAccountButtons(b)});
}

QWidget *Drive115SettingPage::buildBtnToFileList()
{
    return driveFileListButton(u"drive115"_s, [] { return drive115SetOpenList(); });
}

QWidget *Drive115SettingPage::buildSetting()
{
    return driveSwitchBlock(
        u"drive115"_s,
        {{u"显示所有文件"_s,
          u"• 默认关闭\n• 如果开启，由『Sonvia』判断文件类型，格式更齐全；但比较慢，而且会额外展示非音视频的文件"_s,
          [](const PluginsStore &s) { return s.drive115ShowAllFile; }, [](PluginsStore &s) { s.setDrive115ShowAllFile(); }},
         {u"读取外置歌词"_s,
          u"• 默认关闭；无115云盘会员不建议开启，建议使用『同步歌曲信息』功能代替\n• 播放时是否读取115云盘歌曲的外置歌词\n• 开启会增加播放时的网络请求频率，115云盘可能在较高访问频率时限速或拒绝访问导致播放失败。"_s,
          [](const PluginsStore &s) { return s.drive115EnableOutLyric; }, [](PluginsStore &s) { s.setDrive115EnableOutLyric(); }}});
}

Drive115SettingPage *Drive115SettingPage::of(QWidget *page)
{
    return driveSettingState<Drive115SettingPage>(page, u"drive115"_s);
}

QWidget *Drive115SettingPage::build()
{
    auto *state = new Drive115SettingPage;
    QWidget *page = driveSettingPage(state, u"drive115"_s, u"115云盘设置"_s, false);
    snvDetach(state->getDriveUserInfo(false), "Drive115SettingPage.init");
    return page;
}

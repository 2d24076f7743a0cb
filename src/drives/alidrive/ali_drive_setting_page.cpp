/*
 * Builds the AliDrive settings page: the account block with binding by QR code, the buttons to the
 * drive listings, the switches and the membership offer. The page object holds the loaded account
 * and its loading flags, and its coroutines emit changed after each step that alters them. Binding
 * runs in a separate login object that polls the service while a sheet shows its QR image, and a
 * successful binding makes the page load the account again. Pages, sheets and logins can vanish
 * while a request is pending, so the coroutines hold guarded pointers and test them after each
 * wait before touching members.
 */
#include "drives/alidrive/ali_drive_setting_page.h"

#include "account/drive_tokens.h"
#include "account/user_icon.h"
#include "account/user_store.h"
#include "core/system/app_hooks.h"
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "core/net/my_net_client.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/drive_qr_login.h"
#include "drives/drive_setting_page_view.h"
#include "kit/layout_views.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/qr_image.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <cmath>
#include <QHash>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Four dots turning around the centre.
class AliDriveLoadingDots : public QWidget
{
public:
    explicit AliDriveLoadingDots(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"aliDriveQrLoading"_s);
        auto *t = new QTimer(this);
        t->setInterval(50);
        // Each tick adds 0.03 of a turn, so a full turn takes about 34 ticks of 50 ms, roughly 1.7
        // seconds. fmod keeps the value below 1. The timer is a child of the widget and stops with
        // it.
        connect(t, &QTimer::timeout, this, [this] { m_turn = std::fmod(m_turn + 0.03, 1.0); update(); });
        t->start();
    }
    QSize sizeHint() const override
    {
        // Half of the window's shorter side, so the square fits in both orientations.
        const QSizeF w = MyScreen_c::windowSize();
        const int side = int(std::min(w.width(), w.height()) / 2);
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Everything scales with the widget: at 300 pixels side is 180, each dot is 30 wide and
        // its centre lies 60 from the middle.
        const double side = std::min(width(), height()) * 0.6;
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_turn * 360.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF66CCFF));
        const double dot = side / 6;
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(side / 3, 0), dot / 2, dot / 2);
            // The dot is drawn at the same coordinates each time; turning the painter by 90
            // degrees spreads the four around the centre.
            p.rotate(90);
        }
    }

private:
    double m_turn = 0;
};

// The QR image of the login, fetched once per address.
QHash<QString, QImage> &aliQrImages()
{
    // Entries stay until the program ends. Only images that decoded are inserted, so a failed
    // download is tried again the next time.
    static QHash<QString, QImage> cache;
    return cache;
}

// Draws its image on a centred white square with a margin of 5 percent per side: in a box of 200
// pixels the image takes 180. The light border helps scanners find the code on a dark theme.
// Without an image the white square alone is shown.
class AliDriveImageBox : public QWidget
{
public:
    explicit AliDriveImageBox(QImage image, QWidget *parent = nullptr) : QWidget(parent), m_image(std::move(image))
    {
        setMinimumSize(int(r(160)), int(r(160))); // gives way to the texts beside it
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void setImage(QImage image)
    {
        m_image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const double side = std::min(width(), height());
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        p.fillRect(box, Qt::white);
        if (!m_image.isNull())
            p.drawImage(box.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05), m_image);
    }

private:
    QImage m_image;
};


// Fills the box from the cache or by download. The box is a guarded pointer because the QR body is
// rebuilt on every change of the login and may delete it while the request runs.
QCoro::Task<> aliQrFetch(QPointer<AliDriveImageBox> box, QString url)
{
    if (aliQrImages().contains(url)) {
        if (box)
            box->setImage(aliQrImages().value(url));
        co_return;
    }
    MyPlainGetArgs_c args;
    // The answer is image data, so it is requested as raw bytes, and no authorization header is
    // set.
    args.responseType = MyResponseType_e::Bytes;
    args.doErrTip = false;
    auto get = UserStore::net().get(url, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(get);
    QImage img;
    if (resp && resp->statusCode >= 200 && resp->statusCode <= 299)
        img.loadFromData(resp->body);
    // Stored even if the box is gone by now, so the body that replaced it finds the image without
    // another download.
    if (!img.isNull())
        aliQrImages().insert(url, img);
    if (box)
        box->setImage(img);
}


// Opens the listing only if the account check succeeds; otherwise the page stays where it is. The
// id is taken by value because it is needed after the wait.
QCoro::Task<> aliSetOpenList(QString id)
{
    auto check = AliDrivePlugin_c::to().isAllowLoad(false);
    const std::optional<AliDriveUserInfo_c> info = co_await std::move(check);
    if (info)
        SnvRoute_c::open(u"/plugins/aliDrive/list"_s, id);
}

} // namespace

// ---- avatar

OutDriveUserIcon::OutDriveUserIcon(MySrcImage_c image, QWidget *parent) : QWidget(parent), image(std::move(image))
{
    setObjectName(u"outDriveUserIcon"_s);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // this->image is needed here: the plain name means the constructor parameter, which has
    // already been moved from.
    lay->addWidget(new MyUserIcon(this->image, {.width = 200, .height = 200, .circle = true, .showDefStyle = true}));
}

// ---- QR login

std::chrono::milliseconds &AliDriveQrLogin_c::pollInterval()
{
    // Returned by reference, so the interval can be changed from outside. The loop reads it again
    // before each sleep, and a new value takes effect from the next round.
    static std::chrono::milliseconds interval(2000);
    return interval;
}

// Performs one step of the login. The usual way is WaitGetQrCode, WaitScan, WaitConfirm, Finish,
// and an expired code leads back to the start. After each wait self is tested first, because the
// object may be deleted and its state must not be read then.
QCoro::Task<> AliDriveQrLogin_c::pass()
{
    QPointer<AliDriveQrLogin_c> self = this;
    AliDrivePlugin_c &ali = AliDrivePlugin_c::to();
    switch (state) {
    case _QrcodeLoginState_e::WaitGetQrCode: {
        if (!qrcodeUrl.isEmpty())
            break;
        auto ask = ali.getLoginQrCodeUrl();
        const AliDrivePlugin_c::QrCode code = co_await std::move(ask);
        // Closing the sheet sets Finish during the request; returning here keeps a late answer
        // from reviving the login.
        if (!self || state == _QrcodeLoginState_e::Finish)
            co_return;
        // If no address came, the state stays WaitGetQrCode and the next pass asks again.
        if (code.first) {
            qrcodeUrl = *code.first;
            sid = code.second;
            state = _QrcodeLoginState_e::WaitScan;
        }
        statusText = u"请打开阿里云盘客户端扫码绑定账号"_s;
        emit changed();
        break;
    }
    case _QrcodeLoginState_e::WaitScan:
    case _QrcodeLoginState_e::WaitConfirm: {
        if (!sid)
            break;
        const QString s = *sid;
        auto ask = ali.getLoginQrCodeStatu(s);
        const AliDrivePlugin_c::QrStatus status = co_await std::move(ask);
        // An answer without a status changes nothing, so the loop simply polls again after the
        // interval.
        if (!self || state == _QrcodeLoginState_e::Finish || !status.first)
            co_return;
        if (*status.first == u"LoginSuccess"_s) {
            // Set before the token exchange, so run() ends after this pass and the code is not
            // polled again.
            state = _QrcodeLoginState_e::Finish;
            statusText = u"已确认，正在绑定账号..."_s;
            emit changed();
            if (!status.second) {
                AppHooks_c::current().showEasyToast(u"缺失阿里云盘账号验证信息"_s);
            } else {
                // From here to the next test of self only local values are used, so a binding
                // already confirmed on the phone is still completed and stored if the user closes
                // the sheet meanwhile.
                auto exchange = AliDrivePlugin_c::refreshAccessToken(status.second, std::nullopt);
                const std::optional<AliDriveToken_c> token = co_await std::move(exchange);
                if (!token) {
                    AppHooks_c::current().showEasyToast(u"阿里云盘账号绑定失败"_s);
                } else if (UserStore *user = UserStore::to()) {
                    auto store = user->post_setAliDriveToken(*token);
                    co_await std::move(store);
                    // Called only after the store call has ended, because the reload it starts
                    // needs the new token.
                    if (self && self->onBound)
                        self->onBound();
                }
            }
            // Reached after success and failure alike: the code has been used, so the sheet has
            // nothing more to offer. self is tested again because onBound may have had side
            // effects.
            if (self && self->closeSheet)
                self->closeSheet();
        } else if (*status.first == u"QRCodeExpired"_s) {
            state = _QrcodeLoginState_e::WaitGetQrCode;
            // The empty address does two things: it lets the WaitGetQrCode step request a new
            // code, and it makes the sheet show the turning dots until that code arrives.
            qrcodeUrl.clear();
            emit changed();
        } else if (*status.first == u"ScanSuccess"_s) {
            // While the user has not confirmed, each poll can report this status again and emit
            // changed again. The image cache keeps those rebuilds from downloading the QR picture
            // anew.
            state = _QrcodeLoginState_e::WaitConfirm;
            statusText = u"请在阿里云盘客户端确认登录"_s;
            emit changed();
        }
        break;
    }
    case _QrcodeLoginState_e::Finish:
        break;
    }
}

// Runs passes strictly one after another, so two status requests never overlap. The state is
// tested after the pass, to skip a useless last sleep, and again after the sleep, because the
// sheet may have been closed during it.
QCoro::Task<> AliDriveQrLogin_c::run()
{
    QPointer<AliDriveQrLogin_c> self = this;
    while (self && self->state != _QrcodeLoginState_e::Finish) {
        auto one = self->pass();
        co_await std::move(one);
        if (!self || self->state == _QrcodeLoginState_e::Finish)
            break;
        co_await LoopSleep_c(pollInterval());
    }
}

QWidget *AliDriveSettingPage::buildQrBody(AliDriveQrLogin_c *login)
{
    auto *body = new QWidget;
    body->setObjectName(u"aliDriveQrBody"_s);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    // Guarded because the login can be deleted before the sheet's body; the rebuild then shows the
    // dots.
    QPointer<AliDriveQrLogin_c> state = login;
    QPointer<QWidget> shown;
    auto rebuild = [lay, state, body]() {
        driveClearLayout(lay);
        if (!state || state->qrcodeUrl.isEmpty()) {
            lay->addWidget(new AliDriveLoadingDots, 1, Qt::AlignCenter);
            return;
        }
        auto *status = new MyTextMain(state->statusText);
        status->setObjectName(u"aliDriveQrStatus"_s);
        status->align = Qt::AlignCenter;
        lay->addWidget(status);
        lay->addSpacing(int(r(30)));
        // Starts with the cached picture, or with a white square on the first showing, until
        // aliQrFetch below supplies it.
        auto *image = new AliDriveImageBox(aliQrImages().value(state->qrcodeUrl));
        image->setObjectName(u"aliDriveQrImage"_s);
        lay->addWidget(image, 1);
        snvDetach(aliQrFetch(image, state->qrcodeUrl), "AliDriveSettingPage.qrImage");
        Q_UNUSED(body);
    };
    rebuild();
    // body is the context object, so the connection ends with it and the captured layout is not
    // used after its deletion.
    QObject::connect(login, &AliDriveQrLogin_c::changed, body, rebuild);
    return body;
}

// ---- page

bool AliDriveSettingPage::isBound() const
{
    // Reads the stored token, not the loaded account. The page can therefore be bound while
    // userInfo is still empty, during loading or after a failed request.
    const UserStore *user = UserStore::to();
    return user && user->user.value().token_alidrive.has_value();
}

// A missing or unknown identity becomes "『未知身份』", and a missing third-party flag counts as none.
// For example "vip" with the flag set gives "会员 • 有三方权益".
QString AliDriveSettingPage::identityOf(const AliDriveVipInfo_c &vip)
{
    const QString id = vip.identity.value_or(QString());
    QString text = id == u"member"_s ? u"普通用户"_s
                   : id == u"vip"_s  ? u"会员"_s
                   : id == u"svip"_s ? u"超级会员"_s
                                     : u"『未知身份』"_s;
    return text + (vip.thirdPartyVip.value_or(false) ? u" • 有三方权益"_s : u" • 无三方权益"_s);
}

// Reports progress in steps: changed is emitted when loading begins, when the account is known and
// when all is done. Name and avatar thus appear before the slower identity. A failed request
// empties userInfo and skips the membership query.
QCoro::Task<> AliDriveSettingPage::getDriveUserInfo(bool doErrTip)
{
    QPointer<AliDriveSettingPage> self = this;
    loading = true;
    emit changed();
    auto get = AliDrivePlugin_c::to().getUserDriveInfo(doErrTip, true);
    const std::optional<AliDriveUserInfo_c> info = co_await std::move(get);
    if (!self)
        co_return;
    userInfo = info;
    emit changed();
    if (info) {
        auto vip = AliDrivePlugin_c::to().getUserVipInfo(doErrTip);
        const AliDriveVipInfo_c v = co_await std::move(vip);
        if (!self)
            co_return;
        identityText = identityOf(v);
    }
    loading = false;
    emit changed();
}

// Keeps the login alive for as long as the sheet is open. qrOpen is set for the same span and
// marks the bind button as busy.
QCoro::Task<> AliDriveSettingPage::showQrcode()
{
    QPointer<AliDriveSettingPage> self = this;
    // The body builder and this coroutine share one guarded pointer, so both see null if the login
    // is deleted.
    auto login = std::make_shared<QPointer<AliDriveQrLogin_c>>(new AliDriveQrLogin_c);
    AliDriveQrLogin_c *l = *login;
    l->onBound = [self] {
        if (self)
            snvDetach(self->getDriveUserInfo(true), "AliDriveSettingPage.reload");
    };
    qrOpen = true;
    emit changed();
    // Started before the sheet is awaited, since the code has to be fetched and polled while it is
    // open.
    snvDetach(l->run(), "AliDriveSettingPage.qrLoop");
    auto sheet = driveQrSheet(u"• 本机操作时请先截图二维码，然后前往阿里云盘手机客户端扫码登录"_s,
                              [login]() -> QWidget * { return buildQrBody(*login); }, l->closeSheet);
    co_await std::move(sheet);
    // Reached however the sheet was closed. Finish stops the polling loop and makes pending
    // answers be dropped, and it has to be set before the login is retired.
    if (*login) {
        (*login)->state = _QrcodeLoginState_e::Finish;
        driveRetireLogin(login->data());
    }
    if (self) {
        self->qrOpen = false;
        emit self->changed();
    }
}

QCoro::Task<> AliDriveSettingPage::unbind()
{
    QPointer<AliDriveSettingPage> self = this;
    // The client keeps its own copy of the account, so it is cleared along with the stored token;
    // otherwise the old drives would remain available through userInfo().
    AliDrivePlugin_c::to().clearUserInfo();
    if (UserStore *user = UserStore::to()) {
        auto post = user->post_setAliDriveToken(std::nullopt);
        co_await std::move(post);
    }
    if (self) {
        self->userInfo.reset();
        // Cleared too, so that an account bound later does not briefly show the previous one's
        // identity.
        self->identityText.reset();
        emit self->changed();
    }
}

QCoro::Task<> AliDriveSettingPage::showVipOffer()
{
    auto body = []() -> QWidget * {
        const QImage qr = snvQrImage(AliDriveHosts_c::vipOfferUrl());
        // Enlarges the code eightfold before it is drawn, so 25 x 25 pixels become 200 x 200.
        // QImage::scaled uses fast scaling by default, which keeps the module edges sharp.
        auto *picture = new AliDriveImageBox(qr.scaled(qr.size() * 8));
        picture->setObjectName(u"aliDriveVipPicture"_s);
        auto *text = new MyTextMain(u"• 用阿里云盘APP扫码，或者跳转浏览器访问，非大促期间可领取专属优惠券开通阿里云盘会员。"_s);
        text->maxLines = 0;
        auto *btn = new MyFullBtn([] { snvDetach(MyPopup::showLaunchUrl(u"阿里云盘会员优惠"_s, QUrl(AliDriveHosts_c::vipOfferUrl())), "AliDrive.vip"); },
                                  u"跳转浏览器访问"_s);
        const QSizeF w = MyScreen_c::windowSize();
        auto *box = new QWidget;
        // A wide window puts picture and text side by side; a tall or square one stacks them, with
        // the picture taking the remaining height.
        if (w.width() > w.height()) {
            auto *lay = new QHBoxLayout(box);
            lay->setContentsMargins(int(r(30)), 0, int(r(30)), int(r(30)));
            lay->setSpacing(int(r(30)));
            lay->addWidget(picture, 1);
            auto *side = new QWidget;
            auto *col = new QVBoxLayout(side);
            col->setContentsMargins(0, 0, 0, 0);
            col->addStretch(1);
            col->addWidget(text);
            col->addWidget(btn);
            col->addStretch(1);
            lay->addWidget(side, 1);
            return box;
        }
        auto *lay = new QVBoxLayout(box);
        lay->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
        lay->setSpacing(int(r(20)));
        lay->addWidget(text);
        lay->addWidget(picture, 1);
        lay->addWidget(btn);
        return box;
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(body, u"阿里云盘会员优惠"_s, o);
    co_await std::move(sheet);
}

// Shows avatar, name and identity once the account is loaded, and until then one line chosen by
// bound and loading. The bind buttons follow in both cases, while the membership offer appears
// only for a bound account.
QWidget *AliDriveSettingPage::buildInfo()
{
    QPointer<AliDriveSettingPage> self = this;
    const bool bound = isBound();
    QList<QWidget *> upperItems;
    if (userInfo) {
        auto *name = new MyTextMain(userInfo->name);
        name->setObjectName(u"aliDriveUserName"_s);
        name->align = Qt::AlignCenter;
        auto *identity = new MyTextCross(identityText.value_or(u"正在获取身份..."_s));
        identity->setObjectName(u"aliDriveIdentity"_s);
        identity->align = Qt::AlignCenter;
        upperItems << new OutDriveUserIcon(userInfo->avatar) << name << identity;
    } else {
        MyTextMain *t = driveAccountLine(u"aliDriveAccountLine"_s, bound, loading);
        t->align = Qt::AlignCenter;
        upperItems << t;
    }
    auto *upper = myBoxOf(upperItems);
    // A minimum height shared by both variants reduces the jump of the buttons below when the
    // account arrives.
    upper->setMinimumHeight(int(r(250)));
    QList<QWidget *> items{upper};
    DriveAccountButtons_c b;
    b.prefix = u"aliDrive"_s;
    b.bound = bound;
    b.bindText = u"扫码绑定账号"_s;
    // The callbacks hold the guarded page pointer, not this, because a button may be pressed after
    // the page object is gone.
    b.bind = [self]() { return drivePageCall(self, &AliDriveSettingPage::showQrcode); };
    b.unbind = [self]() { return drivePageCall(self, &AliDriveSettingPage::unbind); };
    b.rebindBusy = qrOpen;
    items << driveAccountButtons(b);
    if (bound) {
        auto *offerRow = new QWidget;
        auto *offerLay = new QHBoxLayout(offerRow);
        offerLay->setContentsMargins(0, 0, 0, 0);
        auto *offerTexts = myBoxOf({new MyTextMain(u"阿里云盘会员优惠"_s), new MyTextCross(u"点击前往领取专属优惠券"_s)});
        offerLay->addWidget(offerTexts, 1);
        offerLay->addWidget(new MySimpleBtn_pointRight);
        auto *offer = new MyContentButton(offerRow);
        offer->setObjectName(u"aliDriveVipOffer"_s);
        auto *tap = new MyGestureDetector(offer);
        tap->onTap = [] { snvDetach(showVipOffer(), "AliDriveSettingPage.vip"); };
        items << tap;
    }
    return driveAccountBlock(u"aliDrive"_s, u"阿里云盘账号"_s, items);
}

// Offers one button per drive the account has. Before the account is loaded the box is empty but
// still exists under its object name.
QWidget *AliDriveSettingPage::buildBtnToFileList()
{
    QList<QWidget *> items;
    auto open = [](QString driveId) {
        // Each button keeps its own copy of the drive id, so it does not depend on userInfo, which
        // a reload may replace or empty.
        return [driveId] {
            snvDetach(aliSetOpenList(driveId), "AliDriveSettingPage.openList");
        };
    };
    if (userInfo && userInfo->backup_drive_id) {
        auto *b = new MyFullBtn(open(*userInfo->backup_drive_id), u"『备份盘』文件列表"_s);
        b->setObjectName(u"aliDriveBackupBtn"_s);
        items << b;
    }
    if (userInfo && userInfo->resource_drive_id) {
        auto *b = new MyFullBtn(open(*userInfo->resource_drive_id), u"『资源库』文件列表"_s);
        b->setObjectName(u"aliDriveResourceBtn"_s);
        items << b;
    }
    auto *w = myBoxOf(items);
    w->setObjectName(u"aliDriveFileListBtns"_s);
    return w;
}

QWidget *AliDriveSettingPage::buildSetting()
{
    // Each entry pairs a function that reads the setting with one that changes it. Both are given
    // the store as an argument, so they capture nothing.
    return driveSwitchBlock(
        u"aliDrive"_s,
        {{u"显示所有文件"_s,
          u"• 默认关闭\n• 如果关闭，文件列表会按阿里云盘的规则过滤，仅显示音视频文件，速度更快；但会缺失部分不常用的格式\n• 如果开启，由『Sonvia』判断文件类型，格式更齐全；但比较慢，而且会额外展示非音视频的文件"_s,
          [](const PluginsStore &s) { return s.aliDriveShowAllFile; }, [](PluginsStore &s) { s.setAliDriveShowAllFile(); }},
         {u"读取外置歌词"_s,
          u"• 默认关闭；无三方权益包不建议开启，建议使用『同步歌曲信息』功能代替\n• 播放时是否读取阿里云盘歌曲的外置歌词\n• 开启会增加播放时的网络请求频率，阿里云盘可能在较高访问频率时限速或拒绝访问导致播放失败。"_s,
          [](const PluginsStore &s) { return s.aliDriveEnableOutLyric; }, [](PluginsStore &s) { s.setAliDriveEnableOutLyric(); }}});
}

AliDriveSettingPage *AliDriveSettingPage::of(QWidget *page)
{
    // Finds the state by the same "aliDrive" word that build() passes to driveSettingPage, so the
    // two must stay equal.
    return driveSettingState<AliDriveSettingPage>(page, u"aliDrive"_s);
}

QWidget *AliDriveSettingPage::build()
{
    auto *state = new AliDriveSettingPage;
    QWidget *page = driveSettingPage(state, u"aliDrive"_s, u"阿里云盘设置"_s, true);
    // Started after the page is built, because the load emits changed at its very beginning. It
    // runs without tips: merely opening the page with no account bound should not raise a message,
    // whereas the reload after a binding does show errors.
    snvDetach(state->getDriveUserInfo(false), "AliDriveSettingPage.init");
    return page;
}

#include "lan/lan_devices_list.h"
#include "lan/lan_rows_scroll.h"

#include "lan/lan_remote_page.h"
#include "lan/lan_share_sheet.h"
#include "lan/snv_net_server.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "shell/route_middlewares.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> lanDevicesScan()
{
    SnvNetServer_c *server = SnvNetServer_c::instance();
    Completerzq_c<bool> second;
    auto timer = LoopClock_c::current().startTimer(1000ms, [second]() mutable { second.complete(true); });
    if (server) {
        auto scan = server->scanClient(true);
        co_await std::move(scan);
    }
    co_await second;
}

} // namespace

LanServerClientList *LanServerClientList::build(std::shared_ptr<Holder> listHolder, LanServerClientListParams_c params)
{
    if (listHolder && listHolder->value && *listHolder->value) {
        LanServerClientList *kept = *listHolder->value;
        kept->setParent(nullptr);
        kept->refresh();
        return kept;
    }
    auto *list = new LanServerClientList(std::move(params));
    if (listHolder)
        listHolder->value = QPointer<LanServerClientList>(list);
    return list;
}

LanServerClientList::LanServerClientList(LanServerClientListParams_c params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params))
{
    setObjectName(u"lanServerClientList"_s);
    auto *outer = new QVBoxLayout(this);
    const MyEdgeInsets in = m_params.insets.value_or(MyEdgeInsets::all(0));
    outer->setContentsMargins(int(r(in.left)), int(r(in.top)), int(r(in.right)), int(r(in.bottom)));
    m_rows = lanAddRowsScroll(outer);
    if (SnvNetServer_c *s = SnvNetServer_c::instance())
        connect(s, &SnvNetServer_c::availClientsChanged, this, &LanServerClientList::refresh);
    refresh();
}

LanServerClientList::~LanServerClientList() = default;

std::optional<qint64> LanServerClientList::signedInUid()
{
    const UserStore *u = UserStore::to();
    if (!u || !u->isLogin.value())
        return std::nullopt;
    return u->user.value().uid;
}

bool LanServerClientList::mayControl(const MyAvailableLanClient_c &peer, std::optional<qint64> uid)
{
    return LanShareSheet::mayControl(peer, uid);
}

QString LanServerClientList::rowTitle(const MyAvailableLanClient_c &peer, std::optional<qint64> uid)
{
    QString title = peer.viewName.value_or(QString());
    if (title.isEmpty())
        title = peer.ip + u"："_s + QString::number(peer.httpPort);
    if (peer.uid && *peer.uid > 0) {
        const bool same = uid && *uid == *peer.uid;
        title += u"『"_s + (same ? u"同账号"_s : peer.name.value_or(QString())) + u"』"_s;
    }
    return title;
}

std::optional<std::pair<QString, QColor>> LanServerClientList::appTypeTag(const MyAvailableLanClient_c &peer)
{
    if (peer.appType == 1)
        return std::nullopt;
    return std::pair<QString, QColor>(SnvNetServer_c::appTypeToName(peer.appType),
                                      QColor::fromRgba(peer.appType == 2 ? 0xFF01C48B : 0xFFA3B4CE));
}

std::pair<QString, QColor> LanServerClientList::accessTag(const MyAvailableLanClient_c &peer, std::optional<qint64> uid)
{
    if (!isThisApp(peer))
        return {u"不同APP"_s, QColor::fromRgba(0xFFF54133)};
    if (mayControl(peer, uid))
        return {u"可用"_s, QColor::fromRgba(0xFF66CCFF)};
    return {u"无权限"_s, QColor::fromRgba(0xFFF54133)};
}

QString LanServerClientList::lastSeenText(const MyAvailableLanClient_c &peer)
{
    return u"最近: "_s + Parsezq_c::formatTimeToStr(peer.lastSeen);
}

QCoro::Task<> LanServerClientList::onCtrlTap(MyAvailableLanClient_c peer, bool backBeforeCtrl)
{
    if (LanServerCtrlMiddleware_c::isOpen) {
        MyPopup::showEasyToast(u"请勿重复进入控制页面"_s);
        co_return;
    }
    SnvNetServer_c *server = SnvNetServer_c::instance();
    if (!server)
        co_return;
    auto connect = MyAvailableLanClientzq::connectEventSocket(server, peer, true);
    std::unique_ptr<SnvEventPeer> made = co_await std::move(connect);
    if (!made) {
        MyPopup::showEasyToast(u"连接失败"_s);
        co_return;
    }
    if (backBeforeCtrl) {
        if (MyPopup::modalCount() > 0)
            MyPopup::closeTop();
        else
            SnvRoute_c::back();
    }
    auto holder = std::make_shared<LanEventHolder>(std::shared_ptr<SnvEventPeer>(made.release()));
    LanServerCtrlArgs_c args{peer, holder};
    auto open = SnvRoute_c::toNamedRaw(u"/plugins/lanServer/control"_s, QVariant::fromValue(args));
    co_await std::move(open);
    if (holder->value) {
        std::shared_ptr<SnvEventPeer> socket = *holder->value;
        holder->value.reset();
        if (socket)
            socket->close();
    }
}

void LanServerClientList::refresh()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    SnvNetServer_c *server = SnvNetServer_c::instance();
    m_peers = server ? server->getAvailableClientViewList() : QList<MyAvailableLanClient_c>();
    if (m_peers.isEmpty()) {
        m_rows->addWidget(buildEmpty());
        m_rows->addStretch(1);
        return;
    }
    const std::optional<qint64> uid = signedInUid();
    for (const MyAvailableLanClient_c &peer : std::as_const(m_peers))
        m_rows->addWidget(buildRow(peer, uid));
    m_rows->addStretch(1);
}

QWidget *LanServerClientList::buildEmpty()
{
    auto *empty = new QWidget();
    empty->setObjectName(u"lanDevicesEmpty"_s);
    empty->setFixedHeight(int(r(400)));
    auto *col = new QVBoxLayout(empty);
    col->setContentsMargins(int(r(40)), 0, int(r(40)), 0);
    col->addStretch(1);
    auto *text = new MyText(SnvLangs::tip_list_empty(), MyTextStyle::cross());
    text->align = Qt::AlignCenter;
    col->addWidget(text, 0, Qt::AlignHCenter);
    col->addStretch(1);
    MyBtnParams p;
    p.text = u"扫描附近设备"_s;
    p.isInContentBlock = true;
    p.onAsyncTap = [] { return lanDevicesScan(); };
    auto *btn = MyBtn::loading(p);
    btn->setObjectName(u"lanDevicesScan"_s);
    col->addWidget(btn, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return empty;
}

QWidget *LanServerClientList::buildRow(const MyAvailableLanClient_c &peer, std::optional<qint64> uid)
{
    auto *row = new QWidget();
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(40)), int(r(24)), int(r(40)), int(r(24)));
    h->setSpacing(int(r(20)));
    auto *texts = new QWidget();
    auto *v = new QVBoxLayout(texts);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(r(10)));
    auto *title = new MyText(rowTitle(peer, uid), MyTextStyle::main());
    title->setObjectName(u"lanDeviceTitle"_s);
    v->addWidget(title);
    auto *tags = new QWidget();
    auto *th = new QHBoxLayout(tags);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(int(r(10)));
    if (const auto app = appTypeTag(peer))
        th->addWidget(new MyTag(app->first, std::nullopt, nullptr, std::nullopt, app->second));
    const auto access = accessTag(peer, uid);
    auto *accessView = new MyTag(access.first, std::nullopt, nullptr, std::nullopt, access.second);
    accessView->setObjectName(u"lanDeviceAccess"_s);
    th->addWidget(accessView);
    th->addWidget(new MyText(lastSeenText(peer), MyTextStyle::cross()), 1);
    v->addWidget(tags);
    if (m_params.itemTags)
        if (QWidget *extra = m_params.itemTags(peer))
            v->addWidget(extra);
    h->addWidget(texts, 1);
    if (m_params.showCtrlBtn && isThisApp(peer) && mayControl(peer, uid)) {
        MyBtnParams p;
        p.text = u" 控制 "_s;
        p.isInContentBlock = true;
        const bool back = m_params.backBeforeCtrl;
        p.onAsyncTap = [peer, back] { return onCtrlTap(peer, back); };
        auto *btn = MyBtn::loading(p);
        btn->setObjectName(u"lanDeviceCtrl"_s);
        h->addWidget(btn);
    }
    const auto onTap = m_params.onItemTap;
    auto *well = new MyAutoInkWell(row, [onTap, peer] {
        if (onTap)
            onTap(peer);
    });
    well->setObjectName(u"lanPeer_"_s + peer.ip);
    return well;
}

bool LanServerClientList::tapPeer(const QString &ip)
{
    for (const MyAvailableLanClient_c &peer : std::as_const(m_peers))
        if (peer.ip == ip) {
            if (m_params.onItemTap)
                m_params.onItemTap(peer);
            return true;
        }
    return false;
}

bool LanServerClientList::tapCtrl(const QString &ip)
{
    const std::optional<qint64> uid = signedInUid();
    for (const MyAvailableLanClient_c &peer : std::as_const(m_peers))
        if (peer.ip == ip && m_params.showCtrlBtn && isThisApp(peer) && mayControl(peer, uid)) {
            snvDetach(onCtrlTap(peer, m_params.backBeforeCtrl), "LanServerClientList.control");
            return true;
        }
    return false;
}

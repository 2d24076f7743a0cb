/*
 * Shows the server's available peers as rows in a scroll area and redraws them all whenever the
 * server signals a change. rebuild() takes a fresh snapshot into m_peers, and both the rows and
 * tapPeer() work from it, so a simulated tap sees the same peers as the screen. With no peers, a
 * text and a scan button take the place of the rows. What a tap, a tag or the control button does
 * is left to the callbacks in Params.
 */
#include "lan/lan_peer_list.h"

#include "lan/snv_net_server.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/tap_area.h"
#include "kit/text_style.h"
#include "kit/text_views.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LanPeerList_c::LanPeerList_c(Params params, QWidget *parent) : QWidget(parent), m_params(std::move(params))
{
    setObjectName(u"lanPeerList"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the inner widget follow the width of the viewport. This matters because the horizontal
    // scroll bar is off, so content beyond the edge could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget();
    inner->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(inner);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // The list is the context object of the connection, so the connection ends with it. Without a
    // server no connection is made, and the content then changes only through calls to rebuild().
    if (SnvNetServer_c *s = SnvNetServer_c::instance())
        connect(s, &SnvNetServer_c::availClientsChanged, this, &LanPeerList_c::rebuild);
    rebuild();
}

void LanPeerList_c::rebuild()
{
    // takeAt() hands the layout item to the caller, so it is deleted here. Its widget is separate
    // and is null for the stretch. Widgets go through deleteLater() because a rebuild may start
    // inside the tap handler of one of these rows, and deleting at once would destroy the button
    // while it is still running.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    SnvNetServer_c *server = SnvNetServer_c::instance();
    m_peers = server ? server->getAvailableClientViewList() : QList<MyAvailableLanClient_c>();
    if (m_peers.isEmpty()) {
        auto *empty = new QWidget();
        empty->setObjectName(u"lanPeerEmpty"_s);
        auto *col = new QVBoxLayout(empty);
        col->setContentsMargins(int(r(40)), int(r(80)), int(r(40)), int(r(80)));
        auto *text = new MyText(u"附近没有可用的设备"_s, MyTextStyle::cross());
        col->addWidget(text, 0, Qt::AlignHCenter);
        MyBtnParams p;
        p.text = u"扫描附近设备"_s;
        p.isInContentBlock = true;
        // The server is looked up at the time of the tap, not captured, since it may be gone by
        // then.
        p.onTap = [] {
            if (SnvNetServer_c *s = SnvNetServer_c::instance())
                snvDetach(s->scanClient(), "LanPeerList_c.scan");
        };
        auto *btn = new MyBtn(p);
        btn->setObjectName(u"lanPeerScan"_s);
        col->addWidget(btn, 0, Qt::AlignHCenter);
        m_rows->addWidget(empty);
        m_rows->addStretch(1);
        return;
    }
    for (const MyAvailableLanClient_c &peer : std::as_const(m_peers)) {
        auto *row = new QWidget();
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(int(r(40)), int(r(24)), int(r(40)), int(r(24)));
        auto *texts = new QWidget();
        auto *v = new QVBoxLayout(texts);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(int(r(6)));
        // The title falls back from viewName to name to the address.
        const QString name = peer.viewName.value_or(peer.name.value_or(peer.ip));
        v->addWidget(new MyText(name, MyTextStyle::main()));
        QString sub = peer.ip + u"  "_s + SnvNetServer_c::appTypeToName(peer.appType);
        // With viewName "A", name "Desk" and a uid, the title is "A" and the second line ends in
        // "Desk", which tells apart several devices shown under one title.
        if (peer.name && peer.uid)
            sub += u"  "_s + *peer.name;
        v->addWidget(new MyText(sub, MyTextStyle::cross()));
        h->addWidget(texts, 1);
        // Either the callback or its result may be empty; the row then has no tag.
        if (m_params.tag)
            if (const auto t = m_params.tag(peer))
                h->addWidget(new MyTag(*t));
        if (m_params.onControl) {
            MyBtnParams p;
            p.svgName = u"pointRight"_s;
            p.isInContentBlock = true;
            // Callback and peer are copied into the handlers, so a tap acts on the peer as it was
            // at this rebuild and does not depend on the loop variable or on m_peers.
            const auto onControl = m_params.onControl;
            p.onTap = [onControl, peer] { onControl(peer); };
            h->addWidget(new MyBtn(p));
        }
        const auto onTap = m_params.onTap;
        auto *well = new MyAutoInkWell(row, [onTap, peer] {
            if (onTap)
                onTap(peer);
        });
        // The name is built from the address alone, so two peers at one address give two rows with
        // the same object name.
        well->setObjectName(u"lanPeer_"_s + peer.ip);
        m_rows->addWidget(well);
    }
    // The stretch takes up the spare height, so a few rows stay at the top instead of spreading
    // out.
    m_rows->addStretch(1);
}

bool LanPeerList_c::tapPeer(const QString &ip)
{
    // With several peers at one address the first in row order is tapped. True means that a row
    // was found, even when no onTap is set.
    for (const MyAvailableLanClient_c &peer : std::as_const(m_peers))
        if (peer.ip == ip) {
            if (m_params.onTap)
                m_params.onTap(peer);
            return true;
        }
    return false;
}

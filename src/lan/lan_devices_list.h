#pragma once
// LanServerClientList: the one list of the other running copies this device sees on the local
// network (the LAN devices page, the LAN notification sheet and the share sheet). Each row tells
// who the peer is, whether it runs this app and whether this user may control it; a caller that
// asks for it gets a control button that connects the event socket and opens the remote-control
// page. The list refreshes in place whenever a peer is stored.

#include "lan/my_available_lan_client.h"

#include "core/containers.h"
#include "kit/design_units.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

struct LanServerClientListParams_c
{
    std::function<void(const MyAvailableLanClient_c &)> onItemTap;
    bool showCtrlBtn = false;
    std::optional<MyEdgeInsets> insets;
    // Extra tags of the caller, shown with the row.
    std::function<QWidget *(const MyAvailableLanClient_c &)> itemTags;
    // Close the page or sheet that holds the list before the control page opens.
    bool backBeforeCtrl = false;
};

class LanServerClientList : public QWidget
{
    Q_OBJECT
public:
    using Holder = Objzq_c<QPointer<LanServerClientList>>;

    // The list kept in `listHolder` (built once, refreshed when shown again), or a new one.
    static LanServerClientList *build(std::shared_ptr<Holder> listHolder, LanServerClientListParams_c params);
    explicit LanServerClientList(LanServerClientListParams_c params, QWidget *parent = nullptr);
    ~LanServerClientList() override;

    // ---- row texts
    static bool isThisApp(const MyAvailableLanClient_c &peer) { return peer.appType == 1 || peer.appType == 0; }
    static bool mayControl(const MyAvailableLanClient_c &peer, std::optional<qint64> signedInUid);
    // The view name, else "ip：port"; then "『同账号』" or "『<account name>』" for a peer with an account.
    static QString rowTitle(const MyAvailableLanClient_c &peer, std::optional<qint64> signedInUid);
    // The app-type tag (none for this app), and the access tag with its colour.
    static std::optional<std::pair<QString, QColor>> appTypeTag(const MyAvailableLanClient_c &peer);
    static std::pair<QString, QColor> accessTag(const MyAvailableLanClient_c &peer, std::optional<qint64> signedInUid);
    static QString lastSeenText(const MyAvailableLanClient_c &peer);
    // The signed-in account's uid now (none when signed out).
    static std::optional<qint64> signedInUid();

    // The control button's action: connect, open the remote-control page, close the socket after.
    static QCoro::Task<> onCtrlTap(MyAvailableLanClient_c peer, bool backBeforeCtrl);

    void refresh();
    QList<MyAvailableLanClient_c> peers() const { return m_peers; }
    // Taps the row, or its control button, of the peer at an address (automation and tests).
    bool tapPeer(const QString &ip);
    bool tapCtrl(const QString &ip);

private:
    QWidget *buildRow(const MyAvailableLanClient_c &peer, std::optional<qint64> uid);
    QWidget *buildEmpty();
    LanServerClientListParams_c m_params;
    QVBoxLayout *m_rows = nullptr;
    QList<MyAvailableLanClient_c> m_peers;
};

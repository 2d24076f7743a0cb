#pragma once
// The list of available LAN peers used by the share sheet and the LAN notification sheet: one row
// per peer (own account first), rebuilt when the peer list changes, with an empty view that scans.

#include "lan/my_available_lan_client.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

class LanPeerList_c : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        std::function<void(const MyAvailableLanClient_c &)> onTap;
        // A tag shown on a row ("不支持"), none for no tag.
        std::function<std::optional<QString>(const MyAvailableLanClient_c &)> tag;
        // The control button of every row, when set.
        std::function<void(const MyAvailableLanClient_c &)> onControl;
    };
    explicit LanPeerList_c(Params params, QWidget *parent = nullptr);

    void rebuild();
    // The peers shown, in row order.
    QList<MyAvailableLanClient_c> peers() const { return m_peers; }
    // Taps the row of a peer by its address (automation and tests); false without one.
    bool tapPeer(const QString &ip);

private:
    Params m_params;
    QVBoxLayout *m_rows = nullptr;
    QList<MyAvailableLanClient_c> m_peers;
};

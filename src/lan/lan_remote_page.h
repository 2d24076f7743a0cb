#pragma once
// The remote-control page ("/plugins/lanServer/control"): mirrors the player of a peer from its
// event socket and drives it with commands to the peer's /control. Its arguments are the peer and
// a holder of the connected event socket (LanServerCtrlArgs_c), or the peer's address alone, in
// which case the page finds the peer and connects by itself.

#include "lan/lan_peer_calls.h"
#include "lan/lan_remote_state.h"

#include "core/containers.h"
#include "data/playlist_entity.h"
#include "kit/list/list_controller.h"
#include "kit/rx_obj.h"
#include "kit/setting_rows.h"
#include "shell/page_frame.h"

#include <QMetaType>
#include <QPointer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class LyricScrollController;
class LoopTimer_c;
class WordLyricController;

using LanEventHolder = Objzq_c<std::shared_ptr<SnvEventPeer>>;

struct LanServerCtrlArgs_c
{
    MyAvailableLanClient_c client;
    std::shared_ptr<LanEventHolder> socket;
};
Q_DECLARE_METATYPE(LanServerCtrlArgs_c)

class LanServerCtrlpage : public MyPageBase
{
    Q_OBJECT
public:
    explicit LanServerCtrlpage(const QVariant &arguments, QWidget *parent = nullptr);
    ~LanServerCtrlpage() override;

    // The page shown now, if any (automation and tests).
    static LanServerCtrlpage *current();

    std::optional<MyAvailableLanClient_c> client;
    std::shared_ptr<LanEventHolder> socket;
    std::shared_ptr<_LanServerController> controller;
    PlaylistEntity_c remotePlaylist = PlaylistPid_e::createPlaylist_Temp();
    MyRxObj_c<int> currentIndex{0};
    QList<MySettingListItemData_c> menuList;
    bool menuBuilt = false;

    WordLyricController *wordLyricController();
    LyricScrollController *lyricScrollController();
    std::shared_ptr<MyListController<SongEntity_c>> listCtrl();

    // Listens on the held socket (again after each reconnect).
    void init();
    // Closes the held socket, asks the peer for a new one (at least 500 ms), and reports it.
    QCoro::Task<bool> connect();
    void lyricScrollToNow();
    void setCurrentIndex(int index, bool move, bool usePageAnimated = false);

    // Commands to the peer; nothing waits for their effect.
    void sendCmd(MyHttpServerCmd_c cmd);
    QCoro::Task<std::optional<MyResponse_c>> sendCmdAwait(MyHttpServerCmd_c cmd);
    void onPlayOrPause();
    void onPrevSongTap();
    void onNextSongTap();
    // Seek by the local seek step; a fraction without a finite value is not sent.
    void seekStep(bool forward);
    void seekFraction(double fraction);
    void onLyricLineTap(int index);
    void onSongTap(const SongEntity_c &song);

    // The view shown now: true connected, false the disconnected panel.
    bool showsConnected() const;
    // The button row's buttons (tests tap them): menu, previous, play, next, tab switch.
    QList<QWidget *> ctrlButtons() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void rebuildBody();
    void listenSocket(const std::shared_ptr<SnvEventPeer> &peer);
    void onSocketEnd(SnvEventPeer *peer);
    void releaseIfLeft();
    QWidget *buildConnected();
    QWidget *buildDisconnected();
    QWidget *buildInfo();
    QWidget *buildCtrlBtn();
    QWidget *buildPageView();
    QWidget *buildLyric();
    QWidget *buildSonglist();

    std::unique_ptr<WordLyricController> m_word;
    std::unique_ptr<LyricScrollController> m_scroll;
    std::shared_ptr<MyListController<SongEntity_c>> m_list;
    std::unique_ptr<LoopTimer_c> m_listScrollDebounce;
    std::unique_ptr<LoopTimer_c> m_pageScrollTimer;
    std::unique_ptr<LoopTimer_c> m_lyricScrollTimer;
    QPointer<QWidget> m_content;
    QList<QPointer<QWidget>> m_ctrlButtons;
    std::optional<bool> m_builtConnected;
    bool m_left = false;
    bool m_ownsSocket = false;
    StreamzqSubscriptions_c m_subs;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

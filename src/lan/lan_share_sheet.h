#pragma once
// The LAN share and cast sheet: sends chosen songs or a playlist to another running copy on the
// local network (play, replace its list, or play next), or casts one song to a DLNA renderer;
// and the two senders that build the remote-control commands for a peer.

#include "lan/lan_peer_calls.h"
#include "lan/my_available_lan_client.h"
#include "lan/my_dlna_server.h"

#include "data/playlist_entity.h"
#include "data/song_entity.h"

#include <QObject>
#include <QPointer>

#include <optional>

#include <qcoro/qcorotask.h>

class LanShareSheet : public QObject
{
    Q_OBJECT
public:
    // Settings rows: the play type with both a playlist and songs, the target kind, the play type otherwise.
    static constexpr int rowPlayTypeBoth = 1400005;
    static constexpr int rowTargetKind = 1400006;
    static constexpr int rowPlayType = 1400008;

    // Shows the sheet and returns when it is closed.
    static QCoro::Task<> showSelectLanSharePlaylistAndSong(std::optional<PlaylistEntity_c> playlist,
                                                          std::optional<QList<SongEntity_c>> songs,
                                                          bool enableConnDLNA = false);
    // Sends command 21, 22 or 23; whether the peer accepted it.
    static QCoro::Task<bool> lanSharePlaylistAndSong(MyAvailableLanClient_c peer,
                                                     std::optional<PlaylistEntity_c> playlist = std::nullopt,
                                                     std::optional<QList<SongEntity_c>> songs = std::nullopt,
                                                     bool resetPlaylist = true);
    // Sends command 25; whether the peer accepted it.
    static QCoro::Task<bool> lanShareAddPlaylist(MyAvailableLanClient_c peer, QList<SongEntity_c> songs);
    // The command for a share with resetPlaylist true, nothing when there is none to send.
    static std::optional<MyHttpServerCmd_c> resetPlaylistCmd(const std::optional<PlaylistEntity_c> &playlist,
                                                             const std::optional<QList<SongEntity_c>> &songs);
    // The peer accepts control from this device's signed-in account.
    static bool mayControl(const MyAvailableLanClient_c &peer, std::optional<qint64> signedInUid);
    // The open sheet, if any (automation and tests).
    static LanShareSheet *current();

    LanShareSheet(std::optional<PlaylistEntity_c> playlist, std::optional<QList<SongEntity_c>> songs, bool enableConnDLNA);
    ~LanShareSheet() override;

    std::optional<PlaylistEntity_c> playlist;
    std::optional<QList<SongEntity_c>> songs;
    const bool enableConnDLNA;
    int playType = 0;
    int targetKind = 0;
    MyDlnaHandle_c dlna;

    int playTypeRow() const;
    // The chosen songs, else the playlist's songs, in the count of the title.
    int songCount() const;
    QString title() const;
    bool showsTargetKind() const;
    // The play types offered: 0 and 2, with 1 when a playlist or at least two songs are given.
    QList<int> offeredPlayTypes() const;
    // A user's choice (also a stored value): set and saved; type 1 ignored when not offered.
    void setPlayType(int type, bool save = true);
    void setTargetKind(int kind, bool save = true);
    QCoro::Task<> readRows();

    QCoro::Task<> onPeerTap(MyAvailableLanClient_c peer);
    QCoro::Task<> onRendererTap(MyDlnaDevice_c renderer);
    // Takes the DLNA control point once and follows its renderers.
    void takeDlnaOnce();
    QList<MyDlnaDevice_c> renderers() const;
    // Gives the DLNA use back (the sheet closed).
    void release();

    QWidget *buildBody();
    static QString playTypeName(int type);
    static QString playTypeDepict(int type);

Q_SIGNALS:
    void changed();
    void renderersChanged();

private:
    QCoro::Task<> takeDlna();
    bool m_dlnaAsked = false;
};

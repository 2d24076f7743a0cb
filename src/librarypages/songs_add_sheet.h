#pragma once
// The add-songs sheet of the playlist page: one entry per source the user can import from (the
// local library, other playlists, links, and the drives and the video site whose plugins are
// on), or a page to open. The import operations themselves belong to the import module, which
// hands them over with setLead; an entry whose operation is not handed over says so.

#ifndef Q_MOC_RUN
#include "lists/playlist_songs.h"
#endif

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

enum class SongsLead_e {
    LocalSongs,
    MusicCloudSongs,
    AliDriveSongs,
    BaiduPanSongs,
    Drive115Songs,
    WebdavSongs,
    BiliStar,
    BiliSongPackage,
    MultiBiliSongs,
    OtherPlaylist,
    MultiLinkSongs,
};

struct SongsAddEntry_c
{
    QString title;
    QString svgImg;
    std::optional<QString> infoCross;
    std::optional<SongsLead_e> lead; // an import, or else
    QString route;                   // a page to open
    QVariant routeArgs;
};

class SongsAddSheet_c
{
public:
    using Lead = std::function<QCoro::Task<std::optional<MyListCtrlBehavior_e>>(SongListCtrlPtr ctrl)>;

    // The import operation of one entry (the import module installs them).
    static void setLead(SongsLead_e kind, Lead lead);
    static bool hasLead(SongsLead_e kind);
    // The plugin flags the entries follow ("enableBili", "enableMusicCloud", ...).
    static bool pluginOn(const QString &flag);
    // The entries shown now, in order.
    static QList<SongsAddEntry_c> entries();
    // The sheet over `ctrl`: the chosen import's answer, nothing when a page opened or the sheet
    // was dismissed.
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> show(SongListCtrlPtr ctrl);
    // Runs one entry (the sheet has closed).
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> run(SongsAddEntry_c entry, SongListCtrlPtr ctrl);
};

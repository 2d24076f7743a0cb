#pragma once
// The imports that fill the playlist open on the songs page: songs of the local library, all songs
// of another playlist, song file links typed one per line, and the video site's favourites,
// collections and lists of videos. Each puts the new songs at the top of the list, skipping songs
// it already held at the start of the call ("『去重』" in the count toast), scrolls to the top and
// answers SaveAndUpdate when the list must be saved, None otherwise.

#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_controller.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class BiliStarFolderEntity_c;
class BiliVideoInfoEntity_c;
struct BiliVideoInfoPagesItem_c;

class SongBottomSheetImport_c
{
public:
    using SongsCtrl = std::shared_ptr<MyListController<SongEntity_c>>;
    using Behavior = MyListCtrlBehavior_e;

    static QCoro::Task<Behavior> menuEvent_leadLocalSongs(SongsCtrl ctrl);
    static QCoro::Task<Behavior> menuEvent_leadOtherPlaylist(SongsCtrl ctrl);
    static QCoro::Task<Behavior> menuEvent_leadMultiLinkSongs(SongsCtrl ctrl);
    // The drives' imports: the songs of the picked nodes, in pick order.
    static Behavior leadPickedSongs(SongsCtrl ctrl, const QList<SongEntity_c> &songs);

    // The video site: pick a favourites folder, import a folder, a collection by AV/BV number, and
    // many videos given one per line.
    static QCoro::Task<std::optional<BiliStarFolderEntity_c>> showSelectBiliStar();
    static QCoro::Task<Behavior> menuEvent_leadBiliStar(SongsCtrl ctrl);
    // The import sheet of one favourites folder; true when songs were imported.
    static QCoro::Task<bool> toLeadTap(SongsCtrl target, BiliStarFolderEntity_c folder);
    static QCoro::Task<Behavior> menuEvent_leadBiliSongPackage(SongsCtrl ctrl);
    static QCoro::Task<Behavior> menuEvent_leadMultiBiliSongs(SongsCtrl ctrl);

    // ---- pieces (tests drive them)
    // "『去重』" when added differs from offered, then "成功添加", added, "首歌曲".
    static QString successText(int added, int offered);
    // The song of one typed line, or none when the line is unusable (empty, not a URI reference,
    // or a local path that is no existing media file).
    static std::optional<SongEntity_c> linkSong(const QString &line);
    // The lines of a typed text: split at every "\r" and "\n".
    static QStringList linkLines(const QString &text);
    // Appends the songs of the lines one by one; answers (made, added).
    static std::pair<int, int> appendLinks(QList<SongEntity_c> &list, const QString &text);
    // A song of one video part.
    static SongEntity_c biliSong(const QString &bvid, qint64 page, const QString &name, const QString &artist,
                                 const MySrcImage_c &icon, qint64 durationMs, qint64 createdTime);
    // The videos of a favourites folder under the progress overlay (its " 中止 " stops after the
    // page being read).
    static QCoro::Task<QList<BiliVideoInfoEntity_c>> readBiliStarVideos(BiliStarFolderEntity_c folder);
    // The ids of the many-videos text, one per usable line (repeats kept).
    static QStringList biliLineIds(const QString &text);

    // What the imports open (tests replace them).
    static inline std::function<QCoro::Task<std::optional<QList<SongEntity_c>>>()> pickLocalSongs;
    static inline std::function<QCoro::Task<std::optional<PlaylistEntity_c>>()> pickPlaylist;
    // The typed text of the text input page (none: not confirmed).
    static inline std::function<QCoro::Task<std::optional<QString>>(QString title, QString tip, QString emptyTip)> askText;
    static QCoro::Task<std::optional<QString>> textInput(QString title, QString tip, QString emptyTip);
};

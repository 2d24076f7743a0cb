#pragma once
// The play history: its queries (the 100 newest, the 100 most played, a keyword search, one or
// more artists, an album) and the pages HistorySongsPage ("/song/history"),
// HistoryArtistSongPage ("/song/history/artist/item") and HistoryAlbumSongPage
// ("/song/history/alumb/item").

#include "data/history_entities.h"
#include "data/song_entity.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class QWidget;
class PlaylistEntity_c;
class PlaylistSongs;
template<typename T>
class MyListController;

struct HistorySongInfo
{
    std::optional<qint64> pid;
    qint64 count = 0;
};

// The songs (sid = the row's position in the answer) and their infos by that position.
using HistorySongsPair = std::pair<QList<SongEntity_c>, QMap<int, HistorySongInfo>>;

class HistorySongsPage
{
public:
    static HistorySongsPair parseEntityList(const QList<HistorySongEntityDB> &rows);
    static QCoro::Task<HistorySongsPair> load_historySongs();
    static QCoro::Task<HistorySongsPair> load_countSongs();
    static QCoro::Task<HistorySongsPair> load_searchHistory(QString text);

    static QWidget *build(QWidget *parent = nullptr);
    // The play count written short ("0" without info).
    static QString countText(const QMap<int, HistorySongInfo> &infos, const SongEntity_c &song);
    // Opens the user list of a song's row, showing the song ("/songs").
    static QCoro::Task<> toSongList(qint64 pid, SongEntity_c song);
    // The list id recorded with a song when it is a user list (the go-to-list row and button).
    static std::optional<qint64> userListPid(const QMap<int, HistorySongInfo> &infos, const SongEntity_c &song);
    // The song list of every history page (and of the search page's history results).
    static PlaylistSongs *buildSongs(std::shared_ptr<MyListController<SongEntity_c>> ctrl, std::shared_ptr<PlaylistEntity_c> list,
                                     std::shared_ptr<QMap<int, HistorySongInfo>> infos, std::function<QWidget *()> headerBuilder = {},
                                     const QString &key = QString());
};

class HistoryArtistSongPage
{
public:
    static QCoro::Task<HistorySongsPair> load_historySongs(std::optional<QStringList> artists);
    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
};

class HistoryAlbumSongPage
{
public:
    static QCoro::Task<HistorySongsPair> load_historySongs(std::optional<QString> album);
    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
};

#pragma once
// SongsPage ("/songs"): the songs of one playlist. It loads them when they are not in memory,
// keeps the access rules of server lists (a password page for a protected list of another user),
// offers to resume the song last played in the list, and scrolls to the playing song or to the
// song the caller names. The page's state is this object, a child of the page widget.

#include "data/playlist_entity.h"
#include "kit/list/list_types.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class PlaylistSongs;
template<typename T>
class MyListController;
class LoopTimer_c;
template<typename T>
class Completerzq_c;
class QWidget;

class SongsPage : public QObject
{
    Q_OBJECT
public:
    enum class LoadAnswer_e { Stay, Leave };

    // The page widget; its state is the SongsPage child of it.
    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
    static SongsPage *of(QWidget *page);
    // The arguments: {"playlist": PlaylistEntity_c, "song": SongEntity_c}.
    static QVariant arguments(const PlaylistEntity_c &list, std::optional<SongEntity_c> song = std::nullopt);

    PlaylistEntity_c playlist;
    bool enableModify = false;
    bool needsLoad = false;
    std::optional<SongEntity_c> songToShow;
    // The songs the list shows now, and whether it shows its loading rows.
    QList<SongEntity_c> songs() const;
    bool isSkeleton() const;
    PlaylistSongs *view() const { return m_view; }

    // The load of the songs (after the first 500 ms).
    QCoro::Task<LoadAnswer_e> load();
    // The resume offer and the scroll to the playing song.
    void scrollToLastIndex();
    // The remembered song of this list: the song, its index and its seconds.
    std::optional<std::tuple<SongEntity_c, int, qint64>> getScrollToLastIndex() const;
    // The offer's button.
    QCoro::Task<> resumePlay(SongEntity_c song, int index, qint64 seconds);

    // The add-songs sheet over the list: the chosen import's answer, or nothing.
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> showAddMusic();
    // The list's edits: one song edited through the song editor (true when it changed), one song
    // removed from the list it was tapped in, several songs removed from the main list.
    QCoro::Task<bool> editSong(SongEntity_c &song, int index);
    QCoro::Task<bool> removeOne(std::shared_ptr<MyListController<SongEntity_c>> ctrl, SongEntity_c song, int index);
    std::optional<MyListCtrlBehavior_e> removeMany(QList<int> positions, QList<SongEntity_c> songs = {});
    // The list menu's switch of the header ("显示歌单信息").
    void toggleShowPlaylistInfo();
    // The header shown at the top of the list now (nothing while it is hidden).
    QWidget *buildIconAndInfo();

    // How the song editor is opened ("/playlist/editsong"); tests replace it. Nothing: no answer.
    static inline std::function<QCoro::Task<std::optional<SongEntity_c>>(SongEntity_c)> askEditSong;

    // How the password is asked ("/global/textInput"); tests replace it. Nothing: cancelled.
    static inline std::function<QCoro::Task<std::optional<QString>>()> askPassword;
    // Net loads wait this long before the cached songs are shown (ms).
    static constexpr int netWaitMs = 2000;

private:
    SongsPage() = default;
    void start();
    void showSongs(const QList<SongEntity_c> &songs);
    void focusSong();
    QCoro::Task<> tryLoadCache();
    QCoro::Task<> netLoad(std::shared_ptr<bool> netDone);
    // The network load of one opening; completes `waiter` with true when it ends first.
    static QCoro::Task<> netRace(QPointer<SongsPage> page, std::shared_ptr<bool> done,
                                 std::shared_ptr<Completerzq_c<bool>> waiter);

    void setSkeleton(bool on);
    void setSongsShown(const QList<SongEntity_c> &songs);
    void scrollTo(int index);

    std::shared_ptr<MyListController<SongEntity_c>> m_ctrl;
    PlaylistSongs *m_view = nullptr;
    bool m_cacheStarted = false;
    bool m_cacheDone = false;
    std::vector<std::unique_ptr<LoopTimer_c>> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~SongsPage() override;
};

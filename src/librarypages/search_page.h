#pragma once
// SearchPage ("/search"): searches one source at a time (the server playlists, the local library,
// the play history) with a keyword history on settings row 1300007. The chosen source is one
// process-wide value, stored in row 1300001. Page arguments: a map with an optional "type" (a
// link word such as "localsong", or a SearchType_e) applied for this visit only, and an optional
// "keyword" searched 500 ms after the page opens.
//
// Overlapping server searches are ordered by a ticket (searchCount): only the newest search's
// answer is applied; the library and history searches apply every answer.

#ifndef Q_MOC_RUN
#include "core/stream.h"
#include "data/history_entities.h"
#include "data/playlist_entity.h"
#include "kit/inputs.h"
#include "librarypages/history_pages.h"
#include "librarypages/search_type.h"
#endif

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LoopTimer_c;
class MySearchHistory;
class PlaylistLocalSongs;
class PlaylistSongs;
class PlayListsDetail;
class SearchBiliResults_c;
template<typename T>
class MyListController;

class SearchPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowSearchType = 1300001;
    static constexpr int rowHistory = 1300007;
    // The help pattern: a typed text that matches it brings the encouraging snack bar.
    static const QString lifeHelpPattern;

    // The source of every search page, alive for the process (before any restore: Bili).
    static Streamzq_c<SearchType_e> searchType;

    static std::optional<SearchType_e> searchTypeFromName(const std::optional<QString> &name);
    // Sets the source and stores its code in row 1300001.
    static QCoro::Task<> setSearchType(SearchType_e type);
    // Restores the stored source; a source this program does not offer (the video site without
    // its plugin, a source without a result view) becomes the local library, stored.
    static QCoro::Task<> initSearchType();
    // Runs `fn` once no restore is running (at once when none is).
    static void whenTypeRestored(std::function<void()> fn);
    // The library, the history and the music cloud search with an empty text.
    static bool allowSearchStrEmpty(std::optional<SearchType_e> type = std::nullopt);
    // The sources the source bar offers now.
    static QList<SearchType_e> offeredTypes();

    static QWidget *build(const QVariant &arguments, QWidget *parent = nullptr);
    static SearchPage *of(QWidget *page);
    ~SearchPage() override;

    // ---- actions
    QCoro::Task<> setSearchTypeAndReflush(SearchType_e type);
    QCoro::Task<> onSearchBtnTap();
    void addHistory();
    // Puts a text into the search field (as typing does).
    void setSearchStr(const QString &text);
    void focusSearch();

    // ---- state
    QString searchStr() const { return *m_text; }
    int searchCount() const { return m_searchCount; }
    // The source the page shows (the process-wide one when it is offered, else the library).
    SearchType_e shownType() const;
    std::shared_ptr<MySearchHistory> history() const { return m_history; }
    const std::optional<QList<PlaylistEntity_c>> &resultPlaylists() const { return m_resultPlaylists; }
    bool hasInitLocalSongWidget() const { return m_hasInitLocalSongWidget; }
    MyFocusNode_c *focusNode() { return &m_focus; }
    // The result views (none until first shown).
    PlayListsDetail *playlistsView() const;
    PlaylistLocalSongs *localSongsView() const;
    PlaylistSongs *historyView() const;
    // The view or prompt the result area shows now.
    QWidget *shownResult() const { return m_shownResult; }

private:
    SearchPage() = default;
    QWidget *buildSearchBlock();
    QWidget *buildSourceBar();
    QWidget *searchBlockSlot();
    QWidget *resultSlot();
    void refreshSourceBar();
    void refreshResult();
    QWidget *resultFor(SearchType_e type);
    QWidget *promptView();
    // In place of the server lists when their search failed.
    QWidget *failedView();
    PlayListsDetail *ensurePlaylistsView();
    PlaylistLocalSongs *ensureLocalView();
    PlaylistSongs *ensureHistoryView();
    QCoro::Task<> loadRecentHistory();
    void applyArguments(const QVariant &arguments);
    void showLocalResult(const QList<SongEntity_c> &songs);
    void showHistorySongs(const QList<SongEntity_c> &songs);

    QCoro::Task<> searchPlaylist(QString text, int ticket);
    void searchLocal(const QString &text);
    QCoro::Task<> searchHistory(QString text);
    SearchBiliResults_c *ensureBiliResults();
    QCoro::Task<> searchBili(QString text, int ticket);

    MyTextHolder m_text = std::make_shared<QString>();
    int m_searchCount = 0;
    std::shared_ptr<MySearchHistory> m_history;
    MyFocusNode_c m_focus;
    std::optional<QList<PlaylistEntity_c>> m_resultPlaylists;
    bool m_playlistsFailed = false; // the last server-list search got no answer
    std::shared_ptr<PlaylistEntity_c> m_historyPlaylist;     // the recent history (pid 107)
    std::shared_ptr<PlaylistEntity_c> m_historyShown;        // what the history view shows
    std::shared_ptr<QMap<int, HistorySongInfo>> m_historySongsInfo;
    QMap<int, HistorySongInfo> m_recentInfos;
    bool m_historyLoaded = false;
    bool m_hasInitLocalSongWidget = false;
    std::optional<QList<SongEntity_c>> m_localResult; // the last library search's songs
    QString m_localWord;

    // The persistent parts: moved into the layout's slots and parked while no slot holds them.
    QPointer<QWidget> m_parking;
    QPointer<QWidget> m_searchBlock;
    QPointer<QWidget> m_sourceBarHost;
    QPointer<QWidget> m_resultHost;
    QPointer<QWidget> m_shownResult;
    QPointer<PlayListsDetail> m_playlistsView;
    QPointer<PlaylistLocalSongs> m_localView;
    QPointer<PlaylistSongs> m_historyView;
    QPointer<QWidget> m_prompt;
    QPointer<QWidget> m_failed;
    QPointer<QWidget> m_input;
    std::shared_ptr<MyListController<PlaylistEntity_c>> m_playlistsCtrl;
    std::shared_ptr<MyListController<SongEntity_c>> m_historyCtrl;
    std::shared_ptr<SearchBiliResults_c> m_biliResults; // the video source (none without its module)

    StreamzqSubscription_c m_typeSub;
    StreamzqSubscription_c m_localSub;
    std::unique_ptr<LoopTimer_c> m_keywordTimer;
    std::unique_ptr<LoopTimer_c> m_focusTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

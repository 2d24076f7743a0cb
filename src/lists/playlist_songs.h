#pragma once
// PlaylistSongs: the one list of songs of the program (playlist pages, history, the play queue,
// the local library, pickers, search results). It is the kit's MyListWidget over SongEntity_c,
// configured by PlaylistSongsOptions_c, and adds covers with a source tag per row, tap-to-play
// through the playlist store, the control bar's play button with resume, scrolling to the playing
// song, the alphabetical index bar, search, the default save and reload, and the song item and
// list menus. Pages never copy it: they configure it.
//
//   auto ctrl = MyListController<SongEntity_c>::make(list.song, {.layoutType = MyListLayoutType_e::Auto},
//                                                    PlaylistSongs::initControllerWorker());
//   ctrl->initialize();
//   PlaylistSongsOptions_c o;
//   o.enable_indexBar = true;                       // A..Z bar at the right edge
//   o.onItemRemoveDo = [](auto c, SongEntity_c s, int i) -> QCoro::Task<bool> { ... };
//   auto *view = new PlaylistSongs(ctrl, [list] { return list; }, o);
//
// getPlaylist is called afresh at every use; a tap plays the song inside that playlist.

#ifndef Q_MOC_RUN
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/list/index_bar.h"
#include "kit/list/list_widget.h"
#include "kit/rx_obj.h"
#endif

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

enum class MySrcType_e;
class MySongIcon;

using SongListCtrl = MyListController<SongEntity_c>;
using SongListCtrlPtr = std::shared_ptr<SongListCtrl>;

struct PlaylistSongsOptions_c
{
    using ItemBuilder = std::function<QWidget *(const SongEntity_c &, int)>;
    using ItemMenuFun = MyListWidgetOptions_c<SongEntity_c>::ItemMenuFun;
    using EditSaveFun = MyListWidgetOptions_c<SongEntity_c>::EditSaveFun;
    // Removes one song (the item menu's delete entry); true when it was removed.
    using ItemRemoveDoFun = std::function<QCoro::Task<bool>(SongListCtrlPtr ctrl, SongEntity_c song, int index)>;
    // The item menu's edit entry: edits the song held by the list; true when it changed.
    using ItemEditFun = std::function<QCoro::Task<bool>(SongEntity_c &song, int index)>;
    // Replaces the list menu's rows (given the rows built and the edit flag).
    using MenuTapFun = std::function<QCoro::Task<std::optional<MyList::MenuRows>>(MyList::MenuRows rows, bool isEdit)>;

    std::function<QWidget *()> emptyBuilder;
    std::function<QWidget *()> headerBuilder;
    ItemBuilder itemActions;
    std::optional<QString> positionBtnTitle;
    std::optional<QString> removeTipTitle;
    std::function<bool(const SongEntity_c &, int)> selected;
    std::function<void(const SongEntity_c &, int)> onItemTap;
    std::optional<MyListCtrlBtn_c<ItemMenuFun>> onItemMenu;
    MenuTapFun onMenuTap;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::optional<MyListEvent_c<MyList::ReflushFun>> onReflush;
    std::optional<MyListCtrlBtn_c<EditSaveFun>> onEditSave;
    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen;
    std::optional<MyListCtrlBtn_c<MyList::BehaviorAction>> onAddTap;
    MyList::BehaviorAction onRemoveTap;
    std::optional<MyListCtrlBtn_c<MyList::RemoveDoFun>> onRemoveDo;
    std::optional<MyListEvent_c<MyList::LoadMoreFun>> onLoadMore;
    ItemRemoveDoFun onItemRemoveDo;
    std::optional<MyListCtrlBtn_c<ItemEditFun>> onItemEdit;

    bool enableCheck = true;
    bool enableDrop = true;
    bool enableSync = false;
    bool enable_addToOther = false;
    bool enable_addToPlaylist = true;
    bool enable_btnPlay = true;
    bool enable_checkCtrlWorker = true;
    bool enable_download = true;
    bool enable_indexBar = false;
    bool enable_itemBind = false;
    bool enable_itemScript = false;
    bool enable_menuEdit_sort = false;
    bool enable_search = true;
    bool enable_searchMultiRemove = false;
    bool useMaskStyle = false;
};

class PlaylistSongs : public MyListWidget<SongEntity_c>
{
    Q_OBJECT
public:
    using GetPlaylist = std::function<PlaylistEntity_c()>;
    using SongCategories = MyIndexBarCategories<SongEntity_c>;

    PlaylistSongs(SongListCtrlPtr controller, GetPlaylist getPlaylist, PlaylistSongsOptions_c options = {},
                  QWidget *parent = nullptr);
    ~PlaylistSongs() override;

    const GetPlaylist getPlaylist;
    const PlaylistSongsOptions_c so;
    // The index bar's categories (none until built; cleared when the songs are replaced).
    MyRxObj_c<SongCategories> songsCate;
    PlaylistSongsOptions_c::ItemRemoveDoFun use_onItemRemoveDo;
    std::optional<MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemEditFun>> use_onItemEdit;
    // The playlist and its bound-source count, read when the handlers were resolved.
    PlaylistEntity_c menuPlaylist;
    int menuListenerCount = 0;
    // The source bindings last saved from this list's sync sheet (none: not yet); the given
    // playlist may still hold the older ones.
    std::optional<QList<JsonNode_c>> savedListeners;
    // The given playlist with the bindings saved here.
    PlaylistEntity_c boundPlaylist() const;

    SongListCtrlPtr songCtrl() const { return typedController; }
    // The index bar at the right edge (with enable_indexBar, once built).
    MyIndexBar *indexBar() const { return m_bar; }

    // ---- hooks of the kit
    MyListBase::IndexHandler onItemTapFun() override;
    MyListBase::IndexTest selectedFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    ReflushFun onReflushFun() override;
    MyListCtrlBtn_c<EditSaveFun> onEditSaveFun() override;
    QCoro::Task<> onEditSaveDo() override;
    std::function<QString(int)> onRemoveDoItemTipFun() override;
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override;
    MenuTapFun onMenuTapFun() override;
    QWidget *buildEmpty() override;
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemLeadingWhenHide(int index) override;
    QWidget *buildItemInfo(int index) override;
    std::optional<MyBoxDecoration_c> createListBoxItemStyle(bool selected) override;
    std::optional<MyBoxDecoration_c> createGridBoxItemStyle(bool selected) override;
    QList<QWidget *> buildBtnLeftCtrlAppend() override;

    // ---- operations
    virtual QCoro::Task<> defItemPlay(SongEntity_c song);
    // The index bar beside the list (rebuilt when the categories change).
    virtual MyIndexBar *buildIndexBar();
    void clearSongsCateIndex();
    // Builds the categories of the shown songs by `word` (off the loop for a long list); a result
    // that a clear has overtaken is dropped and the categories are built again. A list that only
    // changed meanwhile keeps them until its next clear, as categories built on the loop are kept.
    void ensureSongsCate(std::function<QString(const SongEntity_c &)> word);
    QCoro::Task<bool> _onReflushDo(bool tryCache = true);
    QCoro::Task<> createSearchPopup();
    QCoro::Task<std::optional<QList<SongEntity_c>>> showLoadCheckSongList(
        std::optional<QString> tip = std::nullopt, std::function<bool(const SongEntity_c &)> onCheckItem = {});
    // The play button's tap: resume the remembered song, else a pick by play mode.
    QCoro::Task<> onPlayBtnTap();
    // The default save of an edited list.
    QCoro::Task<bool> defEditSave(QList<SongEntity_c> songs);
    // The tap handler a row gets (the option or play-on-tap).
    std::function<void(const SongEntity_c &, int)> effectiveItemTap();

    // ---- statics
    static QList<SongEntity_c> searchSongs(const QList<SongEntity_c> &songs, const QString &word,
                                           const std::function<void(const QList<SongEntity_c> &)> &onResult = {});
    static MyListControllerBase::Fun initControllerWorker(bool connectUser = false, bool connectFavory = false);
    static std::pair<std::optional<int>, bool> s_scrollToItem(const SongListCtrlPtr &ctrl, const SongEntity_c &song,
                                                              MyAnimationUseType_e useAnimatedType = MyAnimationUseType_e::Auto);
    static std::pair<std::optional<int>, bool> defOnPosition(const SongListCtrlPtr &ctrl,
                                                             MyAnimationUseType_e useAnimatedType = MyAnimationUseType_e::Auto);
    static std::tuple<std::optional<SongEntity_c>, std::optional<int>, std::optional<qint64>> getScrollToLastIndex(
        const PlaylistEntity_c &list);
    // The tag text of a source kind ("" for none, Disable and Undefined).
    static QString audioSrcTypeTagText(std::optional<MySrcType_e> type);
    // The tag view of a source kind; an empty box when there is no text and no hash.
    static QWidget *buildAudioSrcTypeTag(std::optional<MySrcType_e> type, bool hasHash);
    // The category tag of a song name ("7", "A".."Z" or "#").
    static QString songCateTag(const QString &name);
    // The playlist a menu may change (local list, admin's public list, the user's own list).
    static bool isModifiable(const PlaylistEntity_c &list);

    // ---- song information in bulk (song_info_load.h)
    // Whether a song with this first source can have its information refreshed.
    static bool canLoadSongInfo(const MySrc_c *src);
    // Asks for the mode and refreshes `songs` in place: the number refreshed (0 without a choice).
    static QCoro::Task<int> showLoadSongInfoTip(std::shared_ptr<QList<SongEntity_c>> songs);
    static QCoro::Task<int> showLoadSongInfo(std::shared_ptr<QList<SongEntity_c>> songs, bool mode);
    // Puts refreshed copies back over the songs they were copied from, and marks the list changed.
    static void writeBackSongs(const SongListCtrlPtr &ctrl, const QList<SongEntity_c> &songs);

protected:
    void initFunction() override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void rebuildBar();
    void placeBar();
    QPointer<MyIndexBar> m_bar;
    StreamzqSubscription_c m_cateSub;
    quint64 m_cateAsk = 0; // counts the clears of the categories
    bool m_cateBuilding = false;
};

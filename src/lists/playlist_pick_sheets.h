#pragma once
// PlayListsDetail: the one list of playlists (server and local lists, the pick sheets, search
// results): covers with count and access tags, open on tap with the access check, the playing
// list marked, the index bar from 5 lists on, the item and list menus, and the songs of checked
// playlists. Its statics open, search and tag playlists and pick one in a sheet.
// MyListIcon is a playlist's cover; BuildPlaylistFavory is the favourites card.

#ifndef Q_MOC_RUN
#include "core/json_node.h"
#include "core/loop_clock.h"
#include "data/playlist_entity.h"
#include "kit/list/index_bar.h"
#include "kit/list/list_widget.h"
#include "kit/rx_obj.h"
#include "lists/song_append.h"
#endif

#include <QWidget>

#include <optional>

struct MyMeshTime_c;

using PlaylistListCtrl = MyListController<PlaylistEntity_c>;
using PlaylistListCtrlPtr = std::shared_ptr<PlaylistListCtrl>;

struct PlayListsDetailOptions_c
{
    std::function<QWidget *()> emptyBuilder;
    std::function<QWidget *()> headerBuilder;
    std::optional<QString> removeTipTitle;
    std::function<bool(const PlaylistEntity_c &, int)> selected;
    std::function<void(const PlaylistEntity_c &, int)> onItemTap;
    std::optional<MyListCtrlBtn_c<MyListWidgetOptions_c<PlaylistEntity_c>::ItemMenuFun>> onItemMenu;
    MyList::MenuTapFun onMenuTap;
    std::optional<MyListEvent_c<MyList::ReflushFun>> onReflush;
    std::optional<MyListCtrlBtn_c<MyList::BehaviorAction>> onAddTap;
    std::optional<MyListCtrlBtn_c<MyList::RemoveDoFun>> onRemoveDo;
    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen;
    std::optional<MyListCtrlBtn_c<MyListWidgetOptions_c<PlaylistEntity_c>::EditSaveFun>> onEditSave;
    std::function<QCoro::Task<bool>(PlaylistListCtrlPtr, PlaylistEntity_c, int)> onItemRemoveDo;
    // The item menu's edit entry: (playlist, index) -> the list behaviour (none: nothing changed).
    using ItemEditFun = std::function<QCoro::Task<std::optional<MyListCtrlBehavior_e>>(PlaylistEntity_c, int)>;
    std::optional<MyListCtrlBtn_c<ItemEditFun>> onItemEdit;
    std::optional<QString> positionBtnTitle;
    bool enableCheck = true;
    bool enableDrop = true;
    bool enable_search = true;
    bool enable_indexBar = false;
    // The item menu offers the playlist's automatic tasks.
    bool enable_itemScript = false;
    // The menus offer sharing to another device on the local network.
    bool enable_lanShare = false;
    bool enable_checkFavory = false;
    bool showAccess = false;
    bool showPid = false;
};

// A playlist's cover: its image cropped to the box, else the "playlistIcon" picture.
class MyListIcon : public QWidget
{
    Q_OBJECT
public:
    MyListIcon(std::optional<MySrcImage_c> src, double size, double radius, QWidget *parent = nullptr);
    const std::optional<MySrcImage_c> src;
    const double boxSize;
    const double radius;
    static std::optional<QString> getAnimationTag(const std::optional<QString> &tag, const std::optional<MySrcImage_c> &src);
    bool hasImage() const { return !m_image.isNull(); }
    // Without a source: the picture `name` (`pictureHeight` design units, centred, named `objectName`)
    // on a light translucent ground instead of the placeholder.
    void setEmptyPicture(const QString &name, double pictureHeight, const QString &objectName);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_emptyPicture = false;
    bool m_loaded = false;
    QImage m_image;
};

class PlayListsDetail : public MyListWidget<PlaylistEntity_c>
{
    Q_OBJECT
public:
    PlayListsDetail(PlaylistListCtrlPtr controller, PlayListsDetailOptions_c options = {}, QWidget *parent = nullptr);
    ~PlayListsDetail() override;

    const PlayListsDetailOptions_c po;
    MyRxObj_c<MyIndexBarCategories<PlaylistEntity_c>> playlistCate;
    std::function<QCoro::Task<bool>(PlaylistListCtrlPtr, PlaylistEntity_c, int)> use_onItemRemoveDo;
    PlaylistListCtrlPtr listCtrl() const { return typedController; }
    MyIndexBar *indexBar() const { return m_bar; }

    // ---- hooks
    MyListBase::IndexHandler onItemTapFun() override;
    MyListBase::IndexTest selectedFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    QCoro::Task<> onEditSaveDo() override;
    std::function<QString(int)> onRemoveDoItemTipFun() override;
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override;
    MenuTapFun onMenuTapFun() override;
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemInfo(int index) override;

    void clearSongsCateIndex();
    QCoro::Task<std::optional<QList<SongEntity_c>>> showLoadCheckSongList();
    // The search sheet over this list's playlists.
    QCoro::Task<> createSearchPopup();

    // ---- statics
    static QCoro::Task<> playlist_onItemTap(PlaylistListCtrlPtr ctrl, PlaylistEntity_c list);
    static MyListControllerBase::Fun initControllerWorker();
    static std::optional<int> s_scrollToItem(const PlaylistListCtrlPtr &ctrl, const PlaylistEntity_c &list,
                                             MyAnimationUseType_e useAnimatedType = MyAnimationUseType_e::Auto);
    static QList<PlaylistEntity_c> searchList(const QList<PlaylistEntity_c> &lists, const QString &text,
                                              const std::function<void(const QList<PlaylistEntity_c> &)> &onResult = {});
    static QCoro::Task<std::optional<QList<SongEntity_c>>> showLoadPlaylistSongs(PlaylistEntity_c list);
    static QWidget *buildSongNumTag(qint64 count);
    static QWidget *buildListenNumTag(qint64 count);
    static QWidget *buildAccessTag(int access);
    static QCoro::Task<MyListCtrlBehavior_e> playlist_onRemoveTap(PlayListContentType_e kind, PlaylistListCtrlPtr ctrl, QList<int> indexes);
    static QCoro::Task<bool> playlist_onEditSave(PlayListContentType_e kind, QList<PlaylistEntity_c> lists);
    // The creation page of a playlist of `kind`; ExitAndUpdate (the list replaced by the store's
    // lists of that kind) when one was created, None otherwise; Star answers ExitAndUpdate at once.
    static QCoro::Task<MyListCtrlBehavior_e> createdPlaylist_onAddTap(PlaylistListCtrlPtr ctrl, PlayListContentType_e kind);
    // The edit page of a playlist; SaveAndUpdate when it returned the edited list (the store's
    // lists of its kind read again), none otherwise.
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> createdPlaylist_onItemEdit(PlaylistEntity_c list, int index);
    // The server playlists again without the server cache; the list replaced on success.
    static QCoro::Task<bool> createdPlaylist_onReflush(PlaylistListCtrlPtr ctrl);
    // The item-menu edit option and the handlers of the music tab's list of `kind`.
    static void useKindHandlers(PlayListsDetailOptions_c &o, PlaylistListCtrlPtr ctrl, PlayListContentType_e kind);

    // ---- pick sheets
    using HeaderBuilder = std::function<QWidget *(PlayListContentType_e kind)>;
    static QCoro::Task<std::optional<PlaylistEntity_c>> showSelectPlaylist(std::optional<QString> title = std::nullopt,
                                                                            HeaderBuilder headerBuilder = {});
    static QCoro::Task<std::pair<std::optional<PlaylistEntity_c>, std::optional<PlayListContentType_e>>>
    showSelectPlaylistOrMultiCreate(SnvDirGroups groups, QString groupWord, QList<SongEntity_c> songs, QString title);
    // The group alert's text for the kind shown.
    static QString groupCreateText(const SnvDirGroups &groups, const QString &groupWord, int songCount, PlayListContentType_e kind);
    // The pick sheet's body (tests render it); `chosen` receives the pick.
    static QWidget *buildSelectBody(std::shared_ptr<std::optional<PlaylistEntity_c>> chosen, HeaderBuilder headerBuilder);

protected:
    void initFunction() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuildBar();
    QPointer<MyIndexBar> m_bar;
    std::unique_ptr<LoopTimer_c> m_openTimer;
    StreamzqSubscription_c m_cateSub;
    StreamzqSubscription_c m_listSub;
    StreamzqSubscription_c m_editSub;
};

// The favourites card.
class BuildPlaylistFavory
{
public:
    static MyRxObj_c<bool> &isCheckFavory();
    // The time of the card's background gradient, shared by every card so that the motion goes
    // on across rebuilds.
    static MyMeshTime_c &meshTime();
    static QWidget *build(bool showCheck = false, std::function<void()> onTap = {});
    static QCoro::Task<> showMenu();
};

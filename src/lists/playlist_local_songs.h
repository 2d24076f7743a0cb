#pragma once
// PlaylistLocalSongs: the song list of the local library (pid 101). Removing a song puts its file
// on the scan's ignore list; the menus can delete song files and reveal them; refresh and the
// empty view start a scan; the header is the scan tip line; the index bar follows the library's
// sort. The static part loads and scans the library (with or without a view on screen), owns the
// tip line, the scan sheet and the songs the last scan added.

#ifndef Q_MOC_RUN
#include "lists/playlist_songs.h"
#include "library/local_file_finder.h"
#endif

#include <QMap>

enum class LoadLocalSongsType_e { TryLoadCache, AutoScan, ShowPopupScan };

struct PlaylistLocalSongsOptions_c
{
    std::optional<double> autoLayoutTypeByWidth;
    bool enableCheck = true;
    bool enable_search = true;
    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen;
    std::function<void(const SongEntity_c &, int)> onItemTap;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::function<QCoro::Task<>(class PlaylistLocalSongs *)> onShowNewSongList;
    std::function<bool(const SongEntity_c &, int)> selected;
};

class PlaylistLocalSongs : public PlaylistSongs
{
    Q_OBJECT
public:
    explicit PlaylistLocalSongs(PlaylistLocalSongsOptions_c options = {}, QWidget *parent = nullptr);
    ~PlaylistLocalSongs() override;

    const std::shared_ptr<MyRxObj_c<bool>> loading = std::make_shared<MyRxObj_c<bool>>(false);
    const PlaylistLocalSongsOptions_c lo;

    // ---- process-wide state
    static MyRxObj_c<QString> &tipString();
    static std::shared_ptr<MyRxObj_c<bool>> &currentCancelToken();
    static SongListCtrlPtr newSonglistCtrl();

    // ---- loading and scanning
    static QCoro::Task<std::optional<bool>> loadSongs(QPointer<PlaylistLocalSongs> list,
                                                      std::shared_ptr<MyRxObj_c<bool>> cancleToken = nullptr,
                                                      LoadLocalSongsType_e loadType = LoadLocalSongsType_e::TryLoadCache);
    static QCoro::Task<std::optional<bool>> _loadSongs(std::shared_ptr<MyRxObj_c<bool>> cancleToken, LoadLocalSongsType_e loadType,
                                                       QPointer<PlaylistLocalSongs> list);
    static QCoro::Task<> updateLoadSongs(bool autoScan = false);
    // A load's onGrownList for `list`: the songs added during a scan join its rows without a copy.
    static std::function<void(const QList<SongEntity_c> &, QList<SongEntity_c>)> grownListTaker(QPointer<PlaylistLocalSongs> list);
    // The folder choice: chosen folders with their (empty) labels.
    static QCoro::Task<SnvPathMap> showSelectDir();
    static void showTip(QPointer<PlaylistLocalSongs> list, const QString &text);
    static void clearTip();
    // The scan sheet (completes when it closes) and its body (tests render it).
    static QCoro::Task<> showScanSheet(QPointer<PlaylistLocalSongs> list);
    static QWidget *buildScanSheetBody(QPointer<PlaylistLocalSongs> list);
    // Starts the scan of the sheet (what its "扫描" button does).
    static void startSheetScan(QPointer<PlaylistLocalSongs> list, bool limitSize, bool increment);
    static QCoro::Task<> showIgnoreSheet();
    static QWidget *buildIgnoreSheetBody();
    static QCoro::Task<> showNewSongList(bool enableSearch, std::function<void(const SongEntity_c &, int)> onItemTap,
                                         std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap,
                                         std::function<bool(const SongEntity_c &, int)> selected,
                                         std::function<QWidget *(PlaylistSongs *)> buildPopupContent = {},
                                         std::function<void()> onConfirm = {});
    QCoro::Task<> innerShowNewSongList();
    QWidget *buildTip();

    // ---- hooks
    QWidget *buildHeader() override;
    bool rebuildsEndsWhenGrown() const override { return false; }
    QWidget *buildEmpty() override;
    QWidget *buildItemInfo(int index) override;
    MyIndexBar *buildIndexBar() override;
    QList<QWidget *> buildBtnRightCtrlAppend() override;
    MenuTapFun onMenuTapFun() override;
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override;
    MyListCtrlBtn_c<RemoveDoFun> onRemoveDoFun() override;
    ReflushFun onReflushFun() override;
    MyListCtrlBtn_c<EditSaveFun> onEditSaveFun() override;
    QCoro::Task<> onEditSaveDo() override;

    // ---- library actions
    // Removes a song from the list and the library, and ignores its file in later scans.
    QCoro::Task<bool> removeIgnoring(SongListCtrlPtr ctrl, SongEntity_c song, int index);
    // The checked rows (indexes, or songs from the search sheet) ignored and removed.
    std::optional<MyListCtrlBehavior_e> removeCheckedIgnoring(QList<int> indexes, QList<SongEntity_c> songs);
    // Deletes the files of the checked rows (after confirmation): (done, failed).
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> deleteCheckedFiles();
    QCoro::Task<std::optional<MyListCtrlBehavior_e>> deleteOneFile(SongEntity_c song, int index);
    // Writes the view's rows into the library list.
    void syncLibraryFromRows();

protected:
    void initFunction() override;

private:
    StreamzqSubscription_c m_saveSub;
    StreamzqSubscription_c m_configSub;
    StreamzqSubscription_c m_loadingSub;
};

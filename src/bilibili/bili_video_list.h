#pragma once
// BiliVideoListWidget: the list of the site's videos (the search page's video results). A tap
// plays the video as part 1 in the current list and, when the video has several parts, opens the
// part picker; the item menu plays, adds to a playlist or to the play queue, shares on the LAN and
// (for the administrator) downloads; the list menu adds the selected videos to a playlist. Every
// action works on the video's song: a Bili source with the BV id and the part number.
//
//   auto ctrl = MyListController<BiliVideoInfoEntity_c>::make({}, {}, BiliVideoListWidget::initControllerWorker());
//   ctrl->initialize();
//   auto *list = new BiliVideoListWidget(ctrl, MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Enable, more));

#ifndef Q_MOC_RUN
#include "bilibili/bili_records.h"
#include "kit/list/list_widget.h"
#endif

#include <memory>
#include <optional>

using BiliVideoCtrl = MyListController<BiliVideoInfoEntity_c>;
using BiliVideoCtrlPtr = std::shared_ptr<BiliVideoCtrl>;

class BiliVideoListWidget : public MyListWidget<BiliVideoInfoEntity_c>
{
    Q_OBJECT
public:
    BiliVideoListWidget(BiliVideoCtrlPtr controller, MyListEvent_c<MyList::LoadMoreFun> onLoadMore,
                        QWidget *parent = nullptr);

    BiliVideoCtrlPtr videoCtrl() const { return typedController; }

    // ---- hooks of the kit
    MyListBase::IndexTest selectedFun() override;
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemInfo(int index) override;
    QWidget *buildItemTag(int index) override;
    QWidget *buildItemActions(int index) override;
    MyListBase::IndexHandler onItemTapFun() override;
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override;
    MenuTapFun onMenuTapFun() override;
    LoadMoreFun onLoadMoreFun() override;

    // ---- operations
    // The tap on a video: plays it as part 1 unless its several parts are known, looks a search
    // result up for its parts, and opens the part picker when there are more than one.
    static QCoro::Task<> onItemTapDo(BiliVideoCtrlPtr ctrl, BiliVideoInfoEntity_c video, int index);
    // The item menu's rows of a video.
    static QList<MySettingListItemData_c> itemMenuRows(BiliVideoCtrlPtr ctrl, const BiliVideoInfoEntity_c &video, int index);
    // The list menu's first row (adds the selected videos to a playlist).
    static MySettingListItemData_c addSelectedRow(BiliVideoCtrlPtr ctrl);

    // ---- statics
    // Sets "bvid" from the current song and follows it (the subscription ends with the controller).
    static MyListControllerBase::Fun initControllerWorker();
    // The BV id of a song's first audio source when it is a Bili source.
    static std::optional<QString> playingBvid(const SongEntity_c &song);
    // The song of a whole video (part 1).
    static SongEntity_c createSong(const BiliVideoInfoEntity_c &video);
    // The first info line: the subtitle when it differs from the title, else the title.
    static bool showsSubtitle(const BiliVideoInfoEntity_c &video);
    // "YYYY-MM-DD <uploader>" of the video's release time (milliseconds, local date).
    static QString dateLine(const BiliVideoInfoEntity_c &video);

private:
    MyListEvent_c<MyList::LoadMoreFun> m_loadMore;
};

#pragma once
// BiliSonglist: the part picker of a video of several parts, shown in the bottom sheet "选择分P".
// Each row is one part ("P<n>", its title and length); the part that plays is marked (context
// value "biliPage", following the current song), a tap plays the part in the current list, the
// add button and the list menu add parts to a playlist.

#ifndef Q_MOC_RUN
#include "bilibili/bili_records.h"
#include "kit/list/list_widget.h"
#endif

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

using BiliPartCtrl = MyListController<BiliVideoInfoPagesItem_c>;
using BiliPartCtrlPtr = std::shared_ptr<BiliPartCtrl>;

class BiliSonglist : public MyListWidget<BiliVideoInfoPagesItem_c>
{
    Q_OBJECT
public:
    BiliSonglist(BiliPartCtrlPtr controller, BiliVideoInfoEntity_c video, QWidget *parent = nullptr);

    const BiliVideoInfoEntity_c video;
    BiliPartCtrlPtr partCtrl() const { return typedController; }

    // ---- hooks of the kit
    MyListBase::IndexTest selectedFun() override;
    QWidget *buildItemLeading(int index) override;
    QWidget *buildItemInfo(int index) override;
    QWidget *buildItemActions(int index) override;
    MyListBase::IndexHandler onItemTapFun() override;
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override;
    MenuTapFun onMenuTapFun() override;

    // ---- statics
    // The controller over the video's parts, following the current song.
    static BiliPartCtrlPtr createController(const BiliVideoInfoEntity_c &video);
    // The part that plays when the current song is a part of this video, else none.
    static std::optional<qint64> playingPage(const BiliVideoInfoEntity_c &video, const SongEntity_c &current);
    // The song of one part of the video.
    static SongEntity_c createPartSong(const BiliVideoInfoEntity_c &video, const BiliVideoInfoPagesItem_c &part);
    // The sheet "选择分P" over the video's parts (done when it closes).
    static QCoro::Task<> showPartPicker(BiliVideoInfoEntity_c video);
    // Plays one part in the current list (not awaited by a tap).
    static QCoro::Task<> playPart(BiliVideoInfoEntity_c video, BiliVideoInfoPagesItem_c part);
};

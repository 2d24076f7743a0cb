#include "bilibili/bili_video_list.h"

#include "account/user_store.h"
#include "bilibili/bili_part_picker.h"
#include "bilibili/bili_plugin.h"
#include "core/detached_task.h"
#include "core/system/app_hooks.h"
#include "data/src_infos.h"
#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/my_song_icon.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/song_bottom_sheet.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QRandomGenerator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 biliVideoAdminUid = 1000000;

MySettingListItemData_c biliVideoMenuRow(const QString &title, std::optional<QString> svgName, std::optional<QString> svgImg,
                                         std::optional<QString> info, bool arrow, MySettingListItemData_c::TapFun tap)
{
    MySettingListItemData_c row;
    row.title = title;
    row.leaderSvgName = std::move(svgName);
    row.leaderSvgImg = std::move(svgImg);
    row.infoCross = std::move(info);
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.onItemTap = std::move(tap);
    if (arrow)
        row.normalAction = [] { return static_cast<QWidget *>(new MySvg(u"pointRight"_s, r(50))); };
    return row;
}

// The songs of the checked videos, in the order they were checked.
QList<SongEntity_c> biliVideoCheckedSongs(const BiliVideoCtrl &ctrl)
{
    QList<SongEntity_c> songs;
    for (int i : ctrl.checkIndexList)
        if (i >= 0 && i < ctrl.list.size())
            songs << BiliVideoListWidget::createSong(ctrl.list[i]);
    return songs;
}

// The row of `bvid`: at `index`, or wherever it is now.
BiliVideoInfoEntity_c *biliVideoRowOf(BiliVideoCtrl &ctrl, int index, const QString &bvid)
{
    if (index >= 0 && index < ctrl.list.size() && ctrl.list[index].bvid == bvid)
        return &ctrl.list[index];
    for (BiliVideoInfoEntity_c &v : ctrl.list)
        if (v.bvid == bvid)
            return &v;
    return nullptr;
}

bool biliVideoShowsCovers()
{
    const MySettingStoreBase *s = MySettingStoreBase::current();
    return s ? s->isShowIconInSongs : MySettingStoreBase::showIconInSongsRow.def;
}

QCoro::Task<> biliVideoAddToList(QList<SongEntity_c> songs)
{
    auto add = SongBottomSheet::showAppendSongToList(std::move(songs));
    co_await std::move(add);
}

// Multi-selection on, reordering off.
MyListWidgetOptions_c<BiliVideoInfoEntity_c> biliVideoListOptions(const MyListEvent_c<MyList::LoadMoreFun> &more)
{
    MyListWidgetOptions_c<BiliVideoInfoEntity_c> o;
    o.onLoadMore = more;
    o.base.enableCheck = true;
    o.base.enableDrop = false;
    return o;
}

} // namespace

BiliVideoListWidget::BiliVideoListWidget(BiliVideoCtrlPtr controller, MyListEvent_c<MyList::LoadMoreFun> onLoadMore,
                                         QWidget *parent)
    : MyListWidget<BiliVideoInfoEntity_c>(controller, {}, biliVideoListOptions(onLoadMore), parent),
      m_loadMore(std::move(onLoadMore))
{
    setObjectName(u"biliVideoList"_s);
}

// ---- statics

std::optional<QString> BiliVideoListWidget::playingBvid(const SongEntity_c &song)
{
    const MySrc_c *first = song.firstAudio();
    if (!first || first->type() != MySrcType_e::Bili)
        return std::nullopt;
    return first->src;
}

MyListControllerBase::Fun BiliVideoListWidget::initControllerWorker()
{
    return [](MyListControllerBase &base) {
        MyListControllerBase *ctrl = &base;
        auto apply = [ctrl](const SongEntity_c &song) {
            if (const std::optional<QString> bvid = playingBvid(song))
                ctrl->setCtxVal(u"bvid"_s, *bvid);
            else
                ctrl->removeCtxVal(u"bvid"_s);
        };
        PlaylistStore *store = PlaylistStore::to();
        if (!store) {
            ctrl->removeCtxVal(u"bvid"_s);
            return;
        }
        apply(store->currentSong.value());
        // The controller ends its workers before it goes, so the raw pointer stays valid.
        ctrl->addWorker(store->currentSong.watch(
            [ctrl, apply](const SongEntity_c &song) {
                apply(song);
                ctrl->update();
            },
            false));
    };
}

SongEntity_c BiliVideoListWidget::createSong(const BiliVideoInfoEntity_c &video)
{
    const auto na = BiliVideoInfoEntity_c::nameArtist(video.title, video.own);
    const QString name = na.first.isEmpty() ? video.title : na.first;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->duration = video.duration;
    info->quality = MyAudioQuality_e::Undefined;
    info->appInfo1 = u"1"_s;
    SongEntity_c song(name, SongEntity_c::formatArtists(na.second), {MySrc_c(video.bvid, info)});
    song.sid = 100000000 + qint64(QRandomGenerator::global()->bounded(1 << 30));
    song.icon = video.img;
    song.info.name = song.name;
    song.info.artist = song.artist;
    song.info.duration = video.duration;
    song.info.created_time = video.created_time;
    return song;
}

bool BiliVideoListWidget::showsSubtitle(const BiliVideoInfoEntity_c &video)
{
    return !video.subtitle.isEmpty() && video.subtitle != video.title;
}

QString BiliVideoListWidget::dateLine(const BiliVideoInfoEntity_c &video)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(video.created_time).toLocalTime();
    return local.toString(u"yyyy-MM-dd HH:mm:ss"_s).left(10) + u' ' + video.own;
}

// ---- hooks

MyListBase::IndexTest BiliVideoListWidget::selectedFun()
{
    return [this](int i) {
        const BiliVideoInfoEntity_c *v = itemAt(i);
        const std::optional<QString> playing = typedController->getCtxVal<QString>(u"bvid"_s);
        return v && playing && *playing == v->bvid;
    };
}

QWidget *BiliVideoListWidget::buildItemLeading(int index)
{
    const BiliVideoInfoEntity_c *v = itemAt(index);
    if (!v || !biliVideoShowsCovers())
        return nullptr;
    MySongIcon::Options o;
    o.icon = v->img;
    o.borderRadius = 25;
    o.enableCache = false;
    o.clearMemoryCacheWhenDispose = true;
    auto *icon = new MySongIcon(SongEntity_c(v->title, v->own, {}), 160, 160, o);
    icon->setObjectName(u"biliVideoCover"_s);
    return icon;
}

QWidget *BiliVideoListWidget::buildItemInfo(int index)
{
    const BiliVideoInfoEntity_c *v = itemAt(index);
    if (!v)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(int(r(6)));
    col->addStretch(1);
    const bool sub = showsSubtitle(*v);
    // Two lines of the title and the date line fit the row in a smaller size.
    auto *first = sub ? new MyTextMain(v->subtitle) : new MyTextMain(v->title, MyTextStyle::main(40));
    first->maxLines = sub ? 1 : 2;
    first->setObjectName(u"biliVideoFirstLine"_s);
    col->addWidget(first);
    if (sub) {
        auto *title = new MyTextCross(v->title);
        title->setObjectName(u"biliVideoTitleLine"_s);
        col->addWidget(title);
    }
    auto *date = new MyTextCross(dateLine(*v));
    date->setObjectName(u"biliVideoDateLine"_s);
    col->addWidget(date);
    col->addStretch(1);
    return w;
}

QWidget *BiliVideoListWidget::buildItemTag(int index)
{
    const BiliVideoInfoEntity_c *v = itemAt(index);
    if (!v)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(int(r(10)));
    col->addStretch(1);
    auto *duration = new MyTag(Parsezq_c::formatDurationToStr(std::chrono::milliseconds(v->duration)));
    duration->setObjectName(u"biliVideoDuration"_s);
    col->addWidget(duration, 0, Qt::AlignRight);
    QWidget *plays = PlayListsDetail::buildListenNumTag(v->playNum);
    plays->setObjectName(u"biliVideoPlays"_s);
    col->addWidget(plays, 0, Qt::AlignRight);
    col->addStretch(1);
    return w;
}

QWidget *BiliVideoListWidget::buildItemActions(int index)
{
    const BiliVideoInfoEntity_c *v = itemAt(index);
    if (!v || controller->isEdit())
        return nullptr;
    const SongEntity_c song = createSong(*v);
    MyBtnParams p;
    p.svgName = u"add_circle_d"_s;
    p.shadow = false;
    p.onTap = [song] { snvDetach(biliVideoAddToList({song}), "BiliVideoList.add"); };
    auto *b = new MyBtn(p);
    b->setObjectName(u"biliVideoAdd"_s);
    return b;
}

MyListBase::IndexHandler BiliVideoListWidget::onItemTapFun()
{
    return [this](int i) {
        if (const BiliVideoInfoEntity_c *v = itemAt(i))
            snvDetach(onItemTapDo(typedController, *v, i), "BiliVideoList.tap");
    };
}

MyListCtrlBtn_c<MyListBase::ItemMenuFun> BiliVideoListWidget::onItemMenuFun()
{
    std::weak_ptr<BiliVideoCtrl> weak = typedController;
    return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(
        MyListCtrlBtnState_e::Show, [weak](int index, QList<MySettingListItemData_c>) -> QCoro::Task<MyItemMenuAnswer_c> {
            BiliVideoCtrlPtr ctrl = weak.lock();
            if (!ctrl || index < 0 || index >= ctrl->list.size())
                co_return MyItemMenuAnswer_c{};
            const BiliVideoInfoEntity_c video = ctrl->list[index];
            co_return MyItemMenuAnswer_c{video.title, std::nullopt, itemMenuRows(ctrl, video, index)};
        });
}

MyList::MenuTapFun BiliVideoListWidget::onMenuTapFun()
{
    std::weak_ptr<BiliVideoCtrl> weak = typedController;
    const bool check = enableCheck;
    return [weak, check](MenuRows rows, bool) -> QCoro::Task<std::optional<MenuRows>> {
        BiliVideoCtrlPtr ctrl = weak.lock();
        if (ctrl && check)
            rows.prepend(addSelectedRow(ctrl));
        co_return rows;
    };
}

MyList::LoadMoreFun BiliVideoListWidget::onLoadMoreFun() { return m_loadMore.enabledFun(); }

// ---- operations

QCoro::Task<> BiliVideoListWidget::onItemTapDo(BiliVideoCtrlPtr ctrl, BiliVideoInfoEntity_c video, int index)
{
    std::weak_ptr<BiliVideoCtrl> weak = ctrl;
    ctrl.reset();
    if (video.pages.size() < 2) {
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            co_return;
        const PlaylistEntity_c list = store->currentList.value();
        const SongEntity_c song = createSong(video);
        auto play = store->play_ssong(list, song, false);
        const bool ok = co_await std::move(play);
        if (!ok)
            co_return;
        if (video.pages.isEmpty()) {
            const QString bvid = video.bvid;
            auto look = BiliPlugin_c::to().getBiliVideoInfo(bvid);
            const std::optional<BiliVideoInfoEntity_c> info = co_await std::move(look);
            if (!info)
                co_return;
            video.pages = info->pages;
            if (BiliVideoCtrlPtr c = weak.lock())
                if (BiliVideoInfoEntity_c *row = biliVideoRowOf(*c, index, video.bvid))
                    row->pages = info->pages;
        }
    }
    if (video.pages.size() > 1) {
        auto sheet = BiliSonglist::showPartPicker(video);
        co_await std::move(sheet);
    }
}

QList<MySettingListItemData_c> BiliVideoListWidget::itemMenuRows(BiliVideoCtrlPtr ctrl, const BiliVideoInfoEntity_c &video, int index)
{
    std::weak_ptr<BiliVideoCtrl> weak = ctrl;
    const SongEntity_c song = createSong(video);
    QList<MySettingListItemData_c> rows;
    rows << biliVideoMenuRow(SnvLangs::btn_play(), u"playMedia"_s, std::nullopt, std::nullopt, false,
                             [weak, video, index](MySettingList *, const MySettingListItemData_c &, int) {
                                 MyPopup::closeTop();
                                 if (BiliVideoCtrlPtr c = weak.lock()) {
                                     const BiliVideoInfoEntity_c *row = biliVideoRowOf(*c, index, video.bvid);
                                     snvDetach(onItemTapDo(c, row ? *row : video, index), "BiliVideoList.menuPlay");
                                 }
                             });
    rows << biliVideoMenuRow(SnvLangs::btn_addToOtherSonglist(), u"share"_s, std::nullopt, std::nullopt, true,
                             [song](MySettingList *, const MySettingListItemData_c &, int) {
                                 MyPopup::closeTop();
                                 snvDetach(biliVideoAddToList({song}), "BiliVideoList.menuAdd");
                             });
    rows << biliVideoMenuRow(SnvLangs::btn_addToPlaylist(), u"share"_s, std::nullopt,
                             u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s, true,
                             [song](MySettingList *, const MySettingListItemData_c &, int) {
                                 SongBottomSheet::showAppendSongToPlay({song});
                                 MyPopup::closeTop();
                             });
    if (ListsAsks::enableLanServer())
        rows << biliVideoMenuRow(SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, u"server"_s, std::nullopt, true,
                                 [song](MySettingList *, const MySettingListItemData_c &, int) {
                                     MyPopup::closeTop();
                                     ListsAsks::showLanShare(std::nullopt, {song}, true);
                                 });
    const UserStore *user = UserStore::to();
    if (user && user->isLogin.value() && user->user.value().uid == biliVideoAdminUid)
        rows << biliVideoMenuRow(SnvLangs::btn_download(), std::nullopt, u"download"_s, std::nullopt, true,
                                 [song](MySettingList *, const MySettingListItemData_c &, int) {
                                     ListsAsks::addDownloadSongList({song});
                                     MyPopup::closeTop();
                                 });
    return rows;
}

MySettingListItemData_c BiliVideoListWidget::addSelectedRow(BiliVideoCtrlPtr ctrl)
{
    std::weak_ptr<BiliVideoCtrl> weak = ctrl;
    return biliVideoMenuRow(SnvLangs::btn_addToSonglist(), u"share"_s, std::nullopt, std::nullopt, true,
                            [weak](MySettingList *, const MySettingListItemData_c &, int) {
                                MyPopup::closeTop();
                                BiliVideoCtrlPtr c = weak.lock();
                                if (!c)
                                    return;
                                c->ensureEditOpen();
                                const QList<SongEntity_c> songs = biliVideoCheckedSongs(*c);
                                if (songs.isEmpty()) {
                                    AppHooks_c::current().showEasyToast(SnvLangs::tip_needSelectSongsForAdd());
                                    return;
                                }
                                snvDetach(biliVideoAddToList(songs), "BiliVideoList.addSelected");
                            });
}

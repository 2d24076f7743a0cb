#include "bilibili/bili_part_picker.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "core/system/app_hooks.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/song_bottom_sheet.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> biliPartAddToList(QList<SongEntity_c> songs)
{
    auto add = SongBottomSheet::showAppendSongToList(std::move(songs));
    co_await std::move(add);
}

// Multi-selection on, reordering off.
MyListWidgetOptions_c<BiliVideoInfoPagesItem_c> biliPartListOptions()
{
    MyListWidgetOptions_c<BiliVideoInfoPagesItem_c> o;
    o.base.enableCheck = true;
    o.base.enableDrop = false;
    return o;
}

} // namespace

BiliSonglist::BiliSonglist(BiliPartCtrlPtr controller, BiliVideoInfoEntity_c video, QWidget *parent)
    : MyListWidget<BiliVideoInfoPagesItem_c>(controller, {}, biliPartListOptions(), parent),
      video(std::move(video))
{
    setObjectName(u"biliSonglist"_s);
}

// ---- statics

std::optional<qint64> BiliSonglist::playingPage(const BiliVideoInfoEntity_c &video, const SongEntity_c &current)
{
    const MySrc_c *first = current.firstAudio();
    if (!first || first->type() != MySrcType_e::Bili || first->src != video.bvid)
        return std::nullopt;
    const auto *info = first->infoAs<SongAudioSrcInfo_c>();
    if (!info || !info->appInfo1)
        return std::nullopt;
    bool ok = false;
    const qint64 page = info->appInfo1->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(page) : std::nullopt;
}

BiliPartCtrlPtr BiliSonglist::createController(const BiliVideoInfoEntity_c &video)
{
    auto init = [video](MyListControllerBase &base) {
        MyListControllerBase *ctrl = &base;
        auto apply = [ctrl, video](const SongEntity_c &song) {
            if (const std::optional<qint64> page = playingPage(video, song))
                ctrl->setCtxVal(u"biliPage"_s, *page);
            else
                ctrl->removeCtxVal(u"biliPage"_s);
        };
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            return;
        apply(store->currentSong.value());
        // The controller ends its workers before it goes, so the raw pointer stays valid.
        ctrl->addWorker(store->currentSong.watch(
            [ctrl, apply](const SongEntity_c &song) {
                apply(song);
                ctrl->update();
            },
            false));
    };
    return BiliPartCtrl::make(video.pages, {}, init);
}

SongEntity_c BiliSonglist::createPartSong(const BiliVideoInfoEntity_c &video, const BiliVideoInfoPagesItem_c &part)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->duration = part.duration;
    info->quality = MyAudioQuality_e::Undefined;
    info->appInfo1 = QString::number(part.page);
    SongEntity_c song(part.part, video.own, {MySrc_c(video.bvid, info)});
    song.icon = part.img.src.isEmpty() ? video.img : part.img;
    song.info.name = song.name;
    song.info.artist = song.artist;
    song.info.duration = part.duration;
    song.info.created_time = video.created_time;
    song.info.lasted_time = video.created_time;
    return song;
}

QCoro::Task<> BiliSonglist::playPart(BiliVideoInfoEntity_c video, BiliVideoInfoPagesItem_c part)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return;
    const PlaylistEntity_c list = store->currentList.value();
    const SongEntity_c song = createPartSong(video, part);
    auto play = store->play_ssong(list, song, false);
    co_await std::move(play);
}

QCoro::Task<> BiliSonglist::showPartPicker(BiliVideoInfoEntity_c video)
{
    BiliPartCtrlPtr ctrl = createController(video);
    ctrl->initialize();
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    std::weak_ptr<BiliPartCtrl> weak = ctrl;
    auto sheet = MyPopup::showBottomSheet(
        [weak, video]() -> QWidget * {
            BiliPartCtrlPtr c = weak.lock();
            if (!c)
                return new QWidget;
            return new BiliSonglist(c, video);
        },
        u"选择分P"_s, o);
    co_await std::move(sheet);
    ctrl->deleteCtrl();
}

// ---- hooks

MyListBase::IndexTest BiliSonglist::selectedFun()
{
    return [this](int i) {
        const BiliVideoInfoPagesItem_c *p = itemAt(i);
        const std::optional<qint64> playing = typedController->getCtxVal<qint64>(u"biliPage"_s);
        return p && playing && *playing == p->page;
    };
}

QWidget *BiliSonglist::buildItemLeading(int index)
{
    const BiliVideoInfoPagesItem_c *p = itemAt(index);
    if (!p)
        return nullptr;
    auto *t = new MyTextMain(u"P"_s + QString::number(p->page));
    t->align = Qt::AlignCenter;
    t->setFixedWidth(int(r(120)));
    t->setObjectName(u"biliPartNumber"_s);
    return t;
}

QWidget *BiliSonglist::buildItemInfo(int index)
{
    const BiliVideoInfoPagesItem_c *p = itemAt(index);
    if (!p)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(int(r(10)));
    col->addStretch(1);
    auto *title = new MyTextMain(p->part);
    title->setObjectName(u"biliPartTitle"_s);
    col->addWidget(title);
    auto *duration = new MyTextCross(Parsezq_c::formatDurationToStr(std::chrono::milliseconds(p->duration)));
    duration->setObjectName(u"biliPartDuration"_s);
    col->addWidget(duration);
    col->addStretch(1);
    return w;
}

QWidget *BiliSonglist::buildItemActions(int index)
{
    const BiliVideoInfoPagesItem_c *p = itemAt(index);
    if (!p)
        return nullptr;
    const SongEntity_c song = createPartSong(video, *p);
    MyBtnParams bp;
    bp.svgName = u"addSix"_s;
    bp.shadow = false;
    bp.onTap = [song] { snvDetach(biliPartAddToList({song}), "BiliSonglist.add"); };
    auto *b = new MyBtn(bp);
    b->setObjectName(u"biliPartAdd"_s);
    return b;
}

MyListBase::IndexHandler BiliSonglist::onItemTapFun()
{
    return [this](int i) {
        if (const BiliVideoInfoPagesItem_c *p = itemAt(i))
            snvDetach(playPart(video, *p), "BiliSonglist.tap");
    };
}

MyListCtrlBtn_c<MyList::PositionFun> BiliSonglist::onPositionTapFun()
{
    std::weak_ptr<BiliPartCtrl> weak = typedController;
    return MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        BiliPartCtrlPtr c = weak.lock();
        if (!c)
            return;
        const std::optional<qint64> playing = c->getCtxVal<qint64>(u"biliPage"_s);
        if (!playing)
            return;
        const qint64 page = *playing;
        c->scrollToFirstWhen([page](const BiliVideoInfoPagesItem_c &p, int) { return p.page == page; });
    });
}

MyList::MenuTapFun BiliSonglist::onMenuTapFun()
{
    std::weak_ptr<BiliPartCtrl> weak = typedController;
    const BiliVideoInfoEntity_c v = video;
    return [weak, v](MenuRows rows, bool) -> QCoro::Task<std::optional<MenuRows>> {
        MySettingListItemData_c add;
        add.title = SnvLangs::btn_addToSonglist();
        add.leaderSvgName = u"addSix"_s;
        add.onItemTap = [weak, v](MySettingList *, const MySettingListItemData_c &, int) {
            BiliPartCtrlPtr c = weak.lock();
            if (!c) {
                MyPopup::closeTop();
                return;
            }
            c->ensureEditOpen();
            QList<SongEntity_c> songs;
            for (int i : c->checkIndexList)
                if (i >= 0 && i < c->list.size())
                    songs << createPartSong(v, c->list[i]);
            if (songs.isEmpty()) {
                AppHooks_c::current().showEasyToast(SnvLangs::tip_needSelectSongsForAdd());
                MyPopup::closeTop();
                return;
            }
            MyPopup::closeTop();
            snvDetach(biliPartAddToList(songs), "BiliSonglist.addSelected");
        };
        rows.prepend(add);
        co_return rows;
    };
}

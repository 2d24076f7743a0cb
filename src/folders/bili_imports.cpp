// The video site's imports of SongBottomSheetImport_c: a favourites folder, the parts and
// collection of one video, and many videos given one per line with pause and continue.
#include "folders/song_imports.h"

#include "bilibili/bili_ids.h"
#include "bilibili/bili_plugin.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "data/src_infos.h"
#include "folders/dir_loading.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lists/playlist_pick_sheets.h"
#include "shell/snv_route.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using BiliVideoCtrl = MyListController<BiliVideoInfoEntity_c>;
using BiliVideoCtrlPtr = std::shared_ptr<BiliVideoCtrl>;

// Rows count from 0 but show from 1, so index 0 reads "1". The width is in design units and goes
// through r().
QWidget *biliImportIndexBox(int index, double width)
{
    auto *t = new MyTextCross(QString::number(index + 1));
    t->align = Qt::AlignCenter;
    return new MySizedBox(r(width), std::nullopt, t);
}

QString biliImportDuration(qint64 ms) { return Parsezq_c::formatDurationToStr(std::chrono::milliseconds(ms)); }

// Title over a second line, with leading and trailing views.
QWidget *biliImportRow(QWidget *leading, const QString &main, const QString &cross, QWidget *trailing)
{
    // Either side view may be null, and an empty second line gets no widget, so the title then
    // stands alone. The stretches above and below keep the text in the vertical middle.
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, int(r(20)), 0);
    if (leading)
        h->addWidget(leading);
    auto *col = new QVBoxLayout;
    col->addStretch(1);
    col->addWidget(new MyTextMain(main));
    if (!cross.isEmpty())
        col->addWidget(new MyTextCross(cross));
    col->addStretch(1);
    h->addLayout(col, 1);
    if (trailing)
        h->addWidget(trailing);
    return w;
}

MySizeBuilder biliImportMaxSize()
{
    return [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
}

// Narrow windows: lead, list, button in one column; wide: lead and button left, list right.
QWidget *biliImportLayout(QWidget *lead, QWidget *list, QWidget *button)
{
    auto *w = new QWidget;
    // The direction is decided when this runs. Nothing here rearranges the box if the window
    // changes its width later.
    const bool column = MyAdaptiveLayout::isColumn();
    auto *box = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, w);
    box->setContentsMargins(0, 0, 0, 0);
    if (column) {
        if (lead)
            box->addWidget(lead);
        // Only the list stretches, so it takes the height that the lead and the button leave over.
        box->addWidget(list, 1);
        box->addWidget(button);
        return w;
    }
    auto *left = new QWidget;
    auto *lc = new QVBoxLayout(left);
    lc->setContentsMargins(0, 0, 0, 0);
    if (lead)
        lc->addWidget(lead);
    // The stretch pushes the button to the bottom of the left half, also when there is no lead.
    lc->addStretch(1);
    lc->addWidget(button);
    box->addWidget(left, 1);
    box->addWidget(list, 1);
    return w;
}

// Shared by the favourites sheet and the video parts sheet. Both open check mode themselves, so a
// tap on a row is the way to choose, and the button that would open check mode is hidden.
MyListWidgetOptions_c<BiliVideoInfoEntity_c> biliImportCheckOptions(BiliVideoCtrlPtr ctrl)
{
    MyListWidgetOptions_c<BiliVideoInfoEntity_c> o;
    o.base.enableDrop = false;
    // The tap handler holds the controller weakly, so the options don't prolong its life; a tap
    // after it is gone does nothing.
    std::weak_ptr<BiliVideoCtrl> weak = ctrl;
    // A tap toggles the row's check (and opens check mode first).
    o.onItemTap = [weak](const BiliVideoInfoEntity_c &, int i) {
        auto c = weak.lock();
        if (!c)
            return;
        if (!c->isEdit())
            c->editOpen(false);
        // removeOne returns false when the row was not checked, and only then is it added. New
        // checks go to the end, so the list keeps the order of the taps: with 0, 1, 2 checked, two
        // taps on row 1 leave 0, 2, 1. Both imports follow this list, not the order on screen.
        if (!c->checkIndexList.removeOne(i))
            c->checkIndexList.append(i);
        c->update();
    };
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.emptyBuilder = [] {
        auto *t = new MyTextCross(SnvLangs::tip_list_empty());
        t->align = Qt::AlignCenter;
        return new MySizedBox(std::nullopt, r(400), t);
    };
    return o;
}

// Needs the final list in place, since it checks the indexes that exist at this moment. Old checks
// are cleared first so that no index stands in the list twice; three videos give 0, 1, 2.
void biliImportCheckAll(const BiliVideoCtrlPtr &c)
{
    c->editOpen(false);
    c->checkIndexList.clear();
    for (int i = 0; i < c->list.size(); ++i)
        c->checkIndexList.append(i);
    c->update();
}

// Reads the videos of a folder under the loading display of MyDirLoading_c, which gets the running
// count. The loader itself returns only a count, so the videos come back through a list shared
// with this coroutine. A failed read leaves that list untouched, and the caller gets an empty list
// that looks the same as an empty folder.
QCoro::Task<QList<BiliVideoInfoEntity_c>> biliImportReadFolder(BiliStarFolderEntity_c folder)
{
    auto list = std::make_shared<QList<BiliVideoInfoEntity_c>>();
    MyDirLoading_c::PageLoader loader = [folder, list](MyDirLoading_c::CountPtr count, MyDirLoading_c::CancelPtr cancel) -> QCoro::Task<std::pair<int, bool>> {
        // Called with the videos read so far: it updates the shown count and returns false once
        // the user has cancelled, which tells the reader to stop.
        auto read = BiliPlugin_c::to().getBiliStarlistVideo(folder, [count, cancel](const QList<BiliVideoInfoEntity_c> &soFar) {
            count->setValue(int(soFar.size()));
            return !MyDirLoading_c::isCancelled(cancel);
        });
        const auto got = co_await std::move(read);
        if (got)
            *list = *got;
        co_return std::pair<int, bool>(int(list->size()), false);
    };
    auto run = MyDirLoading_c::defLoadCurrentFolder(loader);
    co_await std::move(run);
    co_return *list;
}

// The import sheet of one favourites folder; true when songs were imported.
QCoro::Task<bool> biliImportToLeadTap(SongBottomSheetImport_c::SongsCtrl target, BiliStarFolderEntity_c folder)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    co.isAllShimmer = true;
    auto ctrl = BiliVideoCtrl::make({}, co);
    ctrl->initialize();
    ctrl->editOpen(false);
    // These values are shared pointers because the sheet's callbacks, the detached load and this
    // coroutine all work on them at different times. The button sets the flag, and the coroutine
    // reads it after the sheet has closed.
    auto imported = std::make_shared<bool>(false);
    auto header = std::make_shared<BiliStarFolderEntity_c>(folder);
    auto headerView = std::make_shared<QPointer<QWidget>>();
    auto body = [ctrl, imported, target, header, headerView]() -> QWidget * {
        auto o = biliImportCheckOptions(ctrl);
        auto *list = new MyListWidget<BiliVideoInfoEntity_c>(
            ctrl,
            [](const BiliVideoInfoEntity_c &v, int i) {
                // The name of the first part is preferred; the video's own title is used only when
                // no parts are known.
                const QString title = v.pages.isEmpty() ? v.title : v.pages.first().part;
                auto *dur = new MyTextCross(biliImportDuration(v.duration));
                return biliImportRow(biliImportIndexBox(i, 100), title, v.own, dur);
            },
            o);
        list->setObjectName(u"biliStarVideos"_s);
        auto *head = new QWidget;
        head->setObjectName(u"biliStarHeader"_s);
        head->setMinimumHeight(int(r(200)));
        auto *hc = new QVBoxLayout(head);
        hc->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
        hc->addWidget(new MyTextMain(header->title, MyTextStyle::main(60)));
        if (!header->intro.isEmpty())
            hc->addWidget(new MyTextCross(header->intro));
        hc->addWidget(PlayListsDetail::buildSongNumTag(header->mediaCount), 0, Qt::AlignLeft);
        *headerView = head;
        std::weak_ptr<BiliVideoCtrl> weak = ctrl;
        auto *btn = new MyFullBtn([weak, imported, target] {
            auto c = weak.lock();
            if (c && !c->checkIndexList.isEmpty()) {
                // Taken before the import, so the message can report how far the target list grew
                // rather than how many rows were checked. With 40 songs before and 47 after it
                // reports 7, even if 10 rows were checked.
                const int before = int(target->list.size());
                QList<SongEntity_c> songs;
                // Songs are gathered in check order. An index outside the list is skipped, and so
                // is a video for which toSong gives nothing.
                for (int i : c->checkIndexList)
                    if (i >= 0 && i < c->list.size())
                        if (auto s = c->list[i].toSong())
                            songs << *s;
                *imported = true;
                PlaylistEntity_c::cPrevSongs(target->list, songs);
                target->setEditChange(false);
                target->update();
                snvDetach(target->scrollToTop(false, MyAnimationUseType_e::Disable), "BiliImport.top");
                snvDetach(MyPopup::showEasySuccess(u"『忽略失效|去重』成功添加"_s + QString::number(target->list.size() - before) + u"首歌曲"_s),
                          "BiliImport.toast");
            }
            MyPopup::closeTop();
        }, u" 导入 "_s);
        btn->setObjectName(u"biliImport"_s);
        return biliImportLayout(head, list, btn);
    };
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // its parameters into its own frame, while captures live only as long as the lambda object.
    auto load = [](BiliVideoCtrlPtr ctrl, std::shared_ptr<BiliStarFolderEntity_c> header) -> QCoro::Task<> {
        auto info = BiliPlugin_c::to().getBiliStarListInfo(QString::number(header->id));
        const auto got = co_await std::move(info);
        // If the folder's details can't be read, the record passed in by the caller stays in use
        // for reading the videos.
        if (got)
            *header = *got;
        auto read = biliImportReadFolder(*header);
        const QList<BiliVideoInfoEntity_c> videos = co_await std::move(read);
        // The videos are set before the placeholder rows are switched off, and the checks come
        // last because they are indexes into the new list. All videos therefore start out checked,
        // and the user removes the unwanted ones.
        ctrl->list = videos;
        ctrl->setIsAllShimmer(false, false);
        biliImportCheckAll(ctrl);
    };
    // Runs detached so that the sheet opens at once and shows placeholder rows while the folder is
    // read.
    snvDetach(load(ctrl, header), "BiliImport.readFolder");
    MyBottomSheetOptions_c so;
    so.sizeBuilder = biliImportMaxSize();
    auto sheet = MyPopup::showBottomSheet(body, u"导入Bili收藏夹"_s, so);
    co_await std::move(sheet);
    // Reached only after the sheet has closed, so the controller is not taken down under an open
    // list.
    ctrl->deleteCtrl();
    co_return *imported;
}

} // namespace

QCoro::Task<bool> SongBottomSheetImport_c::toLeadTap(SongsCtrl target, BiliStarFolderEntity_c folder)
{
    auto run = biliImportToLeadTap(std::move(target), std::move(folder));
    co_return co_await std::move(run);
}

QCoro::Task<QList<BiliVideoInfoEntity_c>> SongBottomSheetImport_c::readBiliStarVideos(BiliStarFolderEntity_c folder)
{
    auto read = biliImportReadFolder(folder);
    co_return co_await std::move(read);
}

// Builds a song with a single source on the video site. The video id is the source string, and the
// part number is stored as text in appInfo1, so part 3 of a video becomes "3". Two parts of one
// video thus share the source string and differ in appInfo1.
SongEntity_c SongBottomSheetImport_c::biliSong(const QString &bvid, qint64 page, const QString &name, const QString &artist,
                                               const MySrcImage_c &icon, qint64 durationMs, qint64 createdTime)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili);
    info->duration = durationMs;
    info->quality = MyAudioQuality_e::Undefined;
    info->appInfo1 = QString::number(page);
    SongEntity_c s(name, artist, {MySrc_c(bvid, info)}, -1);
    s.icon = icon;
    // Name, artist and duration are written a second time into the song's info, so a change to one
    // of them has to be made in both places.
    s.info.name = name;
    s.info.artist = artist;
    s.info.duration = durationMs;
    s.info.created_time = createdTime;
    return s;
}

// Gives at most one id for a line and keeps the order of the lines. A BV number is looked for
// first, and only without one is an AV number converted. Lines with neither are dropped, so three
// lines of which one is plain text give two ids. Repeated ids are not filtered here.
QStringList SongBottomSheetImport_c::biliLineIds(const QString &text)
{
    QStringList out;
    for (const QString &line : linkLines(text)) {
        std::optional<QString> id = BiliIds_c::filterBvid(line);
        if (!id)
            id = BiliIds_c::biliAvidToBvid(line);
        if (id)
            out << *id;
    }
    return out;
}

// Returns the tapped folder, or nothing when the sheet is closed in another way. The folders are
// loaded by a detached coroutine while the sheet is already open.
QCoro::Task<std::optional<BiliStarFolderEntity_c>> SongBottomSheetImport_c::showSelectBiliStar()
{
    auto chosen = std::make_shared<std::optional<BiliStarFolderEntity_c>>();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    co.isAllShimmer = true;
    auto ctrl = MyListController<BiliStarFolderEntity_c>::make({}, co);
    ctrl->initialize();
    auto body = [ctrl, chosen]() -> QWidget * {
        MyListWidgetOptions_c<BiliStarFolderEntity_c> o;
        o.base.enableCheck = false;
        o.base.enableDrop = false;
        o.base.shrinkWrap = true;
        o.onItemTap = [chosen](const BiliStarFolderEntity_c &f, int) {
            *chosen = f;
            // The choice is stored before the sheet closes, because closing lets the waiting
            // coroutine go on and read it.
            MyPopup::closeTop();
        };
        o.emptyBuilder = [] {
            auto *t = new MyTextCross(SnvLangs::tip_list_empty());
            t->align = Qt::AlignCenter;
            return new MySizedBox(std::nullopt, r(400), t);
        };
        auto *list = new MyListBaseWidget<BiliStarFolderEntity_c>(
            ctrl,
            [](const BiliStarFolderEntity_c &f, int i) {
                return biliImportRow(biliImportIndexBox(i, 100), f.title, f.intro, PlayListsDetail::buildSongNumTag(f.mediaCount));
            },
            o);
        list->setObjectName(u"biliStarFolders"_s);
        return list;
    };
    auto load = [](std::shared_ptr<MyListController<BiliStarFolderEntity_c>> ctrl) -> QCoro::Task<> {
        auto user = BiliPlugin_c::to().getUserInfo(false);
        const std::optional<BiliUserInfo_c> u = co_await std::move(user);
        if (!u) {
            // The placeholder rows end before the question appears, so the sheet behind it shows
            // its empty text instead of loading forever.
            ctrl->setIsAllShimmer(false);
            MyAlertOptions_c o;
            o.contentStr = u"是否前往绑定Bili账号?"_s;
            o.textConfirm = u" 前往 "_s;
            o.onConfirm = [] {
                // Two popups lie on top of each other here, the question and the folder sheet
                // below it. Both have to go before the settings page opens.
                MyPopup::closeTop();
                MyPopup::closeTop();
                SnvRoute_c::open(u"/plugins/bilibiliSetting"_s);
                return QVariant(true);
            };
            auto alert = MyPopup::showAlert(u"请先绑定Bili账号"_s, o);
            co_await std::move(alert);
            co_return;
        }
        auto read = BiliPlugin_c::to().getBiliUserStarListInfo(QString::number(u->mid));
        const auto folders = co_await std::move(read);
        // A failed read leaves the list empty, and the next step then shows the empty text.
        if (folders)
            ctrl->list = *folders;
        ctrl->setIsAllShimmer(false);
    };
    snvDetach(load(ctrl), "BiliImport.folders");
    MyBottomSheetOptions_c so;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(body, u"导入Bili收藏夹"_s, so);
    co_await std::move(sheet);
    ctrl->deleteCtrl();
    co_return *chosen;
}

// Runs two sheets one after the other, first the choice of a folder, then its videos. Closing
// either without importing returns None, so the caller has nothing to save.
QCoro::Task<SongBottomSheetImport_c::Behavior> SongBottomSheetImport_c::menuEvent_leadBiliStar(SongsCtrl ctrl)
{
    auto pick = showSelectBiliStar();
    const std::optional<BiliStarFolderEntity_c> folder = co_await std::move(pick);
    if (!folder)
        co_return Behavior::None;
    auto lead = toLeadTap(ctrl, *folder);
    const bool imported = co_await std::move(lead);
    co_return imported ? Behavior::SaveAndUpdate : Behavior::None;
}

QCoro::Task<SongBottomSheetImport_c::Behavior> SongBottomSheetImport_c::menuEvent_leadBiliSongPackage(SongsCtrl target)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    auto ctrl = BiliVideoCtrl::make({}, co);
    ctrl->initialize();
    ctrl->editOpen(false);
    auto text = std::make_shared<QString>();
    // Holds the whole video, not just its rows, because the import button takes the uploader and
    // the creation time from it.
    auto loaded = std::make_shared<std::optional<BiliVideoInfoEntity_c>>();
    auto imported = std::make_shared<bool>(false);
    auto read = [ctrl, text, loaded]() {
        // This lambda object is gone as soon as read returns, while the coroutine is still waiting
        // for the network. It must therefore capture nothing and get everything by parameter.
        auto run = [](BiliVideoCtrlPtr ctrl, MyTextHolder text, std::shared_ptr<std::optional<BiliVideoInfoEntity_c>> loaded) -> QCoro::Task<> {
            const std::optional<QString> id = BiliIds_c::getBvidFromStr(*text);
            // Unusable input ends here, before anything is cleared, so a list read earlier stays
            // as it was. Usable input is replaced by the bare id found in it.
            if (!id) {
                MyPopup::showEasyToast(u"请输入正确的AV号或BV号"_s);
                co_return;
            }
            *text = *id;
            // Checks are indexes, so they are cleared together with the rows they point to. While
            // the request runs there are no checks, and a tap on the import button adds nothing.
            ctrl->list.clear();
            ctrl->checkIndexList.clear();
            ctrl->setIsAllShimmer(true);
            auto fetch = BiliPlugin_c::to().getBiliVideoInfo(*id);
            *loaded = co_await std::move(fetch);
            if (*loaded)
                ctrl->list = (*loaded)->getList();
            // Also runs after a failed fetch; the list is then empty, no row gets checked and the
            // sheet shows its empty text.
            ctrl->setIsAllShimmer(false, false);
            biliImportCheckAll(ctrl);
        };
        snvDetach(run(ctrl, text, loaded), "BiliImport.readPackage");
    };
    auto body = [ctrl, text, loaded, imported, target, read]() -> QWidget * {
        auto o = biliImportCheckOptions(ctrl);
        o.emptyBuilder = [] {
            auto *w = new QWidget;
            auto *c = new QVBoxLayout(w);
            c->addStretch(1);
            auto *t = new MyTextCross(SnvLangs::tip_list_empty());
            t->align = Qt::AlignCenter;
            c->addWidget(t);
            c->addStretch(1);
            return new MySizedBox(std::nullopt, r(400), w);
        };
        auto *list = new MyListWidget<BiliVideoInfoEntity_c>(
            ctrl,
            [](const BiliVideoInfoEntity_c &v, int) {
                const QString p = v.pages.isEmpty() ? QString() : u"P"_s + QString::number(v.pages.first().page);
                auto *lead = new MyTextCross(p);
                lead->align = Qt::AlignCenter;
                return biliImportRow(new MySizedBox(r(120), std::nullopt, lead), v.title, v.bvid,
                                     new MyTextCross(biliImportDuration(v.duration)));
            },
            o);
        list->setObjectName(u"biliPackageVideos"_s);
        MyInputParams ip;
        ip.value = text;
        ip.label = u"请输入bili视频的AV号或BV号"_s;
        ip.hintText = u"输入后点击右方按钮拉取列表"_s;
        // The enter key and the button beside the input start the same read.
        ip.onSubmitted = [read](const QString &) { read(); };
        MyBtnParams rb;
        rb.text = u"读取"_s;
        rb.shadow = false;
        rb.onTap = read;
        auto *input = new MyInput(ip, std::nullopt, false, new MyBtn(rb));
        input->setObjectName(u"biliPackageInput"_s);
        std::weak_ptr<BiliVideoCtrl> weak = ctrl;
        auto *btn = new MyFullBtn([weak, loaded, imported, target] {
            auto c = weak.lock();
            if (c && !c->checkIndexList.isEmpty() && *loaded) {
                const int before = int(target->list.size());
                // A copy, so the loop and the later comparison use the checks as they were at the
                // tap.
                const QList<int> checked = c->checkIndexList;
                // Goes from the last check to the first and hands over one song at a time, so the
                // first checked row is the last one passed to cPrevSongs.
                for (int k = int(checked.size()) - 1; k >= 0; --k) {
                    const int i = checked[k];
                    if (i < 0 || i >= c->list.size())
                        continue;
                    const BiliVideoInfoEntity_c &row = c->list[i];
                    // Title and artist are worked out from the row's title together with the
                    // uploader of the loaded video.
                    const auto na = BiliVideoInfoEntity_c::nameArtist(row.title, (*loaded)->own);
                    // A row without part details counts as part 1.
                    const qint64 page = row.pages.isEmpty() ? 1 : row.pages.first().page;
                    PlaylistEntity_c::cPrevSongs(target->list, {biliSong(row.bvid, page, na.first, SongEntity_c::formatArtists(na.second), row.img,
                                                                         row.duration, (*loaded)->created_time)});
                }
                *imported = true;
                const int added = int(target->list.size()) - before;
                target->setEditChange(false);
                target->update();
                snvDetach(target->scrollToTop(false, MyAnimationUseType_e::Disable), "BiliImport.top");
                // The prefix about duplicates appears only when fewer songs arrived than were
                // checked: 5 checked and 3 added shows it with the number 3, while 5 and 5 shows
                // the plain message.
                snvDetach(MyPopup::showEasySuccess((added != checked.size() ? u"『去重』"_s : QString()) + u"成功添加"_s +
                                                   QString::number(added) + u"首"_s),
                          "BiliImport.toast");
            }
            MyPopup::closeTop();
        }, u" 导入 "_s);
        btn->setObjectName(u"biliImport"_s);
        return biliImportLayout(input, list, btn);
    };
    MyBottomSheetOptions_c so;
    so.sizeBuilder = biliImportMaxSize();
    auto sheet = MyPopup::showBottomSheet(body, u"导入bili视频合集"_s, so);
    co_await std::move(sheet);
    ctrl->deleteCtrl();
    co_return *imported ? Behavior::SaveAndUpdate : Behavior::None;
}

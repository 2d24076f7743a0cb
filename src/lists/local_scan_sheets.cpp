// The sheets of the local library: the scan sheet with its folder list, the ignore sheet, the
// new-songs sheet, and the scan tip line.
#include "lists/playlist_local_songs.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "lists/scan_path_remove.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "shell/doc_pages.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ScanPathCtrl = MyListController<ScanPathEntry>;

QString scanPathLabel(const QString &path, const std::optional<QString> &label)
{
    if (label && !label->isEmpty())
        return *label;
    if (path.startsWith(u"content://"_s))
        return {};
    return StringUtilzq_c::getFileName(path);
}

QWidget *scanPathRow(const ScanPathEntry &e, int)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(int(r(10)));
    // This stretch and the one after the path keep the texts in the vertical middle, with or
    // without a label line.
    col->addStretch(1);
    const QString label = scanPathLabel(e.first, e.second);
    if (!label.isEmpty())
        col->addWidget(new MyTextMain(label, MyTextStyle::main(std::nullopt, std::nullopt, 400)));
    auto *p = new MyTextCross(e.first);
    p->setObjectName(u"pathText"_s);
    col->addWidget(p);
    col->addStretch(1);
    return w;
}

// A list of folder entries: a remove button per row writes the remaining rows back; `onClear`,
// when given, is the list's remove button, named `clearTitle`, that needs no checked rows.
MyListWidget<ScanPathEntry> *scanPathList(std::shared_ptr<ScanPathCtrl> ctrl, std::function<void()> onChanged,
                                          std::function<QWidget *()> header, std::function<QWidget *()> empty,
                                          std::function<QCoro::Task<>()> onAdd,
                                          MyList::BehaviorAction onClear = {}, std::optional<QString> clearTitle = std::nullopt)
{
    MyListWidgetOptions_c<ScanPathEntry> o;
    // The row buttons get a weak reference, so the options stored in the list widget do not keep
    // the controller alive through them.
    std::weak_ptr<ScanPathCtrl> weak = ctrl;
    o.itemActions = [weak, onChanged](const ScanPathEntry &e, int) -> QWidget * {
        return scanPathRemoveButton(weak, e.first, onChanged);
    };
    o.base.enableCheck = false;
    o.base.enableDrop = false;
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<ScanPathEntry>::EditSaveFun>::hide();
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.headerBuilder = std::move(header);
    o.emptyBuilder = std::move(empty);
    // The add action is awaited to its end and then answers None: the callers' onAdd has by then
    // refilled the controller itself, so no further list behaviour is asked for.
    o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show,
                                                         [onAdd]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                                             if (onAdd) {
                                                                 auto run = onAdd();
                                                                 co_await std::move(run);
                                                             }
                                                             co_return MyListCtrlBehavior_e::None;
                                                         });
    o.onRemoveTap = std::move(onClear);
    o.removeTipTitle = std::move(clearTitle);
    return new MyListWidget<ScanPathEntry>(ctrl, &scanPathRow, o);
}

MyBtn *scanTextBtn(const QString &text, std::function<void()> tap, const QString &name)
{
    MyBtnParams bp;
    bp.text = text;
    bp.shadow = false;
    bp.isInContentBlock = true;
    bp.onTap = std::move(tap);
    auto *b = new MyBtn(bp);
    b->setObjectName(name);
    return b;
}

// The scan sheet's state while it is open.
struct ScanSheetState_c
{
    // True leaves small files out. The scan button turns it into the store's limitSize, 512000 or
    // -1.
    std::shared_ptr<MyRxObj_c<bool>> limit;
    // Not kept in the store: it starts as true whenever the sheet is built and is handed to the
    // scan as an argument.
    std::shared_ptr<MyRxObj_c<bool>> increment;
    // Read from the store when the sheet is built; it decides whether the empty folder list shows
    // its second note.
    SnvLocalFileFindType_e findType = SnvLocalFileFindType_e::BySoft;
    // The rows of the folder list. They are a copy of the store's paths, so a change has to be
    // carried over: removals go from here to the store, additions from the store to here.
    std::shared_ptr<ScanPathCtrl> paths;
};

} // namespace

// Starts a scan and returns at once; the load goes on in a detached coroutine. Progress is
// reported through the shared tip text and new-songs controller, which do not depend on the list
// widget. The list may be null or go away during the scan, so it is checked at each use.
void PlaylistLocalSongs::startSheetScan(QPointer<PlaylistLocalSongs> list, bool limitSize, bool increment)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return;
    // Emptied before the load, so that the count in the tip and in the final message covers this
    // scan alone.
    newSonglistCtrl()->update_list({});
    // A reference to the shared slot, so the assignment below publishes the token. A token that is
    // already there is kept, because a stop button may be bound to that very object.
    auto &cur = currentCancelToken();
    auto token = cur ? cur : std::make_shared<MyRxObj_c<bool>>(false);
    cur = token;
    if (list)
        list->loading->setValue(true);
    tipString().setValue(SnvLangs::tip_loading_localSongs());
    // 512000 is 500 * 1024 bytes, the 500KB of the switch's text. -1 stands for no limit: the
    // sheet shows the switch as on only for a value above 0.
    store->localSongsConfig.limitSize = limitSize ? 512000 : -1;
    // The values go in as parameters because those are copied into the coroutine's frame. Captures
    // would belong to the temporary lambda, which is gone at the end of this statement while the
    // coroutine may still be waiting.
    snvDetach([](QPointer<PlaylistLocalSongs> list, std::shared_ptr<MyRxObj_c<bool>> token, bool increment) -> QCoro::Task<> {
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            co_return;
        // The loader takes its cancel flag as a stream, while the stop button sets the token, so a
        // watcher copies the token's value into the flag. Both are held weakly there: the watcher
        // is registered on the token, and a strong reference back to it would be a cycle. The
        // subscription stays in the coroutine's frame until the scan is over.
        auto flag = std::make_shared<Streamzq_c<bool>>(false);
        std::weak_ptr<Streamzq_c<bool>> wf = flag;
        std::weak_ptr<MyRxObj_c<bool>> wt = token;
        StreamzqSubscription_c keep = token->addWatcher([wf, wt] {
            auto f = wf.lock();
            auto t = wt.lock();
            if (f && t)
                f->setValue(t->value().value_or(false));
        });
        SnvLoadLocalSongsArgs_c a;
        a.reload = true;
        a.fromDB = false;
        a.doScan = true;
        a.incrementScan = increment;
        a.cancleToken = flag;
        // A missing song list is shown as an empty one.
        a.onUpdateList = [list](const std::optional<QList<SongEntity_c>> &songs) {
            if (list)
                list->songCtrl()->update_list(songs.value_or(QList<SongEntity_c>()));
        };
        a.onGrownList = grownListTaker(list);
        // Batches add up in the shared controller, so the tip shows the running total: a batch of
        // 120 and then one of 30 give (120) and then (150).
        a.onAddNewSongs = [](QList<SongEntity_c> batch) {
            auto c = newSonglistCtrl();
            c->list.append(std::move(batch));
            c->update();
            if (!c->list.isEmpty())
                tipString().setValue(SnvLangs::tip_loading_localSongs() % u"("_s % QString::number(c->list.size()) % u")"_s);
        };
        auto load = store->load_localSongs(a);
        const bool r = co_await std::move(load);
        // Dropped before the closing message, since the tip line reads the token when it is
        // filled: with the token still set it would be built with a stop button for a finished
        // scan. The automation command also waits for this.
        currentCancelToken().reset();
        const int n = int(newSonglistCtrl()->list.size());
        if (r) {
            showTip(list, SnvLangs::tip_loadSucc_localSongs() + (n > 0 ? u"『"_s % QString::number(n) % u"』"_s : QString()));
            if (n > 0)
                MyPopup::showSnackBar(u"后台读取歌曲封面...("_s % QString::number(n) % u")"_s, u"期间可能会偶尔卡顿"_s);
        } else {
            showTip(list, SnvLangs::tip_loadError_localSongs());
        }
        if (list)
            list->loading->setValue(false);
    }(list, token, increment), "PlaylistLocalSongs.sheetScan");
}

// Builds the sheet's settings, folder list and scan button around one shared state. Folder changes
// are written to the store as they are made, while the two switches take effect only when the scan
// button is tapped. The widgets' callbacks hold the state, so it needs no other owner.
QWidget *PlaylistLocalSongs::buildScanSheetBody(QPointer<PlaylistLocalSongs> list)
{
    PlaylistStore *store = PlaylistStore::to();
    auto st = std::make_shared<ScanSheetState_c>();
    st->limit = std::make_shared<MyRxObj_c<bool>>(store && store->localSongsConfig.limitSize > 0);
    st->increment = std::make_shared<MyRxObj_c<bool>>(true);
    st->findType = store ? store->localSongsConfig.findType : SnvLocalFileFindType_e::BySoft;
    st->paths = ScanPathCtrl::make(store ? store->localSongsConfig.paths : SnvPathMap());
    st->paths->initialize();
    st->paths->editOpen(false);

    // Replaces the store's whole path map with the rows that are left; it is handed to the remove
    // buttons. The store is looked up at the time of the call, as in the other callbacks here.
    auto writeBack = [st] {
        if (PlaylistStore *s = PlaylistStore::to())
            s->localSongsConfig.paths = SnvLocalFileFinder_c::listEntityToMap(st->paths->list);
    };
    auto onAdd = [st]() -> QCoro::Task<> {
        auto pick = showSelectDir();
        const SnvPathMap chosen = co_await std::move(pick);
        PlaylistStore *s = PlaylistStore::to();
        // The store is looked up after the picker has returned, not before the wait. An empty
        // choice changes nothing.
        if (chosen.isEmpty() || !s)
            co_return;
        // The label is passed as an empty string, which scanPathLabel treats as none, so the row
        // is named after the path. The ignore sheet passes the picked label on instead.
        for (const auto &e : chosen)
            SnvLocalFileFinder_c::setPath(s->localSongsConfig.paths, e.first, QString());
        st->paths->update_list(s->localSongsConfig.paths);
    };

    auto *body = new QWidget;
    body->setObjectName(u"scanSheetBody"_s);

    // Settings block.
    auto buildConfig = [st]() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        QList<MySettingListItemData_c> rows;
        // The switches are bound to the shared state and not to values read here, so their
        // settings survive when this block is built again.
        rows.append(MySettingListItemData_c::buildSwitchBoolObx(st->limit, u"忽略小于500KB的歌曲"_s));
        rows.append(MySettingListItemData_c::buildSwitchBoolObx(
            st->increment, u"增量扫描"_s, u"• 仅扫描新增加的歌曲文件，大幅加快扫描速度；如果希望更新已有歌曲的信息，请关闭该功能"_s));
        MySettingListItemData_c ignore;
        const PlaylistStore *s = PlaylistStore::to();
        // The number is fixed when the row is built, which is why the whole block is rebuilt after
        // a change of the store.
        ignore.title = u"忽略扫描的位置（"_s % QString::number(s ? s->localSongsConfig.ignorePaths.size() : 0) % u"）"_s;
        ignore.normalAction = []() -> QWidget * { return new MySvg(u"pointRight"_s, r(50)); };
        ignore.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
            snvDetach(showIgnoreSheet(), "PlaylistLocalSongs.ignoreSheet");
        };
        rows.append(ignore);
        auto *l = new MySettingList(rows, true);
        l->setObjectName(u"scanConfig"_s);
        MyContentBlockOptions_c co;
        col->addWidget(new MySettingContentBlock(l, co));
        return w;
    };
    auto *configHost = new QWidget;
    auto *configCol = new QVBoxLayout(configHost);
    configCol->setContentsMargins(0, 0, 0, 0);
    configCol->addWidget(buildConfig());
    QPointer<QWidget> configGuard = configHost;
    std::shared_ptr<StreamzqSubscription_c> storeSub;
    // Closing the ignore sheet updates the store, and this watcher then rebuilds the settings with
    // the new count of ignored places. The guard covers an update that comes after the host widget
    // is gone.
    if (store)
        storeSub = std::make_shared<StreamzqSubscription_c>(store->addWatcher([configGuard, buildConfig] {
            if (!configGuard)
                return;
            QLayout *l = configGuard->layout();
            while (QLayoutItem *it = l->takeAt(0)) {
                if (it->widget())
                    it->widget()->deleteLater();
                // takeAt hands over the layout item, so it is deleted here. The widget goes by
                // deleteLater, which leaves it alive until control is back in the event loop, in
                // case one of its own handlers is still running.
                delete it;
            }
            l->addWidget(buildConfig());
        }));
    configHost->setProperty("keep", QVariant::fromValue(static_cast<void *>(nullptr)));
    // The connection's lambda owns the subscription, which ties the watcher to the life of the
    // host widget. Without a store the pointer is empty and the reset does nothing.
    QObject::connect(configHost, &QObject::destroyed, [storeSub]() mutable { storeSub.reset(); });

    const bool bySoft = st->findType == SnvLocalFileFindType_e::BySoft;
    auto header = [onAdd]() -> QWidget * {
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(int(r(30)), 0, int(r(30)), int(r(20)));
        auto *help = MyBtn::build_help(SnvDocs_c::url(u"help/list/scanLocalSong"_s), true);
        row->addWidget(help);
        row->addStretch(1);
        row->addWidget(scanTextBtn(u"添加目录"_s, [onAdd] { snvDetach(onAdd(), "PlaylistLocalSongs.addDir"); }, u"addDir"_s));
        return w;
    };
    auto empty = [bySoft]() -> QWidget * {
        QString t = u"• 无自定义路径则自动全局扫描，可能需要非常长时间，建议指定歌曲目录位置"_s;
        if (bySoft)
            t += u"\n• 默认忽略 [. $ 开头] [System Volume Information] 目录 和 [C] 盘，不指定歌曲目录可能会读取到限制目录导致闪退"_s;
        auto *text = new MyTextCross(t);
        text->maxLines = 0;
        text->elide = false;
        text->setObjectName(u"scanEmptyHint"_s);
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(int(r(50)), int(r(50)), int(r(50)), int(r(50)));
        l->addWidget(text);
        return box;
    };
    auto *paths = scanPathList(st->paths, writeBack, header, empty, onAdd);
    paths->setObjectName(u"scanPaths"_s);

    auto *scan = MyFullBtn::loading(
        [st, list]() -> QCoro::Task<> {
            // The switches are read at the moment of the tap. The call returns once the scan is
            // under way, so the sheet closes at once and the progress is seen in the tip line.
            startSheetScan(list, st->limit->value().value_or(false), st->increment->value().value_or(true));
            MyPopup::closeTop();
            co_return;
        },
        u"扫描"_s);
    scan->setObjectName(u"scanBtn"_s);

    // One column also where two columns of the design do not fit the window.
    const bool column = MyAdaptiveLayout::isColumn() || !MyAdaptiveLayout::twoColumnsFit(MyScreen_c::windowSize().width());
    auto *box = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, body);
    box->setContentsMargins(0, 0, 0, 0);
    if (column) {
        // The settings and the folders scroll together above the button.
        paths->setMinimumHeight(int(r(900)));
        // The stretch is on the scroll view alone, so the button keeps its own height below it and
        // does not scroll away.
        box->addWidget(new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {configHost, paths}), 1);
        box->addWidget(scan);
    } else {
        // The settings keep the height their notes need and scroll above the button.
        auto *left = new QWidget;
        auto *lc = new QVBoxLayout(left);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->addWidget(new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {configHost}), 1);
        lc->addWidget(scan);
        // Equal stretches share the width evenly between the settings and the folders.
        box->addWidget(left, 1);
        box->addWidget(paths, 1);
    }
    return body;
}

QCoro::Task<> PlaylistLocalSongs::showScanSheet(QPointer<PlaylistLocalSongs> list)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet([list]() -> QWidget * { return buildScanSheetBody(list); }, u"扫描歌曲"_s, o);
    co_await std::move(show);
}

// Builds the list of places left out of a scan. Unlike in the scan sheet there is no shared state
// object: the callbacks hold the controller weakly, and the list widget gets the owning reference.
// Changes go straight into the store's map, but its watchers are told only when the sheet closes.
QWidget *PlaylistLocalSongs::buildIgnoreSheetBody()
{
    PlaylistStore *store = PlaylistStore::to();
    auto ctrl = ScanPathCtrl::make(store ? store->localSongsConfig.ignorePaths : SnvPathMap());
    ctrl->initialize();
    ctrl->editOpen(false);
    std::weak_ptr<ScanPathCtrl> weak = ctrl;
    auto writeBack = [weak] {
        auto c = weak.lock();
        if (PlaylistStore *s = PlaylistStore::to(); s && c)
            s->localSongsConfig.ignorePaths = SnvLocalFileFinder_c::listEntityToMap(c->list);
    };
    auto onAdd = [weak]() -> QCoro::Task<> {
        auto pick = showSelectDir();
        const SnvPathMap chosen = co_await std::move(pick);
        // Store and controller are both looked up after the wait, as the sheet may have been
        // closed while the picker was open; nothing is added then. An empty choice merely refills
        // the rows from the same map.
        PlaylistStore *s = PlaylistStore::to();
        auto c = weak.lock();
        if (!s || !c)
            co_return;
        for (const auto &e : chosen)
            SnvLocalFileFinder_c::setPath(s->localSongsConfig.ignorePaths, e.first, e.second);
        c->update_list(s->localSongsConfig.ignorePaths);
    };
    auto header = [onAdd]() -> QWidget * {
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(int(r(30)), 0, int(r(30)), int(r(20)));
        row->addStretch(1);
        row->addWidget(scanTextBtn(u"添加目录"_s, [onAdd] { snvDetach(onAdd(), "PlaylistLocalSongs.addIgnore"); }, u"addIgnore"_s));
        return w;
    };
    // The remove button empties the whole list after a question. An empty list skips the question,
    // and the answer to the list is the same whether the user confirms or not, because the confirm
    // handler does the clearing itself.
    MyList::BehaviorAction clear = [weak]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto c = weak.lock();
        if (!c || c->list.isEmpty())
            co_return MyListCtrlBehavior_e::ClearCheckAndUpdate;
        MyAlertOptions_c o;
        o.contentStr = u"是否清空忽略扫描的位置？"_s;
        o.onConfirm = [weak]() -> QVariant {
            // Closes the alert, which is the topmost popup at this point, and leaves the ignore
            // sheet under it open.
            MyPopup::closeTop();
            // Store and rows are emptied separately, because the write-back is wired to the remove
            // buttons of the rows and not to this action.
            if (PlaylistStore *s = PlaylistStore::to())
                s->localSongsConfig.ignorePaths.clear();
            if (auto c = weak.lock())
                c->update_list({});
            return true;
        };
        auto show = MyPopup::showAlert(u"是否清空"_s, o);
        co_await std::move(show);
        co_return MyListCtrlBehavior_e::ClearCheckAndUpdate;
    };
    auto *list = scanPathList(ctrl, writeBack, header, {}, onAdd, clear, u"清空"_s);
    list->setObjectName(u"ignorePaths"_s);
    return list;
}

QCoro::Task<> PlaylistLocalSongs::showIgnoreSheet()
{
    MyBottomSheetOptions_c o;
    o.depict = u"这里指定的位置将不会被扫描"_s;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto show = MyPopup::showBottomSheet(&PlaylistLocalSongs::buildIgnoreSheetBody, u"忽略扫描位置"_s, o);
    co_await std::move(show);
    // The ignore sheet changes the store's map without a notice. This update, sent once the sheet
    // has closed, lets an open scan sheet show the new count.
    if (PlaylistStore *s = PlaylistStore::to())
        s->update();
}

// Shows the shared new-songs list in a sheet, with the caller's handlers for taps, position and
// selection. Options for downloading, binding, scripts, sorting, dropping, refreshing and removing
// are off, while adding songs to other lists stays on. buildPopupContent may wrap the finished
// view in a larger widget; without it the view itself is the content.
QCoro::Task<> PlaylistLocalSongs::showNewSongList(bool enableSearch, std::function<void(const SongEntity_c &, int)> onItemTap,
                                                  std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap,
                                                  std::function<bool(const SongEntity_c &, int)> selected,
                                                  std::function<QWidget *(PlaylistSongs *)> buildPopupContent,
                                                  std::function<void()> onConfirm)
{
    auto ctrl = newSonglistCtrl();
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    o.onConfirm = onConfirm;
    auto body = [ctrl, enableSearch, onItemTap, onPositionTap, selected, buildPopupContent]() -> QWidget * {
        PlaylistSongsOptions_c so;
        so.enable_search = enableSearch;
        so.enable_indexBar = true;
        so.enable_addToOther = true;
        so.enable_addToPlaylist = true;
        so.enableDrop = false;
        so.enable_download = false;
        so.enable_itemBind = false;
        so.enable_itemScript = false;
        so.enable_menuEdit_sort = false;
        so.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
        so.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
        so.onPositionTap = onPositionTap;
        so.onItemTap = onItemTap;
        so.selected = selected;
        // The playlist is put together when the view asks for it, so it holds the songs that the
        // controller has at that time and not those from when the sheet was opened.
        auto *view = new PlaylistSongs(ctrl, [ctrl] {
            PlaylistEntity_c temp = PlaylistPid_e::createPlaylist_Temp();
            temp.setSongs(ctrl->list);
            return temp;
        }, so);
        view->setObjectName(u"newSongs"_s);
        return buildPopupContent ? buildPopupContent(view) : view;
    };
    auto show = MyPopup::showBottomSheet(body, u"新增本地歌曲"_s, o);
    co_await std::move(show);
}

QCoro::Task<> PlaylistLocalSongs::innerShowNewSongList()
{
    auto ctrl = newSonglistCtrl();
    // Sorts the shared list itself, newest first. Batches of a scan that is still running are
    // appended behind the sorted songs and fall into place when the sheet is next opened.
    PlaylistStore::sortSongs<SongEntity_c>(ctrl->list, SnvLocalFileSortType_e::CreatedTime, MySortOrder_e::Desc);
    QPointer<PlaylistLocalSongs> self = this;
    // While the sheet is open, a change in the main list's controller also updates the new-songs
    // rows, so that what they show from it, such as the selected song, is drawn again.
    auto link = std::make_shared<StreamzqSubscription_c>(controller->addWatcher([ctrl] { ctrl->update(); }));
    // A handler given in the options replaces the standard sheet completely; otherwise the sheet
    // takes over this list's own search, tap, position and selection options.
    if (lo.onShowNewSongList) {
        auto run = lo.onShowNewSongList(this);
        co_await std::move(run);
    } else {
        auto run = showNewSongList(so.enable_search, so.onItemTap, so.onPositionTap, so.selected, {}, [] { MyPopup::closeTop(); });
        co_await std::move(run);
    }
    // Ends the forwarding of updates once the sheet's coroutine has finished.
    link.reset();
}

// Builds the line that shows the scan's state: the tip text with a stop button during a scan, or
// the number of new songs when there is no tip, or nothing. Its host widget stays the same while
// fill replaces the content, driven by watchers on the tip, the new songs and the main list.
QWidget *PlaylistLocalSongs::buildTip()
{
    auto *host = new QWidget;
    host->setObjectName(u"scanTip"_s);
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
    QPointer<PlaylistLocalSongs> self = this;
    QPointer<QWidget> guard = host;
    // What the line shows besides its text, and its text view: a change of the text alone (the
    // count of songs read, once a second during a scan) is set into that view.
    struct Shown_c
    {
        // Names the layout that was built last: "new" for the count box, empty for no content, or
        // "tip" with a 0 or 1 for new songs and the token's address. With no token, the first new
        // song turns "tip 0 0" into "tip 1 0", and the line is rebuilt to gain its arrow.
        QString shape;
        // Guarded, since the view is owned by the widgets of the line and can be deleted with
        // them.
        QPointer<MyText> text;
    };
    auto shown = std::make_shared<Shown_c>();
    // True when it built the line anew.
    auto fill = [guard, self, shown] {
        if (!guard || !self)
            return false;
        const QString tip = tipString().value().value_or(QString());
        const int newCount = int(newSonglistCtrl()->list.size());
        PlaylistStore *store = PlaylistStore::to();
        const int libCount = store ? int(store->localSongs.song.size()) : 0;
        const std::shared_ptr<MyRxObj_c<bool>> token = currentCancelToken();
        // The count box is left out when the new songs are as many as the library has: 12 new
        // songs of 300 show it, but 300 of 300, as after a first scan, do not.
        const bool newBox = tip.isEmpty() && newCount > 0 && newCount != libCount;
        // The token's address is part of the text so that another scan's token forces a rebuild;
        // otherwise the stop button would stay bound to the old one. A rising count alone, say
        // from 12 to 40, leaves the text as it was.
        const QString shape = !tip.isEmpty() ? u"tip %1 %2"_s.arg(int(newCount > 0)).arg(quintptr(token.get()))
                              : newBox       ? u"new"_s
                                             : QString();
        if (shown->text && shape == shown->shape && !shape.isEmpty()) {
            shown->text->setText(newBox ? u"新增歌曲『"_s % QString::number(newCount) % u"』"_s : tip);
            return false;
        }
        shown->shape = shape;
        // Cleared by hand, because deleteLater below keeps the old view alive for a while and the
        // guarded pointer would not be null yet.
        shown->text = nullptr;
        QLayout *l = guard->layout();
        while (QLayoutItem *it = l->takeAt(0)) {
            if (it->widget())
                it->widget()->deleteLater();
            delete it;
        }
        // The list is checked at the tap, since a tip can also be tapped while there are no new
        // songs.
        auto openNew = [self] {
            if (self && !newSonglistCtrl()->list.isEmpty())
                snvDetach(self->innerShowNewSongList(), "PlaylistLocalSongs.newSongs");
        };
        if (!tip.isEmpty()) {
            auto *row = new QWidget;
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, int(r(10)), 0, int(r(10)));
            auto *text = new MyTextCross(tip);
            text->align = Qt::AlignCenter;
            text->setObjectName(u"tipText"_s);
            shown->text = text;
            auto *inner = new QWidget;
            auto *il = new QHBoxLayout(inner);
            il->setContentsMargins(0, 0, 0, 0);
            il->addWidget(text, 1);
            if (newCount > 0)
                il->addWidget(new MySvg(u"pointRight"_s, r(40)));
            MyContentBlockOptions_c co;
            co.padding = MyEdgeInsets::all(20);
            rl->addWidget(new MyGestureDetector(new MySettingContentBlock(inner, co), openNew), 1);
            // The stop button exists only while a scan has a token. A tap sets the token to true,
            // and the watcher in startSheetScan passes that on to the loader. The button takes the
            // same token as its loading state.
            if (token) {
                MyBtnParams bp;
                bp.text = u" 中断 "_s;
                bp.shadow = false;
                bp.isLoading = token;
                bp.onTap = [token] { token->setValue(true); };
                auto *stop = new MyBtn(bp);
                stop->setObjectName(u"stopScan"_s);
                rl->addWidget(stop);
            }
            l->addWidget(row);
        } else if (newBox) {
            auto *text = new MyTextCross(u"新增歌曲『"_s % QString::number(newCount) % u"』"_s);
            text->setObjectName(u"newSongsBox"_s);
            shown->text = text;
            MyContentBlockOptions_c co;
            co.padding = MyEdgeInsets::all(20);
            l->addWidget(new MyGestureDetector(new MySettingContentBlock(text, co), openNew));
        }
        // Tells the parent layout that the size hint may have changed, also when the line is now
        // empty.
        guard->updateGeometry();
        return true;
    };
    // The first fill comes before the watchers are added and asks for no relayout, as the host has
    // not been returned to its caller yet.
    fill();
    // A change of the tip fills the line anew (or sets its new text) and lays the list out again
    // with the header's new height; the rows stay.
    auto relayout = [self, fill, guard] {
        // Measured before the fill, because a new text set into the old view can wrap differently
        // and change the height without a rebuild.
        const int height = guard ? guard->sizeHint().height() : -1;
        const bool rebuilt = fill();
        // Queued, so that the list is laid out after the current notification has returned. With
        // the list as the context object, the call is dropped if the list is destroyed first.
        if (self && guard && (rebuilt || guard->sizeHint().height() != height))
            QMetaObject::invokeMethod(self, [self] { if (self) self->relayout(); }, Qt::QueuedConnection);
    };
    auto sub = std::make_shared<StreamzqSubscription_c>(tipString().addWatcher(relayout));
    auto sub2 = std::make_shared<StreamzqSubscription_c>(newSonglistCtrl()->addWatcher(relayout));
    // The list keeps this line when it only grew: the library's size is read again then.
    std::weak_ptr<MyListControllerBase> rows = songCtrl();
    // The watcher is registered on the controller it looks at, so it holds that controller weakly;
    // a strong reference would keep it alive through its own watcher.
    auto sub3 = std::make_shared<StreamzqSubscription_c>(songCtrl()->addWatcher([rows, relayout] {
        if (auto c = rows.lock(); c && c->grownFrom())
            relayout();
    }));
    // The tip and the new-songs controller are shared and outlive this widget, so the
    // subscriptions are released with the host. Until then the connection's lambda is what keeps
    // them.
    QObject::connect(host, &QObject::destroyed, [sub, sub2, sub3]() mutable {
        sub.reset();
        sub2.reset();
        sub3.reset();
    });
    return host;
}

/*
 * Lets the user pick folders or songs from a WebDAV connection. showSelectDir and showSelectSongs
 * differ in the picker function and item word they hand to showSelectItems, which settles the
 * connection, either directly or through a sheet. onSelectWebdav then builds the folder list,
 * wires its loading and search callbacks and waits for the picker. The sheet's taps run as
 * detached tasks, so their results travel back through shared optionals that are read once the
 * sheet has closed.
 */
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "drives/drive_pickers.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_folder_list.h"
#include "drives/webdav/webdav_pages.h"
#include "drives/webdav/webdav_store.h"
#include "folders/list_sort_config.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"

using namespace Qt::StringLiterals;

namespace {

// The picker's folder loader: the connection's client and the folder's listing.
QCoro::Task<bool> webdavPickerLoad(std::shared_ptr<QPointer<MyDirList>> holder, WebdavEntity_c webdav, MyDirPtr node)
{
    // The QPointer is null when there is no list, or it was destroyed, and then nothing is loaded.
    if (!*holder)
        co_return false;
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return false;
    auto get = store->getClient(webdav.id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client)
        co_return false;
    auto load = WebdavFolderList::cLoadDir(client, node, webdav.id);
    co_return co_await std::move(load);
}

// The picker's search over the open folder's entries; an empty text shows them all again.
QCoro::Task<> webdavPickerSearch(std::shared_ptr<QPointer<MyDirList>> holder, MyDirCtrlPtr ctrl, QString text)
{
    // Searches the folder's own children, not the rows on show, so a second search is not narrowed
    // by the first. A folder whose children are not loaded counts as empty.
    QList<MyDirPtr> open;
    if (*holder)
        if (MyDirPtr folder = (*holder)->currentFolder())
            open = folder->children.value_or(QList<MyDirPtr>());
    if (!text.isEmpty()) {
        ctrl->update_list(MyDirList::searchSongs(open, text));
        // Tells a filtered list (false) from the folder's full contents (true); it has to change
        // together with the rows.
        ctrl->setCtxVal(u"isCrudeList"_s, false);
    } else {
        ctrl->update_list(open);
        ctrl->setCtxVal(u"isCrudeList"_s, true);
    }
    co_return;
}

// Runs for a tap on a connection while the sheet is still open. `opened` is written before the
// picker runs, so after a cancelled pick it can hold an id while `chosen` stays empty; callers
// must test the chosen list first.
QCoro::Task<> webdavPickerOpen(WebdavBottomSheet::Picker picker, QString itemWord, WebdavEntity_c w,
                               std::shared_ptr<std::optional<QList<MyDirPtr>>> chosen, std::shared_ptr<std::optional<qint64>> opened)
{
    *opened = w.id;
    auto run = WebdavBottomSheet::onSelectWebdav(picker, itemWord, w);
    std::optional<QList<MyDirPtr>> got = co_await std::move(run);
    // Without a result the sheet stays open and another connection can be tapped. Closing it is
    // what lets the waiting showSelectItems go on.
    if (got) {
        *chosen = got;
        MyPopup::closeTop();
    }
}

} // namespace

QCoro::Task<std::optional<QList<MyDirPtr>>> WebdavBottomSheet::onSelectWebdav(Picker picker, QString itemWord, WebdavEntity_c webdav)
{
    const MyDirCtrlPtr ctrl = drivePickerCtrl();
    auto root = WebdavFolderList::createRootEntity();
    MyDirList::PickerArgs_c args;
    args.ctrl = ctrl;
    // For a connection named "NAS" and the word "文件夹" the title reads "『NAS』选择文件夹".
    args.title = u"『"_s + webdav.name + u"』选择"_s + itemWord;
    args.itemName = itemWord;
    // The callbacks share this holder with the args, so they see the same list pointer as the
    // picker.
    auto holder = args.holder;
    args.listBuilder = [ctrl, webdav](const MyDirList::PickerHooks_c &h) -> MyDirList * {
        OutDriveFolderListOptions_c o = drivePickerOptions(h);
        o.enableFolderPathValue = true;
        o.enableDownload = false;
        o.listSortId = MyListSortConfig_c::webdavId;
        o.historyInfoType = 200;
        auto *l = new WebdavFolderList(ctrl, webdav, o);
        l->setObjectName(u"webdavPickerList"_s);
        return l;
    };
    args.loadFolder = [holder, webdav](MyDirPtr node) { return webdavPickerLoad(holder, webdav, std::move(node)); };
    // A folder is always loaded whole.
    args.loadAll = [](MyDirPtr) -> QCoro::Task<bool> { co_return true; };
    args.search = [holder, ctrl](QString text) { return webdavPickerSearch(holder, ctrl, std::move(text)); };
    // Detached so that the picker below opens without waiting for the first listing.
    snvDetach(WebdavFolderList::cInitDo(ctrl, holder, webdav, root), "WebdavBottomSheet.init");
    auto run = picker(args);
    std::optional<QList<MyDirPtr>> chosen = co_await std::move(run);
    // Only after the picker has finished, since its list and search callback use the controller
    // until then.
    ctrl->deleteCtrl();
    co_return chosen;
}

QCoro::Task<WebdavBottomSheet::Answer> WebdavBottomSheet::showSelectItems(Picker picker, QString itemWord)
{
    // Shared because the sheet's detached tap tasks write to both.
    auto chosen = std::make_shared<std::optional<QList<MyDirPtr>>>();
    auto opened = std::make_shared<std::optional<qint64>>();
    const WebdavStore *store = WebdavStore::to();
    // A single connection leaves nothing to choose, so the sheet is skipped. No store, no
    // connection or several all lead to the sheet.
    if (store && store->list_my.size() == 1) {
        // A copy, so a change to the store's list during the wait below does not affect it.
        const WebdavEntity_c only = store->list_my.first();
        *opened = only.id;
        auto run = onSelectWebdav(picker, itemWord, only);
        *chosen = co_await std::move(run);
        co_return Answer(*chosen, *opened);
    }
    auto holder = std::make_shared<QPointer<WebdavList>>();
    auto body = [holder, picker, itemWord, chosen, opened]() -> QWidget * {
        return WebdavPage::buildMyWebdavList(holder, [picker, itemWord, chosen, opened](const WebdavEntity_c &w, int) {
            snvDetach(webdavPickerOpen(picker, itemWord, w, chosen, opened), "WebdavBottomSheet.open");
        });
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto sheet = MyPopup::showBottomSheet(body, u"『WebDAV』选择连接"_s, o);
    // Resumes when the sheet closes, after a finished pick or when the user dismisses it; in the
    // second case `chosen` is still empty.
    co_await std::move(sheet);
    co_return Answer(*chosen, *opened);
}

QCoro::Task<WebdavBottomSheet::Answer> WebdavBottomSheet::showSelectDir()
{
    auto run = showSelectItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectDirSimple(std::move(a)); },
                               u"文件夹"_s);
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QList<MyDirPtr>>> WebdavBottomSheet::showSelectSongs()
{
    auto run = showSelectItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectSongsSimple(std::move(a)); },
                               u"歌曲"_s);
    const Answer answer = co_await std::move(run);
    // Drops the connection's id, which showSelectDir passes on.
    co_return answer.first;
}

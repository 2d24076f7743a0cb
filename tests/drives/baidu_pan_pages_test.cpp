// The Baidu Netdisk screens over the real user store and the loopback Netdisk stub: the folder
// browser's pages, load-more, whole-folder reads, deletes, search and folder binding (with the
// binding's loader); the setting page's account block, binding through the browser and unbinding;
// the pickers' account check and search; and renders of every page and sheet in both themes.
#include "baidu_pan_fixture.h"

#include "core/detached_task.h"
#include "drives/baidupan/baidu_pan_folder_list.h"
#include "drives/baidupan/baidu_pan_listener.h"
#include "drives/baidupan/baidu_pan_setting_page.h"
#include "drives/plugin_bottom_sheet.h"
#include "folders/local_folder_list.h"
#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "core/net/my_net_client.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class BaiduPanPages : public BaiduPanTest
{
protected:
    // Polls until the list widget exists, its folder stack has an entry and the loading
    // placeholders are gone. After a timeout it returns what the last poll found, so the result
    // can be null or a list that is still loading.
    static BaiduPanFolderList *readyList(QWidget *page)
    {
        BaiduPanFolderList *l = nullptr;
        waitFor([&] {
            l = page->findChild<BaiduPanFolderList *>(u"baiduPanFolderList"_s);
            return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
        });
        return l;
    }
    // A controller without a list widget, enough for the static loaders and the search, which take
    // the controller and the folder node as arguments.
    static MyDirCtrlPtr newCtrl()
    {
        auto ctrl = MyDirCtrl::make({}, {});
        ctrl->initialize();
        return ctrl;
    }
    // Looks in the topmost modal alone, so an alert covered by another one is not reached. Null
    // when no modal is open.
    static MyBtn *alertButton()
    {
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<MyBtn *>(u"alertConfirm"_s) : nullptr;
    }
    // Empty while no alert is up, which lets waitFor poll it before the alert appears.
    static QString alertTitle()
    {
        QWidget *top = MyPopup::topModal();
        auto *t = top ? top->findChild<MyTextInnerLine *>(u"alertTitle"_s) : nullptr;
        return t ? t->text : QString();
    }
    // An async handler is started and not awaited, because it may itself be waiting for the next
    // alert to be answered. Callers therefore wait for the effect of the tap.
    static void tap(MyBtn *b)
    {
        ASSERT_TRUE(b);
        if (b->params().onAsyncTap)
            snvDetach(b->onAsyncDo(), "test.tap");
        else
            b->params().onTap();
    }
};

// Writes through the caller's pointers, so both targets must live until done is set. The answer is
// stored first: once done is true, it is final.
QCoro::Task<> baiduPagesPick(std::optional<QList<MyDirPtr>> *answer, bool *done)
{
    auto pick = PluginBottomSheet::showSelectBaiduPanDir();
    *answer = co_await std::move(pick);
    *done = true;
}

} // namespace

TEST_F(BaiduPanPages, BrowserOpensAHundredAndLoadsFiveHundredMore)
{
    signInBound();
    addSongs(1200, u""_s);
    std::unique_ptr<QWidget> page(BaiduPanListPage::build());
    page->show();
    BaiduPanFolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dirCtrl()->list.size(), 100);
    EXPECT_EQ(list->folderStack.first()->path, u"/"_s);
    // The mark is the start offset of the next page; -1 stands for a folder that has been read to
    // its end.
    EXPECT_EQ(BaiduPanFolderList::getControllerNextPageMark(list->dirCtrl(), u"/"_s), 100);
    // The first page holds 100 rows and later ones ask for 500: 100 + 500 = 600, then 1100. The
    // third request starts at 1100 and gets the last 100, fewer than it asked for, which ends the
    // folder.
    for (const auto &[size, result] : QList<QPair<int, MyRefreshResult_e>>{{600, MyRefreshResult_e::success},
                                                                          {1100, MyRefreshResult_e::success},
                                                                          {1200, MyRefreshResult_e::noMore}}) {
        EXPECT_EQ(runTask(list->loadMore()), result);
        EXPECT_EQ(list->dirCtrl()->list.size(), size);
    }
    EXPECT_EQ(baidu.calls(u"list"_s).last().value(u"limit"_s), u"500"_s);
    EXPECT_EQ(baidu.calls(u"list"_s).last().value(u"start"_s), u"1100"_s);
    EXPECT_EQ(BaiduPanFolderList::getControllerNextPageMark(list->dirCtrl(), u"/"_s), -1);
    // The folder's node gathers the songs of all four pages too, not just the controller's list.
    ASSERT_TRUE(list->folderStack.first()->songs);
    EXPECT_EQ(list->folderStack.first()->songs->size(), 1200);
    // No more: no request.
    const int calls = baidu.calls(u"list"_s).size();
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::noMore);
    EXPECT_EQ(baidu.calls(u"list"_s).size(), calls);
    // Neither rename nor create-folder.
    list->ensureInit();
    EXPECT_TRUE(list->use_onItemRenameTap.isHide());
    EXPECT_TRUE(list->use_onCreateDirTap.isHide());
}

TEST_F(BaiduPanPages, WholeFolderOfExactlyOnePageNeedsOneMoreEmptyRequest)
{
    signInBound();
    addSongs(1000, u"/big"_s);
    auto ctrl = newCtrl();
    auto node = MyDirEntity_c::make(u"/big"_s, u"big"_s, MyDirType_e::Dir);
    // Counts calls of the callback, not songs: the two requests below lead to a single call.
    int sizes = 0;
    ASSERT_TRUE(runTask(BaiduPanFolderList::cLoadDirAll(ctrl, node, false, [&sizes](const QList<MyDirPtr> &) {
        ++sizes;
        return true;
    }, false)));
    const auto calls = baidu.calls(u"list"_s);
    // The first reply is full, 1000 of 1000, so it cannot show that the folder ends there. The
    // second request starts at 1000, comes back empty and sets the mark to -1.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value(u"limit"_s), u"1000"_s);
    EXPECT_EQ(calls[1].value(u"start"_s), u"1000"_s);
    EXPECT_EQ(BaiduPanFolderList::getControllerNextPageMark(ctrl, u"/big"_s), -1);
    EXPECT_EQ(node->children->size(), 1000);
    EXPECT_EQ(sizes, 1);
    // A read without update leaves the controller's list alone.
    EXPECT_TRUE(ctrl->list.isEmpty());
    // Complete: no further request.
    EXPECT_TRUE(runTask(BaiduPanFolderList::cLoadDirAll(ctrl, node, false, {}, false)));
    // Asking for page -1 succeeds as well, since there is nothing left to load.
    EXPECT_TRUE(runTask(BaiduPanFolderList::cLoadDir(ctrl, node, -1)));
    EXPECT_EQ(baidu.calls(u"list"_s).size(), 2);
}

TEST_F(BaiduPanPages, FailedFirstPageLeavesNoMarker)
{
    signInBound();
    addSongs(3);
    auto ctrl = newCtrl();
    auto node = MyDirEntity_c::make(u"/music"_s, u"music"_s, MyDirType_e::Dir);
    baidu.failNext(u"list"_s, -6);
    EXPECT_FALSE(runTask(BaiduPanFolderList::cLoadDir(ctrl, node)));
    EXPECT_FALSE(node->children);
    // No mark is different from -1: the folder counts as unread, so the loads further down can
    // start from the beginning with the same controller and node.
    EXPECT_FALSE(BaiduPanFolderList::getControllerNextPageMark(ctrl, u"/music"_s));
    baidu.failNext(u"list"_s, 0, 500);
    EXPECT_FALSE(runTask(BaiduPanFolderList::cLoadDirAll(ctrl, node, false, {}, false)));
    EXPECT_FALSE(node->children);
    // A later page is appended to what was loaded; the pickers' fixed sort is by name.
    ASSERT_TRUE(runTask(BaiduPanFolderList::cLoadDir(ctrl, node, std::nullopt, MyListSortConfig_c{}, 2)));
    // With three songs and a page size of 2, the first call brings two. The next one starts at
    // offset 2, gets one song, less than a page, and so finishes the folder.
    EXPECT_EQ(node->children->size(), 2);
    ASSERT_TRUE(runTask(BaiduPanFolderList::cLoadDir(ctrl, node, 2, MyListSortConfig_c{}, 2)));
    EXPECT_EQ(node->children->size(), 3);
    EXPECT_EQ(node->songs->size(), 3);
    EXPECT_EQ(BaiduPanFolderList::getControllerNextPageMark(ctrl, u"/music"_s), -1);
}

TEST_F(BaiduPanPages, CheckAllLoadsTheFolderAndUnchecksAFullList)
{
    signInBound();
    addSongs(150, u""_s);
    std::unique_ptr<QWidget> page(BaiduPanListPage::build());
    page->show();
    BaiduPanFolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    // The first call fetches the handler and the second runs it. The page has opened with 100 of
    // the 150 songs, so the other 50 must be loaded before all can be checked, and that goes on
    // after the handler returns.
    list->onCheckAllTapFun()();
    ASSERT_TRUE(waitFor([&] { return list->dirCtrl()->checkIndexList.size() == 150; }, 15000));
    const int calls = baidu.calls(u"list"_s).size();
    // With every row loaded and checked, the same handler clears the checks at once and needs no
    // request.
    list->onCheckAllTapFun()();
    EXPECT_TRUE(list->dirCtrl()->checkIndexList.isEmpty());
    EXPECT_EQ(baidu.calls(u"list"_s).size(), calls);
}

TEST_F(BaiduPanPages, DeletesRowsBindsFoldersAndLoadsTheBinding)
{
    signInBound();
    baidu.addFolder(u"/music"_s);
    for (const QString &n : {u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s, u"d.mp3"_s})
        baidu.addFile(u"/"_s + n);
    std::unique_ptr<QWidget> page(BaiduPanListPage::build());
    page->show();
    BaiduPanFolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dirCtrl()->list.size(), 5);
    // The folder sorts before the files, so row 0 is /music and rows 1 to 4 are songs. The paths
    // are noted now because the indices shift once rows are removed.
    const QString row1 = list->dirCtrl()->list[1]->path;
    const QString row3 = list->dirCtrl()->list[3]->path;
    EXPECT_EQ(runTask(list->removeIndices({1, 3})), MyListCtrlBehavior_e::SaveAndUpdate);
    // Both rows go in one request, with the higher index first: row 3, then row 1.
    ASSERT_EQ(baidu.calls(u"filemanager"_s).size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(baidu.calls(u"filemanager"_s).first().value(u"filelist"_s).toUtf8()).array(),
              (QJsonArray{row3, row1}));
    QStringList left;
    for (const MyDirPtr &n : list->dirCtrl()->list)
        left << n->path;
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left.first(), u"/music"_s);
    EXPECT_FALSE(left.contains(row1));
    EXPECT_FALSE(left.contains(row3));
    // The rows have to leave the folder's node as well as the controller's list, or the two would
    // disagree about the folder's content.
    EXPECT_EQ(list->folderStack.first()->children->size(), 3);

    // A refused delete removes nothing.
    baidu.failNext(u"filemanager"_s, -6);
    EXPECT_EQ(runTask(list->removeIndices({1})), MyListCtrlBehavior_e::SaveAndUpdate);
    // The refused call returns the same value as a successful one, so the unchanged row count and
    // the toast are what tell them apart.
    EXPECT_EQ(list->dirCtrl()->list.size(), 3);
    EXPECT_EQ(hooks.toasts.last(), u"文件删除失败"_s);
    EXPECT_EQ(runTask(list->removeIndices({})), MyListCtrlBehavior_e::SaveAndUpdate);

    // Binding the folder: kind 60 with its path.
    const auto json = list->onCreateSongListener()(list->dirCtrl()->list.first());
    ASSERT_TRUE(json);
    EXPECT_EQ(json->toJsonText(), u"{\"id\":60,\"listData\":[{\"path\":\"/music\"}]}"_s);

    // The binding's loader walks the folder and its sub-folders, the bound folder first.
    baidu.addFile(u"/music/sub/deep.mp3"_s);
    baidu.addFile(u"/music/top.mp3"_s);
    baidu.addFile(u"/music/cover.jpg"_s);
    // The binding is rebuilt from its JSON, so the loader also depends on the path surviving that
    // round trip.
    const std::optional<SongListenerBase_c> binding = SongListenerBase_c::fromJson(*json);
    ASSERT_TRUE(binding);
    const auto songs = runTask(BaiduPanListener_c::loadSongs(*binding, nullptr));
    ASSERT_TRUE(songs);
    QStringList names;
    for (const SongEntity_c &s : *songs)
        names << s.name;
    // The song in /music comes before the one in /music/sub, the picture is left out, and the
    // names have lost their extension.
    EXPECT_EQ(names, (QStringList{u"top"_s, u"deep"_s}));
    // A binding without folder data yields no value, rather than an empty list of songs.
    EXPECT_FALSE(runTask(BaiduPanListener_c::loadSongs(SongListenerBase_c::make(60, std::nullopt, std::nullopt), nullptr)));
}

TEST_F(BaiduPanPages, SearchReplacesQuotesAndRestoresTheFolder)
{
    signInBound();
    addSongs(3);
    auto ctrl = newCtrl();
    auto folder = MyDirEntity_c::make(u"/music"_s, u"music"_s, MyDirType_e::Dir);
    ASSERT_TRUE(runTask(BaiduPanFolderList::cLoadDir(ctrl, folder)));
    runTask(BaiduPanFolderList::runSearch(ctrl, folder, u"歌曲\"0001\""_s));
    // Each double quote becomes a space and nothing is trimmed, so the key keeps a space at its
    // end.
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"key"_s), u"歌曲 0001 "_s);
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"dir"_s), u"/music"_s);
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"recursion"_s), u"1"_s);
    runTask(BaiduPanFolderList::runSearch(ctrl, folder, u"0001"_s));
    // Of 0000, 0001 and 0002 just one matches; the empty key that follows ends the search and
    // brings the folder's three rows back.
    ASSERT_EQ(ctrl->list.size(), 1);
    runTask(BaiduPanFolderList::runSearch(ctrl, folder, QString()));
    EXPECT_EQ(ctrl->list.size(), 3);
    baidu.failNext(u"search"_s, 0, 500);
    runTask(BaiduPanFolderList::runSearch(ctrl, folder, u"x"_s));
    // A failed search empties the list; the three rows shown before it must not pass for its
    // result.
    EXPECT_TRUE(ctrl->list.isEmpty());
}

TEST_F(BaiduPanPages, PickerNeedsABoundAccountAndSearchesBelowTheOpenFolder)
{
    signIn();
    bool done = false;
    // Starts out holding an empty list, so that the check for no value further down proves the
    // pick has overwritten it.
    std::optional<QList<MyDirPtr>> answer{QList<MyDirPtr>{}};
    snvDetach(baiduPagesPick(&answer, &done), "test.pick");
    ASSERT_TRUE(waitFor([] { return alertTitle() == u"未绑定百度云盘账号"_s; }));
    // Closing the alert without confirming lets the waiting pick finish, with no value as its
    // answer.
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(answer);

    bind();
    addSongs(2);
    const MyDirPtr root = LocalFolderList::createRootEntity();
    MyDirList::PickerArgs_c args = PluginBottomSheet::baiduPanPickerArgs(u"文件夹"_s, root);
    EXPECT_EQ(args.title, u"『百度网盘』选择文件夹"_s);
    runTask(args.search(u"\"歌曲\""_s));
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"key"_s), u" 歌曲 "_s);
    EXPECT_EQ(baidu.calls(u"search"_s).last().value(u"dir"_s), u"/"_s);
    // The flag is false while search results are shown and turns true again once an empty key ends
    // the search.
    EXPECT_EQ(args.ctrl->getCtxVal<bool>(u"isCrudeList"_s), false);
    runTask(args.search(u"歌曲"_s));
    EXPECT_EQ(args.ctrl->list.size(), 2);
    runTask(args.search(QString()));
    EXPECT_EQ(args.ctrl->getCtxVal<bool>(u"isCrudeList"_s), true);
    // The arguments were used without opening a sheet, so the test disposes of their controller
    // itself.
    args.ctrl->deleteCtrl();
}

TEST_F(BaiduPanPages, SettingPageShowsTheAccountKind)
{
    signIn();
    {
        std::unique_ptr<QWidget> page(BaiduPanSettingPage::build());
        page->show();
        BaiduPanSettingPage *state = BaiduPanSettingPage::of(page.get());
        ASSERT_TRUE(state);
        // The account state is read asynchronously, and the texts below are settled only when
        // loading has ended.
        waitFor([&] { return !state->loading; });
        EXPECT_TRUE(texts(page.get()).contains(u"• 未绑定云盘账号"_s));
        EXPECT_TRUE(page->findChild<MyBtn *>(u"baiduPanBindBtn"_s));
        // The file list needs an account.
        runTask(page->findChild<MyBtn *>(u"baiduPanFileListBtn"_s)->onAsyncDo());
        EXPECT_EQ(hooks.toasts.last(), u"请先绑定百度云盘账号"_s);
    }
    bind();
    struct Case
    {
        qint64 vip;
        QString text;
        bool warning;
    };
    // The warning belongs to kind 0 alone: an unknown kind such as 5 gets the placeholder text but
    // no warning.
    for (const Case &c : QList<Case>{{0, u"普通用户"_s, true}, {2, u"超级会员"_s, false}, {5, u"『未知』"_s, false}}) {
        baidu.vipType = c.vip;
        std::unique_ptr<QWidget> page(BaiduPanSettingPage::build());
        page->show();
        BaiduPanSettingPage *state = BaiduPanSettingPage::of(page.get());
        ASSERT_TRUE(waitFor([&] { return state->userInfo.has_value(); }));
        // The account data is set before the labels have caught up; this lets the page rebuild and
        // drops the old widgets before the texts are read.
        drain();
        const QStringList shown = texts(page.get());
        EXPECT_TRUE(shown.contains(c.text)) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown.contains(u"注意：您绑定的百度云盘账号非会员身份，播放时加载速度很可能比较缓慢！"_s), c.warning);
        EXPECT_TRUE(shown.contains(u"百度用户"_s));
        EXPECT_TRUE(page->findChild<MyBtn *>(u"baiduPanUnbindBtn"_s));
    }
}

TEST_F(BaiduPanPages, BindsThroughTheBrowserAndUnbinds)
{
    signIn();
    std::unique_ptr<QWidget> page(BaiduPanSettingPage::build());
    page->show();
    BaiduPanSettingPage *state = BaiduPanSettingPage::of(page.get());
    ASSERT_TRUE(state);
    QList<QUrl> opened;
    // Takes the place of the system browser and records the address. It refers to a local list, so
    // it is put back as soon as the address has been caught.
    MyKit_c::setUrlOpener([&opened](const QUrl &u) {
        opened << u;
        return true;
    });
    // Binding runs detached because it stops at two alerts in turn: one before the browser is
    // opened and one that waits for the user to refresh.
    snvDetach(state->showBind(), "test.bind");
    ASSERT_TRUE(waitFor([] { return alertTitle() == u"前往登录『百度网盘』账号"_s; }));
    tap(alertButton());
    ASSERT_TRUE(waitFor([] { return alertTitle() == u"刷新信息"_s; }));
    MyKit_c::setUrlOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), baidu.origin() + u"/oauth/login?uid=12"_s);

    // Refresh before the sign-in: still unbound.
    tap(alertButton());
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() == 0; }));
    waitFor([&] { return !state->loading; });
    EXPECT_FALSE(state->isBound());
    drain();
    EXPECT_TRUE(texts(page.get()).contains(u"• 未绑定云盘账号"_s));

    // The user signs in in the browser, then refreshes.
    snvDetach(state->showBind(), "test.bind");
    ASSERT_TRUE(waitFor([] { return alertTitle() == u"前往登录『百度网盘』账号"_s; }));
    MyKit_c::setUrlOpener([](const QUrl &) { return true; });
    tap(alertButton());
    ASSERT_TRUE(waitFor([] { return alertTitle() == u"刷新信息"_s; }));
    MyKit_c::setUrlOpener({});
    // Requesting the recorded address plays the user's sign-in in the browser. It has to happen
    // while the refresh alert is still open, so that the tap below finds the new token.
    const MyHttpResponsePtr signedIn = runTask(UserStore::net().get(opened.first().toString()));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(baidu.signIns(), 1);
    tap(alertButton());
    ASSERT_TRUE(waitFor([&] { return state->userInfo.has_value(); }));
    EXPECT_TRUE(state->isBound());
    // The account request carries the token from this sign-in, which shows that the refresh has
    // read the record again.
    EXPECT_EQ(baidu.calls(u"uinfo"_s).last().value(u"access_token"_s), u"baidu-at-login-1"_s);
    drain();
    EXPECT_TRUE(texts(page.get()).contains(u"超级会员"_s));

    // Unbinding: no token, the account block back to unbound, no held client.
    runTask(state->unbind());
    drain();
    EXPECT_FALSE(state->isBound());
    EXPECT_FALSE(state->userInfo);
    EXPECT_FALSE(BaiduPanPlugin_c::to().heldAccessValue());
    // The token must be gone from the server's record too; otherwise the next read of the user
    // would bring the binding back.
    EXPECT_FALSE(maker.record(12).contains(u"token_baidupan"_s));
    EXPECT_TRUE(texts(page.get()).contains(u"• 未绑定云盘账号"_s));
    EXPECT_TRUE(page->findChild<MyBtn *>(u"baiduPanBindBtn"_s));
}

TEST_F(BaiduPanPages, Renders)
{
    signIn();
    // Rendered before bind, since the page shows the unbound block only while the record has no
    // token.
    renderBoth(u"baidupan_setting_unbound"_s, [] { return BaiduPanSettingPage::build(); });
    bind();
    // Kind 0 brings the slow-playback warning into the picture.
    baidu.vipType = 0;
    renderBoth(u"baidupan_setting_bound"_s, [this] {
        QWidget *page = BaiduPanSettingPage::build();
        BaiduPanSettingPage *state = BaiduPanSettingPage::of(page);
        // Without this wait the picture could be taken before the account block is filled.
        waitFor([&] { return state->userInfo.has_value(); });
        return page;
    });
    baidu.addFolder(u"/专辑"_s);
    addSongs(12, u""_s);
    renderBoth(u"baidupan_list"_s, [] {
        QWidget *page = BaiduPanListPage::build();
        readyList(page);
        return page;
    });
    renderPopupBoth(u"baidupan_folder_picker"_s, [] {
        // The picker completes only when the user answers, so it is detached, and the wait is for
        // its list to appear in the modal.
        snvDetach(PluginBottomSheet::showSelectBaiduPanDir(), "test.picker");
        waitFor([] { return MyPopup::topModal() && MyPopup::topModal()->findChild<BaiduPanFolderList *>(u"baiduPanPickerList"_s); });
    });
    renderPopupBoth(u"baidupan_bind_alert"_s, [] {
        MyAlertOptions_c o;
        o.contentStr = u"即将跳转浏览器登录『百度网盘』账号"_s;
        o.textConfirm = u" 前往 "_s;
        snvDetach(MyPopup::showAlert(u"前往登录『百度网盘』账号"_s, o), "test.alert");
    });
    renderPopupBoth(u"baidupan_search_sheet"_s, [] {
        auto ctrl = MyDirCtrl::make({}, {});
        ctrl->initialize();
        auto *list = new BaiduPanFolderList(ctrl, true);
        list->setParent(MyPopup::topModal());
        list->openSearch();
        // The list is needed just to open the sheet; its deletion is left to the event loop
        // instead of happening inside this function.
        QTimer::singleShot(0, list, &QObject::deleteLater);
    });
}

// The server lyric list's menus (edit, delete, search), its search sheet with the shared history,
// the upload of several files under the loading overlay, the offset editor, and their renders.
#include "lyric_entity_fixture.h"
#include "support/render_file.h"

TEST_F(LyricEntityListTest, ItemMenuOffersEditAndDeleteAsGiven)
{
    auto ctrl = MyListController<LyricEntity_c>::make({entityRecord(4, u"晴天"_s)});
    const LyricEntity_c lyric = ctrl->list.first();
    MySettingListItemData_c base;
    base.title = u"base"_s;
    LyricEntityListArgs_c none;
    // With no edit or remove callback, the rows passed in come back alone, under the lyric's name
    // as title.
    MyItemMenuAnswer_c a = LyricEntityList::itemMenu(ctrl, none, lyric, 0, {base});
    EXPECT_EQ(a.title, u"晴天"_s);
    EXPECT_EQ(entityTitles(*a.rows), QStringList({u"base"_s}));

    LyricEntityListArgs_c args;
    args.onItemEdit = MyListCtrlBtn_c<LyricEntityListArgs_c::ItemEditFun>(
        MyListCtrlBtnState_e::Show, [](const LyricEntity_c &, int) -> QCoro::Task<bool> { co_return false; });
    args.onItemRemoveDo = [](LyricEntityCtrl_c, const LyricEntity_c &, int) -> QCoro::Task<bool> { co_return true; };
    a = LyricEntityList::itemMenu(ctrl, args, lyric, 0, {base});
    EXPECT_EQ(entityTitles(*a.rows), QStringList({u"修改信息"_s, u"删除"_s, u"base"_s}));
    EXPECT_EQ((*a.rows)[0].leaderSvgName, u"edit"_s);
    EXPECT_TRUE((*a.rows)[0].enable);
    EXPECT_EQ((*a.rows)[1].leaderSvgName, u"subtract"_s);
    EXPECT_EQ((*a.rows)[1].infoCross, u"旧的不去，新的不来"_s);
    // A disabled edit button shows a row without action; a hidden one shows none; the list's
    // remove title names the delete row.
    args.onItemEdit->state = MyListCtrlBtnState_e::Disable;
    args.removeTipTitle = u"移出列表"_s;
    a = LyricEntityList::itemMenu(ctrl, args, lyric, 0, {});
    EXPECT_FALSE((*a.rows)[0].enable);
    EXPECT_FALSE((*a.rows)[0].onItemTap);
    EXPECT_EQ((*a.rows)[1].title, u"移出列表"_s);
    args.onItemEdit->state = MyListCtrlBtnState_e::Hide;
    // Hiding the edit row leaves the delete row first, still under the list's own title.
    EXPECT_EQ(entityTitles(*LyricEntityList::itemMenu(ctrl, args, lyric, 0, {}).rows), QStringList({u"移出列表"_s}));
}

TEST_F(LyricEntityListTest, CheckedIndexesFollowARemoval)
{
    struct Case
    {
        QList<int> checked;
        int removed;
        QList<int> after;
    };
    // The removed index drops out and higher ones move down by one: {1, 2, 5} without 2 becomes
    // {1, 4}. The order of the checks is kept, as in {3, 0}, and an index past them all changes
    // nothing.
    const QList<Case> cases{{{1, 2, 5}, 2, {1, 4}}, {{0}, 0, {}}, {{3, 0}, 1, {2, 0}}, {{}, 4, {}}, {{1, 2}, 7, {1, 2}}};
    for (const Case &c : cases)
        EXPECT_EQ(LyricEntityList::checkedAfterRemove(c.checked, c.removed), c.after) << c.removed;
}

TEST_F(LyricEntityListTest, DeletingAsksAndCorrectsTheChecks)
{
    auto ctrl = MyListController<LyricEntity_c>::make(
        {entityRecord(1, u"a"_s), entityRecord(2, u"b"_s), entityRecord(3, u"要删的"_s), entityRecord(4, u"d"_s),
         entityRecord(5, u"e"_s), entityRecord(6, u"f"_s)});
    ctrl->editOpen();
    // Checked are the lyrics 2, 3 and 6; the one at index 2 is about to go.
    ctrl->checkIndexList = {1, 2, 5};
    int calls = 0;
    LyricEntityListArgs_c args;
    // The callback takes the item out of the list itself; the answer true lets the menu correct
    // the checks and save.
    args.onItemRemoveDo = [&calls](LyricEntityCtrl_c c, const LyricEntity_c &l, int i) -> QCoro::Task<bool> {
        ++calls;
        EXPECT_EQ(l.lrcid, 3);
        c->list.removeAt(i);
        co_return true;
    };
    int saves = 0;
    ctrl->editSaveDo = [&saves]() -> QCoro::Task<> {
        ++saves;
        co_return;
    };
    // No edit callback is given, so the first row is the delete row.
    const MyItemMenuAnswer_c a = LyricEntityList::itemMenu(ctrl, args, ctrl->list[2], 2, {});
    a.rows->first().onItemTap(nullptr, a.rows->first(), 0);
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() != nullptr; }));
    EXPECT_EQ(alertText("alertTitle"), u"确认删除?"_s);
    EXPECT_EQ(alertText("alertContent"), u"要删的"_s);
    auto *confirm = MyPopup::topModal()->findChild<MyBtn *>(u"alertConfirm"_s);
    ASSERT_TRUE(confirm);
    sonvia::test::click(confirm);
    // By the time the save has run, the removal and the correction of the checks are done.
    ASSERT_TRUE(waitFor([&] { return saves == 1; }));
    EXPECT_EQ(calls, 1);
    // Index 5 became 4, so the lyrics 2 and 6 are the ones still checked.
    EXPECT_EQ(ctrl->checkIndexList, QList<int>({1, 4}));
    EXPECT_EQ(ctrl->list.size(), 5);

    // Cancelling removes nothing and saves nothing.
    const MyItemMenuAnswer_c b = LyricEntityList::itemMenu(ctrl, args, ctrl->list[0], 0, {});
    b.rows->first().onItemTap(nullptr, b.rows->first(), 0);
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() != nullptr; }));
    sonvia::test::click(MyPopup::topModal()->findChild<MyBtn *>(u"alertCancel"_s));
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() == nullptr; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(saves, 1);
}

TEST_F(LyricEntityListTest, EditingReloadsTheCreatedLyricsWhenAsked)
{
    signIn();
    serveCreated({entityRecord(7, u"旧名"_s)});
    auto ctrl = MyListController<LyricEntity_c>::make(created);
    // One answer for each round: the first edit reports no change, the second says the lyric was
    // changed.
    QList<bool> answers{false, true};
    LyricEntityListArgs_c args;
    args.onItemEdit = MyListCtrlBtn_c<LyricEntityListArgs_c::ItemEditFun>(
        MyListCtrlBtnState_e::Show, [&answers](const LyricEntity_c &, int) -> QCoro::Task<bool> { co_return answers.takeFirst(); });
    for (int round = 0; round < 2; ++round) {
        const MyItemMenuAnswer_c a = LyricEntityList::itemMenu(ctrl, args, ctrl->list[0], 0, {});
        a.rows->first().onItemTap(nullptr, a.rows->first(), 0);
        // A condition that stays false gives a fixed wait: the first round must show that no
        // reload comes, and there is no event to wait for.
        waitFor([] { return false; }, 400);
    }
    // Only the edit that answered true reloads the store's list.
    EXPECT_EQ(server.requestCount(u"/api/lyric/get/create/info"_s), 1);
    ASSERT_TRUE(store->lrcs_my);
    EXPECT_EQ(store->lrcs_my->first().name, u"旧名"_s);
}

TEST_F(LyricEntityListTest, TheListMenuStartsWithSearchWhenAsked)
{
    auto ctrl = MyListController<LyricEntity_c>::make();
    MySettingListItemData_c base;
    base.title = u"base"_s;
    LyricEntityListArgs_c args;
    // enableSearch is left as it is, so this also checks that search is on by default.
    const QList<MySettingListItemData_c> rows = LyricEntityList::menuRows(ctrl, args, {base});
    EXPECT_EQ(entityTitles(rows), QStringList({u"搜索"_s, u"base"_s}));
    EXPECT_EQ(rows[0].leaderSvgName, u"search"_s);
    EXPECT_EQ(rows[0].infoCross, u"众里寻她千百度，蓦然回首"_s);
    EXPECT_TRUE(rows[0].normalAction) << "a pointing arrow";
    args.enableSearch = false;
    EXPECT_EQ(entityTitles(LyricEntityList::menuRows(ctrl, args, {base})), QStringList({u"base"_s}));
}

TEST_F(LyricEntityListTest, TheSearchSheetFiltersAndKeepsTheHistory)
{
    // The word ab finds 1 by name and 4 by description, both regardless of case, and 2 by its
    // artist a, which lies inside the word. The empty artist and description of 3 do not count as
    // lying inside it.
    const QList<LyricEntity_c> lyrics{entityRecord(1, u"xAbx"_s), entityRecord(2, u"zz"_s, u"a"_s), entityRecord(3, u"qq"_s),
                                      entityRecord(4, u"描述里"_s, QString(), u"有AB"_s)};
    // An older entry already in the shared row moves behind the new one.
    runTask(hooks.writeSettingRow(1120004, u"[\"older\",\"ab\"]"_s));
    auto result = MyListController<LyricEntity_c>::make(lyrics);
    // The sheet fills the same result controller the test reads, so the matches can be checked
    // without going through the list widget.
    std::unique_ptr<QWidget> body(LyricEntityList::buildSearchLyricBody(lyrics, [result] { return LyricEntityList::build(result, {}); }));
    body->resize(1080, 1800);
    waitFor([] { return false; }, 200);
    auto *input = body->findChild<MyInput *>(u"searchInput"_s);
    ASSERT_TRUE(input);
    *input->base()->params().value = u"ab"_s;
    // The text is put in through the input's value pointer, so the input has to be told to show
    // it.
    input->base()->refresh();
    auto *btn = body->findChild<MyBtn *>(u"searchBtn"_s);
    ASSERT_TRUE(btn);
    btn->params().onTap();
    // The search runs within the tap, so the result is read at once; the history is written later
    // and has to be waited for below.
    QList<qint64> ids;
    for (const auto &l : result->list)
        ids << l.lrcid;
    EXPECT_EQ(ids, QList<qint64>({1, 2, 4}));
    EXPECT_FALSE(btn->params().isLoading->value().value_or(true)) << "the busy flag is clear again";
    // The word ab was already in the row: it moves to the front and is not listed twice.
    ASSERT_TRUE(waitFor([this] { return row(1120004) == u"[\"ab\",\"older\"]"_s; }));
    // A history chip searches its keyword again.
    ASSERT_TRUE(waitFor([&] { return body->findChildren<QWidget *>(u"historyItem"_s).size() == 2; }));
    *input->base()->params().value = u"qq"_s;
    input->base()->refresh();
    btn->params().onTap();
    // The word qq matches lyric 3, which the last result did not hold, so a search starts from the
    // full list.
    EXPECT_EQ(result->list.size(), 1);
}

TEST_F(LyricEntityListTest, TheSearchFlowRemovesFromBothLists)
{
    signIn();
    serveCreated({entityRecord(11, u"一"_s), entityRecord(12, u"二"_s), entityRecord(13, u"三"_s)});
    auto mine = MyListController<LyricEntity_c>::make(created);
    LyricEntityListArgs_c args;
    // Started without waiting, because the test has to work in the sheet while it is open.
    snvDetach(LyricEntityList::openSearch(mine, args), "test.search");
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() != nullptr; }));
    auto *result = MyPopup::topModal()->findChild<MyListWidget<LyricEntity_c> *>(u"searchResult"_s);
    ASSERT_TRUE(result);
    auto rc = result->typedController;
    // The result list loads the user's created lyrics first.
    ASSERT_TRUE(waitFor([&] { return rc->list.size() == 3 && !rc->isAllShimmer; }));
    EXPECT_EQ(result->use_onEditOpen.state, MyListCtrlBtnState_e::Show) << "signed in";
    // Deleting one item: removed on the server, both lists take the reloaded list.
    auto run = result->o.onItemMenu->fun(rc->list[1], 1, {});
    const MyItemMenuAnswer_c menu = runTask(std::move(run));
    ASSERT_TRUE(menu.rows);
    // The search list offers no edit row, as the arguments hold no edit callback.
    EXPECT_EQ(entityTitles(*menu.rows), QStringList({u"删除"_s}));
    // The row as the item menu's sheet runs it: the menu closes, the sheet stays.
    QWidget *sheet = MyPopup::topModal();
    snvDetach(result->onItemMenuDo(1), "test.menu");
    // Waits until the menu covers the sheet: the tap below closes a popup, and it must be the menu
    // that goes.
    ASSERT_TRUE(waitFor([sheet] { return MyPopup::topModal() != sheet; }));
    menu.rows->first().onItemTap(nullptr, menu.rows->first(), 0);
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() && MyPopup::topModal()->findChild<MyBtn *>(u"alertConfirm"_s); }));
    sonvia::test::click(MyPopup::topModal()->findChild<MyBtn *>(u"alertConfirm"_s));
    // Both lists are reloaded from the server, which no longer has 12.
    ASSERT_TRUE(waitFor([&] { return mine->list.size() == 2 && rc->list.size() == 2; }));
    EXPECT_EQ(removed, QList<qint64>({12}));
    ASSERT_TRUE(waitFor([sheet] { return MyPopup::topModal() == sheet; })) << "back on the search sheet";
    // Removing the checked ones: from the last checked to the first.
    rc->checkIndexList = {0, 1};
    auto removeChecked = result->o.onRemoveDo->fun({0, 1});
    EXPECT_EQ(runTask(std::move(removeChecked)), MyListCtrlBehavior_e::SaveAndUpdate);
    // 11 and 13 are left at 0 and 1. Going from the last to the first, 13 is removed before 11, so
    // the lower index is still right after the first removal.
    EXPECT_EQ(removed, QList<qint64>({12, 13, 11}));
    EXPECT_TRUE(rc->checkIndexList.isEmpty());
    ASSERT_TRUE(waitFor([&] { return mine->list.isEmpty() && rc->list.isEmpty(); }));
}

TEST_F(LyricEntityListTest, UploadingSeveralFilesShowsProgressAndListsFailures)
{
    signIn();
    QStringList names;
    server.on(u"/api/lyric/add/create/v2"_s, [&](const sonvia::test::StubRequest &r) {
        names << r.query(u"name"_s);
        return json(answer(2000, 100 + names.size()));
    });
    const QString a = writeFile(u"up/a.lrc"_s, "[00:01.00]a\n");
    // Never written, so reading it fails and the upload goes on with the next file.
    const QString missing = QDir(tmp.path()).filePath(u"up/missing.lrc"_s);
    // The title tag gives the name here; a.lrc has none and takes its file name.
    const QString c = writeFile(u"up/c.lrc"_s, "[ti:西]\n[00:01.00]c\n");
    QStringList infos;
    bool done = false;
    // Path list and flag are parameters, not captures: the lambda is gone after this statement,
    // but a coroutine keeps its parameters in its own frame.
    snvDetach([](QStringList paths, bool *done) -> QCoro::Task<> {
        co_await LyricEntityList::uploadLocalLyricList(paths);
        *done = true;
    }({a, missing, c}, &done), "test.upload");
    // The loading overlay's info line, while it runs.
    waitFor([&] {
        // Samples the text on each pass of the loop and keeps it when it changed, until the
        // summary comes up.
        if (QWidget *t = MyPopup::currentToast())
            if (auto *info = t->findChild<MyText *>(u"lyricUploadInfo"_s))
                if (infos.isEmpty() || infos.last() != info->text)
                    infos << info->text;
        return MyPopup::topModal() != nullptr;
    }, 10000);
    EXPECT_EQ(MyPopup::currentToastKind(), std::nullopt) << "the overlay closed before the summary";
    EXPECT_TRUE(infos.contains(u"1/3"_s)) << infos.join(u',').toStdString();
    // The failure count joins the progress after the second file has failed.
    EXPECT_TRUE(infos.contains(u"3/3 - 失败1个"_s)) << infos.join(u',').toStdString();
    EXPECT_EQ(alertText("alertTitle"), u"上传完成"_s);
    EXPECT_EQ(alertText("alertContent"), u"共3个歌词，上传成功2个，失败1个：\n"_s + missing + u"\n"_s);
    EXPECT_EQ(names, QStringList({u"a"_s, u"西"_s}));
    MyPopup::closeTop();
    // The summary has to be closed first; done is a local the coroutine writes to, so the test
    // waits for that write before it ends.
    ASSERT_TRUE(waitFor([&] { return done; }));
}

TEST_F(LyricEntityListTest, AbortingStopsBeforeTheNextFile)
{
    signIn();
    int creates = 0;
    server.on(u"/api/lyric/add/create/v2"_s, [&](const sonvia::test::StubRequest &) {
        ++creates;
        sonvia::test::StubResponse r = json(answer(2000, 200 + creates));
        // Keeps the first upload under way long enough for the abort to be clicked during it.
        r.delayMs = 600;
        return r;
    });
    const QString a = writeFile(u"ab/a.lrc"_s, "[00:01.00]a\n");
    const QString b = writeFile(u"ab/b.lrc"_s, "[00:01.00]b\n");
    bool done = false;
    snvDetach([](QStringList paths, bool *done) -> QCoro::Task<> {
        co_await LyricEntityList::uploadLocalLyricList(paths);
        *done = true;
    }({a, b}, &done), "test.upload");
    MyBtn *abort = nullptr;
    ASSERT_TRUE(waitFor([&] {
        QWidget *t = MyPopup::currentToast();
        abort = t ? t->findChild<MyBtn *>(u"cancelLoading"_s) : nullptr;
        return abort != nullptr;
    }));
    EXPECT_EQ(*abort->params().text, u" 中止 "_s);
    sonvia::test::click(abort);
    ASSERT_TRUE(waitFor([&] { return done; }, 10000));
    // The upload already sent is finished and counted, 1 of 2; the second file is not sent.
    EXPECT_EQ(creates, 1);
    EXPECT_TRUE(hooks.toasts.contains(u"上传歌词完成(1/2)"_s)) << hooks.toasts.join(u',').toStdString();
}

TEST_F(LyricEntityListTest, TheOffsetEditorShowsTheDirection)
{
    struct Case
    {
        double v;
        QString caption;
    };
    // Above 0 is earlier, below is later, and 0 has no caption.
    for (const Case &c : QList<Case>{{0.5, u"提前"_s}, {-1.2, u"延后"_s}, {0, QString()}}) {
        EXPECT_EQ(LyricOffsetEditor::caption(c.v), c.caption) << c.v;
        std::unique_ptr<QWidget> w(LyricOffsetEditor::build(c.v, [](std::optional<double>) {}));
        EXPECT_EQ(w->findChild<MyText *>(u"lyricOffsetCaption"_s)->text, c.caption);
    }
    EXPECT_EQ(LyricOffsetEditor::valueText(0.5), u"0.5 秒"_s);
    // The tie goes away from zero; rounding to even would give -1.2.
    EXPECT_EQ(LyricOffsetEditor::valueText(-1.25), u"-1.3 秒"_s);
    // The store's editor follows the store and sets through it (clamped).
    std::unique_ptr<QWidget> global(LyricOffsetEditor::buildStoreOffset());
    // More than one button may bear this name, so the one shown within the editor is picked, and
    // it is looked up anew for each use.
    auto middle = [&] {
        for (auto *b : global->findChildren<MyBtn *>(u"middle"_s))
            if (b->isVisibleTo(global.get()))
                return b;
        return static_cast<MyBtn *>(nullptr);
    };
    EXPECT_EQ(*middle()->params().text, LyricOffsetEditor::valueText(0));
    store->setReady(true);
    store->setOffSetTime(699.5);
    // The label follows the store through the loop, so pending events are run before it is read.
    drain();
    EXPECT_EQ(*middle()->params().text, LyricOffsetEditor::valueText(699.5));
    for (auto *b : global->findChildren<MyBtn *>(u"addtion"_s))
        if (b->isVisibleTo(global.get()))
            b->params().onTap();
    EXPECT_EQ(store->offSetTime, 700);
    drain();
    // Tapping the value itself sets the offset back to 0.
    middle()->params().onTap();
    EXPECT_EQ(store->offSetTime, 0);
}

TEST_F(LyricEntityListTest, RendersTheSearchSheetTheUploadAndTheOffsetEditor)
{
    signIn();
    const QList<LyricEntity_c> lyrics{entityRecord(12, u"夜空中最亮的星"_s, u"逃跑计划"_s), entityRecord(13, u"晴天"_s, u"周杰伦"_s),
                                      entityRecord(14, u"稻香"_s, u"周杰伦"_s)};
    runTask(hooks.writeSettingRow(1120004, u"[\"周杰伦\",\"星\"]"_s));
    renderSheet(u"lyric_search_sheet"_s, [&]() -> QWidget * {
        auto result = MyListController<LyricEntity_c>::make(lyrics);
        QWidget *w = LyricEntityList::buildSearchLyricBody(lyrics, [result] {
            auto *l = LyricEntityList::build(result, {});
            l->ensureInit();
            return l;
        });
        // The history chips appear after the sheet is built; without the wait they could be
        // missing in the picture.
        waitFor([w] { return w->findChildren<QWidget *>(u"historyItem"_s).size() == 2; }, 2000);
        return w;
    });
    renderSheet(u"lyric_offset_editor"_s, [&]() -> QWidget * {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        // One offset above and one below 0, so both captions are in the picture.
        l->addWidget(LyricOffsetEditor::build(1.5, [](std::optional<double>) {}));
        l->addWidget(LyricOffsetEditor::build(-0.3, [](std::optional<double>) {}));
        l->addStretch(1);
        return w;
    });
    // The upload's loading overlay over the root.
    server.on(u"/api/lyric/add/create/v2"_s, [](const sonvia::test::StubRequest &) {
        sonvia::test::StubResponse r = json(answer(2000, 7));
        // Holds the answer back so the overlay stays up while both themes are drawn.
        r.delayMs = 3000;
        return r;
    });
    const QString a = writeFile(u"r/a.lrc"_s, "[00:01.00]a\n");
    snvDetach(LyricEntityList::uploadLocalLyricList({a, a}), "test.upload");
    ASSERT_TRUE(waitFor([] { return MyPopup::currentToast() != nullptr; }));
    waitFor([] { return false; }, 400);
    const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/lyricstore");
    for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
        runTask(theme->setIndex(idx, false));
        MyPopup::setStyle();
        drain();
        QImage img(root->size(), QImage::Format_ARGB32_Premultiplied);
        // DrawChildren leaves out the root's own background, so the theme's colour is laid down
        // first.
        img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
        root->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_TRUE(sonvia::test::saveRender(img, dir + u"/lyric_upload_loading_narrow"_s +
                                                      (idx == MyThemeIndex_e::tavrelLight ? u"_light.png"_s : u"_night.png"_s)));
    }
    // Ends the upload rather than leaving it behind; an answer may still take 3 s, which the limit
    // of 10 s allows for.
    sonvia::test::click(MyPopup::currentToast()->findChild<MyBtn *>(u"cancelLoading"_s));
    waitFor([] { return MyPopup::topModal() != nullptr || !MyPopup::currentToast(); }, 10000);
}

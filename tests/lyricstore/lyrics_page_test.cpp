// The page of the user's own lyrics: it fills from the store's created lyrics and follows the
// store and the sign-in, removes on the server, opens the maker and reads a saved lyric again,
// uploads picked files from its menu, and its renders.
#include "lyric_entity_fixture.h"

#include "kit/route.h"
#include "lyricstore/lyrics_page.h"
#include "shell/route_middlewares.h"
#include "shell/snv_route.h"

#include <QStackedWidget>

namespace {

// Server records with their timing kind (code 1 word by word, 2 line by line, none untimed).
QJsonObject pageLyricJson(qint64 id, const QString &name, const QString &artist, std::optional<int> timeType)
{
    QJsonObject o{{u"lrcid"_s, id}, {u"name"_s, name}, {u"artist"_s, artist}, {u"type"_s, 200}};
    if (timeType)
        o.insert(u"timeType"_s, *timeType);
    return o;
}

QStringList pageNames(const QList<LyricEntity_c> &lyrics)
{
    QStringList out;
    for (const LyricEntity_c &l : lyrics)
        out << l.name;
    return out;
}

} // namespace

// Keeps the page in a member, so TearDown can destroy it before the base class goes: the page
// watches the store and the sign-in, and must not outlive them. The file picker is shared by the
// process and is put back there too.
class LyricsPageTest : public LyricEntityListTest
{
protected:
    void SetUp() override
    {
        LyricEntityListTest::SetUp();
        store->setReady(true); // as after its start step: updates reach the watchers
    }
    void TearDown() override
    {
        page.reset();
        LyricsPage::pickLyricFiles() = previousPicker;
        LyricEntityListTest::TearDown();
    }
    // Three lyrics on the server: word-timed, line-timed and untimed.
    void serveThree()
    {
        serveCreated({entityRecord(4, u"晴天"_s, u"周某"_s), entityRecord(8, u"夜曲"_s), entityRecord(2, u"Hello"_s, u"Adele"_s)});
        // The answer is built from created at each request, so a reload after a removal gets the
        // shorter list. Lyric 4 is word-timed, 8 line-timed and 2 has no timing field at all.
        server.on(u"/api/lyric/get/create/info"_s, [this](const sonvia::test::StubRequest &) {
            QJsonArray all;
            for (const LyricEntity_c &l : created)
                all.append(pageLyricJson(l.lrcid, l.name, l.artist,
                                         l.lrcid == 4 ? std::optional<int>(1) : l.lrcid == 8 ? std::optional<int>(2) : std::nullopt));
            return json(answer(2000, all));
        });
    }
    // The page stays owned by the fixture, and a second call replaces the first page. The
    // controller is returned at once, before the lyrics have arrived, so a caller has to wait for
    // its list.
    LyricEntityCtrl_c openPage()
    {
        page.reset(LyricsPage::build());
        page->resize(1080, 1800);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->show();
        LyricEntityCtrl_c ctrl = LyricsPage::controllerOf(page.get());
        EXPECT_TRUE(ctrl);
        return ctrl;
    }
    // Asked anew at each use, because the page may not have a list at that moment; callers check
    // for null.
    MyListWidget<LyricEntity_c> *list() const { return LyricsPage::listOf(page.get()); }

    std::unique_ptr<QWidget> page;
    // Read while the fixture is being made, before a test can put in its own picker.
    std::function<QCoro::Task<QStringList>()> previousPicker = LyricsPage::pickLyricFiles();
};

TEST_F(LyricsPageTest, FillsFromTheCreatedLyricsAndFollowsTheStore)
{
    signIn();
    serveThree();
    LyricEntityCtrl_c ctrl = openPage();
    // Waits for the placeholders to go as well as for three rows, so that shimmer rows cannot pass
    // for lyrics.
    ASSERT_TRUE(waitFor([&] { return !ctrl->isAllShimmer && ctrl->list.size() == 3; }));
    // In the user's order (the stub lists them in reverse, as the server does).
    EXPECT_EQ(pageNames(ctrl->list), QStringList({u"晴天"_s, u"夜曲"_s, u"Hello"_s}));
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->use_onEditOpen.isShow());
    EXPECT_TRUE(list()->use_onAddTap.isShow());

    // A store update (a save elsewhere) is taken by the page.
    ASSERT_TRUE(store->lrcs_my.has_value());
    // Works on a copy and hands it back through set_lrcs_my, since it is the setter that tells the
    // watchers. That needs the store to be ready, as SetUp made it.
    QList<LyricEntity_c> next = *store->lrcs_my;
    next.removeFirst();
    store->set_lrcs_my(next);
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 2; }));
    EXPECT_EQ(pageNames(ctrl->list), QStringList({u"夜曲"_s, u"Hello"_s}));

    // Signing out hides the edit-mode button; the list keeps what it last received.
    user->isLogin.notify(false);
    ASSERT_TRUE(waitFor([&] { return list() && !list()->use_onEditOpen.isShow(); }));
    EXPECT_EQ(ctrl->list.size(), 2);
}

TEST_F(LyricsPageTest, NotSignedInShowsNoEditButtonAndNoRequest)
{
    serveThree();
    LyricEntityCtrl_c ctrl = openPage();
    // The condition is never met, so this simply lets 200 ms go by in which an unwanted request
    // could reach the stub.
    waitFor([] { return false; }, 200);
    ASSERT_TRUE(list());
    EXPECT_FALSE(list()->use_onEditOpen.isShow());
    EXPECT_TRUE(ctrl->list.isEmpty());
    EXPECT_EQ(server.requestCount(u"/api/lyric/get/create"_s), 0);
}

TEST_F(LyricsPageTest, RemovingCheckedLyricsCallsTheServerLastCheckedFirst)
{
    signIn();
    serveThree();
    LyricEntityCtrl_c ctrl = openPage();
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 3; }));
    // Shown: 晴天(4), 夜曲(8), Hello(2); checked in the order 0, 2.
    ctrl->editOpen();
    // These are positions in the list, not ids: 0 is lyric 4 and 2 is lyric 2. Removal runs from
    // the last checked to the first, hence {2, 4} below.
    ctrl->checkIndexList = {0, 2};
    std::optional<MyListCtrlBehavior_e> answer;
    bool done = false;
    // The lambda captures nothing and takes pointers as parameters, because it is a temporary that
    // is gone after this statement. Parameters are kept in the coroutine's own frame, captures are
    // not.
    snvDetach([](LyricEntityCtrl_c ctrl, std::optional<MyListCtrlBehavior_e> *answer, bool *done) -> QCoro::Task<> {
        auto run = LyricsPage::removeChecked(ctrl, ctrl->checkIndexList);
        *answer = co_await std::move(run);
        *done = true;
    }(ctrl, &answer, &done), "test");
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(answer, MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(removed, QList<qint64>({2, 4}));
    // The checks are used up by the removal; left in place, they would point at other rows of the
    // shorter list.
    EXPECT_TRUE(ctrl->checkIndexList.isEmpty());
    // The reloads the removals started end with the store's new list on the page.
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 1; }));
    EXPECT_EQ(pageNames(ctrl->list), QStringList({u"夜曲"_s}));

    // No checks: nothing is removed, the answer is the same.
    done = false;
    // An empty list of checks is passed directly. The answer is the same as after a real removal,
    // so only the count of removed ids, still 2, shows that nothing was sent.
    snvDetach([](LyricEntityCtrl_c ctrl, std::optional<MyListCtrlBehavior_e> *answer, bool *done) -> QCoro::Task<> {
        auto run = LyricsPage::removeChecked(ctrl, {});
        *answer = co_await std::move(run);
        *done = true;
    }(ctrl, &answer, &done), "test");
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(answer, MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(removed.size(), 2);
}

TEST_F(LyricsPageTest, RemovingOneLyricAnswersFalseAndTakesTheStoreList)
{
    signIn();
    serveThree();
    LyricEntityCtrl_c ctrl = openPage();
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 3; }));
    // Empty until the coroutine ends, so it serves as the sign of completion too and false can be
    // told from "no answer yet".
    std::optional<bool> answer;
    snvDetach([](LyricEntityCtrl_c ctrl, LyricEntity_c l, std::optional<bool> *answer) -> QCoro::Task<> {
        auto run = LyricsPage::removeOne(ctrl, l);
        *answer = co_await std::move(run);
    }(ctrl, ctrl->list[1], &answer), "test");
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    // False is the answer even though the server removed lyric 8; the row leaves the page through
    // the store's new list.
    EXPECT_FALSE(*answer);
    EXPECT_EQ(removed, QList<qint64>({8}));
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 2; }));
    EXPECT_EQ(pageNames(ctrl->list), QStringList({u"晴天"_s, u"Hello"_s}));
}

TEST_F(LyricsPageTest, TheMenuOffersSearchThenUploadThenTheListRows)
{
    signIn();
    serveThree();
    LyricEntityCtrl_c ctrl = openPage();
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 3; }));
    ASSERT_TRUE(list());
    std::optional<MyList::MenuRows> rows;
    snvDetach([](MyList::MenuTapFun f, std::optional<MyList::MenuRows> *rows) -> QCoro::Task<> {
        auto run = f({}, false);
        *rows = co_await std::move(run);
    }(list()->use_onMenuTap, &rows), "test");
    ASSERT_TRUE(waitFor([&] { return rows.has_value(); }));
    // At least two, because the list's own rows follow these and their number is not the concern
    // here.
    ASSERT_GE(rows->size(), 2);
    EXPECT_EQ((*rows)[0].leaderSvgName, u"search"_s);
    EXPECT_EQ((*rows)[1].title, u"上传本地歌词文件"_s);
    EXPECT_EQ((*rows)[1].leaderSvgName, u"upload"_s);
    EXPECT_EQ((*rows)[1].infoCross, u"上传的歌词不会在列表中显示，可以在歌曲绑定歌词时搜索到或自动匹配使用"_s);
}

TEST_F(LyricsPageTest, UploadingUploadsOnlyPickedFiles)
{
    signIn();
    serveCreated({});
    server.on(u"/api/lyric/add/create/v2"_s, json(answer(2000, 901)));
    const QString good = writeFile(u"up/one.lrc"_s, "[00:01.00]a\n[00:02.00]b\n");
    struct Case
    {
        const char *what;
        QStringList picked;
        int creates;
    };
    // An empty path among the picked ones is skipped and does not stop the others: the third case
    // has two entries and makes one request.
    const QList<Case> cases{{"cancelled", {}, 0}, {"only empty paths", {QString()}, 0}, {"one file and an empty path", {QString(), good}, 1}};
    int before = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list is copied into the picker, which stays in place while the coroutine it returns
        // reads it.
        LyricsPage::pickLyricFiles() = [picked = c.picked]() -> QCoro::Task<QStringList> { co_return picked; };
        bool done = false;
        snvDetach([](bool *done) -> QCoro::Task<> {
            auto run = LyricsPage::uploadLocalFiles();
            co_await std::move(run);
            *done = true;
        }(&done), "test");
        ASSERT_TRUE(waitFor([&] { return done; }, 10000));
        const int now = server.requestCount(u"/api/lyric/add/create/v2"_s);
        // The stub counts over all cases, so each case is judged by the difference from the one
        // before.
        EXPECT_EQ(now - before, c.creates);
        before = now;
        // An upload may leave popups open; they are closed so that the next case starts without
        // them.
        while (MyPopup::closeTop()) {
        }
    }
}

TEST_F(LyricsPageTest, TappingOpensTheMakerAndASaveReadsTheLyricAgain)
{
    signIn();
    serveThree();
    const QString src = Lyriczq_c::decodeLrcString(u"[00:01.00]一\n[00:02.00]二\n"_s).toJsonStr();
    server.on(u"/api/lyric/get/src"_s, json(answer(2000, QJsonDocument::fromJson(src.toUtf8()).object())));
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
    // Routes and middleware state belong to the process. They are reset before and after, so this
    // test neither meets nor leaves behind another's routes.
    SnvRoute_c::resetForTest();
    MuiscWarpMiddleware_c::resetForTest();
    SnvRoute_c::initRouteList();
    nav = new MyNavigator_c(&host);
    SnvRoute_c::attach(nav);
    QList<QVariant> makerArgs;
    // Replaces the maker with an empty widget that notes its argument, so the test sees the lyric
    // passed on without building the real page.
    SnvRoute_c::registerPage(QString::fromLatin1(LyricsPage::makerRoute), [&makerArgs](const QVariant &a) {
        makerArgs << a;
        return new QWidget;
    });
    SnvRoute_c::open(u"/"_s);
    drain();

    LyricEntityCtrl_c ctrl = openPage();
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 3; }));
    // The page left without a result comes first and must not cause a read; then the same lyric is
    // saved and read once.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        const int reads = server.requestCount(u"/api/lyric/get/src"_s);
        // onItemTap ends only after the opened page has answered, so it runs detached while the
        // test plays the user and goes back.
        snvDetach(LyricsPage::onItemTap(ctrl, ctrl->list[1], 1), "test");
        ASSERT_TRUE(waitFor([&] { return MyRoute_c::currentRoute() == QString::fromLatin1(LyricsPage::makerRoute); }));
        ASSERT_FALSE(makerArgs.isEmpty());
        EXPECT_EQ(makerArgs.last().value<LyricEntity_c>().lrcid, 8);
        // The value given to back() is the page's result: true means saved, an empty one means
        // left without saving.
        SnvRoute_c::back(saved ? QVariant(true) : QVariant());
        if (saved) {
            ASSERT_TRUE(waitFor([&] { return ctrl->list[1].srcAvailable; }));
            EXPECT_TRUE(ctrl->list[1].src);
            EXPECT_EQ(server.requestCount(u"/api/lyric/get/src"_s), reads + 1);
        } else {
            // Gives a read that should not happen 300 ms to show up before the requests are
            // counted.
            waitFor([] { return false; }, 300);
            EXPECT_EQ(server.requestCount(u"/api/lyric/get/src"_s), reads);
        }
    }
    // The page goes first, then the routes, and last the navigator that was attached to them, all
    // before host leaves the scope.
    page.reset();
    SnvRoute_c::resetForTest();
    MuiscWarpMiddleware_c::resetForTest();
    delete nav;
}

TEST_F(LyricsPageTest, RendersTheListEmptyAndSignedOut)
{
    signIn();
    serveThree();
    renderSheet(u"lyrics_page"_s, [&]() -> QWidget * {
        QWidget *p = LyricsPage::build();
        LyricEntityCtrl_c ctrl = LyricsPage::controllerOf(p);
        // Waits inside the factory, so the rows are there before renderSheet takes the image. The
        // result is not checked; after a timeout the image simply shows what has arrived.
        waitFor([&] { return ctrl->list.size() == 3; });
        return p;
    });
    created.clear();
    // Emptying the stub's list does not change the store; it has to load again before the pages
    // are built.
    runTask(store->load_created());
    renderSheet(u"lyrics_page_empty"_s, [&]() -> QWidget * {
        QWidget *p = LyricsPage::build();
        LyricEntityCtrl_c ctrl = LyricsPage::controllerOf(p);
        // An empty list has size 0 before and after loading, so only the end of the placeholders
        // shows that the answer is in.
        waitFor([&] { return !ctrl->isAllShimmer; });
        return p;
    });
    {
        // The empty view's two lines are shown whole (wrapped, never cut).
        std::unique_ptr<QWidget> p(LyricsPage::build());
        LyricEntityCtrl_c ctrl = LyricsPage::controllerOf(p.get());
        waitFor([&] { return !ctrl->isAllShimmer; });
        p->resize(1080, 1800);
        p->setAttribute(Qt::WA_DontShowOnScreen);
        p->show();
        drain();
        auto *tip = p->findChild<MyText *>(u"lyricListEmptyTip"_s);
        ASSERT_TRUE(tip);
        EXPECT_TRUE(tip->text.contains(u'\n'));
        EXPECT_EQ(tip->maxLines, 0);
        EXPECT_FALSE(tip->elide);
        // The label's height at its present width must be at least what the wrapped text needs;
        // otherwise the last line would be cut.
        EXPECT_GE(tip->height(), tip->heightForWidth(tip->width()));
    }
    // Comes last, because the images before it need the signed-in state.
    user->isLogin.notify(false);
    renderSheet(u"lyrics_page_signed_out"_s, [&]() -> QWidget * { return LyricsPage::build(); });
}

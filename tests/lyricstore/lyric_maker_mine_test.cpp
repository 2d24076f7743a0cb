// The page of the user's own lyrics around the maker: removing checked lyrics asks first and a
// cancelled confirmation removes nothing; the empty list of a signed-in user offers adding.
#include "lyric_maker_fixture.h"

#include "lyricstore/lyrics_page.h"

namespace {

sonvia::test::MakerStubCreatedLyric mineRecord(qint64 id, const QString &name)
{
    sonvia::test::MakerStubCreatedLyric c;
    c.lrcid = id;
    c.query = {{u"name"_s, name}, {u"timeType"_s, u"2"_s}};
    c.src = "{}";
    return c;
}

} // namespace

TEST_F(LyricMakerTest, MyLyricsRemovalAsksForConfirmation)
{
    signIn();
    lyrics.created = {mineRecord(601, u"甲"_s), mineRecord(602, u"乙"_s), mineRecord(603, u"丙"_s)};
    std::unique_ptr<QWidget> mine(LyricsPage::build());
    mine->resize(1080, 1800);
    mine->setAttribute(Qt::WA_DontShowOnScreen);
    mine->show();
    LyricEntityCtrl_c ctrl = LyricsPage::controllerOf(mine.get());
    ASSERT_TRUE(ctrl);
    ASSERT_TRUE(waitFor([&] { return !ctrl->isAllShimmer && ctrl->list.size() == 3; }));
    MyListWidget<LyricEntity_c> *view = LyricsPage::listOf(mine.get());
    ASSERT_TRUE(view);

    // Cancelled: nothing goes to the server.
    ctrl->editOpen();
    ctrl->checkIndexList = {1};
    auto first = view->onRemoveTapDo();
    drain();
    ASSERT_TRUE(MyPopup::topModal());
    auto *cancel = MyPopup::topModal()->findChild<MyBtn *>(u"alertCancel"_s);
    ASSERT_TRUE(cancel);
    if (cancel->params().onAsyncTap)
        runTask(cancel->onAsyncDo());
    else
        cancel->params().onTap();
    runTask(std::move(first));
    EXPECT_TRUE(lyrics.removed.isEmpty());
    EXPECT_EQ(ctrl->list.size(), 3);

    // Confirmed: the checked lyrics go, and the list shows the store's new list.
    ctrl->checkIndexList = {0, 2};
    auto second = view->onRemoveTapDo();
    drain();
    ASSERT_TRUE(MyPopup::topModal());
    EXPECT_TRUE(alertText("alertContent").isEmpty() || !alertText("alertContent").contains(u"乙"_s));
    auto *confirm = MyPopup::topModal()->findChild<MyBtn *>(u"alertConfirm"_s);
    ASSERT_TRUE(confirm);
    runTask(confirm->onAsyncDo());
    runTask(std::move(second));
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 1; }));
    EXPECT_EQ(ctrl->list.first().name, u"乙"_s);
    QList<qint64> gone = lyrics.removed;
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, QList<qint64>({601, 603}));
}

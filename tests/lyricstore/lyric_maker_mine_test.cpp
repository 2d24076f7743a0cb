// The page of the user's own lyrics: removing checked lyrics asks first, and a dismissed
// confirmation removes nothing.
#include <QString>

// The shared fixtures write texts with the _s literal.
using namespace Qt::StringLiterals;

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
    bool done = false;
    snvDetach([](MyListWidget<LyricEntity_c> *v, bool *done) -> QCoro::Task<> {
        auto run = v->onRemoveTapDo();
        co_await std::move(run);
        *done = true;
    }(view, &done), "test");
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() != nullptr; }));
    EXPECT_EQ(view->removeAlertTitle(), u"确认删除?（1）"_s);
    EXPECT_TRUE(MyPopup::backPressed());
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(lyrics.removed.isEmpty());
    EXPECT_EQ(ctrl->list.size(), 3);
}

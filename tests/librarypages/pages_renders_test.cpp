/*
 * Checks the download page's control bar against the queue's state and the clocking sheet against
 * stored setting rows, then passes both to lpRenderPage. The queue and the clock are process-wide
 * objects reached through to(), so each test first brings them to the state it wants and TearDown
 * clears them again.
 */
#include "library_fixture.h"
#include "render_fixture.h"

#include "kit/rx_obj.h"
#include "librarypages/clocking.h"
#include "librarypages/clocking_sheet.h"
#include "librarypages/download_page.h"
#include "playback/download_src_controller.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class PagesRendersTest : public LibraryTest
{
protected:
    void TearDown() override
    {
        // There is no clock after a test that set none, so the pointer is checked. A clock left
        // running would carry over into the next test.
        if (SnvClocking_c *c = SnvClocking_c::to())
            c->cancle();
        DownloadSrcController::resetForTest();
        LibraryTest::TearDown();
    }
};

} // namespace

// The bar shows nothing for an empty queue, start and clear while paused, pause while running.
TEST_F(PagesRendersTest, DownloadPageBarAndRenders)
{
    LpThemeGuard_c theme;
    DownloadSrcController::resetForTest();
    EXPECT_TRUE(DownloadSrcPage::ctrlBarTexts().isEmpty());
    DownloadSrcController &q = DownloadSrcController::to();
    const QList<std::pair<QString, DownloadSrcItemState_e>> items{{u"已保存的歌"_s, DownloadSrcItemState_e::Success},
                                                                  {u"正在下载"_s, DownloadSrcItemState_e::Wait},
                                                                  {u"已存在"_s, DownloadSrcItemState_e::Ignore},
                                                                  {u"没有下载位置"_s, DownloadSrcItemState_e::Faild}};
    for (const auto &[name, state] : items) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink);
        q.items << DownloadSrcEntity_c{state, SongEntity_c(name, u"歌手"_s, {MySrc_c(u"http://127.0.0.1/x"_s, info)}, 1)};
    }
    // Index 1 is the waiting item, which makes it the queue's current one.
    q.currentIndex.notify(1);
    EXPECT_EQ(DownloadSrcPage::ctrlBarTexts(), (QStringList{u"取消并清空"_s, u" 开始 "_s}));
    q.state.notify(DownloadSrcState_e::Downloading);
    EXPECT_EQ(DownloadSrcPage::ctrlBarTexts(), (QStringList{u" 暂停 "_s}));
    q.state.notify(DownloadSrcState_e::Pause);
    // The last argument works on the built page. A failed ASSERT inside it leaves only that
    // lambda, not the test.
    lpRenderPage(u"download_page"_s, [] { return DownloadSrcPage::build(); }, theme, [](QWidget *page) {
        auto *l = page->findChild<DownloadSrcList *>();
        ASSERT_TRUE(l);
        // The queue moves on while the page shows: the list takes the items again.
        DownloadSrcController::to().items[1].state = DownloadSrcItemState_e::Wait;
        l->refresh();
        // Progress is set by hand, so the page can show a part-done item without any download.
        l->progress.notify(0.45);
    });
}

// The sheet's switches take their rows; the custom pick shows the stored length.
TEST_F(PagesRendersTest, ClockingSheetRowsAndRenders)
{
    LpThemeGuard_c theme;
    // Rows are stored as text: "2700" has to come back as the number 2700.
    runVoid(AppHooks_c::current().writeSettingRow(SnvClocking_c::rowCustomLength, u"2700"_s));
    runVoid(AppHooks_c::current().writeSettingRow(SnvClocking_c::rowSleepMode, u"true"_s));
    const std::shared_ptr<ClockingSheetState_c> st = runTask(ClockingSheet_c::readRows());
    EXPECT_EQ(st->customSeconds, 2700);
    EXPECT_TRUE(st->sleepMode->value().value_or(false));
    // This row was not written, so false must come from the sheet's own default; value_or(true)
    // makes a missing value fail the check.
    EXPECT_FALSE(st->waitSongComplete->value().value_or(true));
    // Half an hour, so the sheet is built while a clock is set; TearDown cancels it.
    ASSERT_TRUE(SnvClocking_c::setClock(1800s, false, false, false));
    lpRenderPage(u"clocking_sheet"_s, [st] {
        auto *w = new QWidget();
        auto *lay = new QVBoxLayout(w);
        lay->addWidget(ClockingSheet_c::buildBody(st, {}));
        return w;
    }, theme);
}

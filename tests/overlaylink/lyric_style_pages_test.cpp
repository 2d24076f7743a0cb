// The lyric style pages and the lyric settings page: the apply path (store, overlay message, row),
// the controls' ranges, and renders in both themes and both layouts.

#include "core/my_store.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/progress/progress_bar.h"
#include "kit/setting_rows.h"
#include "kit/content_blocks.h"
#include "lyricstore/lyric_offset_editor.h"
#include "overlay/barrage_out.h"
#include "overlay/lyric_style_rows.h"
#include "overlaylink/lyric_setting_page.h"
#include "overlaylink/lyric_word.h"
#include "overlaylink/lyric_style_controls.h"
#include "overlaylink/lyric_style_pages.h"
#include "shell/page_views.h"
#include "shell/theme_store.h"
#include "support/db_fixture.h"
#include "support/render_file.h"
#include "support/run_task.h"
#include "core/i18n/snv_langs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Gives each test a ready theme store, a temporary database and a list of the messages sent to the
// overlay. Tests change a style through the store or a page's controls, then compare three
// results: the store's field, the entries in sent, and the database row.
class LyricStylePages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MySvg::setSvgBaseDir(u":/kit/icons"_s);
        MySvgImage::setSvgImgBaseDir(u":/kit/icons/img"_s);
        MyKit_c::init();
        MyKit_c::resetForTests();
        // The language is fixed because the tests compare Chinese row titles and captions.
        runTask(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
        theme = ThemeStore::buildInstance(true);
        // The fixture keeps a plain pointer and does not delete the store; TearDown has it dropped
        // through MyStore::forget. The same instance is given to the kit, so pages and tests work
        // on one theme.
        MyStore::put(theme);
        ASSERT_TRUE(MyKit_c::setThemeStore(theme));
        theme->setReady(true);
        MyScreen_c::setWindowSize({960, 540});
        // Takes the place of the real overlay and records messages in the order they are sent. The
        // callback holds this, so TearDown clears it before the fixture goes away.
        SnvBarrageOut::setSink([this](const BarrageMsg_c &m) { sent << m; });
    }
    void TearDown() override
    {
        SnvBarrageOut::setSink(nullptr);
        MyKit_c::resetForTests();
        MyStore::forget<ThemeStore>();
        MyScreen_c::setWindowSize({0, 0});
    }
    void useNight(bool night)
    {
        // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame.
        // sw is therefore a named local that outlives the wait; a task kept beyond its life would
        // read this and night from a dead object.
        auto sw = [this, night]() -> QCoro::Task<> {
            if (night)
                co_await theme->useNight(false);
            else
                co_await theme->useLight(false);
        };
        QCoro::waitFor(sw());
    }
    // Renders a page in both themes and both layouts to renders/overlaylink/<name>_<theme>_<layout>.png.
    void renderPage(const QString &name, const std::function<QWidget *()> &make)
    {
        const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/overlaylink"_s;
        QDir().mkpath(dir);
        for (bool night : {false, true}) {
            useNight(night);
            for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
                // The window size is set before the page is made, so that code asking for it
                // during construction already sees the size being rendered.
                MyScreen_c::setWindowSize(size);
                SCOPED_TRACE(name.toStdString());
                std::unique_ptr<QWidget> page(make());
                page->resize(size);
                // Only adaptive pages have a layout to choose. It is redone here because the page
                // was resized before being shown; other pages skip this step.
                if (auto *vh = dynamic_cast<MyPageBaseVH *>(page.get()))
                    vh->adaptive()->relayout();
                // Handling one round of events can post more, such as layout and repaint requests,
                // so a few rounds run before the picture is taken.
                page->show();
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                const QImage img = page->grab().toImage();
                // A fatal assertion in a helper returns from the helper only: the remaining
                // pictures of this page are skipped, but the calling test goes on.
                ASSERT_FALSE(img.isNull());
                // A portrait size is named column and a landscape size row, so one page name gives
                // four files: light and night, each in both layouts.
                const QString file = u"%1/%2_%3_%4.png"_s.arg(dir, name, night ? u"night"_s : u"light"_s,
                                                               size.width() < size.height() ? u"column"_s : u"row"_s);
                EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            }
        }
    }

    // Built before SetUp runs and destroyed after TearDown, so the database is there for as long
    // as the theme store is in use.
    TempDatabase db;
    ThemeStore *theme = nullptr;
    QList<BarrageMsg_c> sent;
};

TEST_F(LyricStylePages, AStyleChangeIsStoredSentAndWritten)
{
    MyLyricDesktopStyle_c s;
    // The setter limits 200 to 120 before the store sees the style, so the store, the message and
    // the row all carry 120.
    s.setFontSize(200.0);
    s.showAppendInfo = true;
    theme->setLyricDesktopStyle(s);
    EXPECT_EQ(theme->lyricDesktopStyle.fontSize, 120);
    // The message must be there as soon as the setter returns. The row is written later, which is
    // why the test settles the database and waits before reading it.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].cmd, BarrageCmd_c::DesktopStyle);
    EXPECT_EQ(sent[0].content, s.toJson());
    db.settle();
    QTest::qWait(50);
    EXPECT_EQ(db.row(MyLyricStyleRows_c::desktopKey), s.toJsonStr());

    MyLyricBarrageStyle_c b;
    b.hBarrageHight = 0.5;
    theme->setLyricBarrageStyle(b);
    MyLyricStatuBarStyle_c t;
    t.widthPercent = 0.3;
    theme->setLyricStatuBarStyle(t);
    // The count is checked before indexing, and it also shows that each change sent exactly one
    // message.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].cmd, BarrageCmd_c::BarrageStyle);
    EXPECT_EQ(sent[2].cmd, BarrageCmd_c::StatuBarStyle);
    // The kind goes to the overlay too.
    theme->setLyricOverlayType(MyLyricOverlayType_e::Desktop);
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[3], BarrageMsg_c::overlayType(MyLyricOverlayType_e::Desktop));
    // The default style deletes its row again.
    theme->setLyricDesktopStyle(MyLyricDesktopStyle_c());
    // Deleting the row takes time as well; without the wait the old row could still be found.
    QTest::qWait(50);
    EXPECT_FALSE(db.row(MyLyricStyleRows_c::desktopKey));
}

TEST_F(LyricStylePages, SlidersStepperAndCaption)
{
    // A tap at the far left of the desktop width slider stores 0.1; the far right of the left
    // position stores 1.0.
    std::unique_ptr<QWidget> page(LyricStylePages_c::desktopPage());
    page->resize(1280, 720);
    page->show();
    QCoreApplication::processEvents();
    QList<MyProgressBase *> bars = page->findChildren<MyProgressBase *>();
    // The sliders are picked by position below, so the count is asserted first; adding or
    // reordering sliders on the page means updating these indexes.
    ASSERT_EQ(bars.size(), 4);
    // Order: up/down, left/right, height, width.
    bars[3]->params().onChanged(0.0, 0.5, false);
    EXPECT_DOUBLE_EQ(theme->lyricDesktopStyle.hWidth, 0.1);
    // The bars found earlier are still usable here because no events have run since the first
    // change, and the page rebuilds only when they do.
    bars[1]->params().onChanged(1.0, 0.5, false);
    EXPECT_DOUBLE_EQ(theme->lyricDesktopStyle.hBarrageDx, 1.0);
    // A drag reports the latest position 300 ms after it began, not every move.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // the page rebuilds after each change
    // The rebuild replaced the sliders, so the old pointers must not be used and the list is
    // fetched again.
    bars = page->findChildren<MyProgressBase *>();
    ASSERT_EQ(bars.size(), 4);
    const int before = int(sent.size());
    bars[0]->params().onMove(0.3, 0.5, true);
    bars[0]->params().onMove(0.4, 0.5, true);
    bars[0]->params().onMove(0.6, 0.5, true);
    // Moves alone send nothing. After the wait there is exactly one new message, and it carries
    // 0.6, the last of the three positions, not 0.3, where the drag began.
    EXPECT_EQ(int(sent.size()), before);
    // The extra 100 ms leave room for a timer that fires late.
    QTest::qWait(LyricStyleCtl::sliderReportMs + 100);
    ASSERT_EQ(int(sent.size()), before + 1);
    EXPECT_DOUBLE_EQ(theme->lyricDesktopStyle.hBarrageDy, 0.6);
    // Letting go stores where the drag ended at once.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    bars = page->findChildren<MyProgressBase *>();
    bars[0]->params().onMove(0.45, 0.5, true);
    // No wait follows the move, so it is the release that stores 0.45, not the delayed report.
    QTest::mouseRelease(bars[0], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(theme->lyricDesktopStyle.hBarrageDy, 0.45);

    // The sign picks the word: a positive offset reads as earlier, a negative one as later, and
    // zero has no caption.
    EXPECT_EQ(LyricOffsetEditor::caption(1.5), u"提前"_s);
    EXPECT_EQ(LyricOffsetEditor::caption(-0.3), u"延后"_s);
    EXPECT_EQ(LyricOffsetEditor::caption(0), QString());
    // The status-bar sliders work in 0..200 pixels for the vertical places.
    std::unique_ptr<QWidget> sb(LyricStylePages_c::statuBarPage());
    sb->resize(1280, 720);
    sb->show();
    QCoreApplication::processEvents();
    bars = sb->findChildren<MyProgressBase *>();
    ASSERT_EQ(bars.size(), 5);
    // The slider reports a fraction of its length while the style stores pixels: 0.5 of 200 gives
    // 100.
    bars[0]->params().onChanged(0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(theme->lyricStatuBarStyle.vBarrageDyPx, 100);
}

// Each change rebuilds the page's views from the live style; they open where the user had
// scrolled to, not at the top.
TEST_F(LyricStylePages, AChangeKeepsWhereThePageWasScrolled)
{
    // Pairs a page with a change that makes it rebuild. The changes start from the live style, so
    // they alter one field and keep the others.
    struct Case
    {
        const char *page;
        std::function<QWidget *()> make;
        std::function<void()> change;
    } cases[] = {
        {"desktop", &LyricStylePages_c::desktopPage, [this] {
             MyLyricDesktopStyle_c s = theme->lyricDesktopStyle;
             s.setHWidth(0.6);
             theme->setLyricDesktopStyle(s);
         }},
        {"status bar", &LyricStylePages_c::statuBarPage, [this] {
             MyLyricStatuBarStyle_c s = theme->lyricStatuBarStyle;
             s.isBlod = !s.isBlod;
             theme->setLyricStatuBarStyle(s);
         }},
        {"barrage", &LyricStylePages_c::barragePage, [this] {
             MyLyricBarrageStyle_c s = theme->lyricBarrageStyle;
             s.setHBarrageHeight(0.4);
             theme->setLyricBarrageStyle(s);
         }},
        {"scroll", &LyricStylePages_c::scrollPage, [this] {
             // Assigning the field notifies nobody by itself, so update() follows to make the open
             // page rebuild.
             theme->lyricScrollStyle.textAlign = Qt::AlignHCenter;
             theme->update();
         }},
        {"settings", &LyricSettingPage::build, [this] { theme->setLyricOverlayType(MyLyricOverlayType_e::Desktop); }},
    };
    for (const QSize size : {QSize(960, 540), QSize(400, 400)}) {
        MyScreen_c::setWindowSize(size);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.page) + " " + std::to_string(size.width()));
            std::unique_ptr<QWidget> page(c.make());
            page->resize(size);
            if (auto *vh = dynamic_cast<MyPageBaseVH *>(page.get()))
                vh->adaptive()->relayout();
            page->show();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            // Looks the scroll bars up afresh on each call, since a rebuild replaces the views.
            // Hidden contents and those that fit without scrolling are left out, so every bar
            // returned has a maximum above 0.
            auto bars = [&] {
                QList<QScrollBar *> out;
                for (MyPageContent *content : page->findChildren<MyPageContent *>())
                    if (content->isVisible() && content->scrollView()->verticalScrollBar()->maximum() > 0)
                        out << content->scrollView()->verticalScrollBar();
                return out;
            };
            const QList<QScrollBar *> before = bars();
            ASSERT_FALSE(before.isEmpty()) << "nothing to scroll";
            // Positions are kept as numbers because the bars themselves may be gone after the
            // change; the pointers in before are not followed again.
            QList<int> scrolled;
            for (QScrollBar *bar : before) {
                // The end of the range is never 0 here, so a view that reopens at the top cannot
                // pass by chance.
                bar->setValue(bar->maximum());
                scrolled << bar->value();
            }
            c.change();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QTest::qWait(50);
            const QList<QScrollBar *> after = bars();
            // Indexes are matched one to one below, so a different number of bars must stop the
            // test first.
            ASSERT_EQ(after.size(), before.size());
            for (int i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i]->value(), scrolled[i]) << i;
        }
    }
    MyScreen_c::setWindowSize({960, 540});
}

TEST_F(LyricStylePages, KindCardTextsFollowTheKind)
{
    EXPECT_TRUE(LyricSettingPage::overlayTypeDepict(MyLyricOverlayType_e::Barrage).contains(u"歌词弹幕；"_s));
    EXPECT_TRUE(LyricSettingPage::overlayTypeDepict(MyLyricOverlayType_e::Desktop).contains(u"• 桌面歌词\n"_s));
    // The gradient kind's text must not mention the barrage at all, while the two kinds above must
    // each show their own line.
    EXPECT_FALSE(LyricSettingPage::overlayTypeDepict(MyLyricOverlayType_e::Gradient).contains(u"弹幕"_s));
    EXPECT_EQ(LyricSettingPage::styleRoute(MyLyricOverlayType_e::StatuBar), u"/setting/lyric/statuBarStyle"_s);
    // A kind without a style route gives an empty string rather than another kind's route.
    EXPECT_EQ(LyricSettingPage::styleRoute(MyLyricOverlayType_e::Gradient), QString());
}

// The rows answered by other stores: the notification lyric always (the lyric store answers it),
// the app-animation plugin's form row and scale card only while that plugin says it is installed.
TEST_F(LyricStylePages, NotificationLyricAndTheAnimationPluginRows)
{
    auto &hooks = LyricSettingHooks_c::to();
    // The hooks are one shared object, and the lambdas below refer to this test's locals, so a
    // copy is kept to put back at the end.
    const LyricSettingHooks_c saved = hooks;
    int notify = 1;
    int miniType = 1;
    bool installed = false;
    hooks.lyricToNotifyType = [&] { return notify; };
    hooks.setLyricToNotifyType = [&](int v) { notify = v; };
    hooks.appAnimateInstalled = [&] { return installed; };
    hooks.miniLyricType = [&] { return miniType; };
    hooks.setMiniLyricType = [&](int v) { miniType = v; };
    // The plugin's own card (built by the plugin pages) stands in as a titled block.
    hooks.miniLyricScaleCard = [] { return new MySettingTitleContentBlock(u"迷你歌词缩放"_s, new QWidget); };
    // Joins the row titles of all setting lists into one sequence, which lets a row's place be
    // checked by index.
    const auto titles = [](QWidget *page) {
        QStringList out;
        for (MySettingList *list : page->findChildren<MySettingList *>())
            for (const auto &row : list->rows)
                out << row.title;
        return out;
    };
    const auto hasText = [](QWidget *page, const QString &text) {
        for (MySettingTitleContentBlock *b : page->findChildren<MySettingTitleContentBlock *>())
            if (b->title == text)
                return true;
        return false;
    };
    MyScreen_c::setWindowSize({1280, 720});
    {
        // The page lives in its own block, so it is destroyed before installed changes, and the
        // second half builds a new page that asks the hook again.
        std::unique_ptr<QWidget> page(LyricSettingPage::build());
        page->resize(1280, 720);
        page->show();
        QCoreApplication::processEvents();
        const QStringList t = titles(page.get());
        EXPECT_TRUE(t.contains(u"系统通知歌词"_s)) << t.join(u',').toStdString();
        EXPECT_FALSE(t.contains(u"竖屏迷你歌词"_s));
        EXPECT_FALSE(hasText(page.get(), u"迷你歌词缩放"_s));
        // Every leading icon of the page is one the kit has: a picture or a one-colour icon.
        bool notifyIcon = false;
        for (MySettingList *list : page->findChildren<MySettingList *>())
            for (const MySettingListItemData_c &row : list->rows) {
                // Both icon fields are optional; a row with neither passes. A name that is set
                // must lead to an existing file, which catches misspelled icon names that would
                // otherwise only show as a gap.
                if (row.leaderSvgImg && !row.leaderSvgImg->isEmpty()) {
                    EXPECT_TRUE(QFile::exists(MySvgImage::pathOf(*row.leaderSvgImg))) << row.title.toStdString();
                }
                if (row.leaderSvgName && !row.leaderSvgName->isEmpty()) {
                    EXPECT_TRUE(QFile::exists(MySvg::pathOf(*row.leaderSvgName))) << row.title.toStdString();
                }
                // The one-colour icon's name is preferred and the picture's name is the fallback.
                // The flag stays false if the row is missing, so the check after the loop covers
                // that too.
                if (row.title == u"系统通知歌词"_s)
                    notifyIcon = row.leaderSvgName.value_or(row.leaderSvgImg.value_or(QString())) == u"comment"_s;
            }
        EXPECT_TRUE(notifyIcon);
    }
    installed = true;
    {
        std::unique_ptr<QWidget> page(LyricSettingPage::build());
        page->resize(1280, 720);
        page->show();
        QCoreApplication::processEvents();
        const QStringList t = titles(page.get());
        const qsizetype mini = t.indexOf(u"竖屏迷你歌词"_s);
        // indexOf gives -1 for a missing title. Without this check mini + 1 would be 0, and a
        // notification row in first place would pass wrongly.
        ASSERT_GE(mini, 0) << t.join(u',').toStdString();
        // In its place: after the mini lyric switch, before the notification lyric.
        EXPECT_EQ(t.indexOf(u"系统通知歌词"_s), mini + 1);
        EXPECT_TRUE(hasText(page.get(), u"迷你歌词缩放"_s));
    }
    // The scale is a factor and the label a percentage: 0.71 becomes 71, followed by a space and
    // the sign.
    EXPECT_EQ(LyricSettingPage::miniLyricScaleLabel(0.7), u"70 %"_s);
    EXPECT_EQ(LyricSettingPage::miniLyricScaleLabel(0.71), u"71 %"_s);
    EXPECT_EQ(LyricSettingPage::miniLyricScaleLabel(1.0), u"100 %"_s);
    renderPage(u"lyric_setting_all_rows"_s, &LyricSettingPage::build);
    // A tall window shows every row of the one-column form.
    for (bool night : {false, true}) {
        useNight(night);
        MyScreen_c::setWindowSize({720, 3200});
        std::unique_ptr<QWidget> page(LyricSettingPage::build());
        page->resize(720, 3200);
        if (auto *vh = dynamic_cast<MyPageBaseVH *>(page.get()))
            vh->adaptive()->relayout();
        page->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The _tall ending keeps these pictures from overwriting those that renderPage wrote under
        // the same page name.
        const QString file = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/overlaylink/lyric_setting_all_rows_"_s
                             + (night ? u"night"_s : u"light"_s) + u"_tall.png"_s;
        EXPECT_TRUE(sonvia::test::saveRender(page->grab().toImage(), file));
    }
    hooks = saved;
}

TEST_F(LyricStylePages, RendersOfThePages)
{
    // Each call writes four pictures and leaves the window at the last size and the night theme;
    // the next call sets both again, so the order of the calls does not matter.
    renderPage(u"desktop_style"_s, &LyricStylePages_c::desktopPage);
    renderPage(u"statusbar_style"_s, &LyricStylePages_c::statuBarPage);
    renderPage(u"barrage_style"_s, &LyricStylePages_c::barragePage);
    renderPage(u"scroll_style"_s, &LyricStylePages_c::scrollPage);
    renderPage(u"lyric_setting"_s, &LyricSettingPage::build);
    renderPage(u"lyric_word"_s, &LyricWordPage::build);
}

} // namespace

// The update sheet and the notice sheet: their texts, buttons and dismissal rules, and renders in
// both themes, narrow and wide, under <build>/renders/shell/.
#include "update_fixture.h"

#include "core/json_node.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/markdown_view.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "support/render_file.h"
#include "support/settled_grab.h"
#include "support/ui_events.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Adds a theme and the running sheet to the fixture. openUpdate() and openNotice() fill the stub,
// let the store fetch, and then open the sheet; the tests read its widgets by name and press its
// buttons.
class UpdateSheets : public UpdateFixture
{
protected:
    void SetUp() override
    {
        // The theme first: the window paints with it.
        MyKit_c::init();
        MyKit_c::resetForTests();
        theme = std::make_unique<MyThemeStoreBase>(false);
        theme->setReady(true);
        MyKit_c::setThemeStore(theme.get());
        UpdateFixture::SetUp();
    }
    void TearDown() override
    {
        // Window and popups go first, while the theme they paint with still exists. The kit was
        // given a bare pointer to the theme, so it is reset before the theme is freed.
        UpdateFixture::TearDown();
        MyKit_c::resetForTests();
        theme.reset();
    }
    // Opens the update sheet for release 8006 with `logs` releases in the log.
    void openUpdate(int logs, bool important, bool necessary)
    {
        // The newest release is 8005 + logs. With 3, the log holds 8006, 8007 and 8008, each dated
        // a day after the one before, and 8008 is announced as the last version. With important
        // set, only that newest entry carries 100.
        QList<QByteArray> list;
        for (int i = 0; i < logs; ++i)
            list << release(8006 + i, i == logs - 1 && important ? 100 : -1, -1, 1700000000 + i * 86400,
                            u"- 新增歌词翻译显示\n- 修复播放列表在切换主题后滚动位置丢失的问题\n- 优化启动速度"_s);
        setLog(list);
        setLast(release(8005 + logs, important ? 100 : -1));
        // The app counts as version 8005 here, since a last version of 8006 opens a sheet and 8005
        // does not. A lowest version of 8006 therefore lies above it and makes the update
        // necessary, while 8001 lies below.
        setLowest(release(necessary ? 8006 : 8001, -1, necessary ? 100 : -1));
        // Some tests open the sheet more than once, so answers kept from the earlier opening are
        // dropped and the ones just set are fetched.
        store->versionLogs.reset();
        store->lowestVersion.reset();
        // The lambda is itself the coroutine, and its captures live in the closure rather than in
        // the coroutine's frame. The check has to complete before this statement ends and the
        // closure is gone.
        run([&]() -> QCoro::Task<> { co_await store->checkUpdate(false, false); });
        store->lowestVersion.reset(); // the sheet asks again
        // The task is kept and not waited for: the tests need the sheet while it is open, so the
        // next line watches for its buttons instead.
        sheet.emplace(store->showUpdate());
        // A failed ASSERT leaves only this helper and the calling test goes on, so callers still
        // have to check the widgets they look up.
        ASSERT_TRUE(QTest::qWaitFor([] { return inSheet(u"updateButtons"_s) != nullptr; }, 5000));
        settle();
    }
    void openNotice()
    {
        setNotice(notice(12, u"服务器维护通知"_s, 1700000000));
        // The fetch has to come before showNotice(), which without a notice shows a toast and
        // opens no sheet.
        run([&]() -> QCoro::Task<> { co_await store->checkNotice(false, false); });
        sheet.emplace(store->showNotice());
        settle();
    }
    void resizeWindow(QSize size)
    {
        // The two sizes change as a pair, as in the fixture's SetUp(), and the tests do this
        // before they open a sheet.
        window->resize(size);
        MyScreen_c::setWindowSize(size);
        settle();
    }
    static void click(QWidget *w)
    {
        // A button that inSheet() did not find arrives here as null and is reported, not clicked.
        ASSERT_TRUE(w);
        sonvia::test::click(w);
        settle();
    }
    // Saves the window with its popups in both themes: renders/shell/<name>_<light|night>.png.
    void renderBoth(const QString &name, const std::function<void()> &open)
    {
        const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/shell"_s;
        QDir().mkpath(dir);
        // Each pass switches the theme, then opens the sheet, so the sheet is built under the
        // theme it is saved in. The name update_sheet_wide gives update_sheet_wide_light.png, then
        // update_sheet_wide_night.png.
        for (bool night : {false, true}) {
            run([&]() -> QCoro::Task<> {
                if (night)
                    co_await theme->useNight(false);
                else
                    co_await theme->useLight(false);
            });
            MyPopup::setStyle();
            open();
            const QImage img = sonvia::test::settledGrab(window.get(), 1200); // the sheet's slide-in is over
            EXPECT_FALSE(img.isNull());
            EXPECT_TRUE(sonvia::test::saveRender(img, dir + u'/' + name + (night ? u"_night.png"_s : u"_light.png"_s)));
            // open() runs once for each theme, so every pass must end without a sheet for the next
            // one to start from a bare window.
            while (MyPopup::closeTop()) {
            }
            settle();
            sheet.reset();
        }
    }

    std::unique_ptr<MyThemeStoreBase> theme;
    // The task of the sheet opened last; emplace() replaces the one from an earlier opening.
    std::optional<QCoro::Task<>> sheet;
};

TEST_F(UpdateSheets, TheCardCountsTheReleasesAndNamesImportance)
{
    openUpdate(1, false, false);
    auto *card = inSheet<MySettingTitleContentBlock>(u"updateCard"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, u"0.8006"_s); // one release: no count
    EXPECT_EQ(inSheet<MyTextInnerLine>(u"sheetTitle"_s)->text, u"新版本"_s);
    EXPECT_TRUE(inSheet(u"updateIgnoreBtn"_s));
    EXPECT_TRUE(inSheet(u"updateLaterBtn"_s));
    EXPECT_TRUE(MyPopup::closeTop());
    settle();

    openUpdate(3, true, false);
    card = inSheet<MySettingTitleContentBlock>(u"updateCard"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, u"0.8008 (累计3版)"_s);
    auto *info = card->findChild<MyTextCross *>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text, u"•『重要』新版本包含重要功能或问题修复，建议更新"_s);
    // The stub sends the log oldest first, yet the shown text begins with the newest release.
    const QString md = inSheet<MyMarkdown>(u"updateLog"_s)->data;
    EXPECT_TRUE(md.startsWith(u"## 0.8008\n"_s)) << md.toStdString();
    // The blanks around the word are part of the label, so a change in them fails here too.
    EXPECT_EQ(*inSheet<MyBtn>(u"updateBtn"_s)->params().text, u"    更新    "_s);
}

TEST_F(UpdateSheets, ANecessaryUpdateCannotBeDismissedOrPutOff)
{
    openUpdate(1, false, true);
    auto *card = inSheet<MySettingTitleContentBlock>(u"updateCard"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<MyTextCross *>()->text, u"•『必要』新版本包含重要更新，必须更新才能继续使用哦"_s);
    // The two buttons are left out of the sheet altogether, not just disabled.
    EXPECT_FALSE(inSheet(u"updateIgnoreBtn"_s));
    EXPECT_FALSE(inSheet(u"updateLaterBtn"_s));
    EXPECT_TRUE(inSheet(u"updateBtn"_s));
    // True means that the popup took the back press, not that it closed.
    EXPECT_TRUE(MyPopup::backPressed());
    settle();
    EXPECT_TRUE(MyPopup::topModal()); // still there
}

TEST_F(UpdateSheets, IgnoreRecordsTheVersionAndLaterDoesNot)
{
    openUpdate(2, false, false);
    // Two releases make 8007 the newest. Putting it off leaves the recorded version at 8005;
    // ignoring raises it to 8007 in the store and in its row, where a new start can read it.
    click(inSheet(u"updateLaterBtn"_s));
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_EQ(store->ignoreVersion, 8005);
    openUpdate(2, false, false);
    click(inSheet(u"updateIgnoreBtn"_s));
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_EQ(store->ignoreVersion, 8007);
    EXPECT_EQ(row(SettingStore::ignoreVersionKey), u"8007"_s);
}

TEST_F(UpdateSheets, NoSheetWithoutANewerRelease)
{
    // This is the boundary: a last version equal to the running one is not newer. The task ends at
    // once and no request goes out, so the comparison comes before the log is fetched.
    store->lastVersion = ProcedureUpdateEntity_c(-1, 8005);
    auto t = store->showUpdate();
    settle();
    EXPECT_TRUE(t.isReady());
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(UpdateSheets, AFailedLogShowsAnEmptyLogAndIsAskedAgain)
{
    state.set(&sonvia::test::MakerUpdatesState::versionLog, {4011, "null"});
    // The release is set by hand, so only the log request fails. Its text 0.80.6 is not what
    // release() would make of 8006, which shows that the card uses the release's own text.
    store->lastVersion = ProcedureUpdateEntity_c(-1, 8006, -1, -1, -1, u"linux"_s, u"Main"_s, {}, u"0.80.6"_s);
    sheet.emplace(store->showUpdate());
    ASSERT_TRUE(QTest::qWaitFor([] { return inSheet(u"updateCard"_s) != nullptr; }, 5000));
    EXPECT_EQ(inSheet<MySettingTitleContentBlock>(u"updateCard"_s)->title, u"0.80.6"_s);
    EXPECT_EQ(inSheet<MyMarkdown>(u"updateLog"_s)->data, QString());
    MyPopup::closeTop();
    settle();
    sheet.emplace(store->showUpdate());
    ASSERT_TRUE(QTest::qWaitFor([] { return inSheet(u"updateCard"_s) != nullptr; }, 5000));
    // One request for each opening: a failed log is not kept. Had the failure been stored, the
    // count would stay at 1.
    EXPECT_EQ(server.requestCount(u"/api/procedure/get/versionLog"_s), 2);
}

TEST_F(UpdateSheets, TheNoticeSheetMarksTheNoticeSeen)
{
    auto none = store->showNotice();
    settle();
    EXPECT_EQ(MyPopup::currentToastText(), u"暂无新通知 ~ "_s);
    EXPECT_FALSE(MyPopup::topModal());

    openNotice();
    // Opening the sheet is enough to record the notice, as the button has not been pressed yet.
    EXPECT_EQ(store->ignoreNoticeId, 12);
    EXPECT_EQ(inSheet<MyTextInnerLine>(u"sheetTitle"_s)->text, u"新通知"_s);
    EXPECT_TRUE(inSheet<MyMarkdown>(u"noticeText"_s)->data.startsWith(u"## 服务器维护通知\n` "_s));
    int updates = 0;
    // Added once the sheet is open, so the single update counted below comes from the button and
    // not from the opening.
    auto watch = store->addWatcher([&updates] { ++updates; });
    auto *ok = inSheet<MyBtn>(u"noticeOkBtn"_s);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok->params().text, u" 知道了 "_s);
    click(ok);
    EXPECT_FALSE(MyPopup::topModal());
    EXPECT_EQ(updates, 1);
}

// The buttons of the narrow sheet fill the card's width: the update button across it, the two
// others side by side, each half less the gap.
TEST_F(UpdateSheets, NarrowButtonsFillTheCard)
{
    resizeWindow({540, 960});
    openUpdate(2, true, false);
    auto *update = inSheet(u"updateBtn"_s);
    auto *ignore = inSheet(u"updateIgnoreBtn"_s);
    auto *later = inSheet(u"updateLaterBtn"_s);
    auto *card = inSheet<MySettingTitleContentBlock>(u"updateCard"_s);
    ASSERT_TRUE(update && ignore && later && card);
    // cardRect() has fractions, and toAlignedRect() rounds outwards to whole pixels, so a button
    // on a fractional edge still counts as inside. The buttons are mapped into the card's
    // coordinates because their own x is relative to their parent.
    const QRect cardBox = card->cardRect().toAlignedRect();
    const QRect u = QRect(update->mapTo(card, QPoint()), update->size());
    EXPECT_GE(u.left(), cardBox.left());
    EXPECT_LE(u.right(), cardBox.right());
    EXPECT_GT(u.width(), cardBox.width() * 0.8);
    EXPECT_NEAR(ignore->width(), later->width(), 2);
    // Just over a third, not half, leaves room for the gap and margins: in a card 400 wide each
    // button must exceed 140.
    EXPECT_GT(ignore->width(), cardBox.width() * 0.35);
    EXPECT_LT(ignore->mapTo(card, QPoint()).x() + ignore->width(), later->mapTo(card, QPoint()).x() + 1);
    // QRect::right() is left + width - 1, so an end computed as x + width is compared with right()
    // + 1.
    EXPECT_LE(later->mapTo(card, QPoint()).x() + later->width(), cardBox.right() + 1);
}

TEST_F(UpdateSheets, Renders)
{
    // Two sizes, four scenes and two themes give 16 images.
    for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
        resizeWindow(size);
        const QString layout = size.width() < size.height() ? u"narrow"_s : u"wide"_s;
        renderBoth(u"update_sheet_"_s + layout, [&] { openUpdate(3, true, false); });
        // Scrolled to the end: the buttons under the log.
        renderBoth(u"update_sheet_end_"_s + layout, [&] {
            openUpdate(3, true, false);
            // The maximum is known only after layout, which the settle() at the end of
            // openUpdate() allows for. All scroll areas are moved, so the one with the log need
            // not be named.
            for (auto *scroll : MyPopup::topModal()->findChildren<QScrollArea *>())
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        });
        renderBoth(u"update_sheet_necessary_"_s + layout, [&] { openUpdate(1, false, true); });
        renderBoth(u"notice_sheet_"_s + layout, [&] { openNotice(); });
    }
}

} // namespace

// The greeting page: the display time bar's stored milliseconds and description, the title and
// text asked on the input page, the picture, the way back to the defaults (all four fields), edits
// without a config doing nothing, and renders of the page.

#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "plugins/hello_mrv_setting_page.h"
#include "plugin_pages_fixture.h"
#include "support/ui_events.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Drives the greeting page by calling its rows' tap handlers and compares the result in the
// store's config and in the saved row. The page asks for texts and pictures through two
// replaceable functions, which the fixture points at its own coroutines. These answer at once from
// nextText and nextImage. A test sets the answer, taps a row, and the tap helper pumps events so
// that the edit and its redraw are done before the checks.
class HelloMRVPageTest : public PluginPagesFixture
{
protected:
    void SetUp() override
    {
        PluginPagesFixture::SetUp();
        // Edits do nothing while the store has no config, so each test starts with a default one.
        store->helloMRVConfig = HelloMRVConfig_c();
        // These functions are shared by all pages and capture this fixture, so TearDown has to
        // clear them before the fixture is destroyed.
        HelloMiravelSettingPage::askText() = [this](QString title) { return answerText(title); };
        HelloMiravelSettingPage::pickImage() = [this] { return answerImage(); };
    }
    void TearDown() override
    {
        HelloMiravelSettingPage::askText() = {};
        HelloMiravelSettingPage::pickImage() = {};
        // Popups left open by a test are closed before the base fixture deletes the plugin store.
        while (MyPopup::closeTop()) {
        }
        PluginPagesFixture::TearDown();
    }
    // The title is taken by value, because a coroutine may still use its parameters after the
    // caller's argument is gone.
    QCoro::Task<std::optional<QString>> answerText(QString title)
    {
        asked << title;
        co_return nextText;
    }
    QCoro::Task<std::optional<MySrcImage_c>> answerImage() { co_return nextImage; }
    // A row that was never written reads as an empty object.
    QJsonObject storedRow() { return QJsonDocument::fromJson(row(HelloMRVConfig_c::rowKey).value_or(QString()).toUtf8()).object(); }
    std::unique_ptr<QWidget> shownPage()
    {
        MyScreen_c::setWindowSize({540, 960});
        std::unique_ptr<QWidget> page(HelloMiravelSettingPage::build());
        page->resize(540, 960);
        page->show();
        pump();
        return page;
    }
    static MySettingList *rowsOf(QWidget *page) { return page->findChild<MySettingList *>(u"helloMRVList"_s); }
    static void tapRow(QWidget *page, int i)
    {
        MySettingList *l = rowsOf(page);
        // value(i) gives a default row for an index out of range, so a wrong index fails here
        // without an invalid access. A failed ASSERT leaves just this helper, and the calling test
        // goes on.
        ASSERT_TRUE(l && l->rows.value(i).onItemTap);
        l->rows.at(i).onItemTap(l, l->rows.at(i), i);
        pump(20);
    }

    QStringList asked;
    // Left unset, this stands for an input closed without an answer, and nextImage does the same
    // for a cancelled pick.
    std::optional<QString> nextText;
    std::optional<MySrcImage_c> nextImage;
};

TEST_F(HelloMRVPageTest, TheDisplayTimeFromTheBarAndItsDescription)
{
    struct Case { double v; qint64 ms; };
    // The time is the fraction of 5000 ms, held between 1000 and 5000. So 0.5 gives 2500, 0.7333
    // gives 3666.5 and is stored as 3666, and 0.1 would be 500 but is raised to 1000. Values
    // outside 0 to 1 end at the nearer bound, and NaN at the lower one.
    for (const Case &c : QList<Case>{{0, 1000}, {0.1, 1000}, {0.5, 2500}, {0.7333, 3666}, {1, 5000}, {1.4, 5000}, {-2, 1000},
                                     {std::nan(""), 1000}})
        EXPECT_EQ(HelloMiravelSettingPage::timeFromFraction(c.v).count(), c.ms) << c.v;
    // An unset time is described as 2.0 seconds, the value the page shows until one is stored.
    EXPECT_EQ(HelloMiravelSettingPage::timeDepict(std::nullopt), u"• 2.0秒"_s);
    EXPECT_EQ(HelloMiravelSettingPage::timeDepict(std::chrono::milliseconds(2500)), u"• 2.5秒"_s);
    EXPECT_EQ(HelloMiravelSettingPage::timeDepict(std::chrono::milliseconds(1000)), u"• 1.0秒"_s);
}

TEST_F(HelloMRVPageTest, TitleAndTextAreAskedAndSaved)
{
    auto page = shownPage();
    ASSERT_TRUE(rowsOf(page.get()));
    EXPECT_EQ(rowsOf(page.get())->rows.size(), 4);
    nextText = u"早上好"_s;
    tapRow(page.get(), 0);
    EXPECT_EQ(asked, QStringList{u"请输入标题"_s});
    EXPECT_EQ(store->helloMRVConfig->title, u"早上好"_s);
    EXPECT_EQ(storedRow().value(u"title"_s).toString(), u"早上好"_s);
    // The list shows it as the row's info text.
    pump(10);
    EXPECT_EQ(rowsOf(page.get())->rows.at(0).infoCross, u"早上好"_s);

    nextText = u"今天也要开心"_s;
    tapRow(page.get(), 1);
    EXPECT_EQ(asked.last(), u"请输入内容"_s);
    EXPECT_EQ(store->helloMRVConfig->depict, u"今天也要开心"_s);
    // A closed input changes nothing.
    nextText.reset();
    tapRow(page.get(), 0);
    EXPECT_EQ(store->helloMRVConfig->title, u"早上好"_s);
}

TEST_F(HelloMRVPageTest, ThePictureAndTheWayBackToTheDefaults)
{
    auto page = shownPage();
    // The text is looked up on each call, since a redraw may replace the row's control.
    auto trailing = [&page] {
        MySettingList *l = rowsOf(page.get());
        auto *t = l && l->row(2) ? qobject_cast<MyText *>(l->row(2)->control()) : nullptr;
        return t ? t->text : QString();
    };
    EXPECT_EQ(trailing(), u"『无』"_s);
    nextImage = MySrcImage_c::fromStringOrNull(u"/tmp/HelloMRVImg"_s);
    ASSERT_TRUE(nextImage);
    tapRow(page.get(), 2);
    EXPECT_TRUE(store->helloMRVConfig->icon);
    pump(10);
    EXPECT_EQ(trailing(), u"已选择"_s);
    // A cancelled pick keeps the picture.
    nextImage.reset();
    tapRow(page.get(), 2);
    EXPECT_TRUE(store->helloMRVConfig->icon);

    // Title and time are filled in next to the picture, so the reset has more than one field to
    // clear.
    store->helloMRVConfig->title = u"t"_s;
    store->helloMRVConfig->time = std::chrono::milliseconds(4000);
    // The last row asks for confirmation in a popup, which needs an overlay root to open in.
    auto *host = new QWidget;
    host->resize(540, 960);
    host->show();
    MyOverlayManager::setRoot(host);
    tapRow(page.get(), 3);
    ASSERT_GT(MyPopup::modalCount(), 0);
    QWidget *confirm = nullptr;
    for (QWidget *w : host->findChildren<QWidget *>(u"alertConfirm"_s))
        confirm = w;
    // The reset happens on the click, so the test cannot go on without the button.
    ASSERT_TRUE(confirm);
    click(confirm);
    pump(20);
    EXPECT_FALSE(store->helloMRVConfig->icon);
    EXPECT_FALSE(store->helloMRVConfig->title);
    EXPECT_FALSE(store->helloMRVConfig->time);
    const QJsonObject o = storedRow();
    // isNull is false for an absent key, so this shows that the fields are stored as null and not
    // left out.
    EXPECT_TRUE(o.value(u"icon"_s).isNull() && o.value(u"time"_s).isNull() && o.value(u"title"_s).isNull());
    EXPECT_EQ(o.keys().size(), 4);
    // The root is cleared and the popups are closed before the host they sit in is deleted.
    MyOverlayManager::setRoot(nullptr);
    while (MyPopup::closeTop()) {
    }
    delete host;
}

TEST_F(HelloMRVPageTest, EditsWithoutAConfigChangeNothing)
{
    store->helloMRVConfig.reset();
    // edit returns false and writes no row when there is no config to change, and it does not
    // create one.
    EXPECT_FALSE(HelloMiravelSettingPage::edit([](HelloMRVConfig_c &c) { c.title = u"x"_s; }));
    EXPECT_FALSE(store->helloMRVConfig);
    EXPECT_FALSE(row(HelloMRVConfig_c::rowKey));
    EXPECT_TRUE(HelloMiravelSettingPage::edit([](HelloMRVConfig_c &) {}) == false);
}

TEST_F(HelloMRVPageTest, TheTimeCardFollowsTheConfig)
{
    auto page = shownPage();
    auto *card = page->findChild<MySettingTitleContentBlock *>(u"helloMRVTimeCard"_s);
    ASSERT_TRUE(card);
    // Finds the description by its leading bullet among the card's texts, so it does not depend on
    // the widget's position.
    auto info = [card] {
        for (QWidget *w : card->columnWidgets())
            if (auto *t = qobject_cast<MyText *>(w); t && t->text.startsWith(u"•"_s))
                return t->text;
        return QString();
    };
    EXPECT_EQ(info(), u"• 2.0秒"_s);
    // Half the bar is 2500 ms. The edit saves the row and the open card follows after the next
    // events.
    HelloMiravelSettingPage::edit([](HelloMRVConfig_c &c) { c.time = HelloMiravelSettingPage::timeFromFraction(0.5); });
    pump();
    EXPECT_EQ(info(), u"• 2.5秒"_s);
    EXPECT_EQ(storedRow().value(u"time"_s).toInt(), 2500);
}

TEST_F(HelloMRVPageTest, RendersOfThePage)
{
    // The fields are set in memory alone, which is enough because the page is built from the
    // store's config.
    store->helloMRVConfig->title = u"欢迎回来"_s;
    store->helloMRVConfig->time = std::chrono::milliseconds(3500);
    renderBoth(u"hello_mrv_page"_s, [] { return HelloMiravelSettingPage::build(); });
}

} // namespace

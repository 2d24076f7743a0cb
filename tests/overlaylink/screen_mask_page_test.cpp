// The screen mask's page over its settings row 1230000: what the rows show for a stored mask, the
// opacity bar's cap, the media controls' button, and renders in both themes and both layouts.

#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "core/provider.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/progress/progress_bar.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "overlay/barrage_out.h"
#include "overlaylink/screen_mask_page.h"
#include "overlaylink/screen_mask_store.h"
#include "playback/playback_asks.h"
#include "shell/page_frame.h"
#include "shell/theme_store.h"
#include "support/db_fixture.h"
#include "support/memory_row_hooks.h"
#include "support/render_file.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ScreenMaskPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MySvg::setSvgBaseDir(u":/kit/icons"_s);
        MySvgImage::setSvgImgBaseDir(u":/kit/icons/img"_s);
        MyKit_c::init();
        MyKit_c::resetForTests();
        runTask(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
        theme = ThemeStore::buildInstance(false);
        MyStore::put(theme);
        ASSERT_TRUE(MyKit_c::setThemeStore(theme));
        MyScreen_c::setWindowSize({1280, 720});
        SnvScreenMask_c::resetForTests();
        SnvBarrageOut::setSink([this](const BarrageMsg_c &m) { sent << m; });
    }
    void TearDown() override
    {
        SnvBarrageOut::setSink(nullptr);
        SnvScreenMask_c::resetForTests();
        MyKit_c::resetForTests();
        MyStore::forget<ThemeStore>();
        MyScreen_c::setWindowSize({0, 0});
    }
    // The mask read from its row (none: no row), as the program reads it at start.
    void loadRow(const std::optional<QString> &text)
    {
        SnvScreenMask_c::resetForTests();
        if (text)
            rows.rows.insert(int(SnvScreenMask_c::rowKey), *text);
        else
            rows.rows.remove(int(SnvScreenMask_c::rowKey));
        runTask(SnvScreenMask_c::initScreenMaskConfig());
    }
    std::optional<QString> row() const
    {
        if (!rows.rows.contains(int(SnvScreenMask_c::rowKey)))
            return std::nullopt;
        return rows.rows.value(int(SnvScreenMask_c::rowKey));
    }
    std::unique_ptr<QWidget> showPage()
    {
        std::unique_ptr<QWidget> page(ScreenMaskPage::build());
        page->resize(1280, 720);
        page->show();
        pump();
        return page;
    }
    static void pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static MySettingList *rowsOf(QWidget *page)
    {
        const auto lists = page->findChildren<MySettingList *>();
        return lists.size() == 1 ? lists.first() : nullptr;
    }
    static MyProgressBase *barOf(QWidget *page)
    {
        const auto bars = page->findChildren<MyProgressBase *>();
        return bars.size() == 1 ? bars.first() : nullptr;
    }

    TempDatabase db;
    MemoryRowHooks rows;
    AppHooksGuard_c rowsGuard{&rows};
    ThemeStore *theme = nullptr;
    QList<BarrageMsg_c> sent;
};

struct MaskRowCase_c
{
    const char *name;
    std::optional<QString> row;
    bool switchOn;
    bool colourIsDefault;
    double opacity;
};

TEST_F(ScreenMaskPageTest, RowsShowTheStoredMask)
{
    const QList<MaskRowCase_c> cases{
        {"no row", std::nullopt, false, true, 0.5},
        {"red at half alpha", uR"({"enable":false,"color":"#80ff0000","opacity":0.4,"showNotifyButton":true})"_s, false,
         false, 0.4},
        {"black chosen explicitly", uR"({"enable":false,"color":"#ff000000","opacity":0.2})"_s, false, true, 0.2},
        {"colour that is not hex", uR"({"color":"dark","opacity":0.3})"_s, false, true, 0.3},
        {"opacity above the cap reads as the cap", uR"({"opacity":0.9})"_s, false, true, 0.7},
        {"not JSON", u"{{"_s, false, true, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadRow(c.row);
        auto page = showPage();
        MySettingList *list = rowsOf(page.get());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->rows.size(), 3);
        EXPECT_EQ(list->rows[0].title, u"显示屏幕遮罩"_s);
        EXPECT_EQ(list->rows[0].leaderSvgImg, std::optional(u"screen"_s));
        auto *sw = dynamic_cast<MySwitchBool *>(list->row(0)->control());
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->value(), c.switchOn);
        QWidget *colour = list->row(1)->control();
        ASSERT_NE(colour, nullptr);
        auto *text = dynamic_cast<MyText *>(colour);
        EXPECT_EQ(text != nullptr, c.colourIsDefault);
        if (text)
            EXPECT_EQ(text->text, u"默认"_s);
        else
            EXPECT_NE(dynamic_cast<MySvg *>(colour), nullptr);
        MyProgressBase *bar = barOf(page.get());
        ASSERT_NE(bar, nullptr);
        EXPECT_DOUBLE_EQ(bar->property("lyricStyleFraction").toDouble(), c.opacity);
    }
}

// A tap at the bar's right end stores 0.7 (the cap), at its left end 0; the mask is off, so
// nothing goes to the overlay, and the page shows the stored value after its rebuild.
TEST_F(ScreenMaskPageTest, TheOpacityBarStoresAtMostTheCap)
{
    loadRow(uR"({"enable":false,"color":"#ff102030","opacity":0.5})"_s);
    auto page = showPage();
    struct BarCase_c
    {
        double tap;
        double stored;
    };
    for (const BarCase_c c : {BarCase_c{1.0, 0.7}, BarCase_c{0.0, 0.0}, BarCase_c{0.35, 0.35}}) {
        SCOPED_TRACE(c.tap);
        MyProgressBase *bar = barOf(page.get());
        ASSERT_NE(bar, nullptr);
        bar->params().onChanged(c.tap, 0.5, false);
        pump();
        ASSERT_TRUE(SnvScreenMask_c::config());
        EXPECT_DOUBLE_EQ(SnvScreenMask_c::config()->opacity, c.stored);
        const auto stored = ScreenMaskConfig_c::fromJsonStr(row().value_or(QString()));
        EXPECT_DOUBLE_EQ(stored.opacity, c.stored);
        EXPECT_EQ(stored.color, QColor::fromRgba(0xff102030));
        EXPECT_FALSE(stored.enable);
        bar = barOf(page.get());
        ASSERT_NE(bar, nullptr);
        EXPECT_DOUBLE_EQ(bar->property("lyricStyleFraction").toDouble(), c.stored);
    }
    EXPECT_TRUE(sent.isEmpty());
}

// The media controls get the mask's button while its notify button is on (its state is the
// mask's), and lose it otherwise; a change while the mask is on is sent to the overlay as 1200.
TEST_F(ScreenMaskPageTest, TheMediaButtonFollowsTheNotifyFlag)
{
    QList<std::optional<PlaybackScreenMaskButton_c>> offered;
    SnvProviderGuard_c<void(std::optional<PlaybackScreenMaskButton_c>)> guard(
        PlaybackAsks::setScreenMaskButton, [&offered](std::optional<PlaybackScreenMaskButton_c> b) { offered << b; });
    loadRow(uR"({"enable":false,"showNotifyButton":true})"_s);
    ASSERT_EQ(offered.size(), 1);
    ASSERT_TRUE(offered[0]);
    ASSERT_TRUE(offered[0]->isEnabled && offered[0]->show && offered[0]->close);
    EXPECT_FALSE(offered[0]->isEnabled());
    // On without opening the overlay's user: the button reads the new state, the mask goes out.
    runTask(SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &c) { c.enable = true; }, false));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[1]->isEnabled());
    EXPECT_TRUE(offered[0]->isEnabled()); // an older button reads the mask now, not a copy
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].cmd, BarrageCmd_c::ScreenMaskConfig);
    EXPECT_EQ(sent[0].content, SnvScreenMask_c::config()->toJson());
    runTask(SnvScreenMask_c::setScreenMaskConfig(
        [](ScreenMaskConfig_c &c) {
            c.enable = false;
            c.showNotifyButton = false;
        },
        false));
    ASSERT_EQ(offered.size(), 3);
    EXPECT_FALSE(offered[2].has_value());
    EXPECT_EQ(sent.size(), 1); // off: nothing more to the overlay
    // The flag is stored, so the next start offers no button either.
    loadRow(row());
    ASSERT_EQ(offered.size(), 4);
    EXPECT_FALSE(offered[3].has_value());
}

TEST_F(ScreenMaskPageTest, Renders)
{
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/overlaylink"_s;
    QDir().mkpath(dir);
    struct RenderCase_c
    {
        const char *name;
        QString row;
    };
    const QList<RenderCase_c> cases{
        {"default", uR"({"enable":false})"_s},
        {"red", uR"({"enable":false,"color":"#ffe53935","opacity":0.3})"_s},
    };
    for (const auto &c : cases) {
        loadRow(c.row);
        // The switch on, without starting the overlay.
        runTask(SnvScreenMask_c::setScreenMaskConfig([](ScreenMaskConfig_c &m) { m.enable = true; }, false));
        for (bool night : {false, true}) {
            auto sw = [this, night]() -> QCoro::Task<> {
                if (night)
                    co_await theme->useNight(false);
                else
                    co_await theme->useLight(false);
            };
            QCoro::waitFor(sw());
            for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
                MyScreen_c::setWindowSize(size);
                std::unique_ptr<QWidget> page(ScreenMaskPage::build());
                page->resize(size);
                page->show();
                pump();
                const QImage img = page->grab().toImage();
                ASSERT_FALSE(img.isNull());
                const QString file = u"%1/screen_mask_%2_%3_%4.png"_s.arg(dir, QString::fromLatin1(c.name),
                                                                          night ? u"night"_s : u"light"_s,
                                                                          size.width() < size.height() ? u"column"_s
                                                                                                       : u"row"_s);
                EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
                // Both cards are laid out inside the page.
                MySettingList *list = rowsOf(page.get());
                ASSERT_NE(list, nullptr);
                MyProgressBase *bar = barOf(page.get());
                ASSERT_NE(bar, nullptr);
                const QRect listRect(list->mapTo(page.get(), QPoint(0, 0)), list->size());
                const QRect barRect(bar->mapTo(page.get(), QPoint(0, 0)), bar->size());
                EXPECT_TRUE(page->rect().contains(listRect));
                EXPECT_TRUE(page->rect().contains(barRect));
                EXPECT_FALSE(listRect.intersects(barRect));
                EXPECT_GT(bar->width(), size.width() / 3);
            }
        }
    }
}

} // namespace

// The scrolling-text screen plugin: its configuration row, the banner's text, size, speed and
// turn, and renders of its two pages in both themes.

#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "overlaylink/scroll_barrage.h"
#include "shell/page_views.h"
#include "shell/theme_store.h"
#include "support/db_fixture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct ScrollCfgCase_c
{
    const char *name;
    QString text;
    bool reads;
    QString shownText;
    QRgb font;
};

TEST(ScrollBarrageConfig, ReadsItsRowAndRejectsOtherShapes)
{
    const QList<ScrollCfgCase_c> cases{
        {"full", uR"({"text":"你好","fontColor":"#ff112233","bgColor":"#445566"})"_s, true, u"你好"_s, 0xff112233},
        {"colours none", uR"({"text":"a","fontColor":null,"bgColor":null})"_s, true, u"a"_s, 0xFF66CCFF},
        {"bad colour reads as none", uR"({"text":"a","fontColor":"blue"})"_s, true, u"a"_s, 0xFF66CCFF},
        {"missing text", uR"({})"_s, true, QString(), 0xFF66CCFF},
        {"not an object", u"[1]"_s, false, {}, 0},
        {"text of another type", uR"({"text":3})"_s, false, {}, 0},
        {"not JSON", u"{"_s, false, {}, 0},
    };
    for (const auto &c : cases) {
        const auto cfg = ScrollBarrageConfig_c::fromJsonStr(c.text);
        ASSERT_EQ(cfg.has_value(), c.reads) << c.name;
        if (!cfg)
            continue;
        EXPECT_EQ(*cfg->text, c.shownText) << c.name;
        EXPECT_EQ(cfg->shownFontColor().rgba(), c.font) << c.name;
        // The written form reads back the same.
        const auto again = ScrollBarrageConfig_c::fromJsonStr(cfg->toJson().toJsonText());
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(again->toJson(), cfg->toJson()) << c.name;
    }
    EXPECT_EQ(ScrollBarrageConfig_c::colorText(QColor(0, 0, 0)), u"#ff000000"_s);
}

class ScrollBarragePages : public ::testing::Test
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
        ScrollBarrage_c::config() = ScrollBarrageConfig_c();
    }
    void TearDown() override
    {
        MyKit_c::resetForTests();
        MyStore::forget<ThemeStore>();
        MyScreen_c::setWindowSize({0, 0});
    }
    TempDatabase db;
    ThemeStore *theme = nullptr;
};

TEST_F(ScrollBarragePages, BannerTextSizeSpeedAndTurn)
{
    ScrollBarrageBanner_c banner;
    banner.resize(1280, 720);
    EXPECT_EQ(banner.shownText(), u"请输入弹幕内容"_s);
    *ScrollBarrage_c::config().text = u"Hello"_s;
    EXPECT_EQ(banner.shownText(), u"Hello"_s);
    EXPECT_FALSE(banner.turned());
    EXPECT_DOUBLE_EQ(banner.speed(), 320);
    EXPECT_NEAR(banner.fontPixelSize(), (720 - r(100)) / 1.5, 1e-9);
    // Endless: the offset wraps after the window width plus the text width.
    EXPECT_LT(banner.offsetAt(1000 * 3600), 1280 + 100000);
    banner.resize(300, 400);
    EXPECT_TRUE(banner.turned());
    EXPECT_DOUBLE_EQ(banner.speed(), 200); // a small window still runs at 200 px/s
}

TEST_F(ScrollBarragePages, Renders)
{
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/overlaylink"_s;
    QDir().mkpath(dir);
    *ScrollBarrage_c::config().text = u"Sonvia 滚动弹幕"_s;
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
            const QString suffix = u"_%1_%2.png"_s.arg(night ? u"night"_s : u"light"_s,
                                                       size.width() < size.height() ? u"column"_s : u"row"_s);
            std::unique_ptr<QWidget> page(ScrollBarrage_c::settingPage());
            page->resize(size);
            static_cast<MyPageBaseVH *>(page.get())->adaptive()->relayout();
            page->show();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(sonvia::test::saveRender(page->grab().toImage(), dir + u"/scroll_barrage_setting"_s + suffix));
            std::unique_ptr<QWidget> view(ScrollBarrage_c::viewPage());
            view->resize(size);
            view->show();
            QTest::qWait(600);
            const QImage img = view->grab().toImage();
            EXPECT_TRUE(sonvia::test::saveRender(img, dir + u"/scroll_barrage_view"_s + suffix));
            // The text is drawn in its colour on the black background.
            int lit = 0;
            for (int y = 0; y < img.height(); y += 3)
                for (int x = 0; x < img.width(); x += 3)
                    if (img.pixelColor(x, y).blue() > 150)
                        ++lit;
            EXPECT_GT(lit, 50);
        }
    }
}

} // namespace

#include "overlay/barrage_out.h"
#include "overlaylink/lyric_word.h"
#include "support/render_file.h"

namespace {

TEST(LyricWordConfig, ReadsItsRowAndSendsTheFlag)
{
    const auto a = LyricWordConfig_c::fromJsonStr(uR"({"enableSimulate": true})"_s);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->enableSimulate);
    EXPECT_TRUE(a->forOverlayLyric);
    EXPECT_FALSE(LyricWordConfig_c::fromJsonStr(uR"({"forOverlayLyric": 1})"_s));
    EXPECT_FALSE(LyricWordConfig_c::fromJsonStr(u"x"_s));
    QList<BarrageMsg_c> sent;
    SnvBarrageOut::setSink([&sent](const BarrageMsg_c &m) { sent << m; });
    LyricWordConfig_c c;
    c.setForOverlayLyric(false);
    c.notify();
    SnvBarrageOut::setSink(nullptr);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], BarrageMsg_c(BarrageCmd_c::WordLyric, JsonNode_c(false)));
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(c.toJson().toJsonText(), uR"({"enableSimulate":false,"forOverlayLyric":false})"_s);
}

} // namespace

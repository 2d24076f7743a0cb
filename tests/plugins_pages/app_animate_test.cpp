// The app animation config: its JSON form in row 1230010 (codes, defaults, unreadable rows), the
// plugin's start and removal, the page's controls writing the row, the answers for the lyric
// views and the lyric settings page, and renders of the page.

#include "kit/buttons.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "lyrics/lyric_scroll_controller.h"
#include "overlaylink/lyric_setting_page.h"
#include "plugins/app_animate_page.h"
#include "plugins/plugin_pages.h"
#include "plugin_pages_fixture.h"
#include "support/ui_events.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Checks the animation config in the two places it lives, the plugin store's memory and its
// database row, and that pages and lyric views follow it. Most tests change the config through the
// store, a page control or a hook and then compare one or both places. Assigning a field through
// appAnimateConfig changes memory alone, while setAppAnimateConfig also saves and makes open pages
// redraw. Events must be pumped after such a change before the page is read or clicked again.
class AppAnimateTest : public PluginPagesFixture
{
protected:
    // The parse result is dereferenced unchecked, so the text must be valid JSON.
    static AppAnimateConfig_c fromText(const QString &text) { return AppAnimateConfig_c::fromJson(*JsonNode_c::parse(text)); }
    // A missing row gives an empty object. Looking up an absent key there yields an undefined
    // value, for which isNull is false, so an isNull check passes just when the key is stored with
    // null.
    static QJsonObject rowObject(const std::optional<QString> &text)
    {
        return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
    }
    // The stepper's button named `icon` on a shown page.
    static MyBtn *stepBtn(QWidget *page, const QString &icon)
    {
        // The lookup is done anew for each click, so no button pointer from before a redraw is
        // reused. It gives null when the page has no stepper.
        QWidget *btns = page->findChild<QWidget *>(u"miniLyricScaleBtns"_s);
        return btns ? btns->findChild<MyBtn *>(icon) : nullptr;
    }
};

TEST_F(AppAnimateTest, StoredCodesReadAsTheirKindsAndUnknownOnesAsTheDefaults)
{
    using S = ScrollLyricAnimateStyleType_e;
    using M = MiniLyricAutoType_e;
    // An empty optional for a scale means unset, which is distinct from any number.
    struct Case { QString text; S scroll; M mini; std::optional<double> scale; std::optional<double> main; };
    // For the scroll style 1 is None and 2 is TextAnimate, while the other codes listed here end
    // as Scale. For the mini lyric 1 is Auto and 3 is Scroll, with Mini for the rest. Codes given
    // as text, such as "1" or "3", are not converted. A scale must be a number too: 1 reads as
    // 1.0, but "big" and null leave it unset.
    const QList<Case> cases{
        {u"{}"_s, S::Scale, M::Mini, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":1,"musicWarpMiniLyricType":1})"_s, S::None, M::Auto, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":2,"musicWarpMiniLyricType":3})"_s, S::TextAnimate, M::Scroll, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":3})"_s, S::Scale, M::Mini, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":4,"musicWarpMiniLyricType":2})"_s, S::Scale, M::Mini, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":5.0,"musicWarpMiniLyricType":0})"_s, S::Scale, M::Mini, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":9,"musicWarpMiniLyricType":"3"})"_s, S::Scale, M::Mini, std::nullopt, std::nullopt},
        {uR"({"scrollLyricAnimateType":"1","miniLyricScale":0.42,"mainLyricScale":1})"_s, S::Scale, M::Mini, 0.42, 1.0},
        {uR"({"miniLyricScale":"big","mainLyricScale":null})"_s, S::Scale, M::Mini, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const AppAnimateConfig_c got = fromText(c.text);
        EXPECT_EQ(got.scrollLyricAnimateType, c.scroll) << c.text.toStdString();
        EXPECT_EQ(got.musicWarpMiniLyricType, c.mini) << c.text.toStdString();
        EXPECT_EQ(got.miniLyricScale, c.scale) << c.text.toStdString();
        EXPECT_EQ(got.mainLyricScale, c.main) << c.text.toStdString();
    }
}

TEST_F(AppAnimateTest, TheJsonFormAlwaysHoldsTheFourKeysWithScaleWrittenAsFive)
{
    // The comparison is made on the text, so it fixes the key order and also that unset scales are
    // written as null instead of being left out.
    EXPECT_EQ(AppAnimateConfig_c().toJson().toJsonText(),
              uR"({"scrollLyricAnimateType":5,"musicWarpMiniLyricType":2,"miniLyricScale":null,"mainLyricScale":null})"_s);
    AppAnimateConfig_c c;
    c.scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::TextAnimate;
    c.musicWarpMiniLyricType = MiniLyricAutoType_e::Scroll;
    c.miniLyricScale = 0.71;
    c.mainLyricScale = 1.5;
    // Qt's own JSON reader looks at the numbers here, so the stored codes are checked apart from
    // fromJson. TextAnimate is written as 2 and Scroll as 3.
    const QJsonObject o = QJsonDocument::fromJson(c.toJson().toJsonText().toUtf8()).object();
    EXPECT_EQ(o.value(u"scrollLyricAnimateType"_s).toInt(), 2);
    EXPECT_EQ(o.value(u"musicWarpMiniLyricType"_s).toInt(), 3);
    EXPECT_DOUBLE_EQ(o.value(u"miniLyricScale"_s).toDouble(), 0.71);
    EXPECT_DOUBLE_EQ(o.value(u"mainLyricScale"_s).toDouble(), 1.5);
    // Every form reads back as itself.
    EXPECT_EQ(AppAnimateConfig_c::fromJson(c.toJson()), c);
    c.scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::None;
    EXPECT_EQ(AppAnimateConfig_c::fromJson(c.toJson()), c);
}

TEST_F(AppAnimateTest, ThePluginStartAppliesTheRowAndItsRemovalKeepsIt)
{
    EXPECT_EQ(store->appAnimateConfig(), AppAnimateConfig_c());
    // The row has to exist before the install, because the plugin's start is what reads it.
    putRow(AppAnimateConfig_c::rowKey, uR"({"scrollLyricAnimateType":3,"musicWarpMiniLyricType":3,"mainLyricScale":1.25})"_s);
    // Installing by tag 12 also runs the plugin's start, so the config and the row can be checked
    // right after the task.
    ASSERT_TRUE(runTask(store->install(PluginsStore::autoSwitchInitByTag(12))));
    EXPECT_TRUE(store->enableAppAnimate);
    EXPECT_EQ(store->appAnimateConfig().scrollLyricAnimateType, ScrollLyricAnimateStyleType_e::Scale);
    EXPECT_EQ(store->appAnimateConfig().musicWarpMiniLyricType, MiniLyricAutoType_e::Scroll);
    // Written back in the current form: 3 becomes 5, the untouched scale stays.
    const QJsonObject written = rowObject(row(AppAnimateConfig_c::rowKey));
    EXPECT_EQ(written.value(u"scrollLyricAnimateType"_s).toInt(), 5);
    EXPECT_DOUBLE_EQ(written.value(u"mainLyricScale"_s).toDouble(), 1.25);
    // The row had no mini scale, and the rewrite adds the key with null.
    EXPECT_TRUE(written.value(u"miniLyricScale"_s).isNull());

    // The row is taken after the start has rewritten it, so the last check compares against the
    // current form and not the text put in above.
    const std::optional<QString> before = row(AppAnimateConfig_c::rowKey);
    runTask(store->remove(store->installedPlugins.at(12)));
    EXPECT_FALSE(store->enableAppAnimate);
    // Removal resets the config in memory to its defaults but leaves the row, so a later start can
    // read the user's choices again.
    EXPECT_EQ(store->appAnimateConfig(), AppAnimateConfig_c());
    EXPECT_EQ(row(AppAnimateConfig_c::rowKey), before);
}

TEST_F(AppAnimateTest, AnUnreadableRowLeavesTheDefaultAndTheRowAlone)
{
    // The three texts fail differently: one is no JSON at all, the others are valid JSON but a
    // list and a bare number where a map is needed. A readable row is rewritten at start, while
    // these must stay as they were, so nothing stored is lost.
    for (const QString &text : {u"not json"_s, u"[1,2]"_s, u"5"_s}) {
        putRow(AppAnimateConfig_c::rowKey, text);
        // onInit is called directly, which runs the start three times without installing and
        // removing the plugin in between.
        runTask(PluginsStore::autoSwitchInitByTag(12)->onInit());
        EXPECT_EQ(store->appAnimateConfig(), AppAnimateConfig_c()) << text.toStdString();
        EXPECT_EQ(row(AppAnimateConfig_c::rowKey), text);
    }
}

TEST_F(AppAnimateTest, TheScaleStepperStoresClampedValuesAndItsMiddleUnsetsThem)
{
    // The window size is set before the page is built, so the page is laid out for it from the
    // start.
    MyScreen_c::setWindowSize({540, 960});
    std::unique_ptr<QWidget> page(AppAnimatePage::build());
    page->resize(540, 960);
    page->show();
    pump();
    // Unset shows 70 %; the small plus stores 0.71.
    QWidget *btns = page->findChild<QWidget *>(u"miniLyricScaleBtns"_s);
    ASSERT_TRUE(btns);
    QStringList labels;
    // The labels of all the stepper's buttons are collected, so the check does not depend on which
    // button shows the percentage.
    for (MyBtn *b : btns->findChildren<MyBtn *>())
        labels << b->params().text.value_or(QString());
    EXPECT_TRUE(labels.contains(u"70 %"_s)) << labels.join(u'|').toStdString();
    // The small step is 0.01, counted from the 70 % that stands in for an unset scale: 0.70 + 0.01
    // = 0.71.
    click(stepBtn(page.get(), u"add_circle_d"_s));
    // Asserted because the next line dereferences the optional.
    ASSERT_TRUE(store->appAnimateConfig().miniLyricScale);
    EXPECT_DOUBLE_EQ(*store->appAnimateConfig().miniLyricScale, 0.71);
    EXPECT_DOUBLE_EQ(rowObject(row(AppAnimateConfig_c::rowKey)).value(u"miniLyricScale"_s).toDouble(), 0.71);

    // At 0.15 the large minus stops at the bound 0.1.
    store->appAnimateConfig().miniLyricScale = 0.15;
    // The field was changed in memory alone. This call saves it and has the page redraw, so that
    // the next click starts from 0.15.
    store->setAppAnimateConfig();
    pump();
    click(stepBtn(page.get(), u"subtract"_s));
    // The fallback of -1 turns an unset scale into a failed comparison rather than a read of an
    // empty optional.
    EXPECT_DOUBLE_EQ(store->appAnimateConfig().miniLyricScale.value_or(-1), 0.1);
    pump();
    click(stepBtn(page.get(), u"middle"_s));
    // The middle button returns to unset instead of storing 0.7, and the row then holds null.
    EXPECT_FALSE(store->appAnimateConfig().miniLyricScale);
    EXPECT_TRUE(rowObject(row(AppAnimateConfig_c::rowKey)).value(u"miniLyricScale"_s).isNull());
}

TEST_F(AppAnimateTest, TheRowsShowTheStoredChoicesEvenScrollWhichTheyDoNotOffer)
{
    // Both choices are set before the page is built, which reads them from memory, so no save is
    // needed here.
    store->appAnimateConfig().musicWarpMiniLyricType = MiniLyricAutoType_e::Scroll;
    store->appAnimateConfig().scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::TextAnimate;
    MyScreen_c::setWindowSize({1280, 720});
    std::unique_ptr<QWidget> page(AppAnimatePage::build());
    page->resize(1280, 720);
    page->show();
    pump();
    auto *list = page->findChild<MySettingList *>(u"appAnimateList"_s);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 2);
    EXPECT_EQ(list->rows.at(0).title, u"滚动歌词动画"_s);
    EXPECT_EQ(list->rows.at(1).title, u"竖屏迷你歌词"_s);
    // The row is fetched on each call because a redraw may replace its control. A missing row or a
    // control of another type gives an empty text, which fails the comparison without a crash.
    auto text = [list](int i) {
        auto *t = list->row(i) ? qobject_cast<MyText *>(list->row(i)->control()) : nullptr;
        return t ? t->text : QString();
    };
    EXPECT_EQ(text(0), u"过渡"_s);
    EXPECT_EQ(text(1), u"多行滚动"_s);
    // A change elsewhere redraws the value.
    store->appAnimateConfig().scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::None;
    store->setAppAnimateConfig();
    // The redraw happens in the event loop, so the new text can be read after pumping.
    pump();
    EXPECT_EQ(text(0), u"无"_s);
}

TEST_F(AppAnimateTest, TheLyricViewsAndTheLyricSettingsPageReadTheConfig)
{
    installPluginPages();
    LyricSettingHooks_c &h = LyricSettingHooks_c::to();
    // All three hooks must be filled in before any of them is called, so the test stops here if
    // one is missing.
    ASSERT_TRUE(h.appAnimateInstalled && h.miniLyricScaleCard && h.setMiniLyricType);
    EXPECT_FALSE(h.appAnimateInstalled());
    // The hook reads the flag at the time of the call. It turns true without the pages being
    // installed again.
    store->enableAppAnimate = true;
    EXPECT_TRUE(h.appAnimateInstalled());
    store->appAnimateConfig().scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::None;
    // The first pair of parentheses fetches the stored function and the second calls it, so the
    // answer reflects the config as it is now.
    EXPECT_EQ(LyricScrollController::defaultStyleType()(), ScrollLyricAnimateStyleType_e::None);
    // The hook takes the code as a plain int, here 1 for Auto, and saves the config to the row as
    // well.
    h.setMiniLyricType(int(MiniLyricAutoType_e::Auto));
    EXPECT_EQ(store->appAnimateConfig().musicWarpMiniLyricType, MiniLyricAutoType_e::Auto);
    // A step is rounded to two decimals, so 0.333 becomes 0.33.
    EXPECT_DOUBLE_EQ(AppAnimatePage::scaleFromStep(0.333).value_or(0), 0.33);
    // The settings page shows the plugin page's own scale card.
    std::unique_ptr<QWidget> card(h.miniLyricScaleCard());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), u"miniLyricScaleCard"_s);
    const QJsonObject o = rowObject(row(AppAnimateConfig_c::rowKey));
    EXPECT_EQ(o.value(u"musicWarpMiniLyricType"_s).toInt(), 1);
    // The scroll style was set in memory alone. It is in the row because the save made by
    // setMiniLyricType writes the whole config, not just the field it changed.
    EXPECT_EQ(o.value(u"scrollLyricAnimateType"_s).toInt(), 1);
}

TEST_F(AppAnimateTest, RendersOfThePage)
{
    store->enableAppAnimate = true;
    // A scale other than the 70 % shown when unset makes the render show a stored value.
    store->appAnimateConfig().miniLyricScale = 0.85;
    renderBoth(u"app_animate_page"_s, [] { return AppAnimatePage::build(); });
}

} // namespace

/*
 * Runs ThemeStore and GlobalStore against stored settings rows: a test puts text rows, load()
 * builds a store and runs its initDo, and the test then checks the fields and the rows written
 * back. The fixtures own the stores they load, so the raw pointers from load() hold for the whole
 * test. Much of the checked state belongs to the process and not to a store: the window scale and
 * size, the haptic switch, GlobalStore's statics and the installed window services. Tests that
 * change it therefore put it back. The GlobalStoreRun and GlobalStoreServer tests call statics, or
 * build a store without initDo, and use no rows.
 */
#include "core/net/my_response.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/rx_controller.h"
#include "kit/theme_store_rows.h"
#include "data/playlist_entity.h"
#include "playback/anim_controller.h"
#include "shell/global_store.h"
#include "shell/shell_asks.h"
#include "shell/shell_services.h"
#include "shell/theme_store.h"
#include "store_fixture.h"

#include <QJsonValue>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class ThemeStoreRows : public StoreRowsFixture
{
protected:
    // A loaded store sets the process's window scale: the next test starts at 1.
    void TearDown() override
    {
        MyScreen_c::setWindowScale(1.0);
        StoreRowsFixture::TearDown();
    }
    // The store goes into `stores` before initDo runs, so it is owned even if loading fails. A
    // test may call this again: the earlier store stays alive and the new one reads the rows as
    // they are by then.
    ThemeStore *load()
    {
        auto *s = ThemeStore::buildInstance(true);
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    std::vector<std::unique_ptr<ThemeStore>> stores;
};

TEST_F(ThemeStoreRows, NoRowsGiveNightAndTheModelRowIsWritten)
{
    ThemeStore *s = load();
    EXPECT_EQ(s->useModel, MyThemeUseModel_e::Night);
    EXPECT_TRUE(s->isNight());
    EXPECT_EQ(s->animatedLevel, MyAnimatedLevel_e::Max);
    EXPECT_EQ(s->windowScale(), 1.0);
    EXPECT_EQ(s->lightStartTime, QTime(7, 0));
    // Loading writes down the model it settled on, although no row was there. "2" is the code of
    // Night.
    EXPECT_EQ(row(MyThemeStoreRows_c::useModelKey), u"2"_s);
}

TEST_F(ThemeStoreRows, UnreadableModelIsNightAndRewritten)
{
    // "7" is a number that names no model and "abc" is no number at all. Both take the same way
    // out: Night in the field and its code in the row, so the next load reads a valid one.
    for (const QString &text : {u"7"_s, u"abc"_s}) {
        put(MyThemeStoreRows_c::useModelKey, text);
        ThemeStore *s = load();
        EXPECT_EQ(s->useModel, MyThemeUseModel_e::Night) << text.toStdString();
        EXPECT_EQ(row(MyThemeStoreRows_c::useModelKey), u"2"_s);
    }
}

// A stored scale outside the setting's range would leave an unusable window at every start: it
// is brought into the range, and the row is written again with the value in use.
TEST_F(ThemeStoreRows, StoredScaleIsKeptInTheSettingsRange)
{
    // An empty `row` means the row must be gone. 1e20 comes down to 1.5 and 0.0001 goes up to 0.5,
    // but -3 is not raised to the minimum: it gives the default 1.0, and a default has no row.
    const struct
    {
        QString text;
        double scale;
        std::optional<QString> row;
    } cases[] = {
        {u"1e20"_s, MyThemeStoreRows_c::windowScaleMax, u"1.5"_s},
        {u"0.0001"_s, MyThemeStoreRows_c::windowScaleMin, u"0.5"_s},
        {u"-3"_s, 1.0, std::nullopt},
        {u"1.25"_s, 1.25, u"1.25"_s},
    };
    for (const auto &c : cases) {
        put(MyThemeStoreRows_c::windowScaleKey, c.text);
        ThemeStore *s = load();
        EXPECT_DOUBLE_EQ(s->windowScale(), c.scale) << c.text.toStdString();
        // The store's value and the one applied to the process are compared separately, so a store
        // that corrects its field but applies the raw number fails here.
        EXPECT_DOUBLE_EQ(MyScreen_c::windowScale(), c.scale) << c.text.toStdString();
        if (c.row)
            EXPECT_EQ(row(MyThemeStoreRows_c::windowScaleKey), *c.row) << c.text.toStdString();
        else
            EXPECT_FALSE(hasRow(MyThemeStoreRows_c::windowScaleKey)) << c.text.toStdString();
    }
}

TEST_F(ThemeStoreRows, StoredRowsApply)
{
    put(MyThemeStoreRows_c::useModelKey, u"1"_s);
    put(MyThemeStoreRows_c::animatedLevelKey, u"20"_s);
    put(ThemeStore::lyricOverlayTypeKey, u"3"_s);
    put(ThemeStore::musicWarpBackgroundTypeKey, u"9"_s);
    ThemeStore *s = load();
    EXPECT_TRUE(s->isLight());
    EXPECT_EQ(s->animatedLevel, MyAnimatedLevel_e::Low);
    EXPECT_EQ(s->lyricOverlayType, MyLyricOverlayType_e::Desktop);
    // The stored 9 is not taken as it stands: the field holds 5 after loading.
    EXPECT_EQ(s->musicWarpBackgroundType, 5);
}

TEST_F(ThemeStoreRows, LevelAndScaleDeleteTheirRowsAtTheDefault)
{
    // Max and 1.0 are what a load without rows gives, so choosing them removes the row. Any other
    // choice is written as text: Disable as "10", a scale of 1.2 as "1.2".
    ThemeStore *s = load();
    s->setEnableAnimatedLevel(MyAnimatedLevel_e::Disable, false);
    EXPECT_EQ(row(MyThemeStoreRows_c::animatedLevelKey), u"10"_s);
    // The pair is an image count and a size in bytes: 20971520 is 20 * 1024 * 1024 and 52428800 is
    // 50 * 1024 * 1024.
    EXPECT_EQ(ThemeStore::imageCacheLimits(MyAnimatedLevel_e::Disable), (std::pair<int, qint64>{100, 20971520}));
    EXPECT_EQ(ThemeStore::imageCacheLimits(MyAnimatedLevel_e::Medium), (std::pair<int, qint64>{500, 52428800}));
    s->setEnableAnimatedLevel(MyAnimatedLevel_e::Max, false);
    EXPECT_FALSE(hasRow(MyThemeStoreRows_c::animatedLevelKey));
    run([s] { return s->setWindowScan(1.2, false); });
    EXPECT_EQ(row(MyThemeStoreRows_c::windowScaleKey), u"1.2"_s);
    run([s] { return s->setWindowScan(1.0, false); });
    EXPECT_FALSE(hasRow(MyThemeStoreRows_c::windowScaleKey));
}

TEST_F(ThemeStoreRows, ContentHeightDecidesTheBars)
{
    ThemeStore *s = load();
    MyScreen_c::setWindowSize({1080, 1920});  // one design unit per pixel
    struct Case
    {
        double usable; // design units
        double content;
        bool bottomBar;
    };
    // Content is the usable height less 130 units: 1400 - 130 = 1270 gives a bottom bar and 1300 -
    // 130 = 1170 does not. 1330 - 130 = 1200 is the edge, which must still give none.
    for (const Case &c : {Case{1300, 1170, false}, Case{1400, 1270, true}, Case{1330, 1200, false}}) {
        // Padding is a fraction of the window, so the wanted height is turned into the share to
        // cut: for 1400 usable units that is (1920 - 1400) / 1920, about 0.27. The fraction is
        // rounded, which is why the height below is compared with a tolerance.
        const double cut = (1920 - c.usable) / 1920;
        run([s, cut] { return s->setWindowPadding(MyPadding_c{cut, 0, 0, 0}, false); });
        EXPECT_NEAR(s->windowContentHeight(), c.content, 1e-6);
        EXPECT_EQ(s->isBuildPageBottomBar(), c.bottomBar) << c.usable;
        // The two bars exclude each other where the bottom bar is shown. Nothing is asserted about
        // the left bar in the other cases.
        if (c.bottomBar) {
            EXPECT_FALSE(s->isBuildPageLeftBar());
        }
    }
    // TearDown restores only the scale, so the window size is put back here.
    MyScreen_c::setWindowSize({0, 0});
}

class GlobalStoreRows : public StoreRowsFixture
{
protected:
    // One start of the program: the run's statics are fresh.
    GlobalStore *load()
    {
        // An install id left in the statics by an earlier load would hide whether the row was
        // read. After the reset a second load can only get the same id from its row.
        GlobalStore::resetStaticsForTest();
        auto *s = GlobalStore::buildInstance();
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    void TearDown() override
    {
        // A loaded "false" row switches haptics off for the whole process, so later tests would
        // start with them off.
        HapticFeedbackUtil_c::setEnabled(true);
        StoreRowsFixture::TearDown();
    }
    std::vector<std::unique_ptr<GlobalStore>> stores;
};

TEST_F(GlobalStoreRows, InstallIdIsCreatedOnceAndKept)
{
    load();
    const QString id = GlobalStore::appInstallId();
    // Sixteen digits, a dash and one to ten digits, with nothing around them.
    EXPECT_TRUE(QRegularExpression(u"^\\d{16}-\\d{1,10}$"_s).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(row(GlobalStore::installIdKey), id);
    // The next start of the program reads the same id.
    load();
    EXPECT_EQ(GlobalStore::appInstallId(), id);
    // Leaves no id of this test's rows behind for the tests that follow.
    GlobalStore::resetStaticsForTest();
}

TEST_F(GlobalStoreRows, CloseButtonCodesAndFlags)
{
    put(GlobalStore::exitBtnKey, u"3"_s);
    // Flag text is matched by case: "TRUE" leaves the window flag off, while "true" in
    // AlwaysOnTopFollowsWhatTheWindowReports turns it on.
    put(GlobalStore::alwaysTopKey, u"TRUE"_s);
    put(GlobalStore::hapticKey, u"false"_s);
    GlobalStore *s = load();
    EXPECT_EQ(s->exitAppBtnClickEventType, ExitAppBtnClickEventType_e::HideApp);
    EXPECT_FALSE(s->alwaysTopWindow);
    EXPECT_FALSE(HapticFeedbackUtil_c::isEnabled());
    s->setEnableHapticFeedback(true);
    // On is the default for haptics, so switching them on deletes the row and does not write
    // "true".
    EXPECT_FALSE(hasRow(GlobalStore::hapticKey));
    // No choice has the code 7, so the load falls back to asking the user.
    put(GlobalStore::exitBtnKey, u"7"_s);
    GlobalStore *other = load();
    EXPECT_EQ(other->exitAppBtnClickEventType, ExitAppBtnClickEventType_e::AskForUser);
}

TEST_F(GlobalStoreRows, RegistrationVersionIsHandedOnEvenWithoutARow)
{
    // The outer optional tells whether the provider was called, the inner one is the version it
    // was given. A single optional could not tell "called without a version" from "not called".
    std::optional<std::optional<int>> seen;
    SnvProviderGuard_c<void(std::optional<int>)> scheme(ShellAsks::registerScheme, [&](std::optional<int> v) { seen = v; });
    // The case without a row has to come first: rows stay from one pass to the next and nothing
    // here deletes them. "v8" is no number, so it is handed on as no version, just like a missing
    // row.
    const QList<std::pair<std::optional<QString>, std::optional<int>>> cases = {
        {std::nullopt, std::nullopt}, {u"8005"_s, 8005}, {u"7000"_s, 7000}, {u"v8"_s, std::nullopt}};
    for (const auto &[text, want] : cases) {
        if (text)
            put(GlobalStore::registerVersionKey, *text);
        seen.reset();
        load();
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, want);
    }
}

TEST_F(GlobalStoreRows, AlwaysOnTopFollowsWhatTheWindowReports)
{
    bool accepts = true;
    bool onTop = false;
    auto &s = ShellServices_c::get();
    s.setAlwaysOnTop = [&](bool on) {
        if (accepts)
            onTop = on;
    };
    s.isAlwaysOnTop = [&] { return onTop; };
    put(GlobalStore::alwaysTopKey, u"true"_s);
    GlobalStore *g = load();
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(g->alwaysTopWindow);
    // No value toggles.
    run([g] { return g->setAlwaysTopWindow(); });
    EXPECT_FALSE(g->alwaysTopWindow);
    EXPECT_EQ(row(GlobalStore::alwaysTopKey), u"false"_s);
    // A window that refuses: flag and row keep what it reports.
    accepts = false;
    run([g] { return g->setAlwaysTopWindow(true, true); });
    EXPECT_FALSE(g->alwaysTopWindow);
    EXPECT_EQ(row(GlobalStore::alwaysTopKey), u"false"_s);
    // The installed functions refer to this test's local variables, so they must be gone before
    // the test returns.
    ShellServices_c::clear();
}

TEST_F(GlobalStoreRows, CloseButtonCodeIsWrittenBack)
{
    GlobalStore *g = load();
    // Each choice is checked both ways, to its row and back from the code. AskForUser is written
    // as "1" and not deleted, although it is also what an unknown code falls back to.
    for (auto [type, code] : {std::pair{ExitAppBtnClickEventType_e::HideApp, u"3"_s},
                              std::pair{ExitAppBtnClickEventType_e::CloseApp, u"2"_s},
                              std::pair{ExitAppBtnClickEventType_e::AskForUser, u"1"_s}}) {
        g->setExitAppBtnClickEventType(type);
        EXPECT_EQ(row(GlobalStore::exitBtnKey), code);
        EXPECT_EQ(ExitAppBtnClickEventType_c::toEnum(code.toLongLong()), type);
    }
    // Codes start at 1, so 0 gives no choice. The fallback to AskForUser belongs to loading, not
    // to toEnum.
    EXPECT_EQ(ExitAppBtnClickEventType_c::toEnum(0), std::nullopt);
    EXPECT_EQ(ExitAppBtnClickEventType_c::toName(ExitAppBtnClickEventType_e::HideApp), u"后台播放"_s);
}

TEST_F(GlobalStoreRows, MusicPageListKindFromItsRow)
{
    GlobalStore *g = load();
    std::optional<PlayListContentType_e> seen;
    SnvProviderGuard_c<void(PlayListContentType_e)> kind(ShellAsks::musicPageContentType,
                                                         [&](PlayListContentType_e t) { seen = t; });
    for (auto [text, want] : {std::pair<QString, std::optional<PlayListContentType_e>>{u"2"_s, PlayListContentType_e::Star},
                              {u"3"_s, PlayListContentType_e::Local},
                              {u"9"_s, std::nullopt},
                              {u"x"_s, std::nullopt}}) {
        put(GlobalStore::musicPageTypeKey, text);
        // Cleared on each pass, so an empty `seen` means the provider was not called. "9" and "x"
        // name no list kind and nothing is handed on, unlike the registration version above.
        seen.reset();
        run([g] { return g->initSomething(); });
        EXPECT_EQ(seen, want) << text.toStdString();
    }
}

TEST(GlobalStoreRun, RuntimeIdIsTheStartInstantAndAssignedOnce)
{
    // initAppRuntime throws when the run already has an id, so an id left by another test has to
    // go first.
    GlobalStore::resetStaticsForTest();
    GlobalStore::initAppRuntime();
    const QString id = GlobalStore::appRuntimeId();
    const QStringList parts = id.split(u'-');
    ASSERT_EQ(parts.size(), 2);
    // The first part counts microseconds: divided by 1000 it must equal the start time in
    // milliseconds.
    EXPECT_EQ(parts[0].toLongLong() / 1000, GlobalStore::appInitTime.toMSecsSinceEpoch());
    bool ok = false;
    const qint64 random = parts[1].toLongLong(&ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(random, 0);
    // The largest signed 32-bit number, 2^31 - 1.
    EXPECT_LE(random, 2147483647);
    // A second call in the same run is refused, and the id already given out stays as it was.
    EXPECT_THROW(GlobalStore::initAppRuntime(), std::logic_error);
    EXPECT_EQ(GlobalStore::appRuntimeId(), id);
    GlobalStore::resetStaticsForTest();
}

TEST(GlobalStoreRun, DeepLinksAreListenedToFromRegistration)
{
    int listening = 0;
    int cancelled = 0;
    // Held in an optional so that the provider can be replaced halfway through the test.
    std::optional<SnvProviderGuard_c<std::function<void()>()>> links;
    links.emplace(ShellAsks::listenAppLinks, [&]() -> std::function<void()> {
        ++listening;
        return [&] { ++cancelled; };
    });
    // Registration alone starts the listening: initDo is never run here. put() hands back the
    // pointer, and the unique_ptr keeps ownership of the store.
    std::unique_ptr<GlobalStore> g(MyStore::put(GlobalStore::buildInstance()));
    EXPECT_EQ(listening, 1);
    EXPECT_EQ(cancelled, 0);
    // Forgetting the store cancels its subscription while the object still lives. Destroying it
    // afterwards must not cancel again, so the count stays at 1.
    MyStore::forget<GlobalStore>();
    EXPECT_EQ(cancelled, 1);
    g.reset();
    EXPECT_EQ(cancelled, 1);
    // A link service that cannot be reached: the store is registered all the same.
    links.emplace(ShellAsks::listenAppLinks, []() -> std::function<void()> { throw std::runtime_error("no link service"); });
    g.reset(MyStore::put(GlobalStore::buildInstance()));
    EXPECT_TRUE(MyStore::isRegistered<GlobalStore>());
    // The provider threw, so there is no cancel function to keep.
    EXPECT_FALSE(g->appLinkSubscription);
    MyStore::forget<GlobalStore>();
}

TEST(GlobalStoreRun, DrawerAnimationStartsWhereTheDrawerIs)
{
    std::unique_ptr<GlobalStore> g(GlobalStore::buildInstance());
    // The drawer is opened before the controller is first asked for. The controller takes its
    // start value from that state: 1.0 when open, 0.0 for the closed store below.
    g->drawerOpen.notify(true);
    MyAnimController_c &a = g->drawerAnimatedController();
    // The controller is made on the first call and handed out again on later ones, so asking twice
    // leaves a single ticker.
    EXPECT_EQ(&a, &g->drawerAnimatedController());
    EXPECT_DOUBLE_EQ(a.value(), 1.0);
    // The range reaches 0.1 past both ends of 0 to 1, which lets the value overshoot without being
    // cut off.
    EXPECT_DOUBLE_EQ(a.lowerBound(), -0.1);
    EXPECT_DOUBLE_EQ(a.upperBound(), 1.1);
    EXPECT_EQ(g->tickerCount(), 1);
    std::unique_ptr<GlobalStore> closed(GlobalStore::buildInstance());
    EXPECT_DOUBLE_EQ(closed->drawerAnimatedController().value(), 0.0);
}

TEST(GlobalStoreServer, AvailabilityOfAnswers)
{
    // A successful answer passes its code on if that is a whole number, also when written as text
    // such as "404". A failed request gives 500 even with a 200 in it.
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(200)), 200);
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(u"404"_s)), 404);
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(u"down"_s)), 500);
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(QJsonValue::Null)), 500);
    EXPECT_EQ(GlobalStore::availableOf(false, QJsonValue(200)), 500);
    // None of these fits an int exactly: two are far too large, 3.5 has a fraction, and 4294967296
    // is 2^32, which a plain 32-bit cut would turn into 0. The -1 below does fit and is passed on,
    // so the value is not limited to the usual status codes.
    for (const double odd : {1e20, -1e20, 3.5, 4294967296.0})
        EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(odd)), 500) << odd;
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(-1)), -1);
}

} // namespace

/*
 * Checks how SettingStore turns database rows into fields and fields back into rows. A test either
 * puts rows, loads a store and reads its fields, or calls setters and looks at the rows they
 * leave. The rows are shared within a test, so loading a second store stands for the next start of
 * the program. Two rules recur: a value equal to its default has no row, and a stored text the
 * store does not know leaves the default. The platform side, such as the screen saver, the window
 * and the hot keys, is replaced by fakes and recording lambdas that must be in place before the
 * load or setter that uses them.
 */
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "store_fixture.h"

#include <QDBusConnection>

using namespace Qt::StringLiterals;

namespace {

class SettingStoreRows : public StoreRowsFixture
{
protected:
    // Builds a new store and runs its initDo coroutine to the end, so the fields are filled when
    // it returns. Rows have to be put before this call. The pointer is only lent: the fixture owns
    // the store.
    SettingStore *load()
    {
        auto *s = SettingStore::buildInstance();
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    // Keeps the stores of earlier loads alive until the fixture object is destroyed, so a test can
    // compare two of them.
    std::vector<std::unique_ptr<SettingStore>> stores;
};

// The first load finds no marker, reports a first run and writes both rows. The second finds them,
// so the flag is false and the last version is the 8005 just written.
TEST_F(SettingStoreRows, FirstRunMarkerIsCreatedOnceAndTheBuildRowRewritten)
{
    SettingStore *first = load();
    EXPECT_TRUE(first->isFirstRun);
    EXPECT_TRUE(hasRow(SettingStore::firstRunKey));
    EXPECT_EQ(row(SettingStore::lastVersionKey), u"8005"_s);
    SettingStore *second = load();
    EXPECT_FALSE(second->isFirstRun);
    EXPECT_EQ(second->lastStartAppVersion, 8005);
}

// The load must read the row before writing its own number: the other way round the field would
// hold 8005 instead of 7800. The notice row holds no number, so the field stays at -1.
TEST_F(SettingStoreRows, PreviousBuildIsReadBeforeTheRowIsRewritten)
{
    put(SettingStore::lastVersionKey, u"7800"_s);
    put(SettingStore::ignoreNoticeKey, u"x"_s);
    SettingStore *s = load();
    EXPECT_EQ(s->lastStartAppVersion, 7800);
    EXPECT_EQ(s->ignoreNoticeId, -1);
    EXPECT_EQ(row(SettingStore::lastVersionKey), u"8005"_s);
}

// Words are compared exactly: "TRUE" does not switch auto start on, and "0" does not switch the
// icons off.
TEST_F(SettingStoreRows, UnknownCodesAndWordsLeaveTheDefaults)
{
    put(SettingStore::immersionKey, u"5"_s);
    put(SettingStore::listLayoutKey, u"11"_s);
    put(SettingStore::autoStartPlayKey, u"TRUE"_s);
    put(SettingStore::showIconInSongsKey, u"0"_s);
    put(SettingStore::startPageKey, u""_s);
    SettingStore *s = load();
    EXPECT_EQ(s->immersionModel, MyImmersionModel_e::OnlyHide);
    EXPECT_EQ(s->listLayoutType, MyListLayoutType_e::Auto);
    EXPECT_FALSE(s->autoStartPlay);
    EXPECT_TRUE(s->isShowIconInSongs);
    EXPECT_FALSE(s->startPageName.has_value());
}

// Each value differs from what a store without rows holds, so a row that was not applied shows up
// as a wrong field.
TEST_F(SettingStoreRows, StoredValuesApply)
{
    put(SettingStore::immersionKey, u"4"_s);
    put(SettingStore::listLayoutKey, u"20"_s);
    put(SettingStore::autoStartPlayKey, u"true"_s);
    put(SettingStore::iconRotateKey, u"false"_s);
    put(SettingStore::startPageKey, u"/songs/local"_s);
    SettingStore *s = load();
    EXPECT_EQ(s->immersionModel, MyImmersionModel_e::HideAndLock);
    EXPECT_EQ(s->listLayoutType, MyListLayoutType_e::GridBox);
    EXPECT_TRUE(s->autoStartPlay);
    EXPECT_FALSE(s->enable_icon_rotate);
    EXPECT_EQ(s->startPageName, u"/songs/local"_s);
}

TEST_F(SettingStoreRows, DefaultValuesDeleteTheirRows)
{
    SettingStore *s = load();
    // The immersion setter is a coroutine and has to be run to its end before the row is read. The
    // setters called directly below have written their row when they return.
    run([s] { return s->setImmersionModel(MyImmersionModel_e::Disable); });
    EXPECT_EQ(row(SettingStore::immersionKey), u"2"_s);
    run([s] { return s->setImmersionModel(MyImmersionModel_e::OnlyHide); });
    EXPECT_FALSE(hasRow(SettingStore::immersionKey));
    s->setListLayoutType(MyListLayoutType_e::MultiListBox);
    EXPECT_EQ(row(SettingStore::listLayoutKey), u"30"_s);
    s->setListLayoutType(MyListLayoutType_e::Auto);
    EXPECT_FALSE(hasRow(SettingStore::listLayoutKey));
    s->setStartPageName(u"/musicWarp"_s);
    EXPECT_EQ(row(SettingStore::startPageKey), u"/musicWarp"_s);
    s->setStartPageName(std::nullopt);
    EXPECT_FALSE(hasRow(SettingStore::startPageKey));
    s->setEnable_icon_rotate(false, false);
    EXPECT_EQ(row(SettingStore::iconRotateKey), u"false"_s);
    s->setEnable_icon_rotate(std::nullopt, false);  // toggles back to the default
    EXPECT_FALSE(hasRow(SettingStore::iconRotateKey));
    s->setIsShowIconInSongs(false);
    s->setIsShowIconInSongs(true);
    EXPECT_FALSE(hasRow(SettingStore::showIconInSongsKey));
    // All shortcuts share one row. It appears with the first entry and goes when the last entry is
    // removed.
    s->setCustomShortKey(CustomShortcutKey_e::PrevSong, HotKeyCombo{458768});
    EXPECT_TRUE(hasRow(SettingStore::shortKeysKey));
    s->setCustomShortKey(CustomShortcutKey_e::PrevSong, std::nullopt);
    EXPECT_FALSE(hasRow(SettingStore::shortKeysKey));
}

// Hot keys are registered when the row could be parsed, not when it holds shortcuts. The count
// stays 0 without a row and with broken JSON.
TEST_F(SettingStoreRows, ShortcutRowRegistersHotKeysOnlyWhenItReads)
{
    int registered = 0;
    SnvProviderGuard_c<void()> hotKeys(ShellAsks::registerHotKeys, [&registered] { ++registered; });
    load();
    EXPECT_EQ(registered, 0);  // no row: nothing registered
    put(SettingStore::shortKeysKey, u"{not json"_s);
    SettingStore *bad = load();
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(bad->customShortKeys.isEmpty());
    // Valid JSON that is not an object reads as an empty map, and that still counts as read:
    // registration runs once although there is no shortcut.
    put(SettingStore::shortKeysKey, u"[1,2]"_s);
    SettingStore *list = load();
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(list->customShortKeys.isEmpty());
}

// The session's screen saver service, as far as keep-screen-on uses it.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Set by Inhibit and cleared by UnInhibit, so the test sees what reached the service and not
    // just what the store believes.
    bool on = false;

public slots:
    // Q_SCRIPTABLE is needed because the object is registered with ExportScriptableSlots, which
    // exports just the slots marked this way.
    Q_SCRIPTABLE uint Inhibit(const QString &, const QString &)
    {
        on = true;
        // The cookie is a fixed number, as the fake does not compare it when it is handed back.
        return 7;
    }
    Q_SCRIPTABLE void UnInhibit(uint) { on = false; }
};

TEST_F(SettingStoreRows, WakelockFollowsWhatThePlatformReports)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the fake cannot be reached, so the test is skipped rather than failed.
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    auto fake = std::make_unique<FakeScreenSaver>();
    // The object is registered before the name, so a caller that finds the service also finds the
    // object. Both must be there before the load, which already asks for the lock when the row
    // says so.
    ASSERT_TRUE(bus.registerObject(u"/org/freedesktop/ScreenSaver"_s, fake.get(), QDBusConnection::ExportScriptableSlots));
    // Succeeds only where the name can be taken, so the test needs a session bus on which no real
    // screen saver service holds it.
    ASSERT_TRUE(bus.registerService(u"org.freedesktop.ScreenSaver"_s));
    put(SettingStore::wakelockKey, u"true"_s);
    SettingStore *s = load();
    EXPECT_TRUE(fake->on);
    EXPECT_TRUE(s->isWakelock);
    run([s] { return s->setWakelock(false); });
    EXPECT_FALSE(fake->on);
    EXPECT_FALSE(s->isWakelock);
    // A platform that refuses keep-screen-on (no service): the flag and row follow it.
    bus.unregisterService(u"org.freedesktop.ScreenSaver"_s);
    bus.unregisterObject(u"/org/freedesktop/ScreenSaver"_s);
    // The request has nobody to answer it, so the flag ends false. As false is also the default,
    // no row may be left, or the next start would ask for the lock again.
    run([s] { return s->setWakelock(true); });
    EXPECT_FALSE(s->isWakelock);
    EXPECT_FALSE(hasRow(SettingStore::wakelockKey));
}

} // namespace

#include "shell/shell_app_hooks.h"

namespace {

// Writes through the hook and reads the row directly, then reads through the hook, so the two
// directions are checked separately.
TEST_F(SettingStoreRows, CoreLayerRowsReadAndWriteThroughTheShellHooks)
{
    ShellAppHooks_c hooks;
    run([&hooks] { return hooks.writeSettingRow(1120002, u"0.5"_s); });
    EXPECT_EQ(row(1120002), u"0.5"_s);
    std::optional<QString> read;
    // The coroutine hands its result out through a captured reference. The captures live in the
    // lambda object and not in the coroutine, so that object has to exist until the task is done.
    run([&]() -> QCoro::Task<> { read = co_await hooks.readSettingRow(1120002); });
    EXPECT_EQ(read, u"0.5"_s);
    // Nothing removes the row.
    run([&hooks] { return hooks.writeSettingRow(1120002, std::nullopt); });
    EXPECT_FALSE(hasRow(1120002));
}

} // namespace

#include "core/utilzq.h"
#include "kit/design_units.h"
#include "playback/audio_store.h"

#include <QSignalSpy>

namespace {

// Each boolean row (its key with its default), the field it loads into and its setter (no value
// toggles).
struct BoolRow
{
    // Carries the key number and the default, from which the tests work out both the word that is
    // stored and the one that is not.
    SnvSettingKey_c<bool> key;
    // A pointer to member, so the same entry can read the field of whichever store was loaded.
    bool SettingStore::*field;
    std::function<void(SettingStore &, std::optional<bool>)> set;
};

// The list that both boolean tests below walk through. A new boolean setting gets its loading,
// toggling and row removal checked by one more entry here.
QList<BoolRow> boolRows()
{
    // Wraps setters that take the optional value alone. The others need a lambda of their own:
    // some have a second argument, and the offline setter returns a task that must be waited for.
    auto plain = [](void (SettingStore::*f)(std::optional<bool>)) {
        return [f](SettingStore &s, std::optional<bool> v) { (s.*f)(v); };
    };
    // The minute duration entry works out the toggle itself, passing the opposite of the current
    // field when it gets no value. For the other entries the empty optional reaches the setter.
    return {
        {SettingStore::iconWaveKey, &SettingStore::enable_icon_wave,
         [](SettingStore &s, std::optional<bool> v) { s.setEnable_icon_wave(v, false); }},
        {SettingStore::autoStartPlayKey, &SettingStore::autoStartPlay, plain(&SettingStore::setAutoStartPlay)},
        {SettingStore::autoIntoMusicWarpKey, &SettingStore::autoIntoMusicWarp, plain(&SettingStore::setAutoIntoMusicWarp)},
        {SettingStore::iconRotateKey, &SettingStore::enable_icon_rotate,
         [](SettingStore &s, std::optional<bool> v) { s.setEnable_icon_rotate(v, false); }},
        {SettingStore::showIconInSongsKey, &SettingStore::isShowIconInSongs, plain(&SettingStore::setIsShowIconInSongs)},
        {SettingStore::listMaskKey, &SettingStore::isShowListMask, plain(&SettingStore::setIsShowListMask)},
        {SettingStore::squareIconKey, &SettingStore::showSquareIcon, plain(&SettingStore::setShowSquareIcon)},
        {SettingStore::miniLyricKey, &SettingStore::musicWarpMiniLyricShowType,
         plain(&SettingStore::setMusicWarpMiniLyricShowType)},
        {SettingStore::offlineKey, &SettingStore::offlineInitApp,
         [](SettingStore &s, std::optional<bool> v) { QCoro::waitFor(s.setOfflineInitApp(v)); }},
        {SettingStore::iconUpDownKey, &SettingStore::enableIconUpDownSwitchSong,
         plain(&SettingStore::setEnableIconUpDownSwitchSong)},
        {SettingStore::minuteDurationKey, &SettingStore::enableMinuteAudioDuration,
         [](SettingStore &s, std::optional<bool> v) { s.setEnableMinuteAudioDuration(v.value_or(!s.enableMinuteAudioDuration), false); }},
        {SettingStore::autoScrollKey, &SettingStore::autoScrollToCurrentPlaySong,
         plain(&SettingStore::setAutoScrollToCurrentPlaySong)},
    };
}

// The exact lower-case words of a stored boolean; the tests use them for writing rows as well as
// for comparing them.
QString word(bool v) { return v ? u"true"_s : u"false"_s; }

TEST_F(SettingStoreRows, BooleanRowsLoadOnlyTheirNonDefaultWord)
{
    // Stores the opposite of each default. For a key whose default is true this is "false", so a
    // load that only looked for "true" would fail here.
    for (const BoolRow &r : boolRows())
        put(r.key, word(!r.key.def));
    SettingStore *s = load();
    for (const BoolRow &r : boolRows()) {
        EXPECT_EQ(s->*r.field, !r.key.def) << r.key.key;
        // Loading must leave a row that differs from the default as it is.
        EXPECT_EQ(row(r.key), word(!r.key.def)) << r.key.key;
    }
    // A digit, the word in capitals and the default word all leave the default.
    for (const QString &text : {u"1"_s, word(false).toUpper(), word(true).toUpper(), u""_s}) {
        // Overwrites the same rows in each round, so the store loaded next sees this text alone.
        // One load checks it against keys of both defaults.
        for (const BoolRow &r : boolRows())
            put(r.key, text);
        SettingStore *other = load();
        for (const BoolRow &r : boolRows())
            EXPECT_EQ(other->*r.field, r.key.def) << r.key.key << " " << text.toStdString();
    }
}

// For a setting that is false by default: the first call without a value gives true and the row
// "true", the second gives false and no row. Setting true twice then leaves it true.
TEST_F(SettingStoreRows, BooleanSettersToggleWithoutValueAndDeleteTheDefault)
{
    SettingStore *s = load();
    for (const BoolRow &r : boolRows()) {
        EXPECT_EQ(s->*r.field, r.key.def) << r.key.key;  // a store without rows holds the defaults
        r.set(*s, std::nullopt);
        EXPECT_EQ(s->*r.field, !r.key.def) << r.key.key;
        EXPECT_EQ(row(r.key), word(!r.key.def)) << r.key.key;
        r.set(*s, std::nullopt);
        EXPECT_EQ(s->*r.field, r.key.def) << r.key.key;
        EXPECT_FALSE(hasRow(r.key)) << r.key.key;
        r.set(*s, !r.key.def);
        r.set(*s, !r.key.def);  // a value sets, it does not toggle
        EXPECT_EQ(s->*r.field, !r.key.def) << r.key.key;
    }
}

TEST_F(SettingStoreRows, FirstRunMarkerCarriesItsBookkeeping)
{
    load();
    // Reads the whole entry rather than its text, since the marker's text is absent and its
    // counters and times are what is checked.
    const auto marker = SnvDataBase::singletion->getSync(SettingStore::firstRunKey);
    // Stops the test here when the row is missing, because the lines below dereference it.
    ASSERT_TRUE(marker);
    // The marker holds no data: that the row exists is what tells a later start it is not the
    // first.
    EXPECT_FALSE(marker->info.data.has_value());
    EXPECT_EQ(marker->info.useNum, 1);
    EXPECT_TRUE(marker->info.createdTime.has_value());
    EXPECT_TRUE(marker->info.useTime.has_value());
}

// The wide window accepts page 2 but not 3, the narrow one accepts 3 but not 4. Below zero and not
// a number are refused in the same way.
TEST_F(SettingStoreRows, PagerPageAppliesWithinTheLayoutsRange)
{
    struct Case
    {
        QString stored;
        QSizeF window;
        // No value means the pager must not be called at all, which differs from being called with
        // page 0.
        std::optional<int> applied;
    };
    const QSizeF wide(1600, 900), narrow(500, 900);
    const QList<Case> cases = {
        {u"2"_s, wide, 2}, {u"0"_s, wide, 0}, {u"3"_s, wide, std::nullopt}, {u"3"_s, narrow, 3},
        {u"4"_s, narrow, std::nullopt}, {u"-1"_s, narrow, std::nullopt}, {u"x"_s, narrow, std::nullopt},
    };
    for (const Case &c : cases) {
        // Declared anew for each case, so a page applied by the previous load cannot pass for this
        // one.
        std::optional<int> applied;
        SnvProviderGuard_c<void(int)> pager(ShellAsks::musicWarpSetIndex, [&applied](int n) { applied = n; });
        // Set before the load, because the stored page is checked against the layout of the
        // current window while loading.
        MyScreen_c::setWindowSize(c.window);
        put(SettingStore::musicWarpIndexKey, c.stored);
        load();
        EXPECT_EQ(applied, c.applied) << c.stored.toStdString() << " " << c.window.width();
    }
    // Puts the window size back so that later tests do not run with the last case's size.
    MyScreen_c::setWindowSize({0, 0});
}

TEST_F(SettingStoreRows, TurningCoverEffectsOffDisposesTheirControllers)
{
    auto audio = std::make_unique<AudioStore>();
    // The lookup gets a plain pointer while the test keeps ownership, hence the matching forget
    // before the audio store is destroyed.
    MyStore::put(audio.get());
    SettingStore *s = load();
    s->setEnable_icon_wave(false, false);  // nothing created yet: nothing fails
    audio->initWaveController();
    audio->initRectRotationController();
    audio->initCircleRotationController();
    s->setEnable_icon_wave(true, false);
    EXPECT_TRUE(audio->waveController());
    // Turning the wave off drops the wave and the rectangular rotation controllers. The circular
    // one belongs to the rotate setting and stays until that is turned off.
    s->setEnable_icon_wave(false, false);
    EXPECT_FALSE(audio->waveController());
    EXPECT_FALSE(audio->rectRotationController());
    EXPECT_TRUE(audio->circleRotationController());
    s->setEnable_icon_rotate(false, false);
    EXPECT_FALSE(audio->circleRotationController());
    MyStore::forget<AudioStore>();
}

// Each of the three calls registers the hot keys again, but none emits the store's updated signal,
// so a page showing the shortcuts has to refresh itself.
TEST_F(SettingStoreRows, ShortcutMapKeepsItsOrderAndNotifiesNobody)
{
    int registered = 0;
    SnvProviderGuard_c<void()> hotKeys(ShellAsks::registerHotKeys, [&registered] { ++registered; });
    SettingStore *s = load();
    QSignalSpy updates(s, &MyStore::updated);
    s->setCustomShortKey(CustomShortcutKey_e::NextSong, HotKeyCombo{458768, false, false, true});
    s->setCustomShortKey(CustomShortcutKey_e::Play, HotKeyCombo{458769});
    // Replaces the whole combination, not just the key code: the control flag set by the first
    // call is false in the row. The entry stays in front of the one added after it.
    s->setCustomShortKey(CustomShortcutKey_e::NextSong, HotKeyCombo{458770});  // keeps its place
    EXPECT_EQ(registered, 3);
    EXPECT_EQ(updates.count(), 0);
    // Each name is a shortcut's code and each value is JSON kept as text inside the outer JSON,
    // which is why its quotes are escaped. Code 4 comes before code 1 because it was added first.
    EXPECT_EQ(row(SettingStore::shortKeysKey),
              uR"({"4":"{\"keyCode\":458770,\"alt\":false,\"shift\":false,\"control\":false,\"meta\":false}",)"
              uR"("1":"{\"keyCode\":458769,\"alt\":false,\"shift\":false,\"control\":false,\"meta\":false}"})"_s);
    // Read back at the next start, in the same order.
    SettingStore *next = load();
    EXPECT_EQ(next->customShortKeys, s->customShortKeys);
    // Three registrations came from the setters and the fourth from loading a row that could be
    // read.
    EXPECT_EQ(registered, 4);
}

// Entries that do not fit are dropped one by one while the rest is kept. Codes 4 and 3 remain, in
// the order of the text. Code 2 goes for lack of a key code, and code 1 because of its key 458793.
TEST(CustomShortcutKeyJson, DropsUnknownCodesAndEscapeAndKeepsTheOrder)
{
    // Code 12 carries a number instead of text and is merely dropped, while the next test shows
    // the same value under code 1 making the whole text unreadable. An unknown code is thus
    // skipped before its value is looked at.
    const QString text =
        uR"({"4":"{\"keyCode\":458768,\"control\":true}","9":"{\"keyCode\":458769}","1":"{\"keyCode\":458793}",)"
        uR"("2":"{\"alt\":true}","5":"{\"keyCode\":4.0}","12":5,"3":"{\"keyCode\":458770,\"meta\":null}"})"_s;
    const auto map = CustomShortcutKey_c::fromJson(text);
    ASSERT_TRUE(map);
    // A flag that is missing or null counts as false, as the expected entry for code 3 shows.
    const CustomShortKeyMap expected{{CustomShortcutKey_e::NextSong, HotKeyCombo{458768, false, false, true, false}},
                                     {CustomShortcutKey_e::PrevSong, HotKeyCombo{458770}}};
    EXPECT_EQ(*map, expected);
    // Writing the map and reading it again must give the same map, order included.
    EXPECT_EQ(CustomShortcutKey_c::fromJson(CustomShortcutKey_c::toJson(expected)), expected);
}

// No value and an empty map are different answers: loading registers hot keys for the second and
// not for the first. One malformed entry is enough to reject the whole text.
TEST(CustomShortcutKeyJson, UnreadableTextGivesNothingAndOtherValuesAnEmptyMap)
{
    const QList<QString> unreadable = {
        u"{not json"_s,
        uR"({"x":"{\"keyCode\":4}"})"_s,          // a name that is no integer
        uR"({"1":5})"_s,                           // a value that is no text
        uR"({"1":"[1]"})"_s,                       // a text that is no object
        uR"({"1":"{\"keyCode\":4,\"alt\":1}"})"_s, // a flag that is no boolean
    };
    for (const QString &t : unreadable)
        EXPECT_FALSE(CustomShortcutKey_c::fromJson(t).has_value()) << t.toStdString();
    // These texts parse as JSON but hold no shortcut, so the map is there and empty.
    for (const QString &t : {u"[1,2]"_s, u"5"_s, u"{}"_s}) {
        const auto map = CustomShortcutKey_c::fromJson(t);
        ASSERT_TRUE(map) << t.toStdString();
        EXPECT_TRUE(map->isEmpty());
    }
}

TEST_F(SettingStoreRows, FullScreenTogglesFromTheRecordedFlagAndIsRestored)
{
    // The hooks hold both variables by reference, so the hooks must be uninstalled before this
    // test returns.
    bool on = false;
    int switches = 0;
    SnvWindowHooks_c hooks;
    hooks.isFullScreen = [&on] { return on; };
    hooks.setFullScreen = [&](bool v) -> QCoro::Task<> {
        on = v;
        ++switches;
        co_return;
    };
    hooks.updateSystemStyle = []() -> QCoro::Task<> { co_return; };
    SnvGlobalUtil_c::installWindowHooks(hooks);
    SettingStore *s = load();
    // Called without a value it toggles: off becomes on, and the row appears because on is not the
    // default.
    run([s] { return s->setFullScreen(); });
    EXPECT_TRUE(on);
    EXPECT_EQ(row(SettingStore::fullScreenKey), u"true"_s);
    // Two toggles in a row both take effect.
    run([s]() -> QCoro::Task<> {
        // Both tasks exist before either is awaited. From on, the first goes to off and the second
        // back to on, so the window ends on after 1 + 2 = 3 switches. Had both started from the
        // same flag, the window would have ended off.
        auto a = s->setFullScreen();
        auto b = s->setFullScreen();
        co_await std::move(a);
        co_await std::move(b);
    });
    EXPECT_TRUE(on);
    EXPECT_EQ(switches, 3);
    run([s] { return s->setFullScreen(false); });
    EXPECT_FALSE(on);
    EXPECT_FALSE(hasRow(SettingStore::fullScreenKey));

    // Only the word "true" restores full screen, so "1" leaves the window as it is.
    put(SettingStore::fullScreenKey, u"1"_s);
    run([s] { return s->initFullScreen(); });
    EXPECT_FALSE(on);
    put(SettingStore::fullScreenKey, u"true"_s);
    run([s] { return s->initFullScreen(); });
    EXPECT_TRUE(on);
    // Turned off while the hooks are still installed, so the recorded state does not carry over
    // into later tests.
    run([] { return SnvGlobalUtil_c::setFullScreen(false); });
    SnvGlobalUtil_c::installWindowHooks({});
}

TEST_F(SettingStoreRows, DisplayLookupFallsBackToThePrimaryDisplay)
{
    const QList<PlatformDisplay_c> all = DisplayLookup_c::displays();
    ASSERT_FALSE(all.isEmpty());
    // The result of the search is dereferenced at once, which relies on one display being marked
    // as primary.
    const PlatformDisplay_c primary = *std::find_if(all.begin(), all.end(), [](const auto &d) { return d.primary; });
    // A point a million units up and to the left lies outside real screen layouts, so the lookup
    // has to fall back.
    const auto far = SettingStore::getDisplaySize(QPointF(-1e6, -1e6));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->geometry, primary.geometry);
    // The centre of the scaled rectangle is surely inside the primary display, which checks a
    // direct hit as opposed to the fallback above.
    const auto inside = SettingStore::getDisplaySize(primary.scaledRect().center());
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->geometry, primary.geometry);
    // Starts as false, so the check passes only if the request was answered with a grant.
    bool granted = false;
    SettingStore *s = load();
    run([&]() -> QCoro::Task<> { granted = co_await s->requestPermission(u"storage"_s); });
    EXPECT_TRUE(granted);
}

} // namespace

#include "setting_store_test.moc"

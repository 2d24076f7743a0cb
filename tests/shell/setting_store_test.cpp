#include "shell/setting_store.h"
#include "shell/shell_services.h"
#include "store_fixture.h"


using namespace Qt::StringLiterals;

namespace {

class SettingStoreRows : public StoreRowsFixture
{
protected:
    SettingStore *load()
    {
        auto *s = SettingStore::buildInstance();
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    void TearDown() override
    {
        ShellServices_c::resetForTest();
        StoreRowsFixture::TearDown();
    }
    std::vector<std::unique_ptr<SettingStore>> stores;
};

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

TEST_F(SettingStoreRows, PreviousBuildIsReadBeforeTheRowIsRewritten)
{
    put(SettingStore::lastVersionKey, u"7800"_s);
    put(SettingStore::ignoreNoticeKey, u"x"_s);
    SettingStore *s = load();
    EXPECT_EQ(s->lastStartAppVersion, 7800);
    EXPECT_EQ(s->ignoreNoticeId, -1);
    EXPECT_EQ(row(SettingStore::lastVersionKey), u"8005"_s);
}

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
    s->setCustomShortKey(CustomShortcutKey_e::PrevSong, HotKeyCombo{458768});
    EXPECT_TRUE(hasRow(SettingStore::shortKeysKey));
    s->setCustomShortKey(CustomShortcutKey_e::PrevSong, std::nullopt);
    EXPECT_FALSE(hasRow(SettingStore::shortKeysKey));
}

TEST_F(SettingStoreRows, ShortcutRowRegistersHotKeysOnlyWhenItReads)
{
    int registered = 0;
    ShellServices_c::get().registerHotKeys = [&registered] { ++registered; };
    load();
    EXPECT_EQ(registered, 0);  // no row: nothing registered
    put(SettingStore::shortKeysKey, u"{not json"_s);
    SettingStore *bad = load();
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(bad->customShortKeys.isEmpty());
    put(SettingStore::shortKeysKey, u"[1,2]"_s);
    SettingStore *list = load();
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(list->customShortKeys.isEmpty());
}

TEST_F(SettingStoreRows, WakelockFollowsWhatThePlatformReports)
{
    bool on = false;
    ShellServices_c::get().setWakelock = [&on](bool v) { on = v; };
    ShellServices_c::get().isWakelock = [&on] { return on; };
    put(SettingStore::wakelockKey, u"true"_s);
    SettingStore *s = load();
    EXPECT_TRUE(on);
    EXPECT_TRUE(s->isWakelock);
    // A platform that refuses keep-screen-on: the flag and row follow it.
    ShellServices_c::get().setWakelock = [](bool) {};
    on = false;
    run([s] { return s->setWakelock(true); });
    EXPECT_FALSE(s->isWakelock);
    EXPECT_FALSE(hasRow(SettingStore::wakelockKey));
}

} // namespace

#include "shell/shell_app_hooks.h"

namespace {

TEST_F(SettingStoreRows, CoreLayerRowsReadAndWriteThroughTheShellHooks)
{
    ShellAppHooks_c hooks;
    run([&hooks] { return hooks.writeSettingRow(1120002, u"0.5"_s); });
    EXPECT_EQ(row(1120002), u"0.5"_s);
    std::optional<QString> read;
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

// Each boolean row, its default and the field it loads into and its setter (no value toggles).
struct BoolRow
{
    qint64 key;
    bool def;
    bool SettingStore::*field;
    std::function<void(SettingStore &, std::optional<bool>)> set;
};

QList<BoolRow> boolRows()
{
    auto plain = [](void (SettingStore::*f)(std::optional<bool>)) {
        return [f](SettingStore &s, std::optional<bool> v) { (s.*f)(v); };
    };
    return {
        {SettingStore::iconWaveKey, false, &SettingStore::enable_icon_wave,
         [](SettingStore &s, std::optional<bool> v) { s.setEnable_icon_wave(v, false); }},
        {SettingStore::autoStartPlayKey, false, &SettingStore::autoStartPlay, plain(&SettingStore::setAutoStartPlay)},
        {SettingStore::autoIntoMusicWarpKey, false, &SettingStore::autoIntoMusicWarp, plain(&SettingStore::setAutoIntoMusicWarp)},
        {SettingStore::iconRotateKey, true, &SettingStore::enable_icon_rotate,
         [](SettingStore &s, std::optional<bool> v) { s.setEnable_icon_rotate(v, false); }},
        {SettingStore::showIconInSongsKey, true, &SettingStore::isShowIconInSongs, plain(&SettingStore::setIsShowIconInSongs)},
        {SettingStore::listMaskKey, false, &SettingStore::isShowListMask, plain(&SettingStore::setIsShowListMask)},
        {SettingStore::squareIconKey, false, &SettingStore::showSquareIcon, plain(&SettingStore::setShowSquareIcon)},
        {SettingStore::miniLyricKey, true, &SettingStore::musicWarpMiniLyricShowType,
         plain(&SettingStore::setMusicWarpMiniLyricShowType)},
        {SettingStore::offlineKey, false, &SettingStore::offlineInitApp,
         [](SettingStore &s, std::optional<bool> v) { QCoro::waitFor(s.setOfflineInitApp(v)); }},
        {SettingStore::iconUpDownKey, false, &SettingStore::enableIconUpDownSwitchSong,
         plain(&SettingStore::setEnableIconUpDownSwitchSong)},
        {SettingStore::minuteDurationKey, false, &SettingStore::enableMinuteAudioDuration,
         [](SettingStore &s, std::optional<bool> v) { s.setEnableMinuteAudioDuration(v.value_or(!s.enableMinuteAudioDuration), false); }},
        {SettingStore::autoScrollKey, false, &SettingStore::autoScrollToCurrentPlaySong,
         plain(&SettingStore::setAutoScrollToCurrentPlaySong)},
    };
}

QString word(bool v) { return v ? u"true"_s : u"false"_s; }

TEST_F(SettingStoreRows, BooleanRowsLoadOnlyTheirNonDefaultWord)
{
    for (const BoolRow &r : boolRows())
        put(r.key, word(!r.def));
    SettingStore *s = load();
    for (const BoolRow &r : boolRows()) {
        EXPECT_EQ(s->*r.field, !r.def) << r.key;
        EXPECT_EQ(row(r.key), word(!r.def)) << r.key;
    }
    // A digit, the word in capitals and the default word all leave the default.
    for (const QString &text : {u"1"_s, word(false).toUpper(), word(true).toUpper(), u""_s}) {
        for (const BoolRow &r : boolRows())
            put(r.key, text);
        SettingStore *other = load();
        for (const BoolRow &r : boolRows())
            EXPECT_EQ(other->*r.field, r.def) << r.key << " " << text.toStdString();
    }
}

TEST_F(SettingStoreRows, BooleanSettersToggleWithoutValueAndDeleteTheDefault)
{
    SettingStore *s = load();
    for (const BoolRow &r : boolRows()) {
        r.set(*s, std::nullopt);
        EXPECT_EQ(s->*r.field, !r.def) << r.key;
        EXPECT_EQ(row(r.key), word(!r.def)) << r.key;
        r.set(*s, std::nullopt);
        EXPECT_EQ(s->*r.field, r.def) << r.key;
        EXPECT_FALSE(hasRow(r.key)) << r.key;
        r.set(*s, !r.def);
        r.set(*s, !r.def);  // a value sets, it does not toggle
        EXPECT_EQ(s->*r.field, !r.def) << r.key;
    }
}

TEST_F(SettingStoreRows, FirstRunMarkerCarriesItsBookkeeping)
{
    load();
    const auto marker = SnvDataBase::singletion->getSync(SettingStore::firstRunKey);
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->info.data.has_value());
    EXPECT_EQ(marker->info.useNum, 1);
    EXPECT_TRUE(marker->info.createdTime.has_value());
    EXPECT_TRUE(marker->info.useTime.has_value());
}

TEST_F(SettingStoreRows, PagerPageAppliesWithinTheLayoutsRange)
{
    struct Case
    {
        QString stored;
        QSizeF window;
        std::optional<int> applied;
    };
    const QSizeF wide(1600, 900), narrow(500, 900);
    const QList<Case> cases = {
        {u"2"_s, wide, 2}, {u"0"_s, wide, 0}, {u"3"_s, wide, std::nullopt}, {u"3"_s, narrow, 3},
        {u"4"_s, narrow, std::nullopt}, {u"-1"_s, narrow, std::nullopt}, {u"x"_s, narrow, std::nullopt},
    };
    for (const Case &c : cases) {
        std::optional<int> applied;
        ShellServices_c::get().musicWarpSetIndex = [&applied](int n) { applied = n; };
        MyScreen_c::setWindowSize(c.window);
        put(SettingStore::musicWarpIndexKey, c.stored);
        load();
        EXPECT_EQ(applied, c.applied) << c.stored.toStdString() << " " << c.window.width();
    }
    MyScreen_c::setWindowSize({0, 0});
}

TEST_F(SettingStoreRows, TurningCoverEffectsOffDisposesTheirControllers)
{
    auto audio = std::make_unique<AudioStore>();
    MyStore::put(audio.get());
    SettingStore *s = load();
    s->setEnable_icon_wave(false, false);  // nothing created yet: nothing fails
    audio->initWaveController();
    audio->initRectRotationController();
    audio->initCircleRotationController();
    s->setEnable_icon_wave(true, false);
    EXPECT_TRUE(audio->waveController());
    s->setEnable_icon_wave(false, false);
    EXPECT_FALSE(audio->waveController());
    EXPECT_FALSE(audio->rectRotationController());
    EXPECT_TRUE(audio->circleRotationController());
    s->setEnable_icon_rotate(false, false);
    EXPECT_FALSE(audio->circleRotationController());
    MyStore::forget<AudioStore>();
}

TEST_F(SettingStoreRows, ShortcutMapKeepsItsOrderAndNotifiesNobody)
{
    int registered = 0;
    ShellServices_c::get().registerHotKeys = [&registered] { ++registered; };
    SettingStore *s = load();
    QSignalSpy updates(s, &MyStore::updated);
    s->setCustomShortKey(CustomShortcutKey_e::NextSong, HotKeyCombo{458768, false, false, true});
    s->setCustomShortKey(CustomShortcutKey_e::Play, HotKeyCombo{458769});
    s->setCustomShortKey(CustomShortcutKey_e::NextSong, HotKeyCombo{458770});  // keeps its place
    EXPECT_EQ(registered, 3);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(row(SettingStore::shortKeysKey),
              uR"({"4":"{\"keyCode\":458770,\"alt\":false,\"shift\":false,\"control\":false,\"meta\":false}",)"
              uR"("1":"{\"keyCode\":458769,\"alt\":false,\"shift\":false,\"control\":false,\"meta\":false}"})"_s);
    // Read back at the next start, in the same order.
    SettingStore *next = load();
    EXPECT_EQ(next->customShortKeys, s->customShortKeys);
    EXPECT_EQ(registered, 4);
}

TEST(CustomShortcutKeyJson, DropsUnknownCodesAndEscapeAndKeepsTheOrder)
{
    const QString text =
        uR"({"4":"{\"keyCode\":458768,\"control\":true}","9":"{\"keyCode\":458769}","1":"{\"keyCode\":458793}",)"
        uR"("2":"{\"alt\":true}","5":"{\"keyCode\":4.0}","12":5,"3":"{\"keyCode\":458770,\"meta\":null}"})"_s;
    const auto map = CustomShortcutKey_c::fromJson(text);
    ASSERT_TRUE(map);
    const CustomShortKeyMap expected{{CustomShortcutKey_e::NextSong, HotKeyCombo{458768, false, false, true, false}},
                                     {CustomShortcutKey_e::PrevSong, HotKeyCombo{458770}}};
    EXPECT_EQ(*map, expected);
    EXPECT_EQ(CustomShortcutKey_c::fromJson(CustomShortcutKey_c::toJson(expected)), expected);
}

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
    for (const QString &t : {u"[1,2]"_s, u"5"_s, u"{}"_s}) {
        const auto map = CustomShortcutKey_c::fromJson(t);
        ASSERT_TRUE(map) << t.toStdString();
        EXPECT_TRUE(map->isEmpty());
    }
}

TEST_F(SettingStoreRows, FullScreenTogglesFromTheRecordedFlagAndIsRestored)
{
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
    run([s] { return s->setFullScreen(); });
    EXPECT_TRUE(on);
    EXPECT_EQ(row(SettingStore::fullScreenKey), u"true"_s);
    // Two toggles in a row both take effect.
    run([s]() -> QCoro::Task<> {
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

    put(SettingStore::fullScreenKey, u"1"_s);
    run([s] { return s->initFullScreen(); });
    EXPECT_FALSE(on);
    put(SettingStore::fullScreenKey, u"true"_s);
    run([s] { return s->initFullScreen(); });
    EXPECT_TRUE(on);
    run([] { return SnvGlobalUtil_c::setFullScreen(false); });
    SnvGlobalUtil_c::installWindowHooks({});
}

TEST_F(SettingStoreRows, DisplayLookupFallsBackToThePrimaryDisplay)
{
    const QList<PlatformDisplay_c> all = DisplayLookup_c::displays();
    ASSERT_FALSE(all.isEmpty());
    const PlatformDisplay_c primary = *std::find_if(all.begin(), all.end(), [](const auto &d) { return d.primary; });
    const auto far = SettingStore::getDisplaySize(QPointF(-1e6, -1e6));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->geometry, primary.geometry);
    const auto inside = SettingStore::getDisplaySize(primary.scaledRect().center());
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->geometry, primary.geometry);
    bool granted = false;
    SettingStore *s = load();
    run([&]() -> QCoro::Task<> { granted = co_await s->requestPermission(u"storage"_s); });
    EXPECT_TRUE(granted);
}

} // namespace

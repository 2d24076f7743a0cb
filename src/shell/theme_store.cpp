/*
 * Keeps the app's theme, background and lyric style settings on top of MyThemeStoreBase and ties
 * them to their stored rows. At start initDo reads the rows as one batch, whose entries put the
 * values into the store, and then marks the store ready and notifies its watchers. Later changes
 * come through the setters, which change the state and, in the main process, write the row;
 * changes to the lyric overlay's type and styles are also sent out as messages. A store outside
 * the main process starts with a fixed light theme and reads no rows. The last methods work out
 * the space left for a page from the window's size.
 */
#include "shell/theme_store.h"

#include "shell/music_warp_background.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "data/snv_parse.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/theme.h"
#include "kit/theme_store_rows.h"
#include "overlay/barrage_init.h"
#include "overlay/barrage_out.h"
#include "overlay/lyric_style_rows.h"
#include "shell/shell_asks.h"
#include "shell/store_rows.h"

#include <QPixmapCache>

#include <map>

using namespace Qt::StringLiterals;

ThemeStore::ThemeStore(bool isMainApp) : MyThemeStoreBase(isMainApp) {}

ThemeStore *ThemeStore::buildInstance(bool isMainApp) { return new ThemeStore(isMainApp); }
ThemeStore &ThemeStore::to() { return MyStore::find<ThemeStore>(); }

Loggerzq &ThemeStore::mylog()
{
    static Loggerzq log(u"ThemeStore"_s);
    return log;
}

namespace {
// The kit's rows, in the texts the kit gives.
void writeRow(qint64 key, std::optional<QString> text) { writeRowText(key, std::move(text)); }

// The kit's row entries as entries of the database's batch reader.
SnvParseEntity_c fromKit(const MyStoreRowEntry_c &e)
{
    // Copied because the entry is only a reference here, while the reader calls the handler later.
    auto handle = e.handle;
    return SnvParseEntity_c(
        [handle](const SingletionEntityDB *row) -> QCoro::Task<void> {
            // A missing row is passed on as null, so the kit's handler decides what its absence
            // means.
            if (!row) {
                co_await handle(nullptr);
                co_return;
            }
            // Lives in the coroutine's frame, so the pointer stays valid until the awaited handler
            // has finished.
            MyStoreRow_c r{row->id, row->info.data};
            co_await handle(&r);
        },
        e.skipEmpty);
}
} // namespace

// Collects the readers of all rows. The two maps serve only for lookup by key; the batch gets its
// order from the appends below, not from the keys. The entries capture this store, so it must
// outlive the reading.
SnvParseBatch ThemeStore::rowBatch()
{
    std::map<qint64, SnvParseEntity_c> kit;
    for (const auto &[key, entry] : MyThemeStoreRows_c::kitBatch(*this))
        kit.emplace(key, fromKit(entry));
    std::map<qint64, SnvParseEntity_c> styles;
    // These handlers set the fields directly instead of calling the style setters, so loading a
    // style neither notifies watchers nor sends a message nor saves the row again.
    MyLyricStyleRows_c::Handlers h;
    h.barrage = [this](const MyLyricBarrageStyle_c &s) { lyricBarrageStyle = s; };
    h.statuBar = [this](const MyLyricStatuBarStyle_c &s) { lyricStatuBarStyle = s; };
    h.desktop = [this](const MyLyricDesktopStyle_c &s) { lyricDesktopStyle = s; };
    h.scroll = [this](const MyLyricScrollStyle_c &s) { lyricScrollStyle = s; };
    for (const auto &[key, entry] : MyLyricStyleRows_c::readBatch(h))
        styles.emplace(key, entry);

    SnvParseBatch batch;
    // at() throws for a key the kit did not supply, so each key named below must be among the
    // entries collected above.
    auto fromMap = [&batch](std::map<qint64, SnvParseEntity_c> &m, qint64 key) { batch.append({key, m.at(key)}); };
    fromMap(kit, MyThemeStoreRows_c::lightStartKey);
    fromMap(kit, MyThemeStoreRows_c::nightStartKey);
    fromMap(kit, MyThemeStoreRows_c::lightIndexKey);
    fromMap(kit, MyThemeStoreRows_c::nightIndexKey);
    fromMap(kit, MyThemeStoreRows_c::useModelKey);
    // No row, or a code that toEnum does not know, leaves the overlay type as it was.
    batch.append({lyricOverlayTypeKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                      const std::optional<int> code = rowValue(lyricOverlayTypeKey, row);
                      if (const auto type = code ? MyLyricOverlayType_c::toEnum(*code) : std::nullopt)
                          setLyricOverlayType(*type);
                  })});
    fromMap(kit, MyThemeStoreRows_c::animatedLevelKey);
    fromMap(styles, MyLyricStyleRows_c::barrageKey);
    fromMap(styles, MyLyricStyleRows_c::statuBarKey);
    fromMap(styles, MyLyricStyleRows_c::desktopKey);
    fromMap(styles, MyLyricStyleRows_c::scrollKey);
    batch.append({musicWarpBackgroundTypeKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                      const std::optional<int> code = rowValue(musicWarpBackgroundTypeKey, row);
                      // A code outside 1 to 5, such as 0 or 6, is ignored and the present kind
                      // stays. A valid one goes through the setter because the weather kind needs
                      // its preparation there.
                      if (code && *code >= 1 && *code <= 5) {
                          auto task = setMusicWarpBackgroundType(*code);
                          co_await std::move(task);
                      }
                  })});
    // Only a stored "true" turns the dimming on; the row stays as it is otherwise.
    batch.append({MyThemeStoreRows_c::nightDimKey, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                      if (MyThemeStoreRows_c::readFlag(SnvParse_c::valueOf(row)) == true) {
                          // No forced update is asked for, as initDo notifies the watchers once
                          // after the whole batch.
                          auto task = setEnableNightImageForegroundColor(true, false);
                          co_await std::move(task);
                      }
                  })});
    // A stored padding or scale is applied like a change: the app is rebuilt at once.
    batch.append({MyThemeStoreRows_c::windowPaddingKey, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                      if (const auto text = SnvParse_c::valueOf(row)) {
                          const MyPadding_c padding = MyPadding_c::fromJsonStr(*text);
                          auto task = setWindowPadding(padding);
                          co_await std::move(task);
                      }
                  })});
    batch.append({MyThemeStoreRows_c::windowScaleKey, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                      if (const auto v = MyThemeStoreRows_c::readReal(SnvParse_c::valueOf(row))) {
                          // The setter gets what storedWindowScale makes of the stored number, and
                          // in the main process that result is also what goes back into the row.
                          auto task = setWindowScan(MyThemeStoreRows_c::storedWindowScale(*v));
                          co_await std::move(task);
                      }
                  })});
    fromMap(kit, MyThemeStoreRows_c::lightBackgroundKey);
    fromMap(kit, MyThemeStoreRows_c::nightBackgroundKey);
    return batch;
}

QCoro::Task<> ThemeStore::initDo()
{
    co_await MyStore::initDo();
    if (!isMainProcess) {
        // The base method is named outright, which passes by this class's setIndex and so leaves
        // the now-playing background unflushed.
        co_await MyThemeStoreBase::setIndex(MyThemeIndex_e::tavrelLight, false);
        setReady(true);
        update();
        co_return;
    }
    SnvParseBatch batch = rowBatch();
    co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(batch));
    // Must follow the batch: the scroll style's row replaces the whole record, and a flag set
    // earlier would be lost. At start the plugin decides this field, whatever the row says.
    lyricScrollStyle.enableWordAnimate = ShellAsks::hasLyricWordPlugin();
    // Ready is set before the notice, so a watcher that runs on it already finds the store ready.
    setReady(true);
    update();
}

QCoro::Task<> ThemeStore::setIndex(MyThemeIndex_e index, bool doForceUpdate)
{
    // Awaited first, so that the now-playing background is flushed only once the new theme is in
    // place.
    co_await MyThemeStoreBase::setIndex(index, doForceUpdate);
    flushMusicWarpBackground(true);
}

void ThemeStore::flushMusicWarpBackground(bool isMust) { ShellAsks::flushMusicWarpBackground(isMust); }

void ThemeStore::setUseModel(MyThemeUseModel_e model, bool doRebuild)
{
    MyThemeStoreBase::setUseModel(model, doRebuild);
    if (isMainProcess)
        writeRow(MyThemeStoreRows_c::useModelKey, MyThemeStoreRows_c::useModelText(model));
}

// Gives the mask style only while the chosen background kind uses one; callers must handle the
// empty answer.
std::optional<MusicWarpCrudeMaskStyle_c> ThemeStore::tryCrudeMaskStyle() const
{
    if (!MusicWarpBackgroundType_c::useMaskStyle())
        return std::nullopt;
    return crudeMaskStyle();
}

// Number of images and bytes per animation level: 100 images and 20 MiB by default, 500 and 50 MiB
// for Medium, 1000 and 100 MiB for High and Max.
std::pair<int, qint64> ThemeStore::imageCacheLimits(MyAnimatedLevel_e level)
{
    switch (level) {
    case MyAnimatedLevel_e::Medium: return {500, 52428800};
    case MyAnimatedLevel_e::High:
    case MyAnimatedLevel_e::Max: return {1000, 104857600};
    default: return {100, 20971520};
    }
}

void ThemeStore::setEnableAnimatedLevel(MyAnimatedLevel_e level, bool doRebuild)
{
    MyThemeStoreBase::setEnableAnimatedLevel(level, doRebuild);
    // QPixmapCache counts in kilobytes, so the bytes are divided: 52428800 becomes 51200. The
    // limits passed to ShellAsks stay in bytes.
    QPixmapCache::setCacheLimit(int(imageCacheLimits(level).second / 1024));
    const auto [count, bytes] = imageCacheLimits(level);
    ShellAsks::setImageCacheLimits(count, bytes);
    if (isMainProcess)
        writeRow(MyThemeStoreRows_c::animatedLevelKey, MyThemeStoreRows_c::animatedLevelText(level));
}

QCoro::Task<> ThemeStore::setWindowScan(double scale, bool doRebuild)
{
    // The row is written before the base is awaited, so storing the scale does not wait for a
    // rebuild. The padding and dimming setters keep the same order.
    if (isMainProcess)
        writeRow(MyThemeStoreRows_c::windowScaleKey, MyThemeStoreRows_c::windowScaleText(scale));
    co_await MyThemeStoreBase::setWindowScan(scale, doRebuild);
}

QCoro::Task<> ThemeStore::setWindowPadding(MyPadding_c padding, bool doRebuild)
{
    if (isMainProcess)
        writeRow(MyThemeStoreRows_c::windowPaddingKey, MyThemeStoreRows_c::windowPaddingText(padding));
    co_await MyThemeStoreBase::setWindowPadding(padding, doRebuild);
}

QCoro::Task<> ThemeStore::setEnableNightImageForegroundColor(bool flag, bool doForceUpdate)
{
    if (isMainProcess)
        writeRow(MyThemeStoreRows_c::nightDimKey, MyThemeStoreRows_c::flagText(flag));
    co_await MyThemeStoreBase::setEnableNightImageForegroundColor(flag, doForceUpdate);
}

// Nothing in here is awaited and QCoro tasks start at once, so the new time is in effect by the
// time the caller receives the task.
QCoro::Task<> ThemeStore::setFollowingTimeToLightTime(QTime t)
{
    lightStartTime = t;
    // Comes before update(), so watchers are notified after the theme has been matched to the new
    // time.
    followTimeNow();
    update();
    writeRow(MyThemeStoreRows_c::lightStartKey, MyThemeStoreRows_c::timeText(t));
    co_return;
}

// The night counterpart of setFollowingTimeToLightTime, with the same order of steps.
QCoro::Task<> ThemeStore::setFollowingTimeToNightTime(QTime t)
{
    nightStartTime = t;
    followTimeNow();
    update();
    writeRow(MyThemeStoreRows_c::nightStartKey, MyThemeStoreRows_c::timeText(t));
    co_return;
}

void ThemeStore::followTimeNow()
{
    // In the other modes a new start time is only kept for later; the current theme does not
    // change.
    if (useModel != MyThemeUseModel_e::followTime)
        return;
    // The periodic check skips the segment it last switched to; a switch made here is that segment.
    if (auto point = followingTime())
        followPoint = point;
}

void ThemeStore::setShowLyricOverlay(bool flag)
{
    lyricOverlayShown = flag;
    // Only watchers of this id are notified. The loading flag below uses the same id, so a view
    // watching it follows both.
    update(QStringList{showLyricOverlayId()});
}

void ThemeStore::setShowLyricOverlayLoading(bool flag)
{
    lyricOverlayLoading = flag;
    update(QStringList{showLyricOverlayId()});
}

// Stores the record as it stands, so the caller changes lightBackground first. There is no
// update() here: views learn of the change through the rebuild.
void ThemeStore::saveLightBackgroundImg()
{
    MyGlobalStoreBase::appRebuild();
    writeRow(MyThemeStoreRows_c::lightBackgroundKey, MyThemeStoreRows_c::backgroundText(lightBackground));
}

void ThemeStore::saveNightBackgroundImg()
{
    MyGlobalStoreBase::appRebuild();
    writeRow(MyThemeStoreRows_c::nightBackgroundKey, MyThemeStoreRows_c::backgroundText(nightBackground));
}

// The row and the message need both the argument and the main process. With isMainApp false only
// the state here changes, so a type received from elsewhere can be applied without being sent on
// again.
void ThemeStore::setLyricOverlayType(MyLyricOverlayType_e type, bool isMainApp)
{
    lyricOverlayType = type;
    update();
    if (isMainApp && isMainProcess) {
        lyricOverlayTypeKey.write(MyLyricOverlayType_c::toCode(type));
        SnvBarrageOut::send(BarrageMsg_c::overlayType(type));
    }
}

// With doUpdate false the watchers hear nothing, but the style is still sent and saved. The
// message goes out first and the saving is detached, so the overlay does not wait for the
// database.
void ThemeStore::setLyricBarrageStyle(const MyLyricBarrageStyle_c &style, bool doUpdate, bool isMainApp)
{
    lyricBarrageStyle = style;
    if (doUpdate)
        update();
    if (isMainApp && isMainProcess) {
        SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::BarrageStyle, style.toJson()));
        snvDetach(MyLyricStyleRows_c::save(style), "ThemeStore.setLyricBarrageStyle");
    }
}

// Takes the same path as the barrage style, with its own command and row.
void ThemeStore::setLyricStatuBarStyle(const MyLyricStatuBarStyle_c &style, bool doUpdate, bool isMainApp)
{
    lyricStatuBarStyle = style;
    if (doUpdate)
        update();
    if (isMainApp && isMainProcess) {
        SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::StatuBarStyle, style.toJson()));
        snvDetach(MyLyricStyleRows_c::save(style), "ThemeStore.setLyricStatuBarStyle");
    }
}

void ThemeStore::setLyricDesktopStyle(const MyLyricDesktopStyle_c &style, bool doUpdate, bool isMainApp)
{
    lyricDesktopStyle = style;
    if (doUpdate)
        update();
    if (isMainApp && isMainProcess) {
        SnvBarrageOut::send(BarrageMsg_c(BarrageCmd_c::DesktopStyle, style.toJson()));
        snvDetach(MyLyricStyleRows_c::save(style), "ThemeStore.setLyricDesktopStyle");
    }
}

// A snapshot of the overlay's settings at the time of the call; later changes travel as the
// setters' messages. The scroll style is not part of it, and the word flag comes from the caller.
JsonNode_c ThemeStore::getBarrageInitData(bool enableLyricWord) const
{
    BarrageInit_c init;
    init.lyricOverlayType = lyricOverlayType;
    init.lyricBarrageStyle = lyricBarrageStyle;
    init.lyricStatuBarStyle = lyricStatuBarStyle;
    init.lyricDesktopStyle = lyricDesktopStyle;
    init.enableLyricWord = enableLyricWord;
    init.useAnimatedLevel = animatedLevel;
    return init.toJson();
}

QCoro::Task<> ThemeStore::setMusicWarpBackgroundType(int code)
{
    // Set before anything is awaited, so code that reads the kind while the weather kinds are
    // prepared already sees the new one.
    musicWarpBackgroundType = code;
    // The weather background: the enabled kinds (once the weather plugin runs) and a new weather.
    if (MusicWarpBackgroundType_c::toEnum(code) == MusicWarpBackgroundType_e::WeatherAuto) {
        auto init = MusicWarpBackgroundType_c::initUseWeatherType();
        co_await std::move(init);
        MusicWarpBackgroundType_c::setWeatherType();
    }
    // Runs after the weather branch, so for that kind the flush finds the weather already chosen.
    flushMusicWarpBackground(true);
    update();
    if (isMainProcess)
        musicWarpBackgroundTypeKey.write(code);
}

// Saves the scroll style as it is in memory, without notifying watchers; the caller changes the
// fields beforehand.
void ThemeStore::saveLyricScrollStyle() { snvDetach(MyLyricStyleRows_c::save(lyricScrollStyle), "ThemeStore.saveLyricScrollStyle"); }

bool ThemeStore::isBuildPageBottomBar() const { return windowContentHeight() > r(1200); }

// Never true together with the bottom bar, since the two ask for opposite heights. In units, a row
// layout of 2400 by 1100 gets the left bar, 2400 by 1300 the bottom bar, and 1800 by 1100 neither.
bool ThemeStore::isBuildPageLeftBar() const
{
    return MyAdaptiveLayout::isRow() && windowWidth() > r(2000) && windowContentHeight() <= r(1200);
}

// In units: a content height of 1500 has the bottom bar and leaves 1170; a height of 1100 stays
// 1100 beside a left bar and becomes 900 without one. The 330 matches
// TabsPage::columnNavigationBarHeight and must change with it.
double ThemeStore::pageContentHeight() const
{
    const double h = windowContentHeight();
    if (isBuildPageBottomBar())
        return h - r(330);
    if (isBuildPageLeftBar())
        return h;
    return h - r(200);
}

double ThemeStore::pageContentWidth() const
{
    // Only the left bar takes width: 2400 units become 2070 with it and stay 2400 otherwise.
    return isBuildPageLeftBar() ? windowWidth() - r(330) : windowWidth();
}

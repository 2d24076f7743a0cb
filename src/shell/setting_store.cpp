/*
 * Loads the general settings from their database rows, changes them at run time and runs the
 * welcome dialog. initDo passes one parser per row to the database layer in a single batch; a
 * parser fills a field, or calls the same setter the program uses later, which also writes the row
 * back. Setters change the field before they refresh anything, so a refresh reads the new value.
 * The shortcut map is kept as JSON text through CustomShortcutKey_c. firstRunDo depends on initDo
 * having written the first-run marker, because declining removes it again.
 */
#include "shell/setting_store.h"

#include "core/i18n/snv_langs.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/my_global_store_base.h"
#include "core/parsezq.h"
#include "core/utilzq.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/list/list_types.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "kit/tap_area.h"
#include "platform/screen_keeper.h"
#include "playback/audio_store.h"
#include "shell/doc_pages.h"
#include "shell/global_store.h"
#include "shell/main_window.h"
#include "shell/shell_asks.h"
#include "shell/store_rows.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>


using namespace Qt::StringLiterals;

// Both addresses are computed once, at static initialisation, and stay writable afterwards. An
// empty one is allowed: firstRunDo then leaves out its link.
QUrl SettingStore::userAgreementUrl = SnvDocs_c::url(u"about/userAgreement"_s);
QUrl SettingStore::privacyPolicyUrl = SnvDocs_c::url(u"about/privacyPolicy"_s);

// Constructor and destructor are defined here because the header only forward-declares
// PlatformScreenKeeper_c; the unique_ptr member needs the complete type wherever it may have to
// destroy its object.
SettingStore::SettingStore() = default;
SettingStore::~SettingStore() = default;

// Makes a new store at each call, which the private constructor allows no outsider to do directly;
// code that wants the store in use goes through to().
SettingStore *SettingStore::buildInstance() { return new SettingStore(); }
SettingStore &SettingStore::to() { return MyStore::find<SettingStore>(); }

Loggerzq &SettingStore::mylog()
{
    // A function-local static is built at the first call, so the static parser
    // CustomShortcutKey_c::fromJson can log without a SettingStore instance.
    static Loggerzq log(u"SettingStore"_s);
    return log;
}

namespace {
const QString kFromJsonFailed = u"CustomShortcutKey.fromJson 失败"_s;
} // namespace

HotKeyCombo CustomShortcutKey_c::keyFromJson(const JsonNode_c &object)
{
    HotKeyCombo c;
    const JsonNode_c key = object.value(u"keyCode"_s);
    // A missing or non-integer key code becomes Escape, which fromJson then drops. {"keyCode":
    // "a"} thus ends as no binding, not as a binding to key 0.
    c.keyCode = key.isInt() ? key.toInt() : escapeUsage;
    // An absent flag counts as not pressed, while one of another type throws, so value_or covers
    // absence and nothing else.
    c.alt = object.optBool(u"alt"_s).value_or(false);
    c.shift = object.optBool(u"shift"_s).value_or(false);
    c.control = object.optBool(u"control"_s).value_or(false);
    c.meta = object.optBool(u"meta"_s).value_or(false);
    return c;
}

JsonNode_c CustomShortcutKey_c::keyToJson(const HotKeyCombo &c)
{
    return JsonNode_c::object({{u"keyCode"_s, c.keyCode},
                               {u"alt"_s, c.alt},
                               {u"shift"_s, c.shift},
                               {u"control"_s, c.control},
                               {u"meta"_s, c.meta}});
}

std::optional<CustomShortKeyMap> CustomShortcutKey_c::fromJson(const QString &text)
{
    // Every failure leaves through here: one log entry, then nullopt. Bindings gathered up to that
    // point are given up with it, so a caller gets the whole map or none of it.
    auto fail = [](const QString &error) -> std::optional<CustomShortKeyMap> {
        SettingStore::mylog().severe(LogzqItem(kFromJsonFailed, QStringList{error}));
        return std::nullopt;
    };
    QString error;
    const auto doc = JsonNode_c::parse(text, &error);
    if (!doc)
        return fail(error);
    CustomShortKeyMap map;
    // Valid JSON of another kind, such as a list, counts as no bindings and is not logged. Callers
    // can tell this empty map from the nullopt of a failure.
    if (!doc->isObject())
        return map;
    try {
        for (const auto &[name, value] : doc->toObject()) {
            const auto code = Parsezq_c::parseDecimal(name);
            // A name that is not a number fails the whole text, unlike a number out of range,
            // which just loses its own entry.
            if (!code)
                return fail(u"not an action code: "_s + name);
            // The bounds are those of CustomShortcutKey_e and keep the cast below within its named
            // values; an action added with code 9 would be dropped until the upper bound grows.
            // The test comes before the value is looked at, so an entry "9" is skipped even when
            // its value is malformed.
            if (*code < 1 || *code > 8)
                continue;
            if (!value.isString())
                return fail(u"not a text: "_s + name);
            // The value is itself JSON text and is decoded a second time, the counterpart of the
            // nested toJsonText() in toJson.
            const JsonNode_c combo = JsonNode_c::parseObjectOrThrow(value.toString());
            const HotKeyCombo key = keyFromJson(combo);
            // Skipped before the lookup, so an Escape entry does not remove a binding already read
            // for the same action.
            if (key.keyCode == escapeUsage)
                continue;
            const auto action = CustomShortcutKey_e(*code);
            // Keeps one entry per action: if two names parse to the same code, the later
            // combination wins but stays in the earlier one's place.
            auto it = std::find_if(map.begin(), map.end(), [action](const auto &e) { return e.first == action; });
            if (it != map.end())
                it->second = key;
            else
                map.append({action, key});
        }
    } catch (const JsonTypeError_c &e) {
        // Reached from inside the loop by a value whose text holds no object, or by a modifier
        // flag that is no boolean.
        return fail(e.text());
    }
    return map;
}

QString CustomShortcutKey_c::toJson(const CustomShortKeyMap &map)
{
    JsonNode_c out = JsonNode_c::object();
    // Each combination is inserted as text, not as a nested object, because fromJson refuses a
    // value that is not a string. Play bound to a key gives the name "1" with the combination's
    // JSON as a quoted string.
    for (const auto &[action, combo] : map)
        out.insert(QString::number(int(action)), keyToJson(combo).toJsonText());
    return out.toJsonText();
}

namespace {
// A stored value of a boolean row that differs from its default goes to the setter.
QPair<qint64, SnvParseEntity_c> boolRule(const SnvSettingKey_c<bool> &key, std::function<void(bool)> setter)
{
    // With two possible values, "differs from the default" means "is the opposite", hence
    // !key.def. For iconRotateKey (default true) a stored false calls setter(false); a stored true
    // calls nothing. The key is captured by copy, so the parser does not depend on the reference
    // passed in.
    return {key.key, SnvParseEntity_c([key, setter = std::move(setter)](const SingletionEntityDB *row) {
                if (rowValueOr(key, row) != key.def)
                    setter(!key.def);
            })};
}
} // namespace

QCoro::Task<> SettingStore::initDo()
{
    co_await MyStore::initDo();
    SnvParseBatch b;
    // Here the presence of the row is what counts, not a value. Without it this is the first run,
    // and the marker is stored at once, before the welcome dialog has been answered; firstRunDo
    // takes it back on refusal.
    b.append({firstRunKey, SnvParseEntity_c(
                               [this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                                   if (row)
                                       co_return;
                                   isFirstRun = true;
                                   SingletionEntityDB marker = SingletionEntityDB::fromCreate(std::nullopt, firstRunKey);
                                   marker.info.addUseData();
                                   co_await SnvDataBase::singletion->set(std::move(marker));
                               },
                               false)});
    // Must read the row before keepRow below replaces it with the running build.
    b.append({lastVersionKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                  lastStartAppVersion = rowValueOr(lastVersionKey, row);
              })});
    b.append({ignoreVersionKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                  ignoreVersion = rowValueOr(ignoreVersionKey, row);
              })});
    b.append({ignoreNoticeKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                  ignoreNoticeId = rowValueOr(ignoreNoticeKey, row);
              })});
    // The false turns off the application rebuild that this setter asks for by default; the
    // update() at the end of initDo serves all the loaded values. The rotation and minute-duration
    // rules do the same.
    b.append(boolRule(iconWaveKey, [this](bool v) { setEnable_icon_wave(v, false); }));
    b.append(boolRule(autoStartPlayKey, [this](bool v) { setAutoStartPlay(v); }));
    b.append(boolRule(autoIntoMusicWarpKey, [this](bool v) { setAutoIntoMusicWarp(v); }));
    // A code that toEnum does not know gives nothing, so the field keeps its initial value and the
    // row is left alone.
    b.append({immersionKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                  if (auto m = MyImmersionModel_c::toEnum(rowValue(immersionKey, row)))
                      co_await setImmersionModel(*m);
              })});
    // The page index is held behind ShellAsks, not in a field here. It is checked against the
    // current highest page, inclusive, so an index stored when there were more pages is ignored.
    b.append({musicWarpIndexKey.key, SnvParseEntity_c([](const SingletionEntityDB *row) {
                  const std::optional<int> n = rowValue(musicWarpIndexKey, row);
                  if (n && *n >= 0 && *n <= ShellAsks::musicWarpMaxIndex())
                      ShellAsks::musicWarpSetIndex(*n);
              })});
    // An empty name is treated like a missing row: startPageName stays nullopt. This matches
    // setStartPageName, which stores a null name as an empty text.
    b.append({startPageKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                  if (auto t = rowValue(startPageKey, row); t && !t->isEmpty())
                      setStartPageName(*t);
              })});
    b.append({wakelockKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                  if (rowValueOr(wakelockKey, row))
                      co_await setWakelock(true);
              })});
    b.append(boolRule(iconRotateKey, [this](bool v) { setEnable_icon_rotate(v, false); }));
    b.append(boolRule(showIconInSongsKey, [this](bool v) { setIsShowIconInSongs(v); }));
    b.append(boolRule(listMaskKey, [this](bool v) { setIsShowListMask(v); }));
    b.append(boolRule(squareIconKey, [this](bool v) { setShowSquareIcon(v); }));
    b.append({listLayoutKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                  if (auto l = MyListLayoutType_c::toEnum(rowValue(listLayoutKey, row)))
                      setListLayoutType(*l);
              })});
    b.append(boolRule(miniLyricKey, [this](bool v) { setMusicWarpMiniLyricShowType(v); }));
    b.append({offlineKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) -> QCoro::Task<void> {
                  if (rowValueOr(offlineKey, row))
                      co_await setOfflineInitApp(true);
              })});
    b.append(boolRule(iconUpDownKey, [this](bool v) { setEnableIconUpDownSwitchSong(v); }));
    b.append(boolRule(minuteDurationKey, [this](bool v) { setEnableMinuteAudioDuration(v, false); }));
    b.append(boolRule(autoScrollKey, [this](bool v) { setAutoScrollToCurrentPlaySong(v); }));
    // The map is assigned directly instead of through setCustomShortKey, which would rewrite the
    // row and register the keys once per action. A missing or unreadable text returns early: the
    // map stays as it was, nothing is registered and the row is not touched.
    b.append({shortKeysKey.key, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                  const auto t = rowValue(shortKeysKey, row);
                  const auto map = t ? CustomShortcutKey_c::fromJson(*t) : std::nullopt;
                  if (!map)
                      return;
                  customShortKeys = *map;
                  ShellAsks::registerHotKeys();
              })});
    co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(b));

    // Comes after the awaited batch, so lastStartAppVersion holds the previous start's build.
    // Going from build 41 to 42, the field says 41 and the row now says 42. keepRow is used
    // because this value equals the key's default, which an ordinary write would store as no row.
    keepRow(lastVersionKey, snvAppVersion);
    mylog().info(LogzqItem(u"Init - SettingStore"_s,
                           QStringList{u"lastStartAppVersion "_s + QString::number(lastStartAppVersion),
                                       u"nowAppVersion "_s + QString::number(snvAppVersion), u"Public"_s}));
    // Ready is set once every parser of the batch has finished, so whoever waits for it finds the
    // loaded values and not the defaults.
    setReady(true);
    update();
}

// Body shared by the plain switches. Called without a value a setter toggles: setShowSquareIcon()
// turns false into true, whereas setShowSquareIcon(false) stays false however often it is called.
#define SNV_BOOL_SETTER(Name, field, key)                                                     \
    void SettingStore::Name(std::optional<bool> v)                                                 \
    {                                                                                              \
        field = v.value_or(!field);                                                                \
        update();                                                                                  \
        key.write(field);                                                                          \
    }
SNV_BOOL_SETTER(setAutoStartPlay, autoStartPlay, autoStartPlayKey)
SNV_BOOL_SETTER(setAutoIntoMusicWarp, autoIntoMusicWarp, autoIntoMusicWarpKey)
SNV_BOOL_SETTER(setShowSquareIcon, showSquareIcon, squareIconKey)
SNV_BOOL_SETTER(setIsShowIconInSongs, isShowIconInSongs, showIconInSongsKey)
SNV_BOOL_SETTER(setIsShowListMask, isShowListMask, listMaskKey)
SNV_BOOL_SETTER(setEnableIconUpDownSwitchSong, enableIconUpDownSwitchSong, iconUpDownKey)
SNV_BOOL_SETTER(setMusicWarpMiniLyricShowType, musicWarpMiniLyricShowType, miniLyricKey)
SNV_BOOL_SETTER(setAutoScrollToCurrentPlaySong, autoScrollToCurrentPlaySong, autoScrollKey)
#undef SNV_BOOL_SETTER

QCoro::Task<> SettingStore::setOfflineInitApp(std::optional<bool> v)
{
    // Same steps as the plain switches. Nothing here suspends, and a QCoro task starts running at
    // the call, so the field and the row are up to date even if the caller does not await the
    // task.
    offlineInitApp = v.value_or(!offlineInitApp);
    update();
    offlineKey.write(offlineInitApp);
    co_return;
}

void SettingStore::setEnable_icon_wave(std::optional<bool> v, bool doRebuild)
{
    enable_icon_wave = v.value_or(!enable_icon_wave);
    // Turning the wave off also disposes the controllers that drive it. The registration test lets
    // the setter run while there is no audio store yet.
    if (!enable_icon_wave && MyStore::isRegistered<AudioStore>()) {
        AudioStore &audio = GlobalStore::audio_s();
        audio.disposeWaveController();
        audio.disposeRectRotationController();
    }
    if (doRebuild)
        MyGlobalStoreBase::appRebuild();
    iconWaveKey.write(enable_icon_wave);
}

void SettingStore::setEnable_icon_rotate(std::optional<bool> v, bool doRebuild)
{
    enable_icon_rotate = v.value_or(!enable_icon_rotate);
    // Reached during loading too: rotation is on by default, so a stored false calls this setter
    // from initDo, when the audio store need not be registered.
    if (!enable_icon_rotate && MyStore::isRegistered<AudioStore>())
        GlobalStore::audio_s().disposeCircleRotationController();
    if (doRebuild)
        MyGlobalStoreBase::appRebuild();
    iconRotateKey.write(enable_icon_rotate);
}

// Takes a plain bool, so unlike most of the switches this one cannot toggle; the caller has to say
// which state it wants.
void SettingStore::setEnableMinuteAudioDuration(bool v, bool reBuild)
{
    enableMinuteAudioDuration = v;
    update();
    minuteDurationKey.write(v);
    if (reBuild)
        MyGlobalStoreBase::appRebuild();
}

QCoro::Task<> SettingStore::setImmersionModel(MyImmersionModel_e v)
{
    immersionModel = v;
    update();
    // The row holds the code from toCode, which initDo turns back with toEnum; the two must stay
    // inverse for the choice to survive a restart.
    immersionKey.write(MyImmersionModel_c::toCode(v));
    co_return;
}

void SettingStore::setListLayoutType(MyListLayoutType_e v)
{
    listLayoutType = v;
    update();
    listLayoutKey.write(MyListLayoutType_c::toCode(v));
}

void SettingStore::setStartPageName(std::optional<QString> name)
{
    startPageName = std::move(name);
    update();
    startPageKey.write(startPageName.value_or(QString()));
}

QCoro::Task<> SettingStore::setWakelock(bool on)
{
    // The keeper is created at the first request and then kept as a member, so later calls switch
    // the same object on and off.
    if (!m_screenKeeper)
        m_screenKeeper = std::make_unique<PlatformScreenKeeper_c>(u"Sonvia"_s);
    m_screenKeeper->setOn(on);
    // The flag and the row are taken from the keeper's answer, not from `on`; a request the
    // platform does not honour is therefore recorded as off.
    co_await flushIsWakelock();
}

QCoro::Task<bool> SettingStore::flushIsWakelock()
{
    // With no keeper created yet the answer is false, and false is also what goes to the row.
    isWakelock = m_screenKeeper && m_screenKeeper->isOn();
    update();
    wakelockKey.write(isWakelock);
    co_return isWakelock;
}

void SettingStore::setCustomShortKey(CustomShortcutKey_e action, std::optional<HotKeyCombo> combination)
{
    auto it = std::find_if(customShortKeys.begin(), customShortKeys.end(),
                           [action](const auto &e) { return e.first == action; });
    // Removing an action that has no binding leaves the map unchanged, but the write and the
    // registration below still run.
    if (!combination) {
        if (it != customShortKeys.end())
            customShortKeys.erase(it);
    } else if (it != customShortKeys.end()) {
        it->second = *combination;
    } else {
        customShortKeys.append({action, *combination});
    }
    // An empty map is written as the key's default, which removes the row; toJson would give the
    // text of an empty object and leave a row behind.
    shortKeysKey.write(customShortKeys.isEmpty() ? QString() : CustomShortcutKey_c::toJson(customShortKeys));
    // Comes after the map has changed, so that the registration works from the new bindings.
    ShellAsks::registerHotKeys();
}

QCoro::Task<> SettingStore::setFullScreen(std::optional<bool> v, bool immediatelyRebuild)
{
    // Without a value this toggles the window's real state, since there is no field for full
    // screen here that could get out of step with it.
    const bool value = v.value_or(!SnvGlobalUtil_c::isFullScreen());
    // The switch is started first and awaited last, so the refresh and the row write do not wait
    // for it to finish.
    auto switching = SnvGlobalUtil_c::setFullScreen(value, immediatelyRebuild);
    update();
    fullScreenKey.write(value);
    co_await std::move(switching);
}

QCoro::Task<> SettingStore::initFullScreen()
{
    auto read = fullScreenKey.read();
    const bool on = co_await std::move(read);
    // Calls the utility directly because the row already holds true and needs no second write. A
    // stored false does nothing, leaving the window as it was created.
    if (on)
        co_await SnvGlobalUtil_c::setFullScreen(true);
}

std::optional<PlatformDisplay_c> SettingStore::getDisplaySize(std::optional<QPointF> usePoint, bool useWindowPostiton)
{
    QPointF p;
    const MyMainWindow *w = MyMainWindow::instance();
    // Qt gives positions in scaled units while the display list is in physical pixels. At a ratio
    // of 1.5 a window at (100, 200) is looked up at (150, 300). Without a window, or with a ratio
    // that is not positive, 1.0 is used.
    const double dpr = w && w->devicePixelRatioF() > 0 ? w->devicePixelRatioF() : 1.0;
    // A given point is taken as it is, so it must already be in physical pixels. Asking for the
    // window's position while there is no main window falls through to the cursor.
    if (usePoint)
        p = *usePoint;
    else if (useWindowPostiton && w)
        p = QPointF(w->pos()) * dpr;
    else
        p = QPointF(QCursor::pos()) * dpr;
    const QList<PlatformDisplay_c> displays = DisplayLookup_c::displays();
    const int i = DisplayLookup_c::indexOf(displays, p);
    if (i < 0)
        return std::nullopt;
    return displays[i];
}

QCoro::Task<bool> SettingStore::requestPermission(QString permission, bool doErrTip, bool openAppSetting)
{
    co_return true;
}

QCoro::Task<> SettingStore::firstRunDo()
{
    auto *box = new QWidget();
    box->setObjectName(u"welcomeContent"_s);
    auto *col = new QVBoxLayout(box);
    auto *text = new MyTextCross(
        u"• 欢迎您使用Sonvia！我们非常重视您的个人信息和隐私保护，我们将通过隐私政策来帮助您了解我们收集、使用、存储、共享和保护个人信息的情况，以及您的权利。\n"
        "• 在使用Sonvia之前，请仔细阅读《用户协议》和《隐私政策》\n"
        "• 我们即将向您申请以下权限以帮助我们向您提供服务：\n"
        "  • 显示悬浮窗: 用于显示歌词弹幕、状态栏歌词、桌面歌词等悬浮歌词功能\n"
        "  • 外部存储读写: 用于读取本地音乐、视频MV\n"
        "  • 显示通知: 用于显示音乐等信息的通知\n"_s);
    text->maxLines = 0;
    text->setObjectName(u"welcomeText"_s);
    auto *scroll = new MyScrollView({}, Qt::Vertical, {text});
    // Limits the text so that the links and buttons keep their room: in a 900 high window it gets
    // at most 300 in the column layout and 450 otherwise.
    scroll->setMaximumHeight(int(MyScreen_c::windowSize().height() / (MyAdaptiveLayout::isColumn() ? 3 : 2)));
    col->addWidget(scroll, 1);
    auto *links = new QWidget();
    links->setFixedHeight(int(r(150)));
    auto *row = new QHBoxLayout(links);
    auto link = [](const QString &name, const QString &label, const QUrl &url) {
        auto *t = new MyTextMain(u"《"_s + label + u"》"_s);
        t->align = Qt::AlignCenter;
        t->style.givenColor = QColor::fromRgba(0xFF66CCFF);
        // The address is captured by value, because the tap comes long after this helper's
        // reference parameter has gone.
        auto *tap = new MyGestureDetector(t, [url] { MyKit_c::openUrl(url); });
        tap->setObjectName(name);
        return tap;
    };
    // A document whose address the deployment does not supply has no link.
    row->addStretch(1);
    // Each link is followed by a stretch and one stretch precedes them all, so a single link sits
    // in the middle and two are spaced evenly.
    if (!userAgreementUrl.isEmpty()) {
        row->addWidget(link(u"userAgreementLink"_s, SnvLangs::labelText_userAgreement(), userAgreementUrl));
        row->addStretch(1);
    }
    if (!privacyPolicyUrl.isEmpty()) {
        row->addWidget(link(u"privacyPolicyLink"_s, SnvLangs::labelText_privacyPolicy(), privacyPolicyUrl));
        row->addStretch(1);
    }
    // With neither address the fixed-height row would remain as an empty band, so it is hidden.
    links->setVisible(!userAgreementUrl.isEmpty() || !privacyPolicyUrl.isEmpty());
    col->addWidget(links);
    box->setFixedWidth(int(MyScreen_c::windowSize().width() * 0.8));

    // Shared between this coroutine and the confirm callback, which is stored in the options and
    // may be copied. It starts as false, so any end of the dialog other than confirming counts as
    // declining.
    auto accepted = std::make_shared<bool>(false);
    MyAlertOptions_c o;
    o.content = box;
    // The question needs an answer: the dialog is meant to end through one of its two buttons.
    o.enableDismissible = false;
    o.textConfirm = u"同意并进入"_s;
    o.textCancel = u" 退出 "_s;
    o.onConfirm = [accepted]() -> QVariant {
        *accepted = true;
        // The flag is set before the dialog closes, because closing it is what lets the coroutine
        // go on and read the flag.
        MyPopup::closeTop();
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(SnvLangs::labelText_welcome(), o);
    co_await std::move(alert);
    if (*accepted) {
        agreementAccepted = true;
        co_return;
    }
    // initDo has already stored the marker; left in place, it would make the next start skip
    // isFirstRun although nothing was agreed to.
    SnvSetSingleOptions remove;
    remove.doRemove = true;
    auto removeRow = SnvDataBase::setSingle(SnvSingleValue(), firstRunKey, remove);
    // Awaited before the program is closed, so that the removal is not cut short by the exit.
    co_await std::move(removeRow);
    MyGlobalStoreBase::appClose();
}

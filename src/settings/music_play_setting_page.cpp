/*
 * Builds the playback settings page from a quality dropdown, a card of behaviour rows and a card
 * of engine rows for video, sample rate, equaliser and output. The rows keep no values of their
 * own: getters read the playlist, audio and setting stores or the player, taps call setters, and
 * store watchers bring the shown state up to date. Actions that need a warning run as detached
 * coroutines that await an alert first and fetch the audio store after it. The stores may be
 * absent, in which case getters give defaults and taps change nothing.
 */
#include "settings/music_play_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "library/play_mode.h"
#include "library/playlist_store.h"
#include "playback/audio_settings.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "settings/settings_icons.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"
#include "shell/store_setting_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString mpApp() { return SnvLangs::appNameEmphasize(); }
PlaylistStore *mpPlaylist() { return PlaylistStore::to(); }
AudioStore *mpAudio() { return AudioStore::to(); }
SettingStore *mpSetting() { return MyStore::tryFind<SettingStore>(); }
// The cast gives null both when there is no player and when the current one is of another class.
// The replay gain and exclusive output rows then show as off.
MyPlayerMpvlink_c *mpPlayer() { return qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to()); }

const QString mpVideoAlertTitle = u"是否开启视频播放？"_s;
const QString mpVideoAlertText =
    u"⚠️⚠️⚠️这会大幅增加性能负担，并且部分音乐可能无法播放导致闪退或切换歌曲等各种异常问题。⚠️⚠️⚠️"_s;

// An alert with a confirm button; true when it was confirmed.
QCoro::Task<bool> mpConfirm(QString title, QString text)
{
    MyAlertOptions_c o;
    o.contentStr = text;
    // The handler closes the alert with `true` as its result, which is what the await below
    // receives.
    o.onConfirm = [] {
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(title, o);
    const QVariant r = co_await std::move(alert);
    // An alert closed in another way brings no valid `true`, so anything short of an explicit
    // confirmation counts as a refusal.
    co_return r.isValid() && r.toBool();
}

// A switch row of a flag. The switch shows value() and follows the store; with `switchTaps` a tap
// on the switch runs the row's action, else the switch only shows the flag. A help button, when
// given, stands before the switch.
MySettingListItemData_c mpSwitch(MyStore *store, QString title, std::function<bool()> value, std::function<void()> tap,
                                 std::optional<QString> info, bool switchTaps = true,
                                 std::optional<std::pair<QString, QString>> help = std::nullopt)
{
    MySettingListItemData_c d;
    d.title = title;
    d.infoCross = std::move(info);
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    // The builder below can run long after this function has returned, so the store is held
    // weakly. A null store is allowed: the switch then shows value() once and follows nothing.
    QPointer<MyStore> s = store;
    d.normalAction = [s, value, tap, switchTaps, help]() -> QWidget * {
        // The state reported by the switch is ignored. `tap` changes the flag by itself, and the
        // watcher below then sets the switch to whatever value() gives, so the two cannot drift
        // apart for long.
        auto *sw = new MySwitchBool(value(), [tap](bool) { tap(); });
        sw->setObjectName(u"rowSwitch"_s);
        // Mouse events pass through the switch to the row below it. The row's own action, which
        // may ask for confirmation first, handles the tap, and the switch moves only when the flag
        // has really changed.
        if (!switchTaps)
            sw->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The watcher holds a bare pointer to the switch, so its subscription is bound to the
        // switch's lifetime. A rebuilt row makes a new switch with its own watcher.
        if (s)
            StreamzqSubscription_c::keepWhileAlive(sw, s->addWatcher([sw, value] { sw->setValue(value()); }));
        if (!help)
            return sw;
        auto *box = new QWidget;
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(int(std::round(r(20))));
        l->addWidget(mySimpleBtnHelp(help->first, help->second));
        l->addWidget(sw);
        return box;
    };
    d.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
    return d;
}

// A choice row whose selection sheet has its own title and description.
template<typename V>
MySettingListItemData_c mpChoice(MyStore *store, QString title, SnvStoreRows_c::Choice_c<V> c, std::optional<QString> info,
                                 QString sheetTitle, std::optional<QString> sheetDepict)
{
    // Starts from the ordinary choice row and replaces only the tap action, so title, info and
    // shown value behave as in the other choice rows.
    MySettingListItemData_c d = SnvStoreRows_c::choiceRow<V>(store, title, c, info);
    d.onItemTap = [sheetTitle, sheetDepict, c](MySettingList *, const MySettingListItemData_c &, int) {
        // All data comes in as parameters, which the coroutine frame copies. The lambda itself is
        // a local of the tap handler and is gone while the sheet is still open, so it must not
        // capture anything.
        auto pick = [](QString sheetTitle, std::optional<QString> sheetDepict, SnvStoreRows_c::Choice_c<V> c) -> QCoro::Task<> {
            // c.value() is read at the moment of the tap, so the sheet opens on the current choice
            // and not on the one from when the row was built.
            auto sheet = MyPopup::showSelectSimple<V>(c.values, sheetTitle, c.name, c.defaultValue, c.value(), {}, sheetDepict,
                                                      c.toDepict);
            const std::optional<V> v = co_await std::move(sheet);
            // No value means that the sheet was left without a choice; the setting then stays as
            // it is.
            if (v)
                c.onChange(*v);
        };
        snvDetach(pick(sheetTitle, sheetDepict, c), "MusicPlaySettingPage.choice");
    };
    return d;
}

QWidget *mpPlayModeTrailing()
{
    const SnvRebuildingHolder_c r = snvRebuildingHolder([]() -> QWidget * {
        auto *box = new QWidget;
        box->setObjectName(u"playModeTrailing"_s);
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        const PlaylistStore *s = mpPlaylist();
        // The extra line exists only while an automatic mode is set. The mode the user chose is
        // shown below it in either case, so both can be seen at once.
        if (s && s->autoPlayMode) {
            auto *autoLine = new MyTextMain(u"『自动切换: "_s + MyPlayMode_c::toName(*s->autoPlayMode) + u"』"_s);
            autoLine->setObjectName(u"autoPlayModeLine"_s);
            autoLine->align = Qt::AlignRight | Qt::AlignVCenter;
            col->addWidget(autoLine, 0, Qt::AlignRight);
        }
        auto *chosen = new MyTextCross(MyPlayMode_c::toName(s ? s->playModel : MyPlayMode_e::Order));
        chosen->setObjectName(u"playModeLine"_s);
        chosen->align = Qt::AlignRight | Qt::AlignVCenter;
        col->addWidget(chosen, 0, Qt::AlignRight);
        return box;
    });
    // Only notifications tagged PlayModel rebuild the lines. The subscription ends with the
    // holder, whose refresh function it calls.
    if (PlaylistStore *s = mpPlaylist())
        StreamzqSubscription_c::keepWhileAlive(r.holder, s->addWatcher(r.refresh, {u"PlayModel"_s}));
    return r.holder;
}

QCoro::Task<> mpPickPlayMode()
{
    const QList<MyPlayMode_e> values{MyPlayMode_e::Order, MyPlayMode_e::RealRand, MyPlayMode_e::SimulateRand,
                                     MyPlayMode_e::SimulateRandReflush, MyPlayMode_e::Only};
    const PlaylistStore *s = mpPlaylist();
    // Order stands in when there is no store, the same fallback as in the row's trailing text, so
    // row and sheet agree.
    const MyPlayMode_e now = s ? s->playModel : MyPlayMode_e::Order;
    auto sheet = MyPopup::showSelectSimple<MyPlayMode_e>(
        values, SnvLangs::labelText_playback_playmode(), [](const MyPlayMode_e &m) { return MyPlayMode_c::toName(m); },
        MyPlayMode_e::Order, now, {}, std::nullopt, [](const MyPlayMode_e &m) -> std::optional<QString> {
            // An empty description is turned into nullopt, so that such a mode counts as having
            // none instead of having a blank one.
            const QString depict = MyPlayMode_c::toDepict(m);
            return depict.isEmpty() ? std::nullopt : std::optional<QString>(depict);
        });
    // The store is looked up again after this await, because the pointer read above dates from
    // before the sheet was opened.
    const std::optional<MyPlayMode_e> chosen = co_await std::move(sheet);
    if (chosen)
        if (PlaylistStore *store = mpPlaylist())
            store->setPlayModel(*chosen);
}

// Rebuilds a list's rows on the next loop turn (a row may still be running its tap).
void mpRebuildLater(QPointer<MySettingList> list)
{
    if (!list)
        return;
    // With the list as context object, Qt drops the queued call if the list is destroyed before
    // the next loop turn. Rebuilding directly could delete the row whose tap handler is still on
    // the stack.
    QMetaObject::invokeMethod(
        list,
        [list] {
            if (list)
                list->rebuild();
        },
        Qt::QueuedConnection);
}

} // namespace

// ---- values

QList<MyAudioQuality_e> MusicPlaySettingPage::qualityValues()
{
    // Ordered from the highest quality to the lowest, which is the order the dropdown receives.
    // Undefined is left out, so it cannot be picked.
    return {MyAudioQuality_e::Upper, MyAudioQuality_e::Hifi, MyAudioQuality_e::SQ,
            MyAudioQuality_e::HQ,    MyAudioQuality_e::Standard, MyAudioQuality_e::Lower};
}

QString MusicPlaySettingPage::qualityDepict(MyAudioQuality_e quality)
{
    switch (quality) {
    case MyAudioQuality_e::Lower: return u"• 在可选音画质中选择最低的，节省流量和性能"_s;
    case MyAudioQuality_e::Standard: return u"• 选择标准音画质播放，若不存在，则选择最接近的音质"_s;
    case MyAudioQuality_e::HQ: return u"• 选择HQ音质和720P高清画质播放，若不存在，则选择最接近的音质"_s;
    case MyAudioQuality_e::SQ: return u"• 选择SQ音质和1080P高清画质播放，若不存在，则选择最接近的音质"_s;
    case MyAudioQuality_e::Hifi: return u"• 选择Hi-Res音质和1440P超清画质播放，若不存在，则选择最接近的音质"_s;
    case MyAudioQuality_e::Upper: return u"• 在可选音画质中选择最高的，触发悔恨之泪，但网络和性能负担较大"_s;
    // Undefined gets no text. The switch has no default label, so compilers that check enum
    // switches can point out a newly added quality; the return after it serves values that match
    // no case.
    case MyAudioQuality_e::Undefined: return {};
    }
    return {};
}

int MusicPlaySettingPage::videoFit()
{
    const AudioStore *a = mpAudio();
    const std::optional<int> fit = a ? a->videoConfig.fit : std::nullopt;
    // Whatever is not one of the seven codes counts as 0: unset, -1 and 7 all give 0, while 3
    // stays 3. A new code needs this bound, the names in videoFitName and the values of the row in
    // libmkRows to change together.
    return fit && *fit >= 0 && *fit <= 6 ? *fit : 0;
}

QString MusicPlaySettingPage::videoFitName(int code)
{
    // The position in the list is the code, so 2 gives 拉伸, and reordering the names would change
    // their meaning. A code outside the list gets the first name through the fallback of value().
    static const QStringList names{u"自适应"_s, u"充满"_s, u"拉伸"_s, u"填充高度"_s, u"填充宽度"_s, u"缩放"_s, u"无"_s};
    return names.value(code, names.first());
}

// Every value below 1 reads as "不启用", which is how the row's default of 0 is shown; 48000 reads as
// "48000".
QString MusicPlaySettingPage::samplerateName(int hz) { return hz < 1 ? u"不启用"_s : QString::number(hz); }

QString MusicPlaySettingPage::createVideoEnableTip()
{
    const MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // Compares the player's own video state with the setting. After a toggle the two differ and
    // the tip gains a first line asking for a restart; toggling back makes them equal and removes
    // it. Without a player the setting is compared with itself, so the line is left out.
    const bool created = player ? player->enableVideo() : AudioStore::enableVideo;
    const QString restart = AudioStore::enableVideo != created ? u"• 重启"_s + mpApp() + u"生效\n"_s : QString();
    return restart + u"• 当源文件是一个视频时播放视频画面而不是只有音乐\n• 播放视频画面时会显著增加性能负担。"_s;
}

// ---- quality block

QWidget *MusicPlaySettingPage::buildQuilityBlock()
{
    // The whole block is rebuilt on a change and not just the dropdown, because the description
    // under the title belongs to the selected quality too.
    const SnvRebuildingHolder_c r = snvRebuildingHolder([]() -> QWidget * {
        const PlaylistStore *s = mpPlaylist();
        const MyAudioQuality_e now = s ? s->useAudioQuality : MyAudioQuality_e::Upper;
        auto *dropdown = new MyDropdownButton<MyAudioQuality_e>(
            [](MyAudioQuality_e q) {
                if (PlaylistStore *store = mpPlaylist())
                    store->setUseAudioQuality(q);
            },
            now, [](const MyAudioQuality_e &q) { return MyAudioQuality_c::toViewName(q); }, qualityValues(),
            MyAudioQuality_e::Upper);
        dropdown->setObjectName(u"qualityDropdown"_s);
        MyTitleBlockOptions_c o;
        o.info = qualityDepict(now);
        return new MySettingTitleContentBlock(u"音画质选择"_s, dropdown, o);
    });
    r.holder->setObjectName(u"qualityBlock"_s);
    // No tag is given here, so this watcher is not limited to one kind of change as the play mode
    // lines are. The setter called by the dropdown therefore leads back to a rebuild through the
    // store.
    if (PlaylistStore *s = mpPlaylist())
        StreamzqSubscription_c::keepWhileAlive(r.holder, s->addWatcher(r.refresh));
    return r.holder;
}

// ---- behaviour card

MySettingListItemData_c MusicPlaySettingPage::createSelectPlayMode()
{
    MySettingListItemData_c d;
    d.title = SnvLangs::labelText_playback_playmode();
    const QString playRand = settingsIcon(u"playRand"_s);
    d.leaderSvgName = playRand;
    // The trailing widget follows the store by itself, so the row needs no rebuild after a mode
    // has been picked.
    d.normalAction = [] { return mpPlayModeTrailing(); };
    d.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(mpPickPlayMode(), "MusicPlaySettingPage.playMode");
    };
    return d;
}

QList<MySettingListItemData_c> MusicPlaySettingPage::settingRows()
{
    PlaylistStore *pl = mpPlaylist();
    AudioStore *au = mpAudio();
    SettingStore *st = mpSetting();
    // These two turn a pointer to a bool member into a getter. The store is looked up on every
    // call, so the getter holds no store pointer and reads false while there is none.
    auto plFlag = [](bool PlaylistStore::*f) { return [f] { return mpPlaylist() && mpPlaylist()->*f; }; };
    auto stFlag = [](bool SettingStore::*f) { return [f] { return mpSetting() && mpSetting()->*f; }; };
    QList<MySettingListItemData_c> rows;
    rows << createSelectPlayMode();
    // The pointer passed first is the store the row belongs to, while the two callbacks look it up
    // again on their own. The setter is called without a value, so the store works out the new
    // state itself.
    rows << SnvStoreRows_c::switchRow(
        pl, SnvLangs::labelText_playback_enableAutoSwitchPlayMode(), plFlag(&PlaylistStore::enableAutoSwitchPlayMode),
        [] { if (mpPlaylist()) mpPlaylist()->setEnableAutoSwitchPlayMode(); },
        u"• 默认开启。根据您的行为自动切换播放模式\n• 当两次点击播放或切换上一曲到同一首时，推断您希望多听几次这首歌曲，自动切换到单曲循环\n"
        "• 当手动切换下一曲时，恢复原有的循环模式"_s);
    rows << SnvStoreRows_c::switchRow(
        pl, SnvLangs::labelText_playback_doRestartOnPrev(), plFlag(&PlaylistStore::doRestartOnPrev),
        [] { if (mpPlaylist()) mpPlaylist()->setDoRestartOnPrev(); },
        u"• 默认关闭。当切换上一曲时，如果已经播放的进度较长，则回到开头重新播放，否则切换上一曲\n"
        "• 如果打开，并且当前已经播放了一段时间，点击一次『上一曲』将回到开头重新播放，再点击一次才会切换上一曲\n"
        "• 如果关闭，则点击『上一曲』时就是普通的切换到上一曲"_s);
    // Written out as a lambda because the helpers above cover only flags of PlaylistStore and
    // SettingStore, and this one belongs to AudioStore.
    rows << SnvStoreRows_c::switchRow(
        au, SnvLangs::labelText_playback_enableDeviceInterruption(), [] { return mpAudio() && mpAudio()->enableDeviceInterruption; },
        [] { if (mpAudio()) mpAudio()->setEnableDeviceInterruption(); }, u"当耳机等设备断开连接时暂停播放"_s);
    rows << SnvStoreRows_c::switchRow(st, SnvLangs::labelText_playback_autoIntoMusicWarp(), stFlag(&SettingStore::autoIntoMusicWarp),
                                      [] { if (mpSetting()) mpSetting()->setAutoIntoMusicWarp(); },
                                      u"在歌曲列表内点击歌曲播放时自动进入播放页面"_s);
    rows << SnvStoreRows_c::switchRow(st, SnvLangs::labelText_playback_autoStartPlay(), stFlag(&SettingStore::autoStartPlay),
                                      [] { if (mpSetting()) mpSetting()->setAutoStartPlay(); },
                                      u"在启动"_s + mpApp() + u"后自动开始播放"_s);
    rows << SnvStoreRows_c::switchRow(
        pl, SnvLangs::labelText_playback_doAutoScanLocalSongsWhenStartApp(), plFlag(&PlaylistStore::doAutoScanLocalSongsWhenStartApp),
        [] { if (mpPlaylist()) mpPlaylist()->setDoAutoScanLocalSongsWhenStartApp(); },
        u"• 启动"_s + mpApp() + u"时自动增量扫描本地歌曲以更新本地歌曲列表\n• 需要先在本地扫描中指定扫描位置\n• 这会增加启动时间和性能负担"_s);
    rows << SnvStoreRows_c::switchRow(pl, SnvLangs::labelText_playback_doScrollToSSong(), plFlag(&PlaylistStore::doScrollToSSong),
                                      [] { if (mpPlaylist()) mpPlaylist()->setDoScrollToSSong(); },
                                      u"开启后，在播放页面的播放列表中，当切换歌曲时会自动滚动到当前播放的歌曲"_s);
    rows << SnvStoreRows_c::switchRow(st, SnvLangs::labelText_playback_autoScrollToCurrentPlaySong(),
                                      stFlag(&SettingStore::autoScrollToCurrentPlaySong),
                                      [] { if (mpSetting()) mpSetting()->setAutoScrollToCurrentPlaySong(); },
                                      u"开启后，进入歌单时自动滚动到正在播放的歌曲位置"_s);
    rows << SnvStoreRows_c::choiceRow<SonglistAutoScrollType_e>(
        pl, SnvLangs::btn_songlistScrollType(),
        {.values = {SonglistAutoScrollType_e::None, SonglistAutoScrollType_e::Songsid},
         .defaultValue = SonglistAutoScrollType_e::None,
         .value = [] { return mpPlaylist() ? mpPlaylist()->songlistScrollType : SonglistAutoScrollType_e::None; },
         .name = [](const SonglistAutoScrollType_e &v) { return SonglistAutoScrollType_c::toName(v); },
         .onChange = [](const SonglistAutoScrollType_e &v) {
             PlaylistStore *s = mpPlaylist();
             // Without a store there is nothing to set, and the positions cleared below belong to
             // that store as well.
             if (!s)
                 return;
             s->setSonglistScrollType(v);
             // The remembered positions are forgotten with every choice.
             s->songlistScrollPostion.clear();
             s->saveSonglistScrollPostion();
         },
         .popupDepict = u"• 记录歌单上一次播放的歌曲和进度，当再一次进入歌单时会弹出提示。"_s,
         .toDepict = [](const SonglistAutoScrollType_e &v) -> std::optional<QString> { return SonglistAutoScrollType_c::toDepict(v); }});
    // Two states are offered. Name and description treat every state except Disable as automatic,
    // in line with the default, so an unexpected stored state is still shown as one of the two.
    rows << SnvStoreRows_c::choiceRow<MyAbilityState_e>(
        pl, SnvLangs::labelText_playback_switchNextWhenPlayFaild(),
        {.values = {MyAbilityState_e::Auto, MyAbilityState_e::Disable},
         .defaultValue = MyAbilityState_e::Auto,
         .value = [] { return mpPlaylist() ? mpPlaylist()->switchNextWhenPlayFaild : MyAbilityState_e::Auto; },
         .name = [](const MyAbilityState_e &v) { return v == MyAbilityState_e::Disable ? u"关闭"_s : u"自动"_s; },
         .onChange = [](const MyAbilityState_e &v) { if (mpPlaylist()) mpPlaylist()->setSwitchNextWhenPlayFaild(v); },
         .toDepict = [](const MyAbilityState_e &v) -> std::optional<QString> {
             if (v == MyAbilityState_e::Disable)
                 return u"• 不建议选择！\n• 播放失败时暂停播放，不会自动切换歌曲。\n• 适合 听书、看剧 的情况下选择。"_s;
             return u"• 自动判断是否应当切换；出错时自动重试，多次播放失败后切换歌曲。\n• 适合 听音乐 等情况选择。"_s;
         }},
        u"播放失败时自动切换下一曲尝试"_s);
    return rows;
}

QWidget *MusicPlaySettingPage::buildSettingList()
{
    auto *list = new MySettingList(settingRows(), true);
    list->setObjectName(u"behaviourList"_s);
    return MySettingContentBlock::inContent(list);
}

// ---- engine block

QCoro::Task<> MusicPlaySettingPage::toggleVideo(QPointer<MySettingList> list, int index)
{
    // Only turning video on asks for confirmation; turning it off goes straight through. The flag
    // is static, so it can be read before it is known whether a store exists.
    if (!AudioStore::enableVideo) {
        auto asking = mpConfirm(mpVideoAlertTitle, mpVideoAlertText);
        if (!co_await std::move(asking))
            co_return;
    }
    // Fetched after the alert, as the store's state from before the await says nothing about now.
    AudioStore *a = mpAudio();
    if (!a)
        co_return;
    a->setEnableVideo();
    // The list may have been destroyed or its rows replaced while the alert was open, so pointer
    // and index are both checked before the row is touched.
    if (list && index >= 0 && index < list->rows.size()) {
        // The row keeps its tip as finished text, so the text has to be made anew. This must come
        // after setEnableVideo, because the tip compares the new flag with the player's state.
        list->rows[index].infoCross = createVideoEnableTip();
        list->rows[index].longInfo = true;
        mpRebuildLater(list);
    }
    // Shown after turning on and after turning off alike, even when the list is gone, since the
    // switch of the flag has taken place in any case.
    MyPopup::showSnackBar(u"重启"_s + mpApp() + u"生效"_s, QString());
}

QCoro::Task<> MusicPlaySettingPage::toggleBiliMV()
{
    AudioStore *a = mpAudio();
    if (!a)
        co_return;
    // The warning appears only on the way to on. Unlike the video flag, this one is a member of
    // the store, which is why the store is needed before the question.
    if (!a->enableAutoBiliMV) {
        auto asking = mpConfirm(mpVideoAlertTitle, mpVideoAlertText);
        if (!co_await std::move(asking))
            co_return;
    }
    // Looked up again, because the pointer above was read before the alert and the await may have
    // lasted any length of time.
    if (AudioStore *store = mpAudio())
        store->setEnableAutoBiliMV();
}

QCoro::Task<> MusicPlaySettingPage::toggleAudioExclusive()
{
    const MyPlayerMpvlink_c *p = mpPlayer();
    // The state comes from the player, the same source as the row's switch, so a tap reverses what
    // the user sees. Without a matching player it counts as off, and the way through the question
    // is taken.
    if (p && p->enableExclusive) {
        if (AudioStore *a = mpAudio())
            a->setEnableAudioExclusive(false);
        co_return;
    }
    // Taking over the output affects other programs, so only this direction asks. The target state
    // is passed explicitly in both directions and does not depend on what changed while the alert
    // was open.
    auto asking = mpConfirm(u"音乐独占输出"_s,
                            u"• 如果该功能已经支持了您的设备，开启该功能会让其他App无法发出声音。\n• 有时会导致浏览器、视频会议等App无法播放音视频。\n"
                            "⚠ 注意：开启可能部分音量调节将会失效，此时音量可能会变得很大或很小！\n"_s);
    if (!co_await std::move(asking))
        co_return;
    if (AudioStore *a = mpAudio())
        a->setEnableAudioExclusive(true);
}

QList<MySettingListItemData_c> MusicPlaySettingPage::libmkRows()
{
    // Serves as the store whose notifications the rows follow; their getters look up the store or
    // the player again on each call. Replay gain and exclusive output show flags of the player,
    // yet they refresh when this store notifies.
    AudioStore *au = mpAudio();
    QList<MySettingListItemData_c> rows;
    // 1. Video output: the switch only shows the flag; the row asks before turning it on.
    MySettingListItemData_c video = mpSwitch(
        au, u"播放视频画面"_s, [] { return AudioStore::enableVideo; }, [] {}, createVideoEnableTip(), false,
        std::pair{u"播放视频画面"_s,
                  u"* 默认关闭。当源文件是一个视频时是否播放视频而不是只播放音乐。\n* 如果打开，在播放页面中，当播放视频文件时将会把歌曲图由圆变方，播放视频。\n"
                  "* 如果关闭，将会仅播放音乐，而不播放视频画面。\n"_s});
    // Forces the long form whatever mpSwitch made of the text's length. toggleVideo sets the same
    // flag again when it replaces the tip.
    video.longInfo = true;
    // Replaces the empty tap action passed to mpSwitch above. toggleVideo needs the list and the
    // row's index to renew the tip, and only this handler receives them.
    video.onItemTap = [](MySettingList *list, const MySettingListItemData_c &, int index) {
        snvDetach(toggleVideo(list, index), "MusicPlaySettingPage.video");
    };
    rows << video;
    // 2. Bilibili songs' video.
    rows << mpSwitch(au, u"Bili歌曲MV"_s, [] { return mpAudio() && mpAudio()->enableAutoBiliMV; },
                     [] { snvDetach(toggleBiliMV(), "MusicPlaySettingPage.biliMV"); },
                     u"• 当歌曲来自bilibili时，播放其视频MV画面；切换歌曲生效。\n• 播放视频画面时会显著增加性能负担。"_s);
    // 3. Anime4K shaders.
    rows << mpSwitch(au, u"『Anime4K』实时画质提升"_s, [] { return mpAudio() && mpAudio()->enableMVAnime4K; },
                     [] { if (mpAudio()) mpAudio()->setEnableMVAnime4K(); },
                     u"• 显著提升视频画质，显著增加性能负担\n• 移动端设备谨慎开启，可能大幅增加耗电量和卡顿"_s);
    // 4. Video fit.
    rows << SnvStoreRows_c::choiceRow<int>(au, u"视频填充方式"_s,
                                           {.values = {0, 1, 2, 3, 4, 5, 6},
                                            .defaultValue = 0,
                                            .value = [] { return videoFit(); },
                                            .name = [](const int &code) { return videoFitName(code); },
                                            .onChange = [](const int &code) {
                                                if (AudioStore *a = mpAudio()) {
                                                    // The field is written first, because
                                                    // saveVideoConfig takes no argument and stores what
                                                    // the config holds. Only `fit` changes; the rest of
                                                    // the config stays as it is.
                                                    a->videoConfig.fit = code;
                                                    a->saveVideoConfig();
                                                }
                                            }});
    // 5. Full screen for video.
    rows << mpChoice<MyAutoFullScreen_e>(
        au, u"自动进入全屏视频MV"_s,
        {.values = {MyAutoFullScreen_e::Never, MyAutoFullScreen_e::Awaly, MyAutoFullScreen_e::WhenFullScreen},
         .defaultValue = MyAutoFullScreen_e::WhenFullScreen,
         .value = [] { return mpAudio() ? mpAudio()->autoFullScreen : MyAutoFullScreen_e::WhenFullScreen; },
         .name = [](const MyAutoFullScreen_e &v) { return MyAutoFullScreen_c::toName(v); },
         .onChange = [](const MyAutoFullScreen_e &v) { if (mpAudio()) mpAudio()->setAutoFullScreen(v); }},
        std::nullopt, u"自动进入全屏视频"_s, u"当播放视频时是否自动进入全屏播放"_s);
    // 6. Fixed output sample rate.
    rows << mpChoice<int>(au, u"固定输出采样率"_s,
                          {.values = {0, 44100, 48000, 88200, 96000, 176400, 192000},
                           .defaultValue = 0,
                           .value = [] { return mpAudio() ? mpAudio()->audioSamplerate : 0; },
                           .name = [](const int &hz) { return samplerateName(hz); },
                           .onChange = [](const int &hz) { if (mpAudio()) mpAudio()->setMpvProperty_audioSamplerate(hz); }},
                          u"选择输出采用率"_s, u"选择输出采样率"_s,
                          u"声卡对此有限制。如果选择的采样频率与当前媒体的采样频率不同，则将插入音频滤波器层以补偿差异。"_s);
    // 7. Equaliser.
    rows << SnvStoreRows_c::linkRow(u"均衡器"_s, [] { SnvRoute_c::open(u"/setting/musicplay/eq"_s); });
    // 8. Replay gain (the player's flag).
    rows << mpSwitch(au, u"回放增益"_s, [] { return mpPlayer() && mpPlayer()->enableLoudness; },
                     [] {
                         // This setter wants the target state, so the player's current flag is
                         // inverted here. Without a matching player the flag counts as off, and
                         // the tap asks for on.
                         if (AudioStore *a = mpAudio())
                             a->setEnableLoudnessEnhancer(!(mpPlayer() && mpPlayer()->enableLoudness));
                     },
                     u"自动平衡不同歌曲之间的音量大小"_s);
    // 9. Pitch correction.
    rows << mpSwitch(au, u"音调矫正"_s, [] { return !mpAudio() || mpAudio()->audioPitchCorrection; },
                     [] { if (mpAudio()) mpAudio()->setMpvProperty_AudioPitchCorrection(); }, std::nullopt, true,
                     std::pair{u"音调矫正"_s, u"* 默认开启。\n* 如果启用，不是正常速度播放时，会自动插入scaletempo2音频滤波器来矫正音调。\n"_s});
    // 10. Exclusive output: the switch only shows the player's flag.
    rows << mpSwitch(au, u"音乐独占输出"_s, [] { return mpPlayer() && mpPlayer()->enableExclusive; },
                     [] { snvDetach(toggleAudioExclusive(), "MusicPlaySettingPage.exclusive"); }, u"独占系统的音频输出"_s, false,
                     std::pair{u"音乐独占输出"_s,
                               u"* 独占系统的音频输出。默认关闭。\n* 只有"_s + mpApp() +
                                   u"可以输出声音；系统提示、其他App都将无声！\n* 该功能可以充分发挥硬件性能用于播放音乐，让您有更好的体验。\n"
                                   "* 在部分设备（或是缺乏支持的外设）上开启是无效的，因为可能他们根本没有独占的说法，或是还没实现。\n"_s});
    return rows;
}

QWidget *MusicPlaySettingPage::buildLibmkSettingList()
{
    // The rows are created once, here. Later changes reach the screen through the watchers in the
    // rows, apart from the video tip, which toggleVideo replaces by hand.
    auto *list = new MySettingList(libmkRows(), true);
    list->setObjectName(u"engineList"_s);
    auto *block = new MySettingTitleContentBlock(u"Libmpv设置项"_s, list);
    block->setObjectName(u"engineBlock"_s);
    return block;
}

// The column layout stacks all three blocks, while the row layout moves the engine block into its
// second body. Each builder makes new widgets on every call and takes the shown values from the
// stores, so switching the layout loses no setting.
MusicPlaySettingPage::MusicPlaySettingPage(QWidget *parent)
    : MyPageBaseVH(
          MyPageBaseVHParams_c{
              .title = SnvLangs::labelText_setting_mediaPlay(),
              .bodyRatio = 0.5,
              .columnBody = [] { return new MyPageContent({buildQuilityBlock(), buildSettingList(), buildLibmkSettingList()}); },
              .rowBody = [] { return new MyPageContent({buildQuilityBlock(), buildSettingList()}); },
              .rowSBody = [] { return new MyPageContent({buildLibmkSettingList()}); },
          },
          parent)
{
    setObjectName(u"MusicPlaySettingPage"_s);
}

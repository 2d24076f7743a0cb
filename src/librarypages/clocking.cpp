/*
 * Counts down by the minute and pauses playback at the end, with the single active timer shared
 * through a static slot. setClock() cancels the old timer, adds a message item, then builds and
 * publishes the new one. Each tick() updates the speed, the message and the time left. At the end
 * it either pauses and clears the slot, or sets the store's stop flag and stays in the slot until
 * the song-end listener finishes it. Emptying the slot can destroy the timer, so finish() has to
 * be the last step.
 */
#include "librarypages/clocking.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "core/system/app_hooks.h"
#include "kit/popup/my_popup.h"
#include "librarypages/clocking_sheet.h"
#include "library/playlist_events.h"
#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "shell/msg_store.h"

#include "kit/buttons.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Whether the player still plays at the speed this timer set: the engine takes a speed as four
// decimals and reports back the value it parsed, so the two differ by less than half that step.
bool clockingStillSleepSpeed(double now, const std::optional<double> &set)
{
    // If 0.88333 was set and the engine reports 0.8833, the gap of 0.00003 still counts as equal.
    // An empty value never matches, so there is nothing to restore.
    return set && std::abs(now - *set) < 0.00005;
}

std::function<void()> &clockingExitApp()
{
    static std::function<void()> fn;
    return fn;
}

void clockingSetStopAfterSong(bool on)
{
    if (PlaylistStore *store = PlaylistStore::to())
        store->stopAfterSongComplete = on;
}

// The playlist store's end of a waited-for song runs the timer's pause steps.
std::optional<StreamzqSubscription_c> &clockingFinishSub()
{
    static std::optional<StreamzqSubscription_c> sub;
    return sub;
}

} // namespace

Streamzq_c<std::shared_ptr<SnvClocking_c>> &SnvClocking_c::slot()
{
    static Streamzq_c<std::shared_ptr<SnvClocking_c>> s{nullptr, false};
    return s;
}

SnvClocking_c *SnvClocking_c::to() { return slot().value().get(); }

void SnvClocking_c::setExitAppForTest(std::function<void()> exitApp) { clockingExitApp() = std::move(exitApp); }

void SnvClocking_c::exitApp()
{
    if (clockingExitApp()) {
        clockingExitApp()();
        return;
    }
    snvDetach(SnvAppModules_c::quitApp(), "SnvClocking_c.exitApp");
}

QString SnvClocking_c::durationText(std::chrono::seconds d)
{
    if (d < 60s)
        return QString();
    return Parsezq_c::formatDurationToStr(std::chrono::duration_cast<std::chrono::milliseconds>(d),
                                          FormatzqDurationType_e::AutoHM, SeparatorzqType_e::Char);
}

// A straight line between the two speeds: 900 s left of 1800 s gives 0.5 * 0.1 + 0.8 = 0.85. The
// clamp catches a negative remainder, such as -40 s at the first tick of a 20 s timer.
double SnvClocking_c::sleepSpeedFor(std::chrono::seconds remain, std::chrono::seconds total)
{
    if (total.count() <= 0)
        return 0.8;
    const double r = double(remain.count());
    const double t = double(total.count());
    return std::clamp(r / t * (0.9 - 0.8) + 0.8, 0.8, 0.9);
}

SnvClocking_c::SnvClocking_c(int msgItemId, std::chrono::seconds duration, bool isSleepMode, bool isExitApp,
                             bool isWaitSongComplete)
    : msgItemId(msgItemId), isSleepMode(isSleepMode), isWaitSongComplete(isWaitSongComplete), isExitApp(isExitApp),
      duration(duration), remainDuration(duration)
{
    init();
}

SnvClocking_c::~SnvClocking_c() = default;

void SnvClocking_c::init()
{
    clockingSetStopAfterSong(false);
    remainDuration = duration;
    // The deadline lies 30 s before the nominal end, which rounds odd lengths to a whole tick: 80
    // s gives a deadline at 50 s and ends at the 60 s tick, while 100 s gives 70 s and ends at the
    // 120 s tick.
    endTime = LoopClock_c::current().nowMs() - 30000 + std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    initSleepSpeedDown();
    startTick();
}

void SnvClocking_c::startTick()
{
    m_timer = LoopClock_c::current().startTimer(60s, [this] {
        // Re-arm first: tick() may end the timer and drop m_timer. In the other order a finished
        // timer would start again, or a destroyed one would be touched.
        startTick();
        tick();
    });
}

void SnvClocking_c::initSleepSpeedDown()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p)
        return;
    if (isSleepMode) {
        speedBefore = p->speedEvent.value();
        p->setSpeed(0.9, false);
        sleepSpeed = p->speedEvent.value();
    } else if (clockingStillSleepSpeed(p->speedEvent.value(), sleepSpeed)) {
        p->setSpeed(speedBefore, false);
        sleepSpeed.reset();
    }
}

void SnvClocking_c::finishSleepSpeedMode()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // A speed chosen by the user meanwhile no longer matches and is kept. Clearing sleepSpeed
    // makes a second call do nothing.
    if (p && clockingStillSleepSpeed(p->speedEvent.value(), sleepSpeed))
        p->setSpeed(speedBefore, false);
    sleepSpeed.reset();
}

void SnvClocking_c::tick()
{
    remainDuration -= 60s;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // After the user changes the speed, sleepSpeed stays set but stops matching, so the following
    // ticks leave the speed alone too.
    if (isSleepMode && p && (!sleepSpeed || clockingStillSleepSpeed(p->speedEvent.value(), sleepSpeed))) {
        p->setSpeed(sleepSpeedFor(remainDuration, duration), false);
        sleepSpeed = p->speedEvent.value();
    }
    if (msgText) {
        const QString text = durationText(remainDuration);
        msgText = text.isEmpty() ? u"即将停止播放"_s : text + u' ' + SnvLangs::tip_setClocking_stop();
        MsgStore &msgs = MsgStore::to();
        if (auto it = msgs.msgMap.find(msgItemId); it != msgs.msgMap.end()) {
            it->text = *msgText;
            msgs.update();
        }
        slot().notify(slot().value(), true);
    }
    // remainDuration counts ticks and endTime follows the clock; whichever runs out first ends the
    // timer, so late ticks don't prolong it.
    if (remainDuration.count() > 0 && LoopClock_c::current().nowMs() < endTime)
        return;
    if (!isWaitSongComplete) {
        // The slot's reference keeps this timer alive through the pause and the finish.
        std::shared_ptr<SnvClocking_c> self = slot().value();
        // A QCoro task runs at once up to its first suspension, so the pause is requested before
        // the speed goes back up.
        snvDetach(finishPause(), "SnvClocking_c.finishPause");
        finishSleepSpeedMode();
        finish();
        return;
    }
    // finish(false) keeps this flag and the slot: the timer stops ticking but can still be
    // cancelled, and the song-end listener can find it. The slowed speed also lasts until then.
    clockingSetStopAfterSong(true);
    finish(false);
    MyBtnParams bp;
    bp.text = u"取消"_s;
    bp.isInContentBlock = false;
    bp.selected = false;
    bp.shadow = false;
    bp.onTap = [] {
        if (SnvClocking_c *c = SnvClocking_c::to())
            c->cancle();
    };
    auto *btn = new MyBtn(bp);
    btn->setObjectName(u"snackCancel"_s);
    MyPopup::showSnackBar(u"定时停止播放"_s, u"当前歌曲播放完将停止播放"_s, 3s, nullptr, btn);
}

void SnvClocking_c::finish(bool removeInstance)
{
    if (msgText)
        MsgStore::to().remove(msgItemId);
    msgText.reset();
    m_timer.reset();
    if (removeInstance) {
        clockingSetStopAfterSong(false);
        if (slot().value().get() == this)
            slot().notify(nullptr, true);  // may destroy this timer: nothing after it
        return;
    }
    slot().notify(slot().value(), true);
}

void SnvClocking_c::cancle()
{
    finishSleepSpeedMode();
    finish();
}

QCoro::Task<> SnvClocking_c::finishPause()
{
    // Read before the first await, since the callers go on to finish(), which may destroy this
    // object. This value decides if the slot is empty by the time the notice is shown.
    const bool exit = isExitApp;
    // Keep reading the slot's timer, not this one, after an await: the timer may have gone.
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        co_await p->pause();
    if (exit) {
        std::shared_ptr<SnvClocking_c> keep = slot().value();
        auto confirm = MyPopup::showSnackBarConfirm(u"倒计时结束,停止播放; 即将退出App"_s, SnvLangs::labelText_setClocking());
        const bool cancelled = co_await std::move(confirm);
        // "停止时退出" may be switched off meanwhile (the sheet changes the waiting timer).
        const bool stillExit = keep ? keep->isExitApp : exit;
        if (!cancelled && stillExit)
            exitApp();
        co_return;
    }
    MyPopup::showSnackBar(SnvLangs::labelText_setClocking(), u"倒计时结束,停止播放"_s);
}

bool SnvClocking_c::setClock(std::chrono::seconds length, bool waitSongComplete, bool sleepMode, bool exitApp)
{
    if (length < 1s) {
        AppHooks_c::current().showEasyToast(SnvLangs::tip_setClocking_length0());
        return false;
    }
    // The two fixed lengths have their own buttons in the sheet; saving them here would overwrite
    // the custom length.
    if (length != 1800s && length != 3600s)
        snvDetach(AppHooks_c::current().writeSettingRow(rowCustomLength, QString::number(length.count())),
                  "SnvClocking_c.setClock");
    // Cancel before building the new timer, whose constructor saves the current speed. If 1.25 had
    // been slowed to 0.85, the other order would save 0.85 and restore that at the end.
    if (SnvClocking_c *running = to())
        running->cancle();
    // Subscribed once and kept for later timers, so the listener looks up the slot when it fires
    // instead of capturing a timer. Its local shared pointer keeps the timer alive through
    // finish().
    if (!clockingFinishSub()) {
        clockingFinishSub().emplace(SnvPlaylistEvents_c::sleepTimerFinish().addListener(
            [](const std::monostate &, std::optional<bool>) {
                std::shared_ptr<SnvClocking_c> c = slot().value();
                if (!c)
                    return;
                snvDetach(c->finishPause(), "SnvClocking_c.finishPause");
                c->finishSleepSpeedMode();
                c->finish();
            },
            nullptr, false));
    }
    const QString text = durationText(length) + u' ' + SnvLangs::tip_setClocking_stop();
    MsgItem_c item;
    item.svgName = u"setClocking"_s;
    item.text = text;
    item.selected = true;
    item.canClose = false;
    item.onTap = [](int, const MsgItem_c &) {
        MsgStore::to().spreadClose();
        snvDetach(ClockingSheet_c::showSetClocking(), "SnvClocking_c.msgTap");
    };
    const int id = MsgStore::to().insert(std::move(item));
    auto timer = std::make_shared<SnvClocking_c>(id, length, sleepMode, exitApp, waitSongComplete);
    timer->msgText = text;
    slot().notify(timer, true);
    MyPopup::showSnackBar(SnvLangs::labelText_setClocking(), durationText(length) + u' ' + SnvLangs::tip_setClocking_start());
    return true;
}

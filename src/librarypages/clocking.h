#pragma once
// SnvClocking_c: the sleep timer. At most one runs, held in a static observable slot (to()). It
// ticks once a minute on the loop clock, can slow playback down step by step, and when the time
// is up pauses (and optionally quits after a cancellable notice) or lets the current song finish:
// the playlist store then stops instead of going on and announces sleepTimerFinish.

#include "core/loop_clock.h"
#include "core/stream.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class SnvClocking_c
{
public:
    // Settings rows.
    static constexpr int rowCustomLength = 1400002;
    static constexpr int rowWaitSongComplete = 1400003;
    static constexpr int rowSleepMode = 1400004;
    static constexpr int rowExitApp = 1400007;

    SnvClocking_c(int msgItemId, std::chrono::seconds duration, bool isSleepMode, bool isExitApp,
                  bool isWaitSongComplete);
    ~SnvClocking_c();
    SnvClocking_c(const SnvClocking_c &) = delete;
    SnvClocking_c &operator=(const SnvClocking_c &) = delete;

    int msgItemId;
    bool isSleepMode;
    bool isWaitSongComplete;
    bool isExitApp;
    std::chrono::seconds duration;
    std::chrono::seconds remainDuration;
    qint64 endTime = 0;  // ms on the loop clock
    double speedBefore = 1.0;
    std::optional<double> sleepSpeed;
    // The message panel item's text while the item exists.
    std::optional<QString> msgText;

    // The slot and the running timer.
    static Streamzq_c<std::shared_ptr<SnvClocking_c>> &slot();
    static SnvClocking_c *to();

    // Starts a timer; false (with a toast) for a length under one second.
    static bool setClock(std::chrono::seconds length, bool waitSongComplete, bool sleepMode, bool exitApp);

    void cancle();
    void finish(bool removeInstance = true);
    QCoro::Task<> finishPause();
    void finishSleepSpeedMode();
    void initSleepSpeedDown();
    bool isTicking() const { return bool(m_timer); }

    // The duration text (hours and minutes with unit words; empty under a minute).
    static QString durationText(std::chrono::seconds d);
    // The slowed speed for what is left of the whole length.
    static double sleepSpeedFor(std::chrono::seconds remain, std::chrono::seconds total);

    // Tests: what the "停止时退出" quit runs (default: the program's normal quit).
    static void setExitAppForTest(std::function<void()> exitApp);
    static void exitApp();

private:
    void init();
    void startTick();
    void tick();

    std::unique_ptr<LoopTimer_c> m_timer;
};

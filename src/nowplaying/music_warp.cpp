/*
 * Keeps the state of the now-playing screen in one process-wide object and changes it through
 * static functions. A page change notifies the index stream, moves the registered pager if asked
 * and saves the number in the background. Show and hide requests pass through a throttle and a
 * debounce timer before they reach the hidden flag. The drag functions are pure arithmetic that
 * turn pointer movement and release speed into an offset or a closing decision.
 */
#include "nowplaying/music_warp.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "data/snv_database.h"
#include "kit/layout_views.h"
#include "kit/list/my_setting_store_base.h"

#include "kit/misc/pager.h"

#include <algorithm>
#include <cmath>

namespace {

struct WarpState
{
    WarpState() { offset.setMotion(MyTickerMotion_e::Move); } // the screen slides
    Streamzq_c<int> currentIndex{MusicWarpIndex_c::toIndex(MusicWarpIndex_c::getMainIndex())};
    Streamzq_c<bool> isHiddenMax{true};
    MyAnimValue_c offset{0.0};
    QPointer<MyPager> pager;
    std::optional<MyImmersionModel_e> modeOverride;
    // The 500 ms leading throttle window and the 3 s debounce of the show requests.
    std::unique_ptr<LoopTimer_c> throttle;
    bool throttlePending = false;
    std::unique_ptr<LoopTimer_c> debounce;
};

WarpState &warpState()
{
    // Created at first use, so the starting index follows the layout, narrow or wide, at that
    // moment.
    static WarpState s;
    return s;
}

void warpRunShow();

void warpOpenThrottle()
{
    auto &s = warpState();
    s.throttle = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [] {
        auto &st = warpState();
        // The window is marked closed before the pending request runs, because warpRunShow()
        // stores a new timer in the same place and a later reset would drop it.
        st.throttle.reset();
        if (st.throttlePending) {
            st.throttlePending = false;
            warpRunShow();
        }
    });
}

void warpRunShow()
{
    auto &s = warpState();
    s.isHiddenMax.notify(false);
    warpOpenThrottle();
    // A new show replaces the running countdown. With requests at 0, 200 and 400 ms, the first
    // runs at once and the other two merge into one at 500 ms, so the controls hide at 3500 ms.
    s.debounce = LoopClock_c::current().startTimer(std::chrono::seconds(3), [] {
        warpState().debounce.reset();
        warpState().isHiddenMax.notify(true);
    });
}

} // namespace

int MusicWarpIndex_c::toIndex(MusicWarpIndex_e page, bool column)
{
    switch (page) {
    case MusicWarpIndex_e::MoreBtn:
        return 0;
    case MusicWarpIndex_e::Lyric:
        return 1;
    case MusicWarpIndex_e::ColumnIndex:
        // The wide layout has no cover page, so this role shares number 1 with Lyric there, and
        // toEnum(1, false) answers Lyric.
        return column ? 2 : 1;
    case MusicWarpIndex_e::List:
        return column ? 3 : 2;
    }
    return 0;
}

int MusicWarpIndex_c::toIndex(MusicWarpIndex_e page) { return toIndex(page, MyAdaptiveLayout::isColumn()); }

MusicWarpIndex_e MusicWarpIndex_c::toEnum(int index, bool column)
{
    switch (index) {
    case 0:
        return MusicWarpIndex_e::MoreBtn;
    case 1:
        return MusicWarpIndex_e::Lyric;
    case 2:
        return column ? MusicWarpIndex_e::ColumnIndex : MusicWarpIndex_e::List;
    case 3:
        return MusicWarpIndex_e::List;
    default:
        return getMainIndex(column);
    }
}

MusicWarpIndex_e MusicWarpIndex_c::toEnum(int index) { return toEnum(index, MyAdaptiveLayout::isColumn()); }
int MusicWarpIndex_c::getMaxIndex() { return getMaxIndex(MyAdaptiveLayout::isColumn()); }
MusicWarpIndex_e MusicWarpIndex_c::getMainIndex() { return getMainIndex(MyAdaptiveLayout::isColumn()); }

double MusicWarpDrag_c::update(double value, double delta, double height)
{
    // The negated test also rejects a NaN height; the offset then stays as it was.
    if (!(height > 0) || !std::isfinite(delta))
        return value;
    const double v = value + delta / height;
    if (v <= -0.07)
        return -0.07;
    if (v >= 1.0)
        return 1.0;
    return v;
}

MusicWarpDrag_c::End MusicWarpDrag_c::end(double value, double speed)
{
    if (!std::isfinite(speed))
        speed = 0;
    bool close = false;
    // From half way down the release closes at any speed, and up to 0.1 it never does. In between,
    // the speed needed falls with the distance: at 0.3 it must exceed 0.3 * 2400 = 720 pixels per
    // second.
    if (value >= 0.5)
        close = true;
    else if (value > 0.1)
        close = speed > (0.6 - value) * 2400;
    if (!close)
        return {false, 400};
    // A faster release closes sooner: 300 ms at speed 0, 225 ms at 500 and 150 ms from 1000
    // upwards.
    const double k = std::min(1.0, std::abs(speed) / 1000.0);
    return {true, int(std::trunc((2.0 - k) * 150))};
}

Streamzq_c<int> &MusicWarp::currentIndex() { return warpState().currentIndex; }
Streamzq_c<bool> &MusicWarp::isHiddenMax() { return warpState().isHiddenMax; }
MyAnimValue_c &MusicWarp::pageAnimateController() { return warpState().offset; }

MyImmersionModel_e MusicWarp::immersionModel()
{
    if (warpState().modeOverride)
        return *warpState().modeOverride;
    if (MySettingStoreBase *s = MySettingStoreBase::current())
        return s->immersionModel;
    return MyImmersionModel_e::OnlyHide;
}

void MusicWarp::setImmersionModelForTest(std::optional<MyImmersionModel_e> mode) { warpState().modeOverride = mode; }

void MusicWarp::setCurrentIndex(MusicWarpIndex_e page, bool movePager, bool usePageAnimated)
{
    auto &s = warpState();
    const int n = MusicWarpIndex_c::toIndex(page);
    // Moves across more than one page jump, so the pages between do not rush past.
    if (std::abs(s.currentIndex.value() - n) > 1)
        usePageAnimated = false;
    s.currentIndex.notify(n);
    if (movePager && s.pager && n < s.pager->count()) {
        if (usePageAnimated) {
            // The standard curve: cubic-bezier(0.4, 0, 0.2, 1).
            QEasingCurve standard(QEasingCurve::BezierSpline);
            standard.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
            s.pager->animateTo(n, pageMoveMs, standard);
        } else {
            s.pager->jumpTo(n);
        }
    }
    // The number is a parameter and not a capture: the coroutine keeps its own copy of it, while
    // the temporary lambda is gone before a suspended task resumes.
    if (SnvDataBase::singletion)
        snvDetach([](int v) -> QCoro::Task<> {
            auto write = SnvDataBase::setSingle(QString::number(v), indexRow);
            co_await std::move(write);
        }(n),
                  "MusicWarp.setCurrentIndex");
}

void MusicWarp::addCurrentIndex()
{
    const int next = currentIndex().value() + 1;
    // Past the last page it wraps to 0; in the wide layout 2 + 1 exceeds the maximum of 2.
    setCurrentIndex(MusicWarpIndex_c::toEnum(next > MusicWarpIndex_c::getMaxIndex() ? 0 : next), true);
}

void MusicWarp::subCurrentIndex()
{
    const int prev = currentIndex().value() - 1;
    setCurrentIndex(MusicWarpIndex_c::toEnum(prev < 0 ? MusicWarpIndex_c::getMaxIndex() : prev), true);
}

void MusicWarp::setIsHideMax(bool hide, bool ignoreLock, bool isMust)
{
    const MyImmersionModel_e mode = immersionModel();
    if (mode == MyImmersionModel_e::Disable)
        return;
    auto &s = warpState();
    // A hide or a forced change takes effect at once and drops both timers, so no pending show can
    // undo a hide. A forced show therefore starts no countdown to hide again.
    if (isMust || hide) {
        s.isHiddenMax.notify(hide);
        s.throttle.reset();
        s.throttlePending = false;
        s.debounce.reset();
        return;
    }
    // Under HideAndLock an ordinary request cannot bring hidden controls back, but while they are
    // visible it still prolongs them.
    if (!ignoreLock && mode == MyImmersionModel_e::HideAndLock && s.isHiddenMax.value())
        return;
    if (s.throttle) {
        s.throttlePending = true;
        return;
    }
    warpRunShow();
}

void MusicWarp::initPageInnerController(MyPager *pager, int lastPage)
{
    auto &s = warpState();
    s.pager = pager;
    if (pager) {
        // The number may come from the other layout: 3 from the narrow one becomes 2 when the wide
        // pager ends there.
        const int first = std::min(s.currentIndex.value(), lastPage);
        if (first >= 0 && first < pager->count())
            pager->jumpTo(first);
    }
}

void MusicWarp::disposePageInnerController() { warpState().pager = nullptr; }
MyPager *MusicWarp::pager() { return warpState().pager; }

void MusicWarp::restoreIndex(const QString &rowText)
{
    bool ok = false;
    const int n = rowText.trimmed().toInt(&ok);
    // A number saved in the narrow layout can be too high for the wide one; it is ignored and the
    // current page stays.
    if (!ok || n < 0 || n > MusicWarpIndex_c::getMaxIndex())
        return;
    setCurrentIndex(MusicWarpIndex_c::toEnum(n), true);
}

void MusicWarp::resetForTest()
{
    auto &s = warpState();
    s.throttle.reset();
    s.debounce.reset();
    s.throttlePending = false;
    s.isHiddenMax.notify(true);
    s.currentIndex.notify(MusicWarpIndex_c::toIndex(MusicWarpIndex_c::getMainIndex()));
    s.offset.jumpTo(0);
    s.pager = nullptr;
    s.modeOverride.reset();
}

/*
 * Turns a lyric line number into an animation on the attached list, then waits as a coroutine for
 * the animation's time. listScrollToIndex is the entry for following the song: it checks the
 * auto-scroll flag, applies the shift and may split a jump into steps. It then hands over to
 * listScrollTo, which picks the top, the end or an item. The scrolls below it do not look at that
 * flag, so a direct call moves the list even while following is paused.
 */
#include "lyrics/lyric_scroll_controller.h"

#include "kit/design_units.h"
#include "lyrics/lyric_list_base.h"

#include <chrono>

using namespace std::chrono_literals;

LyricScrollController::LyricScrollController(WordLyricController *wordLyricController,
                                             std::function<std::optional<int>()> itemCount,
                                             std::optional<ScrollLyricAnimateStyleType_e> scrollStyleType,
                                             QObject *parent)
    : QObject(parent), m_word(wordLyricController), m_itemCount(std::move(itemCount)), m_fixedType(scrollStyleType)
{
}

// A stepped scroll may still be suspended here. It holds its own copy of the m_alive pointer and
// reads the flag before it touches a member.
LyricScrollController::~LyricScrollController()
{
    *m_alive = false;
}

std::function<ScrollLyricAnimateStyleType_e()> &LyricScrollController::defaultStyleType()
{
    // Handed out by reference, so an assignment changes the style of all controllers without a
    // fixed type.
    static std::function<ScrollLyricAnimateStyleType_e()> f = [] { return ScrollLyricAnimateStyleType_e::Scale; };
    return f;
}

const ScrollLyricAnimateStyle_c &LyricScrollController::scrollStyle() const
{
    if (m_fixedType)
        return ScrollLyricAnimateStyle_c::of(*m_fixedType);
    const auto &f = defaultStyleType();
    return ScrollLyricAnimateStyle_c::of(f ? f() : ScrollLyricAnimateStyleType_e::Scale);
}

int LyricScrollController::attachedCount() const
{
    int n = 0;
    for (const auto &v : m_views)
        n += v ? 1 : 0;
    return n;
}

LyricListBase *LyricScrollController::view() const
{
    if (!canScroll())
        return nullptr;
    for (const auto &v : m_views)
        if (v)
            return v.data();
    return nullptr;
}

void LyricScrollController::attach(LyricListBase *view)
{
    // Drops lists destroyed without a detach. The check below keeps a list attached twice from
    // counting as two, which would stop scrolling.
    m_views.removeAll(nullptr);
    if (view && !m_views.contains(view))
        m_views << view;
}

void LyricScrollController::detach(LyricListBase *view)
{
    m_views.removeAll(view);
    m_views.removeAll(nullptr);
}

double LyricScrollController::setPadding(double heightPx)
{
    double pad;
    if (heightPx <= r(500))
        pad = r(50);
    else if (heightPx <= r(700))
        pad = r(150);
    else
        pad = heightPx * 0.3;
    m_listPadding = pad;
    return pad;
}

QCoro::Task<void> LyricScrollController::listScrollToIndex(int index, int shift, std::optional<int> beforeIndex,
                                                           bool continuous,
                                                           std::function<void(int)> onUpdateSlrcShowIndex)
{
    const std::optional<int> count = m_itemCount ? m_itemCount() : std::nullopt;
    if (!canScroll() || !count || *count <= 0 || !m_autoScroll)
        co_return;
    if (index == 0 || index + shift < 1) {
        co_await listScrollToTop();
        co_return;
    }
    const int g = ++m_generation;
    index = std::min(index, *count);
    const int lineDuration = scrollStyle().lineDuration;
    if (beforeIndex && continuous) {
        const int n = index - *beforeIndex;
        if (n == 2 || n == 3) {
            const int step = lineDuration / n;
            std::shared_ptr<bool> alive = m_alive;
            for (int k = 1; k <= n; ++k) {
                // The controller may be gone or a newer request running after an await, so the
                // flag is read first and a changed generation ends this run.
                if (!*alive || m_generation != g)
                    co_return;
                const int shown = *beforeIndex + k;
                if (onUpdateSlrcShowIndex)
                    onUpdateSlrcShowIndex(shown);
                co_await listScrollTo(shown + shift, step);
            }
            co_return;
        }
    }
    co_await listScrollTo(index + shift, lineDuration);
}

QCoro::Task<void> LyricScrollController::listScrollTo(int index, int durationMs)
{
    LyricListBase *v = view();
    if (!v)
        co_return;
    if (index < 1) {
        co_await listScrollToTop();
        co_return;
    }
    const std::optional<int> count = m_itemCount ? m_itemCount() : std::nullopt;
    if (!count)
        co_return;
    // With 10 items, index 9 goes to the end in durationMs, while 10 or more takes the default 300
    // ms.
    if (index >= *count) {
        co_await listScrollToEnd();
        co_return;
    }
    if (index == *count - 1) {
        co_await listScrollToEnd(durationMs);
        co_return;
    }
    v->animateToItem(index, durationMs);
    std::shared_ptr<bool> alive = m_alive;
    co_await LoopSleep_c(std::chrono::milliseconds(durationMs));
}

QCoro::Task<void> LyricScrollController::listScrollToEnd(std::optional<int> durationMs)
{
    LyricListBase *v = view();
    if (!v)
        co_return;
    const int ms = durationMs.value_or(300);
    v->animateToEnd(ms);
    co_await LoopSleep_c(std::chrono::milliseconds(ms));
}

QCoro::Task<void> LyricScrollController::listScrollToTop()
{
    LyricListBase *v = view();
    if (!v)
        co_return;
    v->animateToTop(300);
    co_await LoopSleep_c(300ms);
}

void LyricScrollController::pauseAutoScroll()
{
    // Calls within 300 ms of an accepted one are ignored, so a burst does not restart the 5 s wait
    // each time. Calls at 0, 200 and 400 ms resume following at 5400 ms.
    if (m_pauseGuardTimer && m_pauseGuardTimer->isActive())
        return;
    m_resumeTimer.reset();
    m_pauseGuardTimer = LoopClock_c::current().startTimer(300ms, [] {});
    m_autoScroll = false;
    m_resumeTimer = LoopClock_c::current().startTimer(5000ms, [this] { m_autoScroll = true; });
}

void LyricScrollController::resumeAutoScroll()
{
    m_resumeTimer.reset();
    m_pauseGuardTimer.reset();
    m_autoScroll = true;
}

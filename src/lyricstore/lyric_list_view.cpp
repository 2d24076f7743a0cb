/*
 * Binds the lyric views to the lyric store, the player and the theme. Both the scrolling list and
 * the mini lyric watch the same two store ids, for the lyric source and the shown line, and read
 * the store again when one changes. The list pushes the values into its inner view in refresh(),
 * while the mini lyric pulls them through callbacks. Stores and player are looked up on use and
 * may be absent, in which case the views fall back to empty content or defaults.
 */
#include "lyricstore/lyric_list_view.h"

#include "core/loop_clock.h"
#include "core/stream.h"
#include "kit/ticker.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/lyric_view_asks.h"
#include "lyrics/mini_lyric.h"
#include "lyricstore/lyric_store.h"
#include "playback/my_media_player.h"
#include "shell/theme_store.h"

#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

LyricViewStyle_c snvLyricViewStyle(const MyLyricScrollStyle_c &s)
{
    LyricViewStyle_c v;
    v.fontSize = s.fontSize;
    // Without a chosen colour the view style keeps its own default. fromRgba also takes the alpha
    // from the stored value.
    if (s.selectFontColor)
        v.selectFontColor = QColor::fromRgba(*s.selectFontColor);
    v.isBlod = s.isBlod;
    v.itemLinePadding = s.itemLinePadding;
    v.enableMuiltLine = s.enableMuiltLine;
    v.textAlign = s.textAlign;
    v.showTrLyric = s.showTrLyric;
    v.enableWordAnimate = s.enableWordAnimate;
    return v;
}

LyricViewStyle_c snvLyricViewStyle()
{
    if (ThemeStore *t = MyStore::tryFind<ThemeStore>())
        return snvLyricViewStyle(t->lyricScrollStyle);
    return snvLyricViewStyle(MyLyricScrollStyle_c());
}

// Defined here so the header needs neither the stream nor the timer types. The destructor must
// stay in this file too, since the unique_ptr can only delete a complete type.
struct LyricList::Subs
{
    StreamzqSubscription_c watch;
    std::unique_ptr<LoopTimer_c> firstShow;
};

LyricList::LyricList(std::optional<double> scale, QWidget *parent)
    : QWidget(parent), m_scale(scale), m_subs(std::make_unique<Subs>())
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    LyricStore *store = LyricStore::to();
    m_list = new LyricListBase(store ? store->lyricScrollController() : nullptr, this);
    lay->addWidget(m_list);
    // The player is looked up on each call, so the list can be built before a player exists; until
    // then a seek does nothing and the speed is 1.0.
    m_list->seek = [](qint64 ms) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setCurrent(ms);
    };
    m_list->speed = [] {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        return p ? p->speedEvent.value() : 1.0;
    };
    if (store)
        m_subs->watch = store->addWatcher([this] { refresh(); },
                                          {LyricStore::slyricSrcId(), LyricStore::slrcShowIndexId()});
    // The watcher only reports later changes, so the present state has to be read once here.
    refresh();
}

LyricList::~LyricList() = default;

bool LyricList::isUseAnimated()
{
    return myIsAnimated(MyAnimatedLevel_e::Low);
}

std::optional<double> LyricList::getDefMusicWarpMiniScale()
{
    return SnvLyricViewAsks::miniLyricScale();
}

void LyricList::refresh()
{
    LyricStore *store = LyricStore::to();
    m_list->setLyricScrollStyle(snvLyricViewStyle());
    m_list->setScale(m_scale);
    if (!store) {
        // Without a store the old lyric is cleared, so no stale lines stay on screen.
        m_list->setLyric(nullptr);
        return;
    }
    // The lyric goes in before the index, because the index counts lines of that lyric.
    m_list->setLyric(store->currentLyric());
    m_list->setSlrcShowIndex(store->slrcShowIndex.value());
    // The song's own offset and the store's general one add up.
    m_list->offsetTime = store->songOffset() + store->offSetTime;
    m_list->useAnimate = m_list->enableMask = isUseAnimated();
    m_list->enableTap = true;
}

void LyricList::showEvent(QShowEvent *)
{
    refresh();
    LyricStore *store = LyricStore::to();
    // With no lyric, or a single line, there is nowhere to scroll.
    if (!store || !store->currentLyric() || store->currentLyric()->lrc.size() <= 1)
        return;
    QPointer<LyricList> self(this);
    // Scrolling waits 100 ms after the show event. A further show replaces the pending timer, and
    // the callback looks up list and store again because either may be gone by then.
    m_subs->firstShow = LoopClock_c::current().startTimer(100ms, [self] {
        LyricStore *s = LyricStore::to();
        if (!self || !s)
            return;
        // Auto-scroll is resumed before the jump to the current line.
        s->lyricScrollController()->resumeAutoScroll();
        s->scrollToCurrent();
    });
}

MiniLyric *snvMakeMiniLyric(QWidget *parent, double scale, bool multiLine)
{
    LyricStore *store = LyricStore::to();
    // Captures nothing and asks the store each time, so the mini lyric follows a change of song,
    // line or translation setting.
    auto getLine = [] {
        LyricStore *s = LyricStore::to();
        if (!s)
            return MiniLyricLine_c{};
        return MiniLyric::defGetLyricLine(s->currentLyric().get(), s->slrcShowIndex.value(), snvLyricViewStyle().showTrLyric);
    };
    auto style = [] {
        // Both font colours are dropped from the scrolling list's style, leaving the colour to the
        // theme.
        LyricViewStyle_c v = snvLyricViewStyle();
        v.selectFontColor.reset();
        v.fontColor.reset();
        return v;
    };
    auto *mini = new MiniLyric(store ? store->wordLyricController() : nullptr, multiLine, scale, getLine, style, parent);
    mini->getScale = &LyricList::getDefMusicWarpMiniScale;
    if (store) {
        QPointer<MiniLyric> guard(mini);
        // The subscription is tied to the widget's lifetime, and the guard covers a call that
        // arrives once the widget is gone.
        StreamzqSubscription_c sub = store->addWatcher(
            [guard] {
                if (guard)
                    guard->refresh();
            },
            {LyricStore::slyricSrcId(), LyricStore::slrcShowIndexId()});
        StreamzqSubscription_c::keepWhileAlive(mini, std::move(sub));
    }
    return mini;
}

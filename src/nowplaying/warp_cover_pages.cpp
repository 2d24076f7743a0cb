/*
 * Splits the now-playing page between the cover and the lyric lines around it. A resize takes the
 * narrow column through plan(), which only computes sizes, into relayout(), which builds, resizes
 * or deletes the lyric box to match. The box then follows the lyric store by itself and goes to
 * height 0 when it has nothing to show, so a new lyric needs no new layout. The wide layout has no
 * plan: its cover fills its slot and its lyric has a height set once.
 */
#include "nowplaying/warp_cover_pages.h"

#include "kit/design_units.h"
#include "kit/tap_area.h"
#include "kit/ticker.h"
#include "lyrics/lyric_src_entity.h"
#include "lyrics/mini_lyric.h"
#include "lyricstore/lyric_list_view.h"
#include "lyricstore/lyric_store.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/nowplaying_asks.h"
#include "nowplaying/warp_cover.h"
#include "shell/page_frame.h"
#include "shell/setting_store.h"

#include <QBoxLayout>

#include <algorithm>

namespace {

SettingStore *warpSettings() { return MyStore::tryFind<SettingStore>(); }

// With no setting store the mini lyric counts as on, while the vertical switch below counts as
// off.
bool warpMiniLyricOn()
{
    SettingStore *s = warpSettings();
    return s ? s->musicWarpMiniLyricShowType : true;
}

bool warpVerticalSwitch()
{
    SettingStore *s = warpSettings();
    return s && s->enableIconUpDownSwitchSong;
}

// Returns -1 without a store or a lyric and 0 for a lyric without lines; both fail the callers'
// tests (> 0 and >= 3).
int warpLyricLines()
{
    LyricStore *store = LyricStore::to();
    const auto lyric = store ? store->currentLyric() : nullptr;
    return lyric ? int(lyric->lrc.size()) : -1;
}

// The scroll lyric style's font size in pixels.
double warpLyricFontPx() { return sp(snvLyricViewStyle().fontSize); }

// The mini lyric with its tap that shows the lyric page.
QWidget *warpTapMini(double scale, bool multiLine)
{
    auto *mini = snvMakeMiniLyric(nullptr, scale, multiLine);
    mini->setObjectName(QStringLiteral("warpMiniLyric"));
    auto *tap = new MyGestureDetector(mini, [] { ColumnIndexWarp::toLyricPage(); });
    tap->setCursor(Qt::PointingHandCursor);
    return tap;
}

} // namespace

WarpSimpleLyric::WarpSimpleLyric(QWidget *child, std::function<bool()> condition, QMargins insets, int height,
                                 QWidget *parent)
    : MyAnimatedHeight(myIsAnimated(MyAnimatedLevel_e::Medium) ? 500 : 0, parent), m_condition(std::move(condition)),
      m_height(height)
{
    // The wrapper's own layout carries the insets, so setInsets() can change them without touching
    // the child, and a null child still leaves a working box.
    m_inner = new QWidget;
    auto *lay = new QVBoxLayout(m_inner);
    lay->setContentsMargins(insets);
    lay->setSpacing(0);
    if (child)
        lay->addWidget(child);
    setChild(m_inner);
    if (LyricStore *store = LyricStore::to())
        m_subs << store->addWatcher([this] { refresh(); }, {LyricStore::slyricSrcId()});
    refresh();
}

void WarpSimpleLyric::refresh()
{
    // The line count is tested first, so the condition is not asked while there is no lyric; an
    // empty condition counts as true. The content is hidden at once, even while the height still
    // animates to 0.
    const bool show = warpLyricLines() > 0 && (!m_condition || m_condition());
    setTargetHeight(show ? m_height : 0);
    if (m_inner)
        m_inner->setVisible(show);
}

void WarpSimpleLyric::setLyricHeight(int height)
{
    // Only stored here: refresh() decides whether it applies, so a hidden box stays at 0 and takes
    // the new height once it shows.
    m_height = height;
    refresh();
}

void WarpSimpleLyric::setInsets(QMargins insets)
{
    if (m_inner && m_inner->layout())
        m_inner->layout()->setContentsMargins(insets);
}

// Tries the preferred cover first and gives the lyric the rest. With h 800, unit 1, font 30 and a
// cover of 500 the gap is max(75, 60) = 75 and the lyric gets 225, more than the 60 that two lines
// need.
ColumnIndexWarp::Plan ColumnIndexWarp::plan(double h, double w, double lyricFontPx, double unit)
{
    Plan out;
    out.cover = WarpIcon::columnCoverSize(h, w, 120 * unit);
    out.gap = std::max((h - out.cover) * 0.25, 60 * unit);
    const double line = 2 * lyricFontPx;
    out.lyricHeight = h - out.cover - out.gap;
    if (out.lyricHeight >= line) {
        out.lyricFits = true;
    } else {
        // Second try: the cover shrinks to leave exactly two lines and the smallest gap. With h
        // 600, font 30 and a cover of 500 the first try leaves 40, so the cover becomes 600 - 60 -
        // 60 = 480. At 100 units or less the first sizes stay, lyricFits stays false and
        // lyricHeight may even be negative.
        const double o = h - line - 60 * unit;
        if (o > 100 * unit) {
            out.cover = o;
            out.gap = 60 * unit;
            out.lyricHeight = line;
            out.lyricFits = true;
        }
    }
    return out;
}

void ColumnIndexWarp::toLyricPage()
{
    MusicWarp::setCurrentIndex(MusicWarpIndex_e::Lyric, true, myIsAnimated(MyAnimatedLevel_e::Medium));
}

ColumnIndexWarp::ColumnIndexWarp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColumnIndexWarp"));
    // Both choices are read once, so a page keeps the ones it was built with.
    m_miniLyric = warpMiniLyricOn();
    m_auto = NowplayingAsks::miniLyricAuto();
    m_icon = new WarpIcon;
    // Without the vertical switch the cover is its own box, so m_coverBox and m_icon can be the
    // same widget.
    m_coverBox = warpVerticalSwitch() ? static_cast<QWidget *>(new SwitchSongDrag(Qt::Vertical, m_icon)) : m_icon;
    m_coverBox->setParent(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    col->addWidget(m_coverBox);
    col->addStretch(1);
}

void ColumnIndexWarp::resizeEvent(QResizeEvent *)
{
    if (size() != m_laidFor)
        relayout();
}

void ColumnIndexWarp::showEvent(QShowEvent *)
{
    syncUpdates();
}

void ColumnIndexWarp::syncUpdates()
{
    // While the page itself has its updates off nothing is touched; the next show or relayout
    // tries again.
    if (!updatesEnabled())
        return;
    for (QWidget *holder : {m_scrollHolder, m_miniHolder})
        if (holder && !holder->updatesEnabled())
            holder->setUpdatesEnabled(true);
}

void ColumnIndexWarp::relayout()
{
    m_laidFor = size();
    auto *col = static_cast<QVBoxLayout *>(layout());
    const double h = height(), w = width();
    // Without the mini lyric the cover box takes the whole height and the icon gets no fixed side.
    // No lyric box can exist here, as m_miniLyric does not change after construction.
    if (!m_miniLyric) {
        m_icon->setCoverSide(std::nullopt);
        m_coverBox->setFixedHeight(std::max(0, int(h)));
        return;
    }
    const double font = warpLyricFontPx();
    const Plan p = plan(h, w, font, r(1));
    m_icon->setCoverSide(p.cover);
    // The box holds the cover and a third of the gap: 500 and a gap of 75 give 525. The mini
    // lyric's insets use the same third above and below its text.
    m_coverBox->setFixedHeight(std::max(1, int(p.cover + p.gap / 3)));
    const int lyricH = std::max(0, int(p.lyricHeight));
    const int g3 = int(p.gap / 3);
    const int side = int(r(50));
    auto atLeast3 = [] { return warpLyricLines() >= 3; };
    const bool scroll = m_auto && p.lyricHeight >= 3 * font;
    // References to the members, so that deleting and nulling below updates them. At most one of
    // the two boxes lives at a time.
    QWidget *&holder = scroll ? m_scrollHolder : m_miniHolder;
    QWidget *&other = scroll ? m_miniHolder : m_scrollHolder;
    if (other) {
        col->removeWidget(other);
        delete other;
        other = nullptr;
    }
    // Matters for the mini lyric only: scroll needs room for three lines, which already implies
    // that two fit.
    if (!scroll && !p.lyricFits) {
        if (holder) {
            col->removeWidget(holder);
            delete holder;
            holder = nullptr;
        }
        return;
    }
    const QMargins insets = scroll ? QMargins(side, side, side, side) : QMargins(side, g3, side, g3);
    if (!holder) {
        QWidget *child = nullptr;
        if (scroll) {
            child = new LyricList(LyricList::getDefMusicWarpMiniScale().value_or(0.55));
        } else {
            // The second try in plan() leaves exactly two lines, which is not more than two, so it
            // gets the single-line form at 0.7.
            const bool wrap = p.lyricHeight > 2 * font;
            child = warpTapMini(wrap ? 0.8 : 0.7, wrap);
        }
        auto *box = new WarpSimpleLyric(child, atLeast3, insets, lyricH);
        holder = box;
        // Index 2 lies between the cover box and the lower stretch, which keeps cover and lyric
        // centred as one group.
        col->insertWidget(2, box);
        syncUpdates();
    } else {
        auto *box = static_cast<WarpSimpleLyric *>(holder);
        box->setInsets(insets);
        box->setLyricHeight(lyricH);
        syncUpdates();
    }
}

_RowIcon::_RowIcon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("_RowIcon"));
    m_icon = new WarpIcon;
    // Here the setting picks only the axis; the cover is draggable either way.
    auto *drag = new SwitchSongDrag(warpVerticalSwitch() ? Qt::Vertical : Qt::Horizontal, m_icon);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(drag);
}

// The height is two lines of the scaled font, taken once: a 30 px font gives int(2 x 30 x 0.6) =
// 36.
WarpRowLyric::WarpRowLyric(QWidget *parent)
    : WarpSimpleLyric(warpTapMini(0.6, false),
                      [] { return warpMiniLyricOn() && MusicWarp::currentIndex().value() != 1; }, QMargins(),
                      int(2 * warpLyricFontPx() * 0.6), parent)
{
    setObjectName(QStringLiteral("warpRowLyric"));
    // The base class watches only the lyric store, so the page index, which the condition also
    // reads, needs its own listener. The subscription is tied to this widget because the callback
    // uses `this`.
    StreamzqSubscription_c sub =
        MusicWarp::currentIndex().addListener([this](const int &, std::optional<bool>) { refresh(); }, nullptr, false);
    StreamzqSubscription_c::keepWhileAlive(this, std::move(sub));
}

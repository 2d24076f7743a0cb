/*
 * Builds the widgets of the remote-control page: the turning cover ring, the seek bar, the song
 * info, the lyric tab and the button row. Data flows one way: each widget subscribes to the page's
 * controller and redraws or rebuilds when a mirrored value changes. Taps and drags go back through
 * methods of the page, and the display follows once the mirrored values change. A seek drag is
 * shown through one static preview stream, which overrides the mirrored position until a timer
 * resets it to -1. The widgets accept a null page and then show defaults.
 */
#include "lan/lan_remote_views.h"

#include "lan/lan_remote_menu.h"
#include "lan/lan_remote_page.h"

#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "lists/my_song_icon.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/mini_lyric.h"
#include "lyricstore/lyric_list_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Milliseconds for one full turn of the ring: after 3750 ms of play it has advanced 0.25, that is
// 90 degrees.
constexpr qint64 lanRemoteTurnMs = 15000;

// A null page or a state without a value counts as not playing, so callers need no check of their
// own.
bool lanRemotePlaying(const LanServerCtrlpage *page)
{
    return page && page->controller->playerState.value().value_or(SnvPlayState_e::Stop) == SnvPlayState_e::Play;
}

QString lanRemoteTime(qint64 ms) { return Parsezq_c::formatDurationToStr(std::chrono::milliseconds(ms)); }

// Holds the one timer that ends the drag preview. It is static like viewValue(), because the
// preview is shared by every bar; storing a new timer destroys the one before.
std::unique_ptr<LoopTimer_c> &lanRemoteViewDebounce()
{
    static std::unique_ptr<LoopTimer_c> timer;
    return timer;
}

// The tab switch shows the other tab: the list while the lyric shows, the lyric while the list does.
void lanRemoteTabIcon(MyBtn *b, bool songsShown)
{
    // One of the two fields is set and the other cleared, so the icon of the previous tab cannot
    // remain. The caller has to call update() on a button that is already shown.
    b->painter.params.svgName = songsShown ? std::nullopt : std::optional<QString>(u"playlist"_s);
    b->painter.params.svgImg = songsShown ? std::optional<QString>(u"lyric"_s) : std::nullopt;
}

// The remote page's blocks: `inner` on a settings card filling `self`, with `padding` inside.
void lanRemoteCard(QWidget *self, QWidget *inner, double padding)
{
    // Installs a layout on `self`, so `self` must not have one yet.
    auto *outer = new QVBoxLayout(self);
    outer->setContentsMargins(0, 0, 0, 0);
    MyContentBlockOptions_c o;
    o.margin = MyEdgeInsets{50, 50, 30, 30};
    o.padding = MyEdgeInsets::all(padding);
    outer->addWidget(new MySettingContentBlock(inner, o));
}

} // namespace

// ---- cover ring

LanRemoteCoverRing::LanRemoteCoverRing(LanServerCtrlpage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(u"lanRemoteCoverRing"_s);
    // Mouse events pass through the ring to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scale.setHost(this);
    m_back.setHost(this);
    if (page)
        m_sub = page->controller->playerState.addWatcher([this] { follow(); });
    // follow() runs only on a state change, so a ring created during play has to start itself. It
    // jumps to full size instead of growing, since rebuildUpper() makes a new ring for each song
    // update and the growth would replay each time.
    if (lanRemotePlaying(page)) {
        m_scale.jumpTo(1.0);
        m_playStart = MyTicker_c::to().now();
        MyTicker_c::to().watch(this);
        MyTicker_c::to().setFrameInterval(this, 50);
    }
}

// The ticker holds this widget's pointer while playing, so it must be released before the widget
// is gone.
LanRemoteCoverRing::~LanRemoteCoverRing() { MyTicker_c::to().unwatch(this); }

// The angle as a fraction of a full turn. While playing it is the starting angle plus elapsed
// time, wrapped into 0..1: a base of 0.5 after 9000 ms gives 0.5 + 0.6 = 1.1, shown as 0.1. A
// negative m_playStart means stopped, and the angle then comes from the unwinding animation
// m_back.
double LanRemoteCoverRing::turn() const
{
    if (m_playStart >= 0) {
        const double t = m_turnBase + double(MyTicker_c::to().now() - m_playStart) / lanRemoteTurnMs;
        return t - std::floor(t);
    }
    return m_back.value();
}

void LanRemoteCoverRing::follow()
{
    const bool playing = lanRemotePlaying(m_page);
    // Starting takes over the angle m_back shows at this moment, so pressing play while the ring
    // is still unwinding continues from there without a jump.
    if (playing && m_playStart < 0) {
        m_turnBase = m_back.value();
        m_playStart = MyTicker_c::to().now();
        m_scale.animateAlways(1.0, 700);
        MyTicker_c::to().watch(this);
        MyTicker_c::to().setFrameInterval(this, 50);
    } else if (!playing && m_playStart >= 0) {
        // turn() has to be read before m_playStart becomes -1, because afterwards it returns
        // m_back, which still holds an old angle. The ring then unwinds from the angle read here
        // to 0 while it shrinks to 0.8.
        const double now = turn();
        m_playStart = -1;
        m_back.jumpTo(now);
        m_back.animateAlways(0, 700);
        m_scale.animateAlways(0.8, 700);
        MyTicker_c::to().unwatch(this);
    } else if (!playing) {
        // A change between two non-playing states, such as pause to stop, only makes sure the ring
        // is at its small size; the angle is left alone.
        m_scale.animateAlways(0.8, 700);
    }
    update();
}

void LanRemoteCoverRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) * m_scale.value();
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    // Without a theme store the light colour is used.
    QColor c = !t || t->isLight() ? QColor::fromRgba(0xFF66CCFF) : QColor::fromRgba(0xFFC4F4FE);
    // Moving the origin to the centre first makes the rotation turn the ring about its own middle,
    // which is why the outline runs from -side / 2. On a 160 pixel widget at scale 0.8 the side is
    // 128.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(turn() * 360);
    const QRectF outline(-side / 2, -side / 2, side, side);
    QColor soft = c;
    soft.setAlphaF(0.25);
    // The wide quarter-opaque stroke goes first as a glow, so the thin opaque line drawn on the
    // same outline stays on top.
    p.setPen(QPen(soft, side / 14));
    p.drawRoundedRect(outline, side / 6, side / 6);
    p.setPen(QPen(c, side / 40));
    p.drawRoundedRect(outline, side / 6, side / 6);
}

// ---- progress

Streamzq_c<double> &_AudioProgressBase::viewValue()
{
    static Streamzq_c<double> value(-1);
    return value;
}

// Maps a fraction to a time text: 0.25 of 200000 ms formats 50000 ms.
QString _AudioProgressBase::defBuildOnChangeViewStr(qint64 durationMs, double fraction)
{
    return lanRemoteTime(qint64(double(durationMs) * fraction));
}

MyLinearGradient_c _AudioProgressBase::fillGradient()
{
    return MyLinearGradient_c{QPointF(0, 0), QPointF(1, 0),
                              {QColor::fromRgbF(0xC4 / 255.0, 0xF4 / 255.0, 0xFE / 255.0, 0.5),
                               QColor::fromRgbF(0x66 / 255.0, 0xCC / 255.0, 1.0, 0.5)}};
}

_AudioProgressBase::_AudioProgressBase(LanServerCtrlpage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(u"lanRemoteProgress"_s);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    MyProgressBar::Params bg;
    bg.length = 1;
    bg.color = QColor::fromRgbF(0xCC / 255.0, 0xD3 / 255.0, 1.0, 0.5);
    bg.enableAnimation = false;
    MyProgressBar::Params val;
    val.gradient = fillGradient();
    val.enableAnimation = false;
    m_value = new MyProgressBar(val);
    QPointer<_AudioProgressBase> self(this);
    MyProgressBase::Params p;
    p.direction = MyDirection_e::LeftToRight;
    p.enablePositionView = true;
    // While the pointer moves, the bar shows the preview instead of the peer's position, which
    // would otherwise pull it back with every update. Each move starts a fresh 300 ms timer; when
    // it fires, -1 hands the bar back to the mirrored position. Nothing is sent to the peer from
    // here.
    p.onMove = [](double x, double, bool moving) {
        if (!moving)
            return;
        viewValue().notify(std::clamp(x, 0.0, 1.0));
        lanRemoteViewDebounce() = LoopClock_c::current().startTimer(300ms, [] { viewValue().notify(-1); });
    };
    // This is where the seek is sent. The position is clamped first, so a pointer dragged past an
    // end of the bar seeks to 0 or 1.
    p.onChanged = [self](double x, double, bool) {
        if (self && self->m_page)
            self->m_page->seekFraction(std::clamp(x, 0.0, 1.0));
    };
    p.buildPositionText = [self](double x, double) {
        const qint64 d = self && self->m_page ? self->m_page->controller->duration.value().value_or(0) : 0;
        return defBuildOnChangeViewStr(d, x);
    };
    m_base = new MyProgressBase(p, {new MyProgressBar(bg), m_value});
    lay->addWidget(m_base);
    setFixedHeight(int(r(70)));
    if (page) {
        // These three values are the mirrored inputs of shownValue(), so a change of any one has
        // to recompute the bar.
        m_subs << page->controller->current.watch([this](const qint64 &) { refresh(); }, false);
        m_subs << page->controller->duration.addWatcher([this] { refresh(); });
        m_subs << page->controller->isLoading.addWatcher([this] { refresh(); });
    }
    // Outside the page check because the preview stream is static and exists without a page. It
    // also outlives this widget, so the subscription belongs in m_subs.
    m_subs << viewValue().watch([this](const double &) { refresh(); }, false);
    refresh();
}

_AudioProgressBase::~_AudioProgressBase() = default;

double _AudioProgressBase::shownValue() const
{
    if (!m_page)
        return 0;
    // A loading flag without a value counts as loading, which puts the bar at 0 rather than 0.5
    // while no duration is known.
    const auto &c = *m_page->controller;
    return LanRemoteMath_c::progressValue(viewValue().value(), c.current.value(), c.duration.value().value_or(0),
                                          c.isLoading.value().value_or(true));
}

void _AudioProgressBase::refresh() { m_value->setLength(shownValue()); }

// ---- info block

LanRemoteInfoBlock::LanRemoteInfoBlock(LanServerCtrlpage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(u"lanRemoteInfo"_s);
    auto *inner = new QWidget();
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(r(30)));
    // The song row gets a container of its own because rebuildUpper() empties it on each song
    // update. The lower row with the seek bar is left untouched, so a drag in progress survives a
    // change of song.
    m_upper = new QWidget();
    auto *uh = new QHBoxLayout(m_upper);
    uh->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_upper);
    auto *lower = new QWidget();
    auto *lh = new QHBoxLayout(lower);
    lh->setContentsMargins(0, 0, 0, 0);
    lh->setSpacing(0);
    m_current = new MyText(QString(), MyTextStyle::cross());
    m_current->setObjectName(u"lanRemoteCurrent"_s);
    m_current->align = Qt::AlignCenter;
    // A fixed width keeps the ends of the seek bar in place while the digits change.
    m_current->setFixedWidth(int(r(200)));
    m_duration = new MyText(QString(), MyTextStyle::cross());
    m_duration->setObjectName(u"lanRemoteDuration"_s);
    m_duration->align = Qt::AlignCenter;
    m_duration->setFixedWidth(int(r(200)));
    lh->addWidget(m_current);
    lh->addWidget(new _AudioProgressBase(page), 1);
    lh->addWidget(m_duration);
    lower->setFixedHeight(int(r(70)));
    v->addWidget(lower);
    lanRemoteCard(this, inner, 40);
    if (page) {
        m_subs << page->controller->current.watch(
            [this](const qint64 &ms) { m_current->setText(lanRemoteTime(ms)); }, false);
        m_subs << page->controller->duration.addWatcher([this] {
            if (m_page)
                m_duration->setText(lanRemoteTime(m_page->controller->duration.value().value_or(0)));
        });
        m_subs << page->controller->addWatcher([this] { rebuildUpper(); }, {_LanServerController::idSong});
        // The watchers above handle later changes; the values already mirrored are written here
        // once.
        m_current->setText(lanRemoteTime(page->controller->current.value()));
        m_duration->setText(lanRemoteTime(page->controller->duration.value().value_or(0)));
    }
    rebuildUpper();
}

void LanRemoteInfoBlock::rebuildUpper()
{
    auto *h = static_cast<QHBoxLayout *>(m_upper->layout());
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so both
    // are released. deleteLater() leaves the widget alive until control returns to the event loop.
    while (QLayoutItem *item = h->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const SongEntity_c song = m_page ? m_page->controller->currentSong.value() : SongEntity_c();
    const int side = int(r(160));
    auto *square = new QWidget();
    square->setFixedSize(side, side);
    auto *ring = new LanRemoteCoverRing(m_page, square);
    ring->setGeometry(0, 0, side, side);
    MySongIconOptions_c io;
    io.borderRadius = 25;
    const double coverUnits = 160 * 0.78;
    // Created after the ring in the same parent, so the cover is stacked above it. The icon takes
    // design units while the geometry needs pixels: if r() maps one to one, 124.8 units become 124
    // pixels, centred in 160 with 18 on each side.
    auto *cover = new MySongIcon(song, coverUnits, coverUnits, io, square);
    const int c = int(r(coverUnits));
    cover->setGeometry((side - c) / 2, (side - c) / 2, c, c);
    h->addWidget(square);
    h->addSpacing(int(r(30)));
    auto *texts = new QWidget();
    auto *tv = new QVBoxLayout(texts);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(int(r(10)));
    tv->addStretch(1);
    auto *name = new MyText(song.name, MyTextStyle::main());
    name->setObjectName(u"lanRemoteSongName"_s);
    auto *artist = new MyText(song.artist, MyTextStyle::cross());
    artist->setObjectName(u"lanRemoteSongArtist"_s);
    tv->addWidget(name);
    tv->addWidget(artist);
    tv->addStretch(1);
    h->addWidget(texts, 1);
}

// ---- lyric tab

LanRemoteLyricTab::LanRemoteLyricTab(LanServerCtrlpage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(u"lanRemoteLyricTab"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (page) {
        m_subs << page->controller->addWatcher([this] { rebuild(); }, {_LanServerController::idLyric});
        // Line and offset changes are applied to the existing list without a rebuild. While the
        // placeholder shows, m_listView is null and they are skipped; rebuild() reads both values
        // again when it makes a list.
        m_subs << page->controller->addWatcher(
            [this] {
                if (m_listView && m_page)
                    m_list->setSlrcShowIndex(m_page->controller->lyricSelectIndex.value());
            },
            {_LanServerController::idLyricSelectIndex});
        m_subs << page->controller->addWatcher(
            [this] {
                if (m_listView && m_page)
                    m_list->offsetTime = m_page->controller->lyricOffset();
            },
            {_LanServerController::idLyricSrc});
    }
    rebuild();
}

void LanRemoteLyricTab::rebuild()
{
    while (QLayoutItem *item = layout()->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater() acts only later, so the old view is hidden now to keep it from showing
            // beside the new one.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_list = nullptr;
    m_listView = nullptr;
    const auto lyric = m_page ? m_page->controller->parsedLyric() : nullptr;
    // No lyric and a lyric without lines both lead to the placeholder.
    if (!lyric || lyric->lrc.isEmpty()) {
        auto *empty = new MyText(u"『暂无歌词』"_s, MyTextStyle::cross());
        empty->setObjectName(u"lanRemoteNoLyric"_s);
        empty->align = Qt::AlignCenter;
        layout()->addWidget(empty);
        return;
    }
    auto *list = new LyricListBase(m_page->lyricScrollController());
    list->setObjectName(u"lanRemoteLyricList"_s);
    list->setLyricScrollStyle(snvLyricViewStyle());
    list->setLyric(lyric);
    // A new list knows neither the offset nor the current line, and the peer may have sent both
    // before the lyric, so they are taken from the controller here.
    list->offsetTime = m_page->controller->lyricOffset();
    list->setSlrcShowIndex(m_page->controller->lyricSelectIndex.value());
    list->enableMask = true;
    QPointer<LanServerCtrlpage> page = m_page;
    list->onTapItem = [page](const LyricSrcItemEntity_c &, int index) {
        if (page)
            page->onLyricLineTap(index);
    };
    m_list = list;
    m_listView = list;
    layout()->addWidget(list);
}

// ---- control block

LanRemoteCtrlBlock::LanRemoteCtrlBlock(LanServerCtrlpage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(u"lanRemoteCtrl"_s);
    auto *inner = new QWidget();
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<LanServerCtrlpage> self = page;
    if (page) {
        // Reads the lyric and line afresh at each call, so refresh() is enough after a change. The
        // local shared pointer keeps the parsed lyric alive while its raw pointer is in use.
        auto getLine = [self] {
            if (!self)
                return MiniLyricLine_c{};
            const auto lyric = self->controller->parsedLyric();
            return MiniLyric::defGetLyricLine(lyric.get(), self->controller->lyricSelectIndex.value(),
                                              snvLyricViewStyle().showTrLyric);
        };
        m_mini = new MiniLyric(page->wordLyricController(), false, 0.7, getLine, [] { return snvLyricViewStyle(); });
        m_mini->setObjectName(u"lanRemoteMiniLyric"_s);
        m_mini->setFixedHeight(int(r(140)));
        v->addWidget(m_mini);
        // The mini lyric shows only beside the song list, index 1, because tab 0 already shows the
        // full lyric.
        m_mini->setVisible(page->currentIndex.value().value_or(0) == 1);
        m_subs << page->controller->addWatcher(
            [this] {
                if (m_mini)
                    m_mini->refresh();
            },
            {_LanServerController::idLyricSelectIndex, _LanServerController::idLyric});
    }

    auto *row = new QWidget();
    row->setFixedHeight(int(r(200)));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    const auto button = [](const QString &svg, std::function<void()> onTap, const QString &name, std::optional<double> size = std::nullopt) {
        MyBtnParams p;
        p.svgName = svg;
        p.onTap = std::move(onTap);
        p.isInContentBlock = true;
        p.size = size;
        auto *b = new MyBtn(p);
        b->setObjectName(name);
        return b;
    };
    auto *menu = button(u"menu"_s, [self] {
        if (self)
            LanRemoteMenu::show(self);
    }, u"lanRemoteMenuBtn"_s);
    auto *prev = button(u"pointLeft2"_s, [self] {
        if (self)
            self->onPrevSongTap();
    }, u"lanRemotePrev"_s);
    // The play button shares ownership of this copy of the loading flag, so it does not depend on
    // the controller's lifetime. The watcher below keeps the copy in step.
    auto loading = std::make_shared<MyRxObj_c<bool>>(page ? page->controller->isLoading.value().value_or(true) : true);
    MyBtnParams pp;
    pp.svgName = lanRemotePlaying(page) ? u"pauseMedia"_s : u"playMedia"_s;
    pp.isInContentBlock = true;
    pp.size = r(220);
    pp.isLoading = loading;
    pp.allowLoadingTextAndClick = true;
    pp.onTap = [self] {
        if (self)
            self->onPlayOrPause();
    };
    auto *play = new MyBtn(pp);
    play->setObjectName(u"lanRemotePlay"_s);
    auto *next = button(u"pointRight2"_s, [self] {
        if (self)
            self->onNextSongTap();
    }, u"lanRemoteNext"_s);
    const bool songsShown = page && page->currentIndex.value().value_or(0) == 1;
    auto *tabs = button(u"playlist"_s, [self] {
        if (self)
            self->setCurrentIndex(self->currentIndex.value().value_or(0) == 1 ? 0 : 1, true,
                                  myIsAnimated(MyAnimatedLevel_e::Low));
    }, u"lanRemoteTabs"_s);
    lanRemoteTabIcon(tabs, songsShown);
    m_buttons = {menu, prev, play, next, tabs};
    // A stretch goes before each button except the first, so the outer two sit at the margins and
    // the gaps between are equal.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i > 0)
            h->addStretch(1);
        h->addWidget(m_buttons[i], 0, Qt::AlignCenter);
    }
    v->addWidget(row);
    if (page) {
        QPointer<MyBtn> playGuard(play);
        QPointer<MyBtn> tabsGuard(tabs);
        m_subs << page->controller->isLoading.addWatcher([self, loading] {
            if (self)
                loading->setValue(self->controller->isLoading.value().value_or(true));
        });
        // The watcher holds guarded pointers and checks both, since the page or the button may be
        // gone when it runs. Changing the icon name alone does not repaint, hence the update().
        m_subs << page->controller->playerState.addWatcher([self, playGuard] {
            if (!self || !playGuard)
                return;
            playGuard->painter.params.svgName = lanRemotePlaying(self) ? u"pauseMedia"_s : u"playMedia"_s;
            playGuard->update();
        });
        // Keeps the tab icon and the mini lyric in step with the page's index, whether it changed
        // through this button or elsewhere.
        m_subs << page->currentIndex.addWatcher([this, self, tabsGuard] {
            if (!self)
                return;
            const bool songs = self->currentIndex.value().value_or(0) == 1;
            if (tabsGuard) {
                lanRemoteTabIcon(tabsGuard, songs);
                tabsGuard->update();
            }
            if (m_mini)
                m_mini->setVisible(songs);
        });
    }
    lanRemoteCard(this, inner, 10);
}

/*
 * Runs the full-screen video page: a video with a loading view, two bars, a frame-step panel and a
 * state flash stacked over it. Whether the controls show is held in streams shared beyond the
 * page; mouse movement, clicks and the panel's frame steps go through setIsHideMax(), and the
 * page's listeners answer with applyHidden(). The player's state stream starts the flash and
 * repaints the bottom bar. Key handling works on the shared stores and player and touches no
 * member of the page.
 */
#include "nowplaying/full_screen_video.h"
#include "nowplaying/media_progress.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/utilzq.h"
#include "kit/design_units.h"
#include "library/playlist_store.h"
#include "nowplaying/video_views.h"
#include "nowplaying/full_screen_more.h"
#include "kit/layout_views.h"
#include "kit/ticker.h"
#include "nowplaying/warp_icons.h"
#include "nowplaying/warp_pages.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "shell/setting_store.h"
#include "shell/shell_playlist.h"
#include "shell/snv_route.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Outlives a page, so a new page finds the flags as they were left. hideTimer hides the controls
// after a show; guard has no work of its own: while it exists, further unforced shows are dropped.
struct FsvState
{
    Streamzq_c<bool> hidden{true};
    Streamzq_c<bool> more{false};
    std::unique_ptr<LoopTimer_c> hideTimer;
    std::unique_ptr<LoopTimer_c> guard;
};

FsvState &fsvState()
{
    static FsvState s;
    return s;
}

void fsvPlay()
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(true), "FullScreenVideo.play");
}

// A translucent dark bar with white icon buttons (and, for the top bar, the title).
class FsvBar : public QWidget
{
public:
    struct Btn
    {
        // A function, called at each paint, so that a picture can follow the state, as the play
        // button's does.
        std::function<QString()> icon;
        std::function<void()> tap;
        double size;
    };
    FsvBar(bool top, QList<Btn> left, QList<Btn> middle, QList<Btn> right, QWidget *parent)
        : QWidget(parent), m_top(top), m_left(std::move(left)), m_middle(std::move(middle)), m_right(std::move(right))
    {
        setObjectName(top ? u"fsvTopBar"_s : u"fsvBottomBar"_s);
        // The bottom bar is taller by r(120) for the seek bar, which takes r(25) to r(95), above
        // the r(200) row of buttons.
        setFixedHeight(int(r(top ? 200 : 320)));
        if (!top) {
            m_seek = new MediaProgress(true, MyTextStyle::main(40, QColor(Qt::white), 400), this);
        }
        if (PlaylistStore *s = PlaylistStore::to())
            m_sub = s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { update(); }, nullptr, false);
    }

    // Painting and hit testing both call this, so the boxes drawn and the boxes clicked agree at
    // any width. Left buttons run inwards from the left edge and right ones from the right edge,
    // which makes the first right entry the outermost; the middle group is centred.
    QList<std::pair<QRectF, Btn>> buttons() const
    {
        QList<std::pair<QRectF, Btn>> out;
        const double rowTop = m_top ? 0 : height() - r(200);
        const double rowH = r(200);
        double x = r(30);
        for (const Btn &b : m_left) {
            out.append({QRectF(x, rowTop + (rowH - b.size) / 2, b.size, b.size), b});
            x += b.size + r(30);
        }
        x = width() - r(30);
        for (const Btn &b : m_right) {
            x -= b.size;
            out.append({QRectF(x, rowTop + (rowH - b.size) / 2, b.size, b.size), b});
            x -= r(30);
        }
        double total = 0;
        for (const Btn &b : m_middle)
            total += b.size;
        // Gaps lie between buttons: sizes 110, 150 and 110 with two gaps of 50 make 470, so x is
        // 265 at a width of 1000. The signed maximum keeps an empty group, as in the top bar, from
        // counting a gap of -1.
        total += r(50) * std::max<qsizetype>(0, m_middle.size() - 1);
        x = (width() - total) / 2;
        for (const Btn &b : m_middle) {
            out.append({QRectF(x, rowTop + (rowH - b.size) / 2, b.size, b.size), b});
            x += b.size + r(50);
        }
        return out;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_seek)
            m_seek->setGeometry(int(r(30)), int(r(25)), width() - int(r(60)), int(r(70)));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(rect(), r(30), r(30));
        for (const auto &[box, b] : buttons())
            snvWarpIcon(p, box, b.icon(), Qt::white);
        if (m_top) {
            SongEntity_c song;
            if (PlaylistStore *s = PlaylistStore::to())
                song = s->currentSong.value();
            QFont f = p.font();
            f.setPixelSize(std::max(8, int(r(60))));
            p.setFont(f);
            p.setPen(Qt::white);
            // The sides leave r(250) free, clear of a button that ends at r(150). The name sits at
            // the bottom of the upper 60 percent and the artist at the top of the rest, so the two
            // lines stay together.
            const QRectF mid(r(250), 0, width() - r(500), height() * 0.6);
            p.drawText(mid, Qt::AlignHCenter | Qt::AlignBottom,
                       p.fontMetrics().elidedText(song.name.isEmpty() ? SnvLangs::songInfo_name_default() : song.name,
                                                  Qt::ElideRight, int(mid.width())));
            f.setPixelSize(std::max(8, int(r(50))));
            p.setFont(f);
            p.drawText(QRectF(mid.left(), height() * 0.6, mid.width(), height() * 0.4), Qt::AlignHCenter | Qt::AlignTop,
                       song.artist.isEmpty() ? SnvLangs::songInfo_artist_default() : song.artist);
        }
    }
    // Overridden so that the press stops at the bar: passed on to the page, it would start the
    // long-press timer.
    void mousePressEvent(QMouseEvent *) override { FullScreenVideo::setIsHideMax(false); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        for (const auto &[box, b] : buttons())
            if (box.contains(e->position())) {
                b.tap();
                return;
            }
    }

private:
    bool m_top;
    QList<Btn> m_left, m_middle, m_right;
    MediaProgress *m_seek = nullptr;
    StreamzqSubscription_c m_sub;
};

QString fsvFullIcon() { return SnvGlobalUtil_c::isFullScreen() ? u"circle_wave_l"_s : u"circle_wave_d"_s; }

void fsvToggleFull()
{
    if (SettingStore *s = MyStore::tryFind<SettingStore>())
        snvDetach(s->setFullScreen(), "FullScreenVideo.fullScreen");
}

} // namespace

// The state flash: a picture of the new state, a fifth of the smaller side, fading over 700 ms.
class FsvFlash : public QWidget
{
public:
    explicit FsvFlash(FullScreenVideo *page) : QWidget(page), m_page(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double o = m_page->flashOpacity();
        if (o <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(o);
        const double s = std::min(width(), height()) / 5.0;
        const QRectF icon(QPointF(width() / 2.0 - s / 2, height() / 2.0 - s / 2), QSizeF(s, s));
        QRadialGradient glow(icon.center(), s * 0.8);
        glow.setColorAt(0, QColor(0, 0, 0, 110));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(icon.center(), s * 0.8, s * 0.8);
        snvWarpIcon(p, icon, m_page->flashPaused() ? u"playMedia"_s : u"pauseMedia"_s, Qt::white);
    }

private:
    FullScreenVideo *m_page;
};

Streamzq_c<bool> &FullScreenVideo::isHiddenMax() { return fsvState().hidden; }
Streamzq_c<bool> &FullScreenVideo::isShowMoreBtn() { return fsvState().more; }

// No value toggles, true hides at once, false shows for three seconds. Hiding leaves both timers
// alone, so a show within 500 ms of the last accepted one is still dropped unless isMust is set.
void FullScreenVideo::setIsHideMax(std::optional<bool> hide, bool isMust)
{
    auto &s = fsvState();
    const bool h = hide.value_or(!s.hidden.value());
    if (h) {
        s.hidden.notify(true);
        return;
    }
    // Mouse moves come in bursts, and this thins them out: of moves at 0, 200 and 600 ms the
    // second is dropped and the third restarts the wait, so the controls go at 3600 ms.
    if (!isMust && s.guard)
        return;
    s.hideTimer = LoopClock_c::current().startTimer(std::chrono::seconds(3), [] {
        // The callback captures nothing, so it can drop the timer that owns it and still reach the
        // state.
        fsvState().hideTimer.reset();
        fsvState().hidden.notify(true);
    });
    s.guard = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [] { fsvState().guard.reset(); });
    s.hidden.notify(false);
}

void FullScreenVideo::resetForTest()
{
    auto &s = fsvState();
    s.hideTimer.reset();
    s.guard.reset();
    s.hidden.notify(true);
    s.more.notify(false);
}

// True means the key is used up, even if there was no player or store to act on; false leaves it
// to the default handling in keyPressEvent.
bool FullScreenVideo::handleKey(int key, Qt::KeyboardModifiers mods)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    AudioStore *audio = AudioStore::to();
    const qint64 step = audio ? qint64(audio->forwordRewindStep * 1000) : 5000;
    // Frame stepping is bound to the keypad's plus and minus; the same signs on the main keys are
    // passed on.
    const bool keypad = mods & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Space:
        fsvPlay();
        return true;
    case Qt::Key_Escape:
        SnvRoute_c::back();
        return true;
    case Qt::Key_Left:
        if (p)
            p->shiftCurrent(-step, false);
        return true;
    case Qt::Key_Right:
        if (p)
            p->shiftCurrent(step, false);
        return true;
    case Qt::Key_Up:
        ShellPlaylist_c::prev(false);
        return true;
    case Qt::Key_Down:
        ShellPlaylist_c::next(false);
        return true;
    case Qt::Key_F11:
        fsvToggleFull();
        return true;
    case Qt::Key_A:
        if (!(mods & Qt::ControlModifier))
            return false;
        if (audio)
            audio->setEnableMVAnime4K(!audio->enableMVAnime4K);
        return true;
    case Qt::Key_Plus:
        if (!keypad)
            return false;
        if (auto *mpv = qobject_cast<MyPlayerMpvlink_c *>(p))
            mpv->videoframeStepForward();
        return true;
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        if (auto *mpv = qobject_cast<MyPlayerMpvlink_c *>(p))
            mpv->videoframeStepBack();
        return true;
    default:
        return false;
    }
}

FullScreenVideo::FullScreenVideo(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_video = new MyVideoBase(QColor(Qt::black), this);
    m_loading = new MyVideoLoading(r(300), false, this);
    m_top = new FsvBar(true, {{[] { return u"pointDown"_s; }, [] { SnvRoute_c::back(); }, r(120)}}, {},
                       {{&fsvFullIcon, &fsvToggleFull, r(120)}}, this);
    m_bottom = new FsvBar(false, {{[] { return u"menu"_s; }, [] { snvDetach(FullScreenVideoMore::showMoreList(), "FullScreenVideo.more"); }, r(110)}}, {
        {[] { return u"pointLeft2"_s; }, [] { ShellPlaylist_c::prev(false); }, r(110)},
        {[] {
             MyMediaPlayer_c *p = MyMediaPlayer_c::to();
             return p && p->state.value() == SnvPlayState_e::Play ? u"pauseMedia"_s : u"playMedia"_s;
         }, &fsvPlay, r(150)},
        {[] { return u"pointRight2"_s; }, [] { ShellPlaylist_c::next(false); }, r(110)},
    }, {{[] { return u"expand"_s; }, [] { SnvRoute_c::back(); }, r(110)}}, this);
    m_more = new FsvMorePanel(this);
    m_flash = new FsvFlash(this);
    m_subs << isHiddenMax().addListener([this](const bool &, std::optional<bool>) { applyHidden(); }, nullptr, false);
    m_subs << isShowMoreBtn().addListener([this](const bool &, std::optional<bool>) { applyHidden(); }, nullptr, false);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m_subs << p->state.addListener([this](const SnvPlayState_e &st, std::optional<bool>) {
            m_bottom->update();
            // Kept as a start time: flashOpacity() works out the fade from it, and the wake covers
            // the same 700 ms.
            m_flashStart = MyTicker_c::to().now();
            m_flashPaused = st == SnvPlayState_e::Pause;
            MyTicker_c::to().wake(m_flash, m_flashStart + 700);
            m_flash->update();
        }, nullptr, false);
    applyHidden();
    qApp->installEventFilter(this);
}

FullScreenVideo::~FullScreenVideo() { qApp->removeEventFilter(this); }

// Catches moves over the page's children, which need not reach mouseMoveEvent. Of the events seen
// application-wide, those sent to this page's native window are used. The childAt test leaves out
// moves over something that covers the page, and returning false lets the event go on.
bool FullScreenVideo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseMove || !watched->isWindowType() || !isVisible() || !window() ||
        window()->windowHandle() != watched)
        return false;
    const auto *move = static_cast<QMouseEvent *>(event);
    QWidget *under = window()->childAt(window()->mapFromGlobal(move->globalPosition().toPoint()));
    if (under && (under == this || isAncestorOf(under)))
        setIsHideMax(false);
    return false;
}

void FullScreenVideo::applyHidden()
{
    const bool hidden = isHiddenMax().value();
    m_top->setVisible(!hidden);
    m_bottom->setVisible(!hidden);
    m_more->setVisible(!hidden && isShowMoreBtn().value());
}

QRect FullScreenVideo::morePanelRect() const
{
    // The middle area between the bars: a row gives the panel 2 parts of 5 at its right, a column
    // the lower half.
    const int m = int(r(10));
    const int top = m + m_top->height() + m;
    // At height 1000 with margin 10 and bars of 200 and 320, top is 220, bottom 660 and the middle
    // 440 high. On a page too low for the bars the height becomes 0, not negative.
    const int bottom = height() - m_bottom->height() - 2 * m;
    const QRect middle(m, top, width() - 2 * m, std::max(0, bottom - top));
    const int h = std::min(middle.height(), m_more->height());
    if (!MyAdaptiveLayout::isColumn()) {
        const int w = middle.width() * 2 / 5;
        // QRect::right() is the last pixel inside, hence the + 1: a middle of 1000 from x 10 ends
        // at 1009 and a panel of 400 starts at 610.
        return QRect(middle.right() - w + 1, middle.center().y() - h / 2, w, h);
    }
    const QRect lower(middle.left(), middle.top() + middle.height() / 2, middle.width(), middle.height() / 2);
    return QRect(lower.left(), lower.center().y() - h / 2, lower.width(), h);
}

double FullScreenVideo::flashOpacity() const
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // A negative start time gives no flash, nor does a position of 1000 or less, near the start of
    // the video.
    if (m_flashStart < 0 || !p || p->position.value() <= 1000)
        return 0;
    const qint64 age = MyTicker_c::to().now() - m_flashStart;
    // 350 ms after the change this gives 0.5.
    return age >= 700 ? 0.0 : 1.0 - double(age) / 700.0;
}

void FullScreenVideo::layoutChildren()
{
    m_video->setGeometry(rect());
    m_loading->setGeometry(rect());
    const int m = int(r(10));
    m_top->setGeometry(m, m, width() - 2 * m, m_top->height());
    m_bottom->setGeometry(m, height() - m_bottom->height() - m, width() - 2 * m, m_bottom->height());
    m_more->setGeometry(morePanelRect());
    m_flash->setGeometry(rect());
    // The order of these calls is the stacking: flash over the video, bars over the flash, panel
    // on top.
    m_flash->raise();
    m_top->raise();
    m_bottom->raise();
    m_more->raise();
}

void FullScreenVideo::resizeEvent(QResizeEvent *) { layoutChildren(); }

void FullScreenVideo::showEvent(QShowEvent *)
{
    layoutChildren();
    setFocus(Qt::OtherFocusReason);
}

void FullScreenVideo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void FullScreenVideo::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void FullScreenVideo::mouseMoveEvent(QMouseEvent *) { setIsHideMax(false); }

void FullScreenVideo::mousePressEvent(QMouseEvent *)
{
    // A long press plays at three times the speed until released.
    m_longPress = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [this] {
        m_longPress.reset();
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
            // Stored before the change, so 1.25 plays at 3.75 and returns to 1.25.
            m_speedBefore = p->speedEvent.value();
            p->setSpeed(*m_speedBefore * 3);
        }
    });
}

// Three cases: a stored speed means a hold, which ends by restoring it and does not toggle
// playback; a pending timer means a click; neither means there is nothing to finish.
void FullScreenVideo::mouseReleaseEvent(QMouseEvent *)
{
    if (m_speedBefore) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setSpeed(*m_speedBefore);
        m_speedBefore.reset();
        return;
    }
    if (!m_longPress)
        return;
    // Dropped first, or the hold would still begin after the button is up.
    m_longPress.reset();
    fsvPlay();
    // Forced, since a mouse move just before the click may have set the guard.
    setIsHideMax(false, true);
}

void FullScreenVideo::leaveEvent(QEvent *) { setIsHideMax(true); }

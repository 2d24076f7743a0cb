/*
 * Builds the now-playing screen and turns pointer and key input into page moves, seeking, closing
 * and showing the controls. A frame widget holds the background and the content, so moving the
 * frame by the shared offset slides the whole screen. A filter on the application sees pointer
 * events first at the window, where a gesture is assigned to the pager, to closing or to a child,
 * and then at the widgets, where events of a taken drag are withheld. Crossing a layout limit
 * rebuilds the content, which must unregister the old pager before deleting it and register the
 * new one after its pages are added.
 */
#include "nowplaying/music_warp_page.h"
#include "nowplaying/media_progress.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/utilzq.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"
#include "kit/misc/drag_over.h"
#include "kit/misc/pager.h"
#include "kit/misc/window_drag.h"
#include "kit/painted_texts.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "library/playlist_store.h"
#include "nowplaying/more_page.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/warp_audio_wave.h"
#include "nowplaying/warp_background.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_cover_pages.h"
#include "nowplaying/warp_ctrl_bar.h"
#include "nowplaying/warp_icons.h"
#include "nowplaying/warp_pages.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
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

QColor warpFg()
{
    // The fixed grey serves when no theme store exists.
    return MyKit_c::themeStoreOrNull() ? MyKit_c::theme().textMaskMainColor : QColor(0x3C, 0x3C, 0x3C);
}

void warpTogglePlay()
{
    // The task runs detached because an event handler cannot wait for it; without a player the
    // call does nothing.
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(true), "MusicWarp.play");
}

void warpToggleFullScreen()
{
    if (SettingStore *s = MyStore::tryFind<SettingStore>())
        snvDetach(s->setFullScreen(), "MusicWarp.fullScreen");
}

// An icon button of the app bar.
class WarpBarBtn : public QWidget
{
public:
    // The icon is a function asked at every paint, so a button whose icon depends on state, such
    // as full screen, shows the current one at its next repaint.
    WarpBarBtn(std::function<QString()> icon, std::function<void()> tap, QWidget *parent)
        : QWidget(parent), m_icon(std::move(icon)), m_tap(std::move(tap))
    {
        setCursor(Qt::PointingHandCursor);
        myKeepUnitSizes(this, [this] { setFixedSize(int(r(150)), int(r(150))); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The icon takes 45 percent of the width and is centred: a 100 pixel button has a 45 pixel
        // icon with 27.5 pixels on each side.
        const double s = width() * 0.45;
        snvWarpIcon(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_icon(), warpFg());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A release outside the button is no tap. cancelPress() relies on this test when it sends
        // a release from far away.
        if (rect().contains(e->position().toPoint()))
            m_tap();
    }

private:
    std::function<QString()> m_icon;
    std::function<void()> m_tap;
};

// The title and artist of the app bar: the name runs as a marquee when it does not fit, the
// artist is cut with an ellipsis; a tap toggles between the main page and the queue.
class WarpTitle : public QWidget
{
public:
    explicit WarpTitle(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"warpTitle"_s);
        setCursor(Qt::PointingHandCursor);
        MyTextStyle nameStyle = MyTextStyle::maskMain(55);
        nameStyle.fontWeight = 400;
        m_name = new MyTextMarquee(QString(), Qt::AlignHCenter | Qt::AlignVCenter, std::nullopt, nameStyle);
        m_artist = new MyText(QString(), MyTextStyle::maskCross(45));
        m_artist->align = Qt::AlignHCenter | Qt::AlignVCenter;
        // Taps reach the title area itself.
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_artist->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addStretch(1);
        col->addWidget(m_name);
        col->addWidget(m_artist);
        col->addStretch(1);
        // Without a playlist store nothing is subscribed, and refresh() shows the default name and
        // artist.
        if (PlaylistStore *s = PlaylistStore::to()) {
            m_subs << s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { refresh(); }, nullptr,
                                                 false);
            m_subs << s->addWatcher([this] { refresh(); }, {u"SongInfo"_s, u"CurrentSong"_s});
        }
        refresh();
    }

protected:
    // Dragging the title moves the window (not in full screen); a press that moved it is no tap.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && !SnvGlobalUtil_c::isFullScreen())
            m_drag.press(this, e->globalPosition(), false);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton)
            m_drag.move(e->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The window drag is released first in the condition, so it ends even when the pointer has
        // left the title.
        if (m_drag.release() || !rect().contains(e->position().toPoint()))
            return;
        const MusicWarpIndex_e main = MusicWarpIndex_c::getMainIndex();
        // Pages are compared by number because the index stream holds numbers. In the wide layout
        // a tap on page 1 opens the queue, and a tap on page 0 or 2 returns to page 1.
        const bool onMain = MusicWarp::currentIndex().value() == MusicWarpIndex_c::toIndex(main);
        MusicWarp::setCurrentIndex(onMain ? MusicWarpIndex_e::List : main, true,
                                   myIsAnimated(MyAnimatedLevel_e::Medium));
    }

private:
    void refresh()
    {
        SongEntity_c song;
        if (PlaylistStore *s = PlaylistStore::to())
            song = s->currentSong.value();
        const QString name = song.name.isEmpty() ? SnvLangs::songInfo_name_default() : song.name;
        // Both the song listener and the watcher call this, so the marquee restarts only for a
        // different name; otherwise it would jump back to its start while running.
        if (m_name->text != name) {
            m_name->text = name;
            m_name->restart();
            m_name->updateGeometry();
            m_name->update();
        }
        m_artist->setText(song.artist.isEmpty() ? SnvLangs::songInfo_artist_default() : song.artist);
    }
    MyTextMarquee *m_name = nullptr;
    MyText *m_artist = nullptr;
    MyWindowDrag_c m_drag;
    StreamzqSubscriptions_c m_subs;
};

// The page buttons of the wide layout.
class WarpPageBtns : public QWidget
{
public:
    explicit WarpPageBtns(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"warpPageBtns"_s);
        myKeepUnitSizes(this, [this] { setFixedHeight(int(r(150))); });
        m_sub = MusicWarp::currentIndex().addListener([this](const int &, std::optional<bool>) { update(); }, nullptr, false);
    }

protected:
    QRectF btn(int i) const
    {
        // Painting and hit testing share this geometry. With a width of 1000 and units of one
        // pixel the group is 660 wide, and the buttons start at 170, 400 and 630. The gaps between
        // them belong to no button.
        const double w = r(200), gap = r(30);
        const double total = 3 * w + 2 * gap;
        return QRectF((width() - total) / 2 + i * (w + gap), 0, w, height());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QStringList texts{SnvLangs::labelText_more(), SnvLangs::lyric_btn_text(), SnvLangs::playlist_btn_text()};
        QFont f = p.font();
        // The floor keeps the font size valid, as a pixel size must be above zero, however small
        // the design units get.
        f.setPixelSize(std::max(8, int(r(45))));
        p.setFont(f);
        for (int i = 0; i < 3; ++i) {
            // The button's position can be compared with the page number directly because the wide
            // layout numbers its three pages 0, 1 and 2.
            const bool sel = MusicWarp::currentIndex().value() == i;
            QColor c = warpFg();
            if (!sel)
                c.setAlphaF(0.6);
            p.setPen(c);
            const QRectF b = btn(i);
            const QSizeF needed(p.fontMetrics().horizontalAdvance(texts[i]), p.fontMetrics().height());
            // The record gets the width of the whole text, measured before it is shortened, and
            // whether it exceeds the button.
            MyPaintedTexts_c::record(p, b, texts[i], needed, needed.width() > b.width());
            p.drawText(b, Qt::AlignCenter, p.fontMetrics().elidedText(texts[i], Qt::ElideRight, int(b.width())));
            if (sel) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(0xFF66CCFF));
                p.drawRoundedRect(QRectF(b.center().x() - r(25), b.bottom() - r(25), r(50), r(10)), r(5), r(5));
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The order must match both the labels in paintEvent() and the order in which rebuild()
        // adds the wide pages.
        const MusicWarpIndex_e pages[] = {MusicWarpIndex_e::MoreBtn, MusicWarpIndex_e::Lyric, MusicWarpIndex_e::List};
        for (int i = 0; i < 3; ++i)
            if (btn(i).contains(e->position()))
                MusicWarp::setCurrentIndex(pages[i], true, myIsAnimated(MyAnimatedLevel_e::Low));
    }

private:
    StreamzqSubscription_c m_sub;
};

// The wide layout has room for the page buttons above the pager (the control bar then stands
// under the cover).
bool warpTall()
{
    MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    // Without a theme store the height is unknown and the screen counts as not tall.
    return t && t->windowHeight() >= r(1300);
}

} // namespace

MusicWarpPage::MusicWarpPage(QWidget *parent) : QWidget(parent)
{
    // Key presses reach the page only while it has the focus, so it must be able to take it by
    // click and by tab.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Background and content are both children of this frame, so one geometry change moves them
    // together while the page itself stays in place and keeps receiving paints and keys.
    m_frame = new QWidget(this);
    m_frame->setMouseTracking(true);
    m_background = new MusicWarpBackground(m_frame);
    m_subs << MusicWarp::isHiddenMax().addListener([this](const bool &, std::optional<bool>) { applyImmersion(); }, nullptr,
                                                   false);
    if (AudioStore *a = AudioStore::to())
        m_subs << a->iconShowType.addListener([this](const MyIconShowType_e &, std::optional<bool>) { update(); }, nullptr,
                                              false);
    // Both flags are set before rebuild(), which chooses the arrangement from them. Later resizes
    // compare against these values to notice a change of layout.
    m_column = MyAdaptiveLayout::isColumn();
    m_tall = warpTall();
    rebuild();
    // New design units resize the content's parts: the wave follows the pager's new place.
    myKeepUnitSizes(this, [this] { QMetaObject::invokeMethod(this, [this] { placeFrame(); }, Qt::QueuedConnection); });
    // The window receives every pointer move, whichever child is under it.
    qApp->installEventFilter(this);
}

MusicWarpPage::~MusicWarpPage()
{
    qApp->removeEventFilter(this);
    MyTicker_c::to().unwatch(this);
    // The shared pager is given up only if it is still this page's own; a pager registered since
    // by another screen must stay.
    if (MusicWarp::pager() == m_pager)
        MusicWarp::disposePageInnerController();
}

QWidget *MusicWarpPage::buildAppBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setSpacing(0);
    // The sizes are set in a callback so that the bar follows when the design units change.
    myKeepUnitSizes(bar, [bar, row] {
        bar->setFixedHeight(int(r(150)));
        row->setContentsMargins(int(r(10)), 0, int(r(10)), 0);
    });
    auto *down = new WarpBarBtn([] { return u"down_full"_s; }, [] { SnvRoute_c::back(); }, bar);
    down->setObjectName(u"warpDown"_s);
    auto *title = new WarpTitle(bar);
    auto *full = new WarpBarBtn([] { return SnvGlobalUtil_c::isFullScreen() ? u"circle_wave_l"_s : u"circle_wave_d"_s; },
                                &warpToggleFullScreen, bar);
    row->addWidget(down);
    row->addWidget(title, 1);
    row->addWidget(full);
    // Only the two buttons join the list that immersion hides; the title between them stays
    // visible.
    m_hideable << down << full;
    return bar;
}

void MusicWarpPage::rebuild()
{
    // The keys stay with the screen when the widget that had them goes with the old content.
    const bool hadFocus = QApplication::focusWidget() == this || isAncestorOf(QApplication::focusWidget());
    // Unregistering comes before the deletion, so the shared state never hands out the old pager.
    if (MusicWarp::pager() == m_pager)
        MusicWarp::disposePageInnerController();
    // Deleting the content destroys the pager, the wave and the bars inside it. The pointers and
    // the gesture that refer to them are reset before anything new is built.
    delete m_content;
    m_wave = nullptr;
    m_hideable.clear();
    m_gesture = {};
    m_content = new QWidget(m_frame);
    m_content->setMouseTracking(true);
    m_pager = new MyPager;
    m_pager->setObjectName(u"warpPager"_s);
    // A swipe shows its page; the pager is already there.
    m_pager->onPageChanged = [](int n) { MusicWarp::setCurrentIndex(MusicWarpIndex_c::toEnum(n), false); };
    // The order of adding fixes the page numbers and must agree with MusicWarpIndex_c::toIndex():
    // narrow is more, lyric, cover, list as 0 to 3, and wide is more, lyric, list as 0 to 2.
    m_pager->addPage(new MoreBtnWarp);
    m_pager->addPage(LyricWarp::build());
    if (m_column) {
        auto *coverPage = new ColumnIndexWarp;
        m_cover = coverPage->cover();
        m_pager->addPage(coverPage);
        m_pager->addPage(new ListWarp);
        auto *col = new QVBoxLayout(m_content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(buildAppBar());
        col->addWidget(m_pager, 1);
        col->addWidget(new MediaProgress(true));
        m_ctrl = new _MusicWarpCtrlBar(true);
        col->addWidget(m_ctrl);
        // Registered after the last page is added, because the call moves to the current page only
        // if the pager already has it. The second argument is the highest page number of this
        // layout.
        MusicWarp::initPageInnerController(m_pager, 3);
    } else {
        m_pager->addPage(new ListWarp);
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        auto *left = new QVBoxLayout;
        left->addWidget(buildAppBar());
        auto *rowIcon = new _RowIcon;
        m_cover = rowIcon->cover();
        left->addWidget(rowIcon, 1);
        left->addWidget(new WarpRowLyric);
        auto *lyricGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        left->addSpacerItem(lyricGap);
        left->addWidget(new MediaProgress(true));
        auto *right = new QVBoxLayout;
        right->addWidget(m_pager, 1);
        m_ctrl = new _MusicWarpCtrlBar(false);
        QSpacerItem *ctrlGap = nullptr;
        // In a tall window the control bar goes under the cover and the page buttons take the
        // right column's lower edge. Otherwise the bar stands there itself and the left column
        // gets a spacer.
        if (m_tall) {
            left->addWidget(m_ctrl);
            m_pageBtns = new WarpPageBtns(m_content);
            m_pageBtnsGap = new QWidget(m_content);
            right->addWidget(m_pageBtns);
            right->addWidget(m_pageBtnsGap);
        } else {
            ctrlGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            left->addSpacerItem(ctrlGap);
            right->addWidget(m_ctrl);
        }
        row->addLayout(left, 1);
        row->addLayout(right, 1);
        myKeepUnitSizes(m_content, [this, left, lyricGap, ctrlGap, gap = m_pageBtnsGap] {
            lyricGap->changeSize(0, int(r(15)), QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (ctrlGap)
                ctrlGap->changeSize(0, int(r(30)), QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (gap)
                gap->setFixedHeight(int(r(10)));
            // Resizing a spacer does not tell its layout, so the cached sizes are dropped by hand.
            left->invalidate();
        });
        MusicWarp::initPageInnerController(m_pager, 2);
    }
    // The wave is a child of the content but not part of any layout, since it overlaps the pager;
    // placeFrame() gives it its geometry.
    m_wave = new _BuildAudioWave(m_content);
    // A child added to a widget that is already on screen stays hidden until it is shown, which is
    // the case at every rebuild of a visible page.
    m_content->show();
    placeFrame();
    // New widgets know nothing of the immersion state, so it is applied to them again.
    applyImmersion();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void MusicWarpPage::applyImmersion()
{
    const bool hide = MusicWarp::immersionOn() && MusicWarp::isHiddenMax().value();
    for (const auto &w : m_hideable)
        if (w) {
            QSizePolicy sp = w->sizePolicy();
            // The hidden buttons keep their space in the bar, so the title does not shift or widen
            // when they disappear.
            sp.setRetainSizeWhenHidden(true);
            w->setSizePolicy(sp);
            w->setVisible(!hide);
        }
    // The page buttons give way to a small gap.
    if (m_pageBtns)
        m_pageBtns->setVisible(!hide);
    if (m_pageBtnsGap)
        m_pageBtnsGap->setVisible(hide);
}

void MusicWarpPage::placeFrame()
{
    const double v = MusicWarp::pageAnimateController().value();
    // The offset is a fraction of the height: 0.25 of 800 pixels puts the frame 200 pixels down,
    // and a slightly negative value lifts it above its place.
    m_frame->setGeometry(0, int(v * height()), width(), height());
    m_background->setGeometry(m_frame->rect());
    if (m_content) {
        m_content->setGeometry(m_frame->rect());
        if (m_wave && m_pager) {
            // The wave sits on the pager's bottom, inside it.
            if (m_content->layout())
                m_content->layout()->activate();
            // The layout is activated before this so that the pager's geometry is current;
            // otherwise the wave could be placed from the size before a resize or a rebuild.
            const QRect pg(m_pager->mapTo(m_content, QPoint(0, 0)), m_pager->size());
            const int h = std::min(m_wave->height(), pg.height());
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A pager from
            // 100 with height 400 ends at row 499, so a wave 80 high starts at 420.
            m_wave->setGeometry(pg.left(), pg.bottom() - h + 1, pg.width(), h);
            m_wave->raise();
        }
    }
    // While the offset is moving, each pass books the next wake, which keeps the chain of repaint
    // and placement going until the animation ends.
    if (MusicWarp::pageAnimateController().isRunning())
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + 50);
    else if (m_closing && v >= 1.0) {
        // The flag is cleared before leaving, so another placement during or after the close does
        // not go back a second time.
        m_closing = false;
        closeScreen();
    }
}

void MusicWarpPage::paintEvent(QPaintEvent *)
{
    // Frames of the offset animation arrive here (the ticker repaints this host); geometry never
    // changes inside a paint, so the frame moves right after it.
    const QRect want(0, int(MusicWarp::pageAnimateController().value() * height()), width(), height());
    // The closing flag is tested as well because the last frame may find the animation over and
    // the geometry already right, yet placeFrame() still has to run once to close the screen.
    if (m_frame->geometry() != want || MusicWarp::pageAnimateController().isRunning() || m_closing)
        QMetaObject::invokeMethod(this, [self = QPointer<MusicWarpPage>(this)] {
            if (self)
                self->placeFrame();
        }, Qt::QueuedConnection);
}

void MusicWarpPage::resizeEvent(QResizeEvent *)
{
    // The pending flag lets a burst of resizes queue a single rebuild.
    if ((MyAdaptiveLayout::isColumn() != m_column || warpTall() != m_tall) && !m_rebuildPending) {
        // Built again from the event loop: a resize can arrive while a view inside is being
        // rendered (its window is laid out first), and that view must outlive its rendering.
        m_rebuildPending = true;
        QMetaObject::invokeMethod(this, [self = QPointer<MusicWarpPage>(this)] {
            if (!self)
                return;
            self->m_rebuildPending = false;
            const bool column = MyAdaptiveLayout::isColumn();
            const bool tall = warpTall();
            // The layout is read again when the queued call runs, since the window may have
            // returned to its former size, and then the content is kept.
            if (column != self->m_column || tall != self->m_tall) {
                self->m_column = column;
                self->m_tall = tall;
                self->rebuild();
            }
        }, Qt::QueuedConnection);
    }
    // The old content is fitted to the new size at once, so nothing is misplaced while a rebuild
    // waits in the event loop.
    placeFrame();
}

void MusicWarpPage::showEvent(QShowEvent *)
{
    setFocus(Qt::OtherFocusReason);
    placeFrame();
}

void MusicWarpPage::closeScreen()
{
    // The route may already have been left while the screen was sliding out; going back then would
    // leave some other screen.
    if (SnvRoute_c::openCount(u"/musicWarp"_s) > 0)
        SnvRoute_c::back();
}

void MusicWarpPage::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Seeking needs the bare arrow keys. Shift with an arrow does nothing here, while Ctrl changes
    // the page whatever else is held.
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    AudioStore *audio = AudioStore::to();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // The stored step is multiplied by 1000, so 2.5 becomes 2500; without an audio store the step
    // is 5000.
    const qint64 step = audio ? qint64(audio->forwordRewindStep * 1000) : 5000;
    switch (e->key()) {
    case Qt::Key_Left:
        if (ctrl)
            MusicWarp::subCurrentIndex();
        else if (plain && player)
            player->shiftCurrent(-step);
        break;
    case Qt::Key_Right:
        if (ctrl)
            MusicWarp::addCurrentIndex();
        else if (plain && player)
            player->shiftCurrent(step);
        break;
    case Qt::Key_Up:
        ShellPlaylist_c::prev(false);
        break;
    case Qt::Key_Down:
        ShellPlaylist_c::next(false);
        break;
    case Qt::Key_F11:
        warpToggleFullScreen();
        break;
    case Qt::Key_F12:
        if (MyThemeStoreBase *t = MyKit_c::themeStoreOrNull())
            snvDetach(t->isLight() ? t->useNight() : t->useLight(), "MusicWarp.theme");
        break;
    case Qt::Key_Space:
    case Qt::Key_Select:
        warpTogglePlay();
        break;
    case Qt::Key_Escape:
        SnvRoute_c::back();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the full-screen video while the video is shown in place of the cover, and
        // otherwise acts like Space.
        if (audio && audio->iconShowType.value() == MyIconShowType_e::Video)
            SnvRoute_c::open(u"/musicWarp/fullScreenVideo"_s);
        else
            warpTogglePlay();
        break;
    default:
        // Returning before accept() leaves an unknown key to the base class, which lets it travel
        // on to the parent.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool MusicWarpPage::ownsPoint(QPointF global) const
{
    QWidget *win = window();
    if (!isVisible() || !win)
        return false;
    // childAt() finds the topmost widget at the point, so anything lying over the page makes the
    // answer false, even though the point is inside the page's rectangle.
    QWidget *under = win->childAt(win->mapFromGlobal(global.toPoint()));
    return under && (under == this || isAncestorOf(under));
}

bool MusicWarpPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The release made by cancelPress() also passes through this filter. The flag lets it reach
    // its target instead of being handled as real input.
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) ||
        m_sendingCancel)
        return false;
    const auto *me = static_cast<QMouseEvent *>(event);
    if (watched->isWindowType()) {
        // Each pointer event once, as the window gets it, before any child does.
        if (window() && window()->windowHandle() == watched)
            onWindowMouse(*me);
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Widgets outside the page get their events untouched, even during a drag.
    if (w != this && !isAncestorOf(w))
        return false;
    // A drag the screen took is the screen's alone.
    if (type == QEvent::MouseMove && (m_gesture.claim == Claim::Pager || m_gesture.claim == Claim::Close)) {
        event->accept();
        return true;
    }
    // The window saw this same release a moment earlier, ended the drag there and set the flag.
    // The widget now gets a cancelling release in place of the real one, so a drag does not end as
    // a tap.
    if (type == QEvent::MouseButtonRelease && m_eatRelease) {
        m_eatRelease = false;
        cancelPress();
        event->accept();
        return true;
    }
    return false;
}

void MusicWarpPage::onWindowMouse(const QMouseEvent &e)
{
    const QPointF g = e.globalPosition();
    switch (e.type()) {
    case QEvent::MouseButtonPress:
        // A press on something else forgets the old gesture, so the moves that follow it cannot
        // drag this screen.
        if (!ownsPoint(g)) {
            m_gesture = {};
            return;
        }
        // Any mouse button asks for the controls, subject to the lock; only the left one goes on
        // to start a gesture.
        MusicWarp::setIsHideMax(false);
        if (e.button() != Qt::LeftButton)
            return;
        m_gesture = {};
        m_gesture.active = true;
        m_gesture.start = m_gesture.last = g;
        m_gesture.target = window()->childAt(window()->mapFromGlobal(g.toPoint()));
        // A flag left from an earlier drag would swallow the release of this press and lose the
        // tap.
        m_eatRelease = false;
        m_dragClock.start();
        return;
    case QEvent::MouseMove: {
        if (!(e.buttons() & Qt::LeftButton)) {
            // A mouse hovering over the screen shows the controls, even when they are locked.
            if (ownsPoint(g))
                MusicWarp::setIsHideMax(false, true);
            return;
        }
        if (!m_gesture.active)
            return;
        MusicWarp::setIsHideMax(false);
        if (m_gesture.claim == Claim::Undecided) {
            const QPointF total = g - m_gesture.start;
            // Below the platform's drag distance the gesture stays undecided and the children get
            // their moves and the release as usual, so a slightly shaky tap still counts.
            if (total.manhattanLength() < QApplication::startDragDistance())
                return;
            // The claim is decided once per gesture and holds until release, even if the pointer
            // changes direction later.
            m_gesture.claim = decide(total);
            if (m_gesture.claim == Claim::Pager)
                m_pager->dragStart();
            // The first step is measured from the press point, so the distance spent on reaching
            // the threshold is not lost: a drag recognised at 12 pixels moves by 12.
            m_gesture.last = m_gesture.start;
        }
        const QPointF d = g - m_gesture.last;
        // At least one millisecond is assumed, which avoids a division by zero when two moves
        // arrive together. A step of 6 pixels in 8 ms gives 750 pixels per second.
        const qint64 ms = std::max<qint64>(1, m_dragClock.restart());
        m_gesture.speed = d * (1000.0 / double(ms));
        m_gesture.last = g;
        dragBy(d);
        return;
    }
    case QEvent::MouseButtonRelease:
        if (e.button() != Qt::LeftButton || !m_gesture.active)
            return;
        // A release long after the last move carries no fling.
        if (m_dragClock.isValid() && m_dragClock.elapsed() > 100)
            m_gesture.speed = {};
        if (m_gesture.claim == Claim::Pager || m_gesture.claim == Claim::Close) {
            m_eatRelease = true;
            // The drag ends before the claim is reset because endDrag() reads it to choose between
            // the pager and closing.
            endDrag();
        }
        m_gesture.active = false;
        // The pressed widget is left in the gesture: cancelPress() needs it when the same release
        // reaches the widgets.
        m_gesture.claim = Claim::Undecided;
        return;
    default:
        return;
    }
}

MusicWarpPage::Claim MusicWarpPage::decide(QPointF total) const
{
    // An exact diagonal, such as 8 by 8, counts as vertical.
    const bool sideways = std::abs(total.x()) > std::abs(total.y());
    // A child that drags along this axis keeps the drag: the song-switching cover, sliders, the
    // seek bar, the index bar, the lyric list's scroll.
    for (QWidget *w = m_gesture.target; w && w != this; w = w->parentWidget()) {
        // The app bar's title moves the window instead.
        if (w->objectName() == u"warpTitle"_s && !SnvGlobalUtil_c::isFullScreen())
            return Claim::Child;
        if (auto *over = qobject_cast<MyDragOver *>(w))
            if (sideways ? over->horizontalEnabled() : over->verticalEnabled())
                return Claim::Child;
        if (w->inherits("MyProgressBase") || w->inherits("MediaProgressBase") || w->inherits("QAbstractSlider") ||
            w->inherits("MyIndexBar"))
            return Claim::Child;
        // A lyric list keeps vertical drags only, so a sideways drag over it can still turn the
        // page.
        if (!sideways && w->inherits("LyricListBase"))
            return Claim::Child;
    }
    // A sideways drag moves the pager only if it began inside it. Elsewhere, for example on the
    // app bar or the cover column of the wide layout, it is left to the child.
    if (sideways)
        return m_pager && m_gesture.target && m_pager->isAncestorOf(m_gesture.target) ? Claim::Pager : Claim::Child;
    return Claim::Close;
}

void MusicWarpPage::dragBy(QPointF d)
{
    if (m_gesture.claim == Claim::Pager) {
        if (m_pager)
            m_pager->dragUpdate(d.x());
        return;
    }
    // For a child's claim nothing happens here, and a purely horizontal step leaves the offset
    // alone.
    if (m_gesture.claim != Claim::Close || d.y() == 0)
        return;
    const double h = height() > 0 ? height() : 1;
    // With a height of 800, a step of 40 pixels down takes an offset of 0.1 to 0.15.
    const double v = MusicWarpDrag_c::update(MusicWarp::pageAnimateController().value(), d.y(), h);
    MusicWarp::pageAnimateController().jumpTo(v);
    // Pulling the screen above its place reveals hidden controls even under the lock, since the
    // last argument then forces the show. If they are already visible it is an ordinary request
    // that prolongs them.
    if (v < 0)
        MusicWarp::setIsHideMax(false, false, MusicWarp::isHiddenMax().value());
    placeFrame();
}

void MusicWarpPage::endDrag()
{
    if (m_gesture.claim == Claim::Pager) {
        if (m_pager)
            m_pager->dragEnd(m_gesture.speed.x());
        return;
    }
    const double v = MusicWarp::pageAnimateController().value();
    // At offset 0 the screen is already in place and needs no spring back.
    if (v == 0)
        return;
    const MusicWarpDrag_c::End end = MusicWarpDrag_c::end(v, m_gesture.speed.y());
    MyAnimValue_c &c = MusicWarp::pageAnimateController();
    // This widget becomes the animation's host, so the frames arrive as its repaints and
    // paintEvent() moves the frame after each one.
    c.setHost(this);
    if (end.close) {
        // Reaching the bottom is not enough for placeFrame() to close the screen; this flag tells
        // a released close from a drag held at offset 1.
        m_closing = true;
        c.animateAlways(1.0, end.durationMs, QEasingCurve::Linear);
    } else {
        c.animateAlways(0.0, end.durationMs, QEasingCurve::OutBack);
    }
    // This first placement starts the chain of wakes that carries the animation.
    placeFrame();
}

void MusicWarpPage::cancelPress()
{
    QWidget *target = m_gesture.target;
    if (!target)
        return;
    // The child still believes it is pressed and needs a release to end that state. The point far
    // outside any widget fails the child's own hit test, so no tap follows.
    const QPointF far(-1e5, -1e5);
    QMouseEvent cancel(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The flag is up only while the event is delivered; sendEvent() returns after the target has
    // handled it.
    m_sendingCancel = true;
    QCoreApplication::sendEvent(target, &cancel);
    m_sendingCancel = false;
}

// Leaving hides the controls at once, without waiting for the three seconds, and cancels any show
// request still pending.
void MusicWarpPage::leaveEvent(QEvent *) { MusicWarp::setIsHideMax(true); }

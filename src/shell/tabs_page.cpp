#include "shell/tabs_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/switches.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/global_store.h"
#include "shell/no_server_line.h"
#include "shell/page_frame.h"
#include "shell/setting_store.h"
#include "shell/shell_icons.h"
#include "shell/shell_asks.h"
#include "shell/shell_playlist.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// The light beam, a trapezoid that is wider at its top and stands on the bottom edge. At a value
// of 0.05 or less there is none, and the empty polygon tells paint() to skip it.
QPolygonF TrapezoidPainter::beam(double w, double h) const
{
    if (value <= 0.05)
        return {};
    // b is the growth of the beam, 0 at value 0.05 and 1 at 0.25. At 0.15 b is 0.5: the top edge
    // lies at 0.55 h and runs from w/4 to 3w/4, the bottom edge from 3w/8 to 5w/8. At 0.25 the top
    // edge lies at 0.1 h and spans the whole width.
    const double b = std::max(0.0, (value - 0.05) / 0.2);
    const double c = h * (0.9 * (1 - b) + 0.1);
    return QPolygonF({QPointF(w * (1 - b) / 2, c), QPointF(w * (0.5 + b / 2), c), QPointF(w * (0.5 + b / 4), h),
                      QPointF(w * (0.5 - b / 4), h)});
}

std::pair<double, double> TrapezoidPainter::arcDegrees() const
{
    // Centred on the bottom of the ellipse: start π/2 − vπ, sweep 2πv (clockwise in screen space).
    const double startRad = M_PI / 2 - value * M_PI;
    const double sweepRad = 2 * M_PI * value;
    // Qt counts angles counter-clockwise from three o'clock, so both signs are turned. Value 0.25
    // gives a start of -45 and a sweep of -90 degrees: from the lower right through the bottom to
    // the lower left. Value 0.5 gives 0 and -180, the whole lower half.
    return {-startRad * 180 / M_PI, -sweepRad * 180 / M_PI};
}

void TrapezoidPainter::paint(QPainter &p, const QSizeF &size) const
{
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF poly = beam(w, h);
    if (!poly.isEmpty()) {
        const double b = std::max(0.0, (value - 0.05) / 0.2);
        // The gradient ends at h * b and keeps its last colour below that. At b = 0.5 it ends at
        // 0.5 h, above the beam's top at 0.55 h, so a short beam is evenly coloured; at b = 1 the
        // beam fades in from a clear top.
        QLinearGradient g(0, 0, 0, h * b);
        g.setColorAt(0.0, QColor::fromRgba(0x0066CCFF));
        g.setColorAt(0.1, QColor::fromRgba(0x0066CCFF));
        g.setColorAt(0.7, QColor::fromRgba(0x4D66CCFF));
        g.setColorAt(1.0, QColor::fromRgba(0x9966CCFF));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(poly);
    }
    const double stroke = r(12);
    QPen pen(QColor::fromRgba(0xFF66CCFF), stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // drawArc() takes sixteenths of a degree, hence the factor 16 below: -45 degrees become -720.
    const auto [start, sweep] = arcDegrees();
    // The stroke stays inside the box.
    p.drawArc(QRectF(0, 0, w, h).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), int(start * 16),
              int(sweep * 16));
    p.restore();
}


// ---- TrapezoidWidget

TrapezoidWidget::TrapezoidWidget(QWidget *child, bool selected, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_value(selected ? selectedValue : restValue)
{
    m_value.setHost(this);
    auto *lay = new QStackedLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (child)
        lay->addWidget(child);
}

void TrapezoidWidget::setSelected(bool selected)
{
    // Watchers may report a state the mark already has; returning here keeps such a call from
    // restarting a running animation.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_value.animateTo(selected ? selectedValue : restValue, 700, MyAnimatedLevel_e::Low, QEasingCurve::OutBack);
    update();
}

// OutBack runs past its end value before it settles. The clamp keeps the arc's sweep between 0 and
// 180 degrees during that overshoot, and a value below 0 would turn the arc the other way.
double TrapezoidWidget::value() const { return std::clamp(m_value.value(), 0.0, 0.5); }

void TrapezoidWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TrapezoidPainter(value()).paint(p, size());
}

namespace {
// The soft glow behind a tab button's image.
class TabGlow : public QWidget
{
public:
    explicit TabGlow(QWidget *child)
    {
        auto *lay = new QStackedLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPointF c = QRectF(rect()).center();
        // The radius is half the shorter side and the last stop is fully transparent, so filling
        // the whole rectangle shows no edge.
        QRadialGradient g(c, std::min(width(), height()) * 0.5);
        g.setColorAt(0.0, QColor::fromRgba(0x4D66CCFF));
        g.setColorAt(0.5, QColor::fromRgba(0x2666CCFF));
        g.setColorAt(1.0, QColor::fromRgba(0x0066CCFF));
        p.fillRect(rect(), g);
    }
};
} // namespace

// ---- TabBottomBarButton

TabBottomBarButton::TabBottomBarButton(bool selected, std::function<void()> onTap, QString iconName, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_image(std::move(iconName))
{
    MyBtnParams bp;
    bp.svgName = m_image;
    bp.shadow = false;
    bp.shape = MyBoxShape_e::circle;
    bp.size = r(90);
    auto *img = new MyBtn(bp);
    // The whole box taps; the image only shows.
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A click must not take the keyboard focus from the page, whose keyPressEvent() handles the
    // shortcuts.
    img->setFocusPolicy(Qt::NoFocus);
    // Qt paints a parent before its children, so the beam and arc lie at the back, the glow over
    // them and the image on top.
    m_mark = new TrapezoidWidget(new TabGlow(img), selected);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_mark);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void TabBottomBarButton::setSelected(bool selected) { m_mark->setSelected(selected); }
bool TabBottomBarButton::selected() const { return m_mark->selected(); }
QSize TabBottomBarButton::sizeHint() const { return QSize(int(r(100)), int(r(125))); }

void TabBottomBarButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The tap counts on release and only inside the box, so dragging off the button cancels it.
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

// ---- the drawer

// The side drawer of the tabs: its content slides in from the left over a dimmed page; a tap on
// the dimmed part closes it.
class TabsDrawer : public QWidget
{
public:
    TabsDrawer(QWidget *body, QWidget *parent = nullptr) : QWidget(parent), m_body(body)
    {
        // Body, dim layer and panel are siblings set by geometry, without a layout, because they
        // overlap; place() raises the dim layer first and then the panel.
        m_body->setParent(this);
        m_scrim = new Scrim(this);
        m_open.setHost(m_scrim);
        m_open.setMotion(MyTickerMotion_e::Move);
        m_panel = ShellAsks::drawerBuilder();
        if (!m_panel)
            m_panel = placeholderPanel();
        m_panel->setParent(this);
        m_panel->setObjectName(u"mainDrawer"_s);
        // The open state lives outside this widget, so a new page may start with the drawer open;
        // jumping there avoids a slide at start.
        m_open.jumpTo(TabsPage::drawerOpen().value() ? 1 : 0);
        m_sub = TabsPage::drawerOpen().watch([this](const bool &open) {
            m_open.animateTo(open ? 1 : 0, 500, MyAnimatedLevel_e::Low);
            // While closed, the dim layer is hidden and gets no paint events. This call sees the
            // new target and shows it, after which its painting moves the panel along.
            place();
        });
        place();
    }
    double openValue() const { return std::clamp(m_open.value(), 0.0, 1.0); }
    // Its share of the window, but never so narrow that a row's title has to wrap (a small
    // window's half): up to 1000 units while the page keeps a strip to tap beside it.
    double panelWidth() const
    {
        const double share = width() * (MyAdaptiveLayout::isColumn() ? 0.7 : 0.5);
        // In a column window 400 pixels wide where r(1000) is 500, the share is 280 and the second
        // term min(340, 500) = 340, so the panel is 340 wide and 60 pixels stay free to tap.
        return std::max(share, std::min(width() * 0.85, r(1000)));
    }

    // Puts the panel and the dim layer where the open value says.
    void place()
    {
        const double v = openValue();
        // The target covers the first moment of opening, when the value is still 0, and the
        // running test covers the end of closing. Once all three fail, both layers are hidden and
        // the body gets the mouse again.
        const bool shown = v > 0 || m_open.isRunning() || m_open.target() > 0;
        const int w = int(panelWidth());
        // Closed, the panel lies wholly left of the window; with w = 500 and v = 0.25 its x is
        // -375, so a quarter of it shows.
        m_panel->setGeometry(int(std::lround(-w * (1 - v))), 0, w, height());
        m_scrim->setGeometry(rect());
        m_scrim->setVisible(shown);
        m_panel->setVisible(shown);
        if (shown) {
            m_scrim->raise();
            m_panel->raise();
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The body has no layout to follow, so its size is passed on here; the panel's width
        // depends on the window's and is worked out again.
        m_body->setGeometry(rect());
        place();
    }

private:
    class Scrim : public QWidget
    {
    public:
        explicit Scrim(TabsDrawer *drawer) : QWidget(drawer), m_drawer(drawer) { hide(); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            // The dim layer hosts the animation, so its repaints are also what moves the panel.
            // The geometry is set before the alpha is read, and both come from the same open
            // value.
            m_drawer->place();
            QPainter p(this);
            // The black follows the slide: its alpha is 0 when closed, 51 halfway and 102 when
            // fully open.
            p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(0x66 * m_drawer->openValue()))));
        }
        // Only the shared state is changed; the drawer's own watcher then starts the closing
        // slide. The panel is a sibling above this layer, so taps on the panel do not arrive here.
        void mouseReleaseEvent(QMouseEvent *) override { TabsPage::drawerOpen().notify(false); }

    private:
        TabsDrawer *m_drawer;
    };

    static QWidget *placeholderPanel()
    {
        auto *w = new QWidget();
        w->setAutoFillBackground(true);
        return w;
    }

    QWidget *m_body;
    Scrim *m_scrim;
    QWidget *m_panel;
    // Runs from 0, closed, to 1, open; openValue() clamps it for drawing.
    MyAnimValue_c m_open{0};
    // The watcher captures this, so the subscription is a member and ends with the drawer.
    StreamzqSubscription_c m_sub;
};

namespace {
// Ends the subscription together with the widget.
void keepWhileAlive(QObject *owner, StreamzqSubscription_c sub)
{
    // The connected lambda owns the subscription. Replacing it with an empty one when the owner is
    // destroyed ends the watch, whose callback holds a bare pointer to that widget.
    auto held = std::make_shared<StreamzqSubscription_c>(std::move(sub));
    QObject::connect(owner, &QObject::destroyed, [held] { *held = StreamzqSubscription_c(); });
}

// A view rebuilt from its builder whenever another tab is selected.
class TabIndexObserver : public QWidget
{
public:
    explicit TabIndexObserver(std::function<QWidget *()> build) : m_build(std::move(build))
    {
        m_lay = new QStackedLayout(this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        m_sub = TabsPage::currentIndex().addWatcher([this] { refresh(); });
        refresh();
    }

private:
    void refresh()
    {
        const int index = TabsPage::currentIndex().value().value_or(-1);
        // A notification without a change of tab keeps the view and the state inside it. The test
        // of m_body lets the first call through even when no index is set, as both sides are then
        // -1.
        if (m_body && index == m_index)
            return;
        m_index = index;
        if (m_body) {
            // Out of the page at once; deleted later (a chooser item may be in its own tap).
            m_lay->removeWidget(m_body);
            m_body->hide();
            m_body->setParent(nullptr);
            m_body->deleteLater();
        }
        m_body = m_build();
        m_lay->addWidget(m_body);
        m_lay->setCurrentWidget(m_body);
    }
    std::function<QWidget *()> m_build;
    int m_index = -1;
    QStackedLayout *m_lay;
    // Becomes null if the view is deleted from elsewhere, and the next refresh() then builds a new
    // one even for the same tab.
    QPointer<QWidget> m_body;
    StreamzqSubscription_c m_sub;
};

QWidget *tabPlaceholder(const QString &text, const QString &name)
{
    auto *t = new MyTextCross(text);
    t->align = Qt::AlignCenter;
    auto *block = new MySettingContentBlock(t);
    block->setObjectName(name);
    return block;
}

QWidget *miniPlayer(double sizeUnits)
{
    QWidget *w = ShellAsks::miniPlayerBuilder(int(sizeUnits));
    // Without a player an empty box of the same size keeps the navigation bars' layout unchanged.
    if (!w) {
        w = new QWidget();
        w->setFixedSize(int(r(sizeUnits)), int(r(sizeUnits)));
    }
    w->setObjectName(u"miniPlayer"_s);
    return w;
}

// A fixed-width box with its child centred.
QWidget *centredIn(QWidget *child, double widthUnits)
{
    auto *box = new QWidget();
    box->setFixedWidth(int(r(widthUnits)));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

// The column app bar's search field: opens the search page.
class TabsSearchBox : public QWidget
{
public:
    TabsSearchBox()
    {
        setObjectName(u"searchBox"_s);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(int(MyPageBase::appBarHeight() - r(60)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    static QString text() { return u"搜索"_s; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MyTheme_c &t = MyKit_c::theme();
        // Limited to half the height, so a low box gets fully round ends.
        const double radius = std::min(r(50), height() / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(t.innerBlockColor);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
        const double icon = r(50);
        const double x = r(40);
        MySvg::paint(p, QRectF(x, (height() - icon) / 2, icon, icon), shellIcon(u"search_l"_s), t.btnColor);
        const MyTextStyle style = MyTextStyle::cross(45);
        // The text starts after the icon and leaves the icon's left margin free on the right too.
        // In units, a box 500 wide leaves 500 - 40 - 50 - 20 - 40 = 350 for it; a box too narrow
        // gives 0 and not a negative width.
        const QRectF textBox(x + icon + r(20), 0, std::max(0.0, width() - x - icon - r(20) - x), height());
        MyTextPainter::paint(p, textBox, text(), style, Qt::AlignVCenter | Qt::AlignLeft);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (rect().contains(e->position().toPoint()))
            SnvRoute_c::open(u"/search"_s);
    }
};

// The column app bar's notice button: marked while an unread notice is known; a tap fetches the
// last notice again and shows it. Notices come from the server: without one a tap says so and opens
// the server setting page.
MyBtn *buildNoticeBtn()
{
    MyBtnParams np;
    np.svgName = shellIcon(u"tip_d"_s);
    np.shape = MyBoxShape_e::circle;
    // The steps run in order: without a server the tap ends early, otherwise the notice is fetched
    // first and shown only when the fetch has finished.
    np.onAsyncTap = []() -> QCoro::Task<> {
        if (snvNoServerGoSet())
            co_return;
        auto check = ShellAsks::checkNotice();
        co_await std::move(check);
        // The button's mark follows the setting store, so this update is what has it worked out
        // again after the fetch.
        if (MyStore::isRegistered<SettingStore>())
            SettingStore::to().update();
        ShellAsks::showNotice();
    };
    MyBtn *b = MyBtn::loading(np);
    b->setObjectName(u"noticeBtn"_s);
    b->setFocusPolicy(Qt::NoFocus);
    // Takes the mark from the notice ids and not from the tap, so it also clears once the ignored
    // id has caught up.
    auto refresh = [b] {
        const bool unread = TabsPage::hasUnreadNotice();
        b->painter.params.selected = unread;
        b->painter.params.shadow = unread;
        b->update();
    };
    refresh();
    // Without a setting store there is nothing to watch, and the mark stays as it was at building.
    if (MyStore::isRegistered<SettingStore>())
        keepWhileAlive(b, SettingStore::to().addWatcher(refresh));
    return b;
}

QWidget *buildColumnAppbar()
{
    auto *bar = new QWidget();
    bar->setObjectName(u"columnAppbar"_s);
    bar->setFixedHeight(int(MyPageBase::appBarHeight()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(TabsPage::buildMenuBtn());
    row->addWidget(new TabsSearchBox(), 1);
    row->addWidget(buildNoticeBtn());
    return new MySettingContentBlock(bar);
}

QWidget *buildColumnBody()
{
    auto *w = new QWidget();
    w->setObjectName(u"columnBody"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildColumnAppbar());
    col->addWidget(TabsPage::buildContent(), 1);
    auto *tabs = new QWidget();
    tabs->setObjectName(u"bottomTabBar"_s);
    tabs->setFixedHeight(int(TabsPage::columnNavigationBarHeight()));
    auto *tr = new QHBoxLayout(tabs);
    tr->setContentsMargins(0, 0, 0, 0);
    // Four equal stretches share the space left by the two tab boxes and the player. In a bar 1070
    // units wide, 1070 - 200 - 270 - 200 = 400 remain, about 100 for each gap, less the layout's
    // own spacing.
    tr->addStretch(1);
    tr->addWidget(centredIn(TabsPage::buildBtnHomeUser(), 200));
    tr->addStretch(1);
    tr->addWidget(miniPlayer(270));
    tr->addStretch(1);
    tr->addWidget(centredIn(TabsPage::buildBtnHomeMusic(), 200));
    tr->addStretch(1);
    col->addWidget(tabs);
    return w;
}

// The wide layout: navigation on the left, content on the right. The tab chooser replaces the two
// bottom buttons and a plain search button the search field, and both use the same shared state as
// the column layout.
QWidget *buildRowBody()
{
    auto *w = new QWidget();
    w->setObjectName(u"rowBody"_s);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *nav = new QWidget();
    nav->setObjectName(u"rowNavigationBar"_s);
    nav->setFixedWidth(int(TabsPage::rowNavigationBarWidth()));
    auto *col = new QVBoxLayout(nav);
    col->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget();
    auto *tcol = new QVBoxLayout(top);
    tcol->setContentsMargins(0, 0, 0, 0);
    auto *btnRow = new QWidget();
    btnRow->setFixedHeight(int(r(128)));
    auto *btns = new QHBoxLayout(btnRow);
    btns->setContentsMargins(0, 0, 0, 0);
    btns->addStretch(1);
    btns->addWidget(TabsPage::buildMenuBtn());
    btns->addStretch(1);
    MyBtnParams sp;
    sp.svgName = shellIcon(u"search_l"_s);
    sp.onTap = [] { SnvRoute_c::open(u"/search"_s); };
    auto *search = new MyBtn(sp);
    search->setObjectName(u"searchBtn"_s);
    search->setFocusPolicy(Qt::NoFocus);
    btns->addWidget(search);
    btns->addStretch(1);
    tcol->addWidget(btnRow);
    // The stretch gives the chooser the height left under the button row, while the player's box
    // below keeps its fixed 360 units.
    tcol->addWidget(TabsPage::buildSelectBtn(), 1);
    MyContentBlockOptions_c navOpts;
    navOpts.margin = MyEdgeInsets::all(20);
    navOpts.padding = MyEdgeInsets::all(10);
    col->addWidget(new MySettingContentBlock(top, navOpts), 1);
    auto *mini = new QWidget();
    mini->setFixedHeight(int(r(360)));
    auto *ml = new QHBoxLayout(mini);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(miniPlayer(300), 0, Qt::AlignCenter);
    col->addWidget(mini);
    row->addWidget(nav);
    row->addWidget(TabsPage::buildContent(), 1);
    return w;
}
} // namespace

// ---- TabsPage

MyRxObj_c<int> &TabsPage::currentIndex()
{
    // One value for the whole program, so the chosen tab survives a change of layout or a new
    // page.
    static MyRxObj_c<int> v(0);
    return v;
}

TabsPage *TabsPage::toTabsPage(int index)
{
    // An index outside 0 and 1, such as -1, leaves the tab as it is. It is set before the page is
    // made, so the first build already shows the right tab.
    if (index >= 0 && index <= 1)
        currentIndex().setValue(index);
    return new TabsPage();
}

double TabsPage::rowNavigationBarWidth() { return r(380); }
double TabsPage::columnNavigationBarHeight() { return r(330); }

QWidget *TabsPage::buildContent()
{
    auto *w = new TabIndexObserver([]() -> QWidget * {
        // The numbers are the tab numbers used all over the page: 0 is home and 1 is music.
        // Another value gives an empty widget, because the observer adds the result to its layout
        // and shows it without testing for null.
        switch (currentIndex().value().value_or(-1)) {
        case 0:
            if (QWidget *home = ShellAsks::homeBuilder())
                return home;
            return tabPlaceholder(u"主页"_s, u"homeTab"_s);
        case 1:
            if (QWidget *music = ShellAsks::musicBuilder())
                return music;
            return tabPlaceholder(u"歌单"_s, u"musicTab"_s);
        default: return new QWidget();
        }
    });
    w->setObjectName(u"tabContent"_s);
    return w;
}

QWidget *TabsPage::buildSelectBtn()
{
    auto *w = new TabIndexObserver([]() -> QWidget * {
        // The choices are tab numbers and not positions: {1, 0} lists music first, and picking it
        // still sets index 1. The chooser is built anew after a change, which is how it gets its
        // new selected value.
        return MyAdaptSelectText<int>::build(
            false, {1, 0}, [](int v) { currentIndex().setValue(v); }, currentIndex().value().value_or(-1),
            [](const int &v) { return v == 1 ? SnvLangs::tabs_music() : SnvLangs::tabs_home(); }, r(300));
    });
    w->setObjectName(u"tabChooser"_s);
    return w;
}

TabBottomBarButton *TabsPage::buildBtnHomeUser()
{
    auto *b = new TabBottomBarButton(currentIndex().value() == 0, [] { currentIndex().setValue(0); }, shellIcon(u"home_1"_s));
    b->setObjectName(u"homeTabBtn"_s);
    // A tap does not mark the button itself. The watcher does it from the shared index, so both
    // buttons agree however the tab was changed.
    keepWhileAlive(b, currentIndex().addWatcher([b] { b->setSelected(currentIndex().value() == 0); }));
    return b;
}

TabBottomBarButton *TabsPage::buildBtnHomeMusic()
{
    auto *b = new TabBottomBarButton(currentIndex().value() == 1, [] { currentIndex().setValue(1); }, u"music"_s);
    b->setObjectName(u"musicTabBtn"_s);
    keepWhileAlive(b, currentIndex().addWatcher([b] { b->setSelected(currentIndex().value() == 1); }));
    return b;
}

MyBtn *TabsPage::buildMenuBtn()
{
    MyBtnParams p;
    p.svgName = shellIcon(u"list"_s);
    p.onTap = [] { toggleDrawer(); };
    auto *b = new MyBtn(p);
    b->setObjectName(u"drawerBtn"_s);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Streamzq_c<bool> &TabsPage::drawerOpen()
{
    // A drawer watches the stream it found when built, so the global store must be registered
    // before the page is made; otherwise toggles would later go to a different stream.
    if (MyStore::isRegistered<GlobalStore>())
        return GlobalStore::global_s().drawerOpen;
    static Streamzq_c<bool> own{false};
    return own;
}

void TabsPage::toggleDrawer()
{
    auto &d = drawerOpen();
    d.notify(!d.value());
}

bool TabsPage::hasUnreadNotice()
{
    const std::optional<int> id = ShellAsks::lastNoticeId();
    if (!id)
        return false;
    const int ignored = MyStore::isRegistered<SettingStore>() ? SettingStore::to().ignoreNoticeId : -1;
    // Ids are compared by order: with 7 ignored, notice 7 is read and notice 8 unread. Without a
    // setting store the limit is -1, so an id of 0 or more counts as unread.
    return *id > ignored;
}

TabsPage::TabsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TabsPage"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Passed as functions, not as finished widgets, so the layout class can build the body it
    // needs.
    m_adaptive = new MyAdaptiveLayout(&buildColumnBody, &buildRowBody);
    m_drawer = new TabsDrawer(m_adaptive);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyWindowBase(m_drawer, true));
}

TabsPage::~TabsPage() = default;

QString TabsPage::layoutKey() const { return m_adaptive->currentBodyKey(); }
double TabsPage::drawerOpenValue() const { return m_drawer->openValue(); }
double TabsPage::drawerWidth() const { return m_drawer->panelWidth(); }

// Returns true for a key the page claims, even when its player or store does not exist, so the key
// is not passed on to the parent. False hands it to the default handling.
bool TabsPage::handleKey(int key)
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    auto stepMs = [] {
        // The step is in seconds, with 5 used before the audio store exists; 2.5 becomes 2500
        // milliseconds, and the left key passes it negated.
        const double s = MyStore::isRegistered<AudioStore>() ? GlobalStore::audio_s().forwordRewindStep : 5;
        return qint64(std::llround(s * 1000));
    };
    switch (key) {
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        SnvRoute_c::open(u"/musicWarp"_s);
        return true;
    case Qt::Key_Left:
        if (player)
            player->shiftCurrent(-stepMs());
        return true;
    case Qt::Key_Right:
        if (player)
            player->shiftCurrent(stepMs());
        return true;
    case Qt::Key_Up:
        ShellPlaylist_c::prev(false);
        return true;
    case Qt::Key_Down:
        ShellPlaylist_c::next(false);
        return true;
    case Qt::Key_F11:
        if (MyStore::isRegistered<SettingStore>())
            snvDetach(SettingStore::to().setFullScreen(), "TabsPage.F11");
        return true;
    case Qt::Key_F12:
        // The store is tested first because themeStore() returns a reference; without one the key
        // is still claimed but changes nothing.
        if (MyKit_c::themeStoreOrNull()) {
            MyThemeStoreBase &t = MyKit_c::themeStore();
            if (t.isNight())
                snvDetach(t.useLight(), "TabsPage.F12");
            else
                snvDetach(t.useNight(), "TabsPage.F12");
        }
        return true;
    case Qt::Key_Slash:
        SnvRoute_c::open(u"/search"_s);
        return true;
    case Qt::Key_Escape:
        toggleDrawer();
        return true;
    case Qt::Key_Space:
        if (player)
            snvDetach(player->playOrPause(true), "TabsPage.space");
        return true;
    default:
        return false;
    }
}

void TabsPage::keyPressEvent(QKeyEvent *e)
{
    // A key with a modifier such as Ctrl or Shift goes to the default handling. The keypad flag is
    // masked out, since Qt sets it on keypad keys and the keypad's Enter would otherwise be
    // refused.
    if (e->modifiers() & ~Qt::KeypadModifier || !handleKey(e->key()))
        QWidget::keyPressEvent(e);
}

void TabsPage::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Takes the focus at each showing, so the shortcuts work without a click on the page first.
    setFocus(Qt::OtherFocusReason);
}

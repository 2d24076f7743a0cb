#include "shell/tabs_page.h"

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
#include "shell/page_frame.h"
#include "shell/setting_store.h"
#include "shell/shell_icons.h"
#include "shell/shell_services.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

std::function<QWidget *()> TabsPage::homeBuilder;
std::function<QWidget *()> TabsPage::musicBuilder;

QPolygonF TrapezoidPainter::beam(double w, double h) const
{
    if (value <= 0.05)
        return {};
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
    const auto [start, sweep] = arcDegrees();
    // The stroke stays inside the box.
    p.drawArc(QRectF(0, 0, w, h).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), int(start * 16),
              int(sweep * 16));
    p.restore();
}

namespace {
class TabBottomBarButton : public QWidget
{
public:
    TabBottomBarButton(int index, QString image) : m_index(index), m_image(std::move(image))
    {
        setObjectName(index == 0 ? u"homeTabBtn"_s : u"musicTabBtn"_s);
        m_sub = TabsPage::currentIndex().addWatcher([this] { update(); });
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }
    bool selected() const { return TabsPage::currentIndex().value() == m_index; }
    QSize sizeHint() const override { return QSize(int(r(100)), int(r(125))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        TrapezoidPainter(selected() ? 0.25 : 0.05).paint(p, size());
        const double side = std::min(width(), height()) * 0.6;
        QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        MySvg::paint(p, box, m_image, selected() ? QColor::fromRgba(0xFF66CCFF) : MySvg::defColor);
    }
    void mouseReleaseEvent(QMouseEvent *) override { TabsPage::currentIndex().setValue(m_index); }

private:
    int m_index;
    QString m_image;
    StreamzqSubscription_c m_sub;
};

// The selected tab's content.
class TabContent : public QWidget
{
public:
    TabContent()
    {
        m_lay = new QStackedLayout(this);
        m_sub = TabsPage::currentIndex().addWatcher([this] { refresh(); });
        refresh();
    }
    void refresh()
    {
        if (m_body) {
            m_lay->removeWidget(m_body);
            m_body->deleteLater();
        }
        const int i = TabsPage::currentIndex().value().value_or(0);
        QWidget *w = nullptr;
        if (i == 0)
            w = TabsPage::homeBuilder ? TabsPage::homeBuilder() : placeholder(u"主页"_s, u"homeTab"_s);
        else if (i == 1)
            w = TabsPage::musicBuilder ? TabsPage::musicBuilder() : placeholder(u"歌单"_s, u"musicTab"_s);
        else
            w = new QWidget();
        m_body = w;
        m_lay->addWidget(w);
        m_lay->setCurrentWidget(w);
    }
    static QWidget *placeholder(const QString &text, const QString &name)
    {
        auto *t = new MyTextCross(text);
        t->align = Qt::AlignCenter;
        auto *block = new MySettingContentBlock(t);
        block->setObjectName(name);
        return block;
    }

private:
    QStackedLayout *m_lay;
    QPointer<QWidget> m_body;
    StreamzqSubscription_c m_sub;
};

MyBtn *menuBtn()
{
    MyBtnParams p;
    p.svgName = shellIcon(u"list"_s);
    p.onTap = [] {
        if (MyStore::isRegistered<GlobalStore>()) {
            auto &d = GlobalStore::global_s().drawerOpen;
            d.notify(!d.value());
        }
    };
    auto *b = new MyBtn(p);
    b->setObjectName(u"drawerBtn"_s);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The mini player's place (the now-playing controls fill it).
QWidget *miniPlayer(double size)
{
    auto *w = new QWidget();
    w->setObjectName(u"miniPlayer"_s);
    w->setFixedSize(int(r(size)), int(r(size)));
    return w;
}

QWidget *buildColumnBody()
{
    auto *w = new QWidget();
    w->setObjectName(u"columnBody"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    // App bar: drawer button, search box, notice button.
    auto *bar = new QWidget();
    bar->setFixedHeight(int(MyPageBase::appBarHeight()));
    auto *row = new QHBoxLayout(bar);
    row->addWidget(menuBtn());
    MyBtnParams sp;
    sp.svgName = shellIcon(u"search_l"_s);
    sp.text = u"搜索"_s;
    sp.onTap = [] { SnvRoute_c::open(u"/search"_s); };
    sp.shape = MyBoxShape_e::rectangle;
    auto *search = new MyBtn(sp);
    search->setObjectName(u"searchBox"_s);
    row->addWidget(search, 1);
    MyBtnParams np;
    np.svgName = shellIcon(u"tip_d"_s);
    np.shape = MyBoxShape_e::circle;
    np.onTap = [] {};
    auto *notice = new MyBtn(np);
    notice->setObjectName(u"noticeBtn"_s);
    row->addWidget(notice);
    col->addWidget(new MySettingContentBlock(bar));
    col->addWidget(new TabContent(), 1);
    // Bottom tab bar.
    auto *tabs = new QWidget();
    tabs->setObjectName(u"bottomTabBar"_s);
    tabs->setFixedHeight(int(TabsPage::columnNavigationBarHeight()));
    auto *tr = new QHBoxLayout(tabs);
    tr->addStretch(1);
    tr->addWidget(new TabBottomBarButton(0, shellIcon(u"home_1"_s)));
    tr->addStretch(1);
    tr->addWidget(miniPlayer(270));
    tr->addStretch(1);
    tr->addWidget(new TabBottomBarButton(1, shellIcon(u"music_img"_s)));
    tr->addStretch(1);
    col->addWidget(tabs);
    return w;
}

QWidget *buildRowBody()
{
    auto *w = new QWidget();
    w->setObjectName(u"rowBody"_s);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto *nav = new QWidget();
    nav->setObjectName(u"rowNavigationBar"_s);
    nav->setFixedWidth(int(TabsPage::rowNavigationBarWidth()));
    auto *col = new QVBoxLayout(nav);
    col->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget();
    auto *tcol = new QVBoxLayout(top);
    tcol->setContentsMargins(0, 0, 0, 0);
    auto *btns = new QHBoxLayout();
    btns->setContentsMargins(0, 0, 0, 0);
    btns->addWidget(menuBtn());
    MyBtnParams sp;
    sp.svgName = shellIcon(u"search_l"_s);
    sp.onTap = [] { SnvRoute_c::open(u"/search"_s); };
    sp.shadow = false;
    btns->addWidget(new MyBtn(sp));
    tcol->addLayout(btns);
    auto *chooser = MyAdaptSelectText<int>::build(
        false, {1, 0}, [](int v) { TabsPage::currentIndex().setValue(v); }, TabsPage::currentIndex().value().value_or(0),
        [](const int &v) { return v == 1 ? u"歌单"_s : u"主页"_s; }, 300);
    chooser->setObjectName(u"tabChooser"_s);
    tcol->addWidget(chooser);
    tcol->addStretch(1);
    MyContentBlockOptions_c navOpts;
    navOpts.margin = MyEdgeInsets::all(20);
    navOpts.padding = MyEdgeInsets::all(10);
    col->addWidget(new MySettingContentBlock(top, navOpts), 1);
    auto *mini = new QWidget();
    mini->setFixedHeight(int(r(360)));
    auto *ml = new QHBoxLayout(mini);
    ml->addWidget(miniPlayer(300), 0, Qt::AlignCenter);
    col->addWidget(mini);
    row->addWidget(nav);
    row->addWidget(new TabContent(), 1);
    return w;
}
} // namespace

MyRxObj_c<int> &TabsPage::currentIndex()
{
    static MyRxObj_c<int> v(0);
    return v;
}

TabsPage *TabsPage::toTabsPage(int index)
{
    if (index >= 0 && index <= 1)
        currentIndex().setValue(index);
    return new TabsPage();
}

double TabsPage::rowNavigationBarWidth() { return r(380); }
double TabsPage::columnNavigationBarHeight() { return r(330); }

TabsPage::TabsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TabsPage"_s);
    setFocusPolicy(Qt::StrongFocus);
    m_adaptive = new MyAdaptiveLayout(&buildColumnBody, &buildRowBody);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyWindowBase(m_adaptive, true));
}

TabsPage::~TabsPage() = default;

QString TabsPage::layoutKey() const { return m_adaptive->currentBodyKey(); }

bool TabsPage::handleKey(int key)
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    auto stepMs = [] {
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
        if (auto &f = ShellServices_c::get().prevSong)
            f(false);
        return true;
    case Qt::Key_Down:
        if (auto &f = ShellServices_c::get().nextSong)
            f(false);
        return true;
    case Qt::Key_F11:
        if (MyStore::isRegistered<SettingStore>())
            SettingStore::to().setFullScreen();
        return true;
    case Qt::Key_F12:
        if (MyKit_c::themeStoreOrNull()) {
            MyThemeStoreBase &t = MyKit_c::themeStore();
            if (t.isNight())
                t.useLight();
            else
                t.useNight();
        }
        return true;
    case Qt::Key_Slash:
        SnvRoute_c::open(u"/search"_s);
        return true;
    case Qt::Key_Escape:
        if (MyStore::isRegistered<GlobalStore>()) {
            auto &d = GlobalStore::global_s().drawerOpen;
            d.notify(!d.value());
        }
        return true;
    case Qt::Key_Space:
        if (player)
            player->playOrPause(true);
        return true;
    default:
        return false;
    }
}

void TabsPage::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() & ~Qt::KeypadModifier || !handleKey(e->key()))
        QWidget::keyPressEvent(e);
}

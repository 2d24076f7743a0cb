#include "shell/page_frame.h"

#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"
#include "kit/route.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "kit/tap_area.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "shell/global_store.h"
#include "shell/setting_store.h"
#include "shell/shell_icons.h"
#include "shell/shell_services.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"
#include "playback/my_media_player.h"
#include "kit/content_blocks.h"
#include "kit/misc/drag_over.h"
#include "shell/route_middlewares.h"
#include "kit/rx_controller.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {
// The window buttons: pin, minimise, full screen, close.
void addWindowButtons(QHBoxLayout *lay)
{
        auto add = [lay](const QString &icon, std::function<void()> tap, const QString &objectName) {
            MyBtnParams p;
            p.svgName = shellIcon(icon);
            p.onTap = std::move(tap);
            p.size = r(100);
            p.shadow = false;
            auto *b = new MyBtn(p);
            b->setObjectName(objectName);
            b->setFocusPolicy(Qt::NoFocus);
            lay->addWidget(b, 0, Qt::AlignBottom);
            lay->addSpacing(int(r(50)));
            return b;
        };
        const bool top = MyStore::isRegistered<GlobalStore>() && GlobalStore::global_s().alwaysTopWindow;
        add(top ? u"pin_l"_s : u"pin_d"_s, [] {
            if (MyStore::isRegistered<GlobalStore>())
                GlobalStore::global_s().setAlwaysTopWindow(std::nullopt, true);
        }, u"pinBtn"_s);
        add(u"../../kit/icons/subtract"_s, [] {
            auto run = []() -> QCoro::Task<> {
                if (SnvGlobalUtil_c::isFullScreen() && MyStore::isRegistered<SettingStore>())
                    co_await SettingStore::to().setFullScreen(false);
                if (auto &f = ShellServices_c::get().minimizeWindow)
                    f();
            };
            run();
        }, u"minBtn"_s);
        add(u"checkRect_d"_s, [] {
            if (MyStore::isRegistered<SettingStore>())
                SettingStore::to().setFullScreen(!SnvGlobalUtil_c::isFullScreen());
        }, u"fullScreenBtn"_s);
        add(u"cancel"_s, [] { MyWindowBase::onCloseTap(); }, u"closeBtn"_s);
}

class TitleBar : public QWidget
{
public:
    TitleBar()
    {
        setObjectName(u"titleBar"_s);
        auto *lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addStretch(1);
        addWindowButtons(lay);
    }
    QSize sizeHint() const override { return QSize(100, int(r(130))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = r(100);
        QRectF logo(r(30), height() - side, side, side);
        QSvgRenderer svg(u":/shell/images/logo-full.svg"_s);
        svg.render(&p, logo);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};
// Full screen: a thin strip at the top right that shows the window buttons under the pointer.
class FullScreenStrip : public QWidget
{
public:
    FullScreenStrip()
    {
        setObjectName(u"fullScreenStrip"_s);
        setAttribute(Qt::WA_Hover);
        m_buttons = new QWidget(this);
        m_buttons->setObjectName(u"fullScreenButtons"_s);
        auto *lay = new QHBoxLayout(m_buttons);
        lay->setContentsMargins(int(r(30)), 0, 0, int(r(10)));
        addWindowButtons(lay);
        m_sub = MyWindowBase::fullScreenShowHeader().addListener(
            [this](const bool &, std::optional<bool>) { sync(); }, nullptr, false);
        sync();
    }
    void sync()
    {
        const bool show = MyWindowBase::fullScreenShowHeader().value();
        m_buttons->setVisible(show);
        const QSize b = m_buttons->sizeHint();
        setFixedSize(std::max(b.width(), int(r(400))), show ? b.height() : std::max(2, int(r(20))));
        m_buttons->setGeometry(width() - b.width(), 0, b.width(), b.height());
        if (parentWidget())
            move(parentWidget()->width() - width(), 0);
        update();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::Enter)
            MyWindowBase::fullScreenShowHeader().notify(true);
        else if (e->type() == QEvent::HoverLeave || e->type() == QEvent::Leave)
            MyWindowBase::fullScreenShowHeader().notify(false);
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!MyWindowBase::fullScreenShowHeader().value())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool night = MyKit_c::themeStoreOrNull() && MyKit_c::themeStore().isNight();
        QPainterPath path;
        const double rad = r(50);
        path.moveTo(0, 0);
        path.lineTo(width(), 0);
        path.lineTo(width(), height());
        path.lineTo(rad, height());
        path.quadTo(0, height(), 0, height() - rad);
        path.closeSubpath();
        p.fillPath(path, night ? QColor::fromRgba(0x99101010) : QColor::fromRgba(0x99FFFFFF));
    }

private:
    QWidget *m_buttons;
    StreamzqSubscription_c m_sub;
};
} // namespace

Streamzq_c<bool> &MyWindowBase::fullScreenShowHeader()
{
    static Streamzq_c<bool> v{false};
    return v;
}

MyWindowBase::MyWindowBase(QWidget *child, bool useBackgroundImage, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), useBackgroundImage(useBackgroundImage), color(color), m_child(child)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title = new TitleBar();
    m_layout->addWidget(m_title);
    m_layout->addSpacing(int(r(20)));
    m_layout->addWidget(child, 1);
    m_strip = new FullScreenStrip();
    m_strip->setParent(this);
    relayout();
}

void MyWindowBase::relayout()
{
    const bool full = SnvGlobalUtil_c::isFullScreen();
    m_title->setVisible(!full);
    m_title->setFixedHeight(int(r(130)));
    m_layout->setContentsMargins(0, 0, 0, full ? int(r(20)) : 0);
    m_strip->setVisible(full);
    if (full) {
        static_cast<FullScreenStrip *>(m_strip)->sync();
        m_strip->raise();
    }
}

void MyWindowBase::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_strip->isVisible())
        m_strip->move(width() - m_strip->width(), 0);
}

bool MyWindowBase::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type())
        relayout();
    return QWidget::event(e);
}

void MyWindowBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color.value_or(MyKit_c::theme().backgroundColor));
}

void MyWindowBase::onCloseTap()
{
    if (!MyStore::isRegistered<GlobalStore>()) {
        MyGlobalStoreBase::appClose();
        return;
    }
    switch (GlobalStore::global_s().exitAppBtnClickEventType) {
    case ExitAppBtnClickEventType_e::HideApp:
        GlobalStore::appBackground();
        break;
    case ExitAppBtnClickEventType_e::CloseApp:
        MyGlobalStoreBase::appClose();
        break;
    case ExitAppBtnClickEventType_e::AskForUser:
        showExitDialog();
        break;
    }
}

QCoro::Task<> MyWindowBase::showExitDialog()
{
    auto remember = std::make_shared<bool>(false);
    auto *row = new QWidget();
    row->setObjectName(u"exitRememberRow"_s);
    auto *lay = new QHBoxLayout(row);
    lay->addWidget(new MyTextMain(u"记住我的选择"_s), 1);
    auto *sw = new MySwitchBool(false, {}, [remember](bool v) { *remember = v; });
    lay->addWidget(sw);
    MyAlertOptions_c o;
    o.content = MyPopup::buildAlertContentBlock(row);
    o.textCancel = u"退出应用"_s;
    o.textConfirm = u"后台播放"_s;
    o.onCancleAsync = [remember]() -> QCoro::Task<QVariant> {
        MyPopup::closeTop();
        if (*remember) {
            GlobalStore::global_s().setExitAppBtnClickEventType(ExitAppBtnClickEventType_e::CloseApp);
            co_await LoopSleep_c(std::chrono::seconds(1));
        }
        MyGlobalStoreBase::appClose();
    };
    o.onConfirm = [remember]() -> QVariant {
        MyPopup::closeTop();
        if (*remember)
            GlobalStore::global_s().setExitAppBtnClickEventType(ExitAppBtnClickEventType_e::HideApp);
        GlobalStore::appBackground();
        return QVariant(true);
    };
    co_await MyPopup::showAlert(u"退出应用"_s, o);
}

double MyPageBase::appBarHeight() { return r(200); }
double MyPageBase::appBarSimpleHeight() { return r(130); }

MyPageBase::Frame_e MyPageBase::frameNow()
{
    if (!MyStore::isRegistered<ThemeStore>())
        return Frame_e::FullHeader;
    const ThemeStore &t = ThemeStore::to();
    if (t.isBuildPageLeftBar())
        return Frame_e::LeftBar;
    if (t.windowContentHeight() > r(1200))
        return Frame_e::BottomBar;
    return Frame_e::FullHeader;
}

namespace {
double usableWidth()
{
    return MyKit_c::themeStoreOrNull() ? MyKit_c::themeStore().windowWidth() : MyScreen_c::windowSize().width();
}

MyBtn *iconBtn(const QString &icon, double size, std::function<void()> tap, const QString &name)
{
    MyBtnParams p;
    p.svgName = shellIcon(icon);
    p.size = r(size);
    p.shadow = false;
    p.onTap = std::move(tap);
    auto *b = new MyBtn(p);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

MyBtn *backButton() { return iconBtn(u"pointLeft_full_mini"_s, 100, [] { SnvRoute_c::back(); }, u"backBtn"_s); }

// The current song's title (the now-playing views fill it in).
QWidget *songTitle()
{
    auto *t = new MyTextCross(QString());
    t->setObjectName(u"songTitle"_s);
    t->align = Qt::AlignCenter;
    return t;
}

// The place of the current song's cover (the now-playing views fill it in).
QWidget *coverBox(double size)
{
    auto *w = new QWidget();
    w->setObjectName(u"songCover"_s);
    w->setFixedSize(int(r(size)), int(r(size)));
    return w;
}

} // namespace

bool MyPageBase::footerShowsPrev() { return usableWidth() > r(1700); }
bool MyPageBase::footerShowsNext() { return usableWidth() > r(1200); }

MyPageBase::MyPageBase(QString title, QWidget *body, bool useBackgroundImage, QWidget *parent)
    : QWidget(parent), title(std::move(title)), m_body(body), m_frame(frameNow())
{
    auto *inner = new QWidget();
    auto *titleText = new MyTextMain(this->title);
    switch (m_frame) {
    case Frame_e::LeftBar: {
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QWidget();
        bar->setObjectName(u"pageLeftBar"_s);
        bar->setFixedWidth(int(r(330)));
        auto *col = new QVBoxLayout(bar);
        auto *card = new QWidget();
        auto *cc = new QVBoxLayout(card);
        cc->addWidget(backButton(), 0, Qt::AlignHCenter);
        titleText->align = Qt::AlignCenter;
        cc->addWidget(titleText);
        cc->addStretch(1);
        col->addWidget(new MySettingContentBlock(card), 1);
        col->addSpacing(int(r(30)));
        col->addWidget(coverBox(300), 0, Qt::AlignHCenter);
        row->addWidget(bar);
        row->addWidget(body, 1);
        break;
    }
    case Frame_e::BottomBar: {
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        auto *header = new QWidget();
        header->setObjectName(u"pageSimpleHeader"_s);
        header->setFixedHeight(int(appBarSimpleHeight()));
        auto *row = new QHBoxLayout(header);
        row->addWidget(backButton());
        row->addWidget(titleText, 1);
        col->addWidget(header);
        col->addWidget(body, 1);
        col->addWidget(new MyPageBaseFooter());
        break;
    }
    case Frame_e::FullHeader: {
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new MySettingContentBlock(new MyPageBaseHeader(titleText)));
        col->addWidget(body, 1);
        break;
    }
    }
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyWindowBase(inner, useBackgroundImage));
}

double SwitchSongDrag::bound() { return r(200); }

void SwitchSongDrag::onPrev()
{
    if (auto &f = ShellServices_c::get().prevSong)
        f(true);
}

void SwitchSongDrag::onNext()
{
    if (auto &f = ShellServices_c::get().nextSong)
        f(true);
}

namespace {
QWidget *switchTip(const QString &text, Qt::Alignment align)
{
    auto *t = new MyTextMain(text);
    t->align = align | Qt::AlignVCenter;
    return t;
}
} // namespace

SwitchSongDrag::SwitchSongDrag(Qt::Orientation axis, QWidget *child, bool clip, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"switchSongDrag"_s);
    MyDragOver::Params p;
    p.clip = clip;
    p.bound = 200;
    if (axis == Qt::Horizontal) {
        p.onHorizontalLower = [] { onNext(); };
        p.onHorizontalUpper = [] { onPrev(); };
        p.horizontalLowerTip = switchTip(u"下一曲"_s, Qt::AlignRight);
        p.horizontalUpperTip = switchTip(u"上一曲"_s, Qt::AlignLeft);
    } else {
        p.onVerticalLower = [] { onNext(); };
        p.onVerticalUpper = [] { onPrev(); };
        p.verticalLowerTip = switchTip(u"下一曲"_s, Qt::AlignHCenter);
        p.verticalUpperTip = switchTip(u"上一曲"_s, Qt::AlignHCenter);
    }
    m_drag = new MyDragOver(p, child);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_drag);
}

MyPageBaseHeader::MyPageBaseHeader(QWidget *titleText, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"pageFullHeader"_s);
    setFixedHeight(int(MyPageBase::appBarHeight()));
    auto *row = new QHBoxLayout(this);
    auto *back = new MyGestureDetector(backButton(), [] { SnvRoute_c::back(); });
    back->setObjectName(u"backArea"_s);
    back->setFixedWidth(int(r(200)));
    row->addWidget(back);
    row->addSpacing(int(r(30)));
    auto *mid = new QWidget();
    auto *mc = new QVBoxLayout(mid);
    if (auto *t = qobject_cast<MyTextMain *>(titleText))
        t->align = Qt::AlignCenter;
    mc->addWidget(titleText);
    mc->addSpacing(int(r(10)));
    mc->addWidget(songTitle());
    m_switch = new SwitchSongDrag(Qt::Horizontal, mid);
    m_switch->dragOver()->installEventFilter(this);
    row->addWidget(m_switch, 1);
    row->addSpacing(int(r(50)));
    row->addWidget(coverBox(160));
    row->addSpacing(int(r(20)));
}

void MyPageBaseHeader::open() { SnvRoute_c::open(u"/musicWarp"_s); }

void MyPageBaseHeader::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    e->accept();
}

void MyPageBaseHeader::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        open();
}

bool MyPageBaseHeader::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_switch->dragOver())
        return QWidget::eventFilter(o, e);
    auto *me = dynamic_cast<QMouseEvent *>(e);
    if (!me)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) {
            m_titlePress = me->position();
            m_titleMoved = false;
        }
        break;
    case QEvent::MouseMove:
        if (m_titlePress && (me->position() - *m_titlePress).manhattanLength() >= 4)
            m_titleMoved = true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_titlePress && !m_titleMoved)
            open();
        m_titlePress.reset();
        break;
    default:
        break;
    }
    return false;  // the swipe sees every event
}

void MyPageBaseFooter::prev()
{
    if (auto &f = ShellServices_c::get().prevSong)
        f(false);
}

void MyPageBaseFooter::next()
{
    if (auto &f = ShellServices_c::get().nextSong)
        f(false);
}

MyPageBaseFooter::MyPageBaseFooter(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"pageFooter"_s);
    setFixedHeight(int(r(200)));
    m_pos.setHost(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(r(50)), 0, int(r(30)), 0);
    row->addWidget(coverBox(160));
    row->addSpacing(int(r(30)));
    auto *swipe = new SwitchSongDrag(Qt::Horizontal, songTitle());
    m_title = swipe->dragOver();
    m_title->installEventFilter(this);
    row->addWidget(swipe, 1);
    row->addSpacing(int(r(30)));
    if (MyPageBase::footerShowsPrev())
        row->addWidget(iconBtn(u"pointLeft2"_s, 100, [] { prev(); }, u"footerPrev"_s));
    row->addWidget(iconBtn(u"../../kit/icons/music"_s, 150, [] {
                       if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                           p->playOrPause(true);
                   }, u"footerPlay"_s));
    if (MyPageBase::footerShowsNext())
        row->addWidget(iconBtn(u"pointRight2"_s, 100, [] { next(); }, u"footerNext"_s));
}

namespace {
double usableHeight()
{
    const double h = MyKit_c::themeStoreOrNull() ? MyKit_c::themeStore().windowHeight() : MyScreen_c::windowSize().height();
    return h > 0 ? h : 1;
}
} // namespace

void MyPageBaseFooter::pushPosition(double p)
{
    if (auto &f = SnvRouteHooks_c::setMusicWarpPosition)
        f(p);
}

void MyPageBaseFooter::handleDragStart()
{
    m_animating = false;
    m_dragging = true;
    const double start = 1.0 - height() / usableHeight();
    m_pos.jumpTo(start);
    MuiscWarpMiddleware_c::entryStart = start;
    pushPosition(start);
    SnvRoute_c::open(u"/musicWarp"_s);
}

void MyPageBaseFooter::handleDragUpdate(double dy)
{
    const double p = std::clamp(m_pos.target() + dy / usableHeight(), -0.07, 1.0);
    m_pos.jumpTo(p);
    pushPosition(p);
}

bool MyPageBaseFooter::dragEndCloses(double p, std::optional<double> v)
{
    return p > 0.5 && (p > 0.9 || !v || *v >= (p - 0.4) * -2400);
}

int MyPageBaseFooter::openDurationMs(std::optional<double> v)
{
    const double s = v ? std::min(std::abs(*v) / 2000, 1.0) : 0.0;
    return int(std::lround((2 - s) * 200));
}

void MyPageBaseFooter::handleDragEnd(std::optional<double> v)
{
    m_dragging = false;
    const bool close = dragEndCloses(m_pos.target(), v);
    if (close) {
        m_closing = true;
        m_animating = m_pos.animateTo(1.0, 400, MyAnimatedLevel_e::Low);
    } else {
        m_closing = false;
        HapticFeedbackUtil_c::normal();
        m_animating = m_pos.animateTo(0.0, openDurationMs(v), MyAnimatedLevel_e::Low, QEasingCurve::OutSine);
    }
    if (!m_animating)
        finishAnimation();
}

void MyPageBaseFooter::finishAnimation()
{
    m_animating = false;
    pushPosition(m_pos.target());
    if (m_closing) {
        m_closing = false;
        SnvRoute_c::back();
    }
}

void MyPageBaseFooter::paintEvent(QPaintEvent *)
{
    if (m_animating) {
        if (m_pos.isRunning())
            pushPosition(m_pos.value());
        else
            finishAnimation();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool night = MyKit_c::themeStoreOrNull() && MyKit_c::themeStore().isNight();
    QPainterPath path;
    const double rad = r(50);
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, rad), rad, rad);
    p.fillPath(path, night ? QColor::fromRgba(0xFF2C323C) : QColor(Qt::white));
}

void MyPageBaseFooter::pressAt(QPointF pos, qint64 ms)
{
    m_press = pos;
    m_last = pos;
    m_lastMs = ms;
    m_speed.reset();
    m_titleSwiping = false;
}

bool MyPageBaseFooter::moveAt(QPointF pos, qint64 ms, bool fromTitle)
{
    if (!m_press || m_titleSwiping)
        return false;
    if (!m_dragging) {
        const QPointF d = pos - *m_press;
        // A mostly vertical movement beyond the slop starts the drag; over the title a
        // sideways one is the title's swipe.
        if (std::abs(d.y()) < 4 || std::abs(d.y()) < std::abs(d.x())) {
            if (fromTitle && d.manhattanLength() >= 4)
                m_titleSwiping = true;
            return false;
        }
        handleDragStart();
        m_last = *m_press;
    }
    const double dy = pos.y() - m_last.y();
    if (ms > m_lastMs)
        m_speed = dy * 1000.0 / double(ms - m_lastMs);
    m_last = pos;
    m_lastMs = ms;
    handleDragUpdate(dy);
    return true;
}

bool MyPageBaseFooter::releaseAt(qint64 ms)
{
    if (!m_press)
        return false;
    m_press.reset();
    if (m_titleSwiping) {
        m_titleSwiping = false;
        return false;
    }
    if (m_dragging) {
        // A pause before the release ends the fling.
        const bool fresh = ms - m_lastMs < 100;
        handleDragEnd(fresh ? m_speed : std::nullopt);
        return true;
    }
    HapticFeedbackUtil_c::normal();
    SnvRoute_c::open(u"/musicWarp"_s);
    return true;
}

bool MyPageBaseFooter::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_title)
        return QWidget::eventFilter(o, e);
    auto *me = dynamic_cast<QMouseEvent *>(e);
    if (!me)
        return false;
    const QPointF pos = mapFromGlobal(m_title->mapToGlobal(me->position()));
    const qint64 ms = qint64(me->timestamp());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton)
            pressAt(pos, ms);
        return false;  // the title keeps its press for a sideways swipe
    case QEvent::MouseMove:
        return moveAt(pos, ms, true);
    case QEvent::MouseButtonRelease:
        return releaseAt(ms);
    default:
        return false;
    }
}

void MyPageBaseFooter::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    pressAt(e->position(), qint64(e->timestamp()));
    e->accept();
}

void MyPageBaseFooter::mouseMoveEvent(QMouseEvent *e) { moveAt(e->position(), qint64(e->timestamp()), false); }

void MyPageBaseFooter::mouseReleaseEvent(QMouseEvent *e)
{
    if (!releaseAt(qint64(e->timestamp())))
        QWidget::mouseReleaseEvent(e);
}

/*
 * Builds what stands around a page: MyWindowBase paints the background and stacks the title bar,
 * the page and the full-screen strip, and MyPageBase puts its body with a side bar, header or
 * footer inside one. Sizes are design units turned into pixels by r(); after a MyKitRebuildEvent_c
 * many widgets compute them again, while a changed Shape_c makes the page build a new frame around
 * the same body. The footer turns press, move and release, in that order, into a position for the
 * now-playing page, and its repaints carry the animation after the release.
 */
#include "shell/page_frame.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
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
#include "shell/shell_asks.h"
#include "shell/music_play_button.h"
#include "shell/shell_icons.h"
#include "shell/shell_playlist.h"
#include "shell/shell_services.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"
#include "playback/my_media_player.h"
#include "kit/content_blocks.h"
#include "kit/misc/drag_over.h"
#include "kit/misc/window_drag.h"
#include "shell/route_middlewares.h"
#include "kit/rx_controller.h"

#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QSpacerItem>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The window buttons: pin, minimise, full screen, close, each 100 units with a 50-unit gap after
// it. They keep the pin's icon in step with the global store, and their sizes follow the design
// units at every rebuild (a window built at one size and shown at another).
class WindowButtons : public QWidget
{
public:
    WindowButtons()
    {
        setObjectName(u"windowButtons"_s);
        m_lay = new QHBoxLayout(this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        m_lay->setSpacing(0);
        MyBtn *pin = addWindowBtn(u"pin_d"_s, [] {
            if (MyStore::isRegistered<GlobalStore>())
                snvDetach(GlobalStore::global_s().setAlwaysTopWindow(std::nullopt, true), "PageFrame.pin");
        }, u"pinBtn"_s);
        pin->painter.params.svgName = pinIcon();
        addWindowBtn(u"../../kit/icons/subtract"_s, [] {
            // The closure is a local that is gone while the detached task still waits. That works
            // because it captures nothing; a captured variable would be read from a dead object
            // after the first co_await.
            auto run = []() -> QCoro::Task<> {
                // Full screen is left first, and the 300 ms pause separates that change from the
                // minimising. In a normal window the minimise hook runs at once.
                if (SnvGlobalUtil_c::isFullScreen() && MyStore::isRegistered<SettingStore>()) {
                    co_await SettingStore::to().setFullScreen(false);
                    co_await LoopSleep_c(std::chrono::milliseconds(300));
                }
                if (auto &f = ShellServices_c::get().minimizeWindow)
                    f();
            };
            snvDetach(run(), "PageFrame.minimize");
        }, u"minBtn"_s);
        addWindowBtn(u"checkRect_d"_s, [] {
            if (MyStore::isRegistered<SettingStore>())
                snvDetach(SettingStore::to().setFullScreen(!SnvGlobalUtil_c::isFullScreen()), "PageFrame.fullScreen");
        }, u"fullScreenBtn"_s);
        addWindowBtn(u"cancel"_s, [] { MyWindowBase::onCloseTap(); }, u"closeBtn"_s);
        if (!MyStore::isRegistered<GlobalStore>())
            return;
        // The watcher can be called when the button no longer exists, hence the guarded pointer.
        // It changes the painter's icon directly, so it also has to ask for the repaint.
        QPointer<MyBtn> guard(pin);
        m_pinSub = GlobalStore::global_s().addWatcher([guard] {
            if (!guard)
                return;
            guard->painter.params.svgName = pinIcon();
            guard->update();
        });
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == MyKitRebuildEvent_c::type())
            resizeButtons();
        return QWidget::event(e);
    }

private:
    // Without a global store the window counts as not pinned, so the constructor can ask for the
    // icon before it checks that the store exists.
    static QString pinIcon()
    {
        const bool top = MyStore::isRegistered<GlobalStore>() && GlobalStore::global_s().alwaysTopWindow;
        return shellIcon(top ? u"pin_l"_s : u"pin_d"_s);
    }
    // Appends the button and its gap, so the last button has a gap to its right too. The button
    // takes no focus: clicking it leaves the keyboard focus where it was in the page.
    MyBtn *addWindowBtn(const QString &shellIconName, std::function<void()> tap, const QString &objectName)
    {
        MyBtnParams p;
        p.svgName = shellIcon(shellIconName);
        p.onTap = std::move(tap);
        p.size = r(100);
        p.shadow = false;
        auto *b = new MyBtn(p);
        b->setObjectName(objectName);
        b->setFocusPolicy(Qt::NoFocus);
        m_lay->addWidget(b, 0, Qt::AlignBottom);
        m_lay->addSpacing(int(r(50)));
        m_buttons.append(b);
        return b;
    }
    // r() gives another result after a change of scale, so the sizes fixed in addWindowBtn are
    // computed anew here for the buttons and the gaps between them.
    void resizeButtons()
    {
        for (MyBtn *b : std::as_const(m_buttons)) {
            b->painter.params.size = r(100);
            b->updateGeometry();
        }
        // The layout holds buttons and spacers in turn; spacerItem() is null for a button, which
        // is how the gaps are picked out.
        for (int i = 0; i < m_lay->count(); ++i)
            if (QSpacerItem *gap = m_lay->itemAt(i)->spacerItem())
                gap->changeSize(int(r(50)), 0);
        // A layout does not notice changeSize on its spacers; without this it would go on using
        // the cached old widths.
        m_lay->invalidate();
    }
    QHBoxLayout *m_lay;
    QList<MyBtn *> m_buttons;
    StreamzqSubscription_c m_pinSub;
};

// The logo of the title bar: 100 units square, rounded corners of 15 units, a light-blue glow.
const QColor kLogoGlow = QColor::fromRgba(0x9966CCFF);

// paintEvent uses the result twice, for the glow and for the clip outline, so the picture's
// corners match those of its decoration.
MyBoxDecoration_c logoDecoration()
{
    MyBoxDecoration_c d;
    d.borderRadius = MyBorderRadius::circular(MyRadius{15});
    d.boxShadow = {MyBoxShadow::units(kLogoGlow, {0, 0}, 20, 2)};
    return d;
}

// The free part of the title bar: pressing in it moves the window.
class TitleDragArea : public QWidget
{
public:
    TitleDragArea() { setObjectName(u"titleDragArea"_s); }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_drag.press(this, e->globalPosition(), true);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton)
            m_drag.move(e->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_drag.release();
    }

private:
    MyWindowDrag_c m_drag;
};

// The bar holds a left inset, the stretching drag area and the window buttons. The logo is no
// widget but is painted by the bar itself over the place of the drag area, so a press on it still
// lands in that area and moves the window.
class TitleBar : public QWidget
{
public:
    TitleBar()
    {
        setObjectName(u"titleBar"_s);
        m_lay = new QHBoxLayout(this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        m_lay->setSpacing(0);
        m_lay->addSpacing(int(r(30)));
        m_area = new TitleDragArea();
        m_lay->addWidget(m_area, 1);
        m_lay->addWidget(new WindowButtons(), 0, Qt::AlignBottom);
    }
    QSize sizeHint() const override { return QSize(100, int(r(130))); }
    // Where the logo is drawn: the bottom-left corner of the drag area.
    QRectF logoRect() const
    {
        const double side = r(100);
        const QRect a = m_area->geometry();
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the + 1. With an area 130 pixels high from 0 and a side of 100, the logo spans 30
        // to 130.
        return QRectF(a.left(), a.bottom() + 1 - side, side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF logo = logoRect();
        const MyBoxDecoration_c d = logoDecoration();
        MyDecorationPainter::paint(p, logo, d);
        // The clip comes after the decoration: the glow lies outside the outline and would be cut
        // away if the clip were set first.
        p.setClipPath(MyDecorationPainter::outline(logo, d));
        QSvgRenderer svg(u":/shell/images/logo-full.svg"_s);
        svg.render(&p, logo);
    }
    bool event(QEvent *e) override
    {
        // Item 0 is the inset that the constructor adds first. Anything inserted before it would
        // make spacerItem() null here.
        if (e->type() == MyKitRebuildEvent_c::type())
            m_lay->itemAt(0)->spacerItem()->changeSize(int(r(30)), 0);
        return QWidget::event(e);
    }

private:
    QHBoxLayout *m_lay;
    QWidget *m_area;
};

// Around the page: takes every drag with the copy operation and hands drops to the file-drop
// handling.
class DropTarget : public QWidget
{
public:
    explicit DropTarget(QWidget *child)
    {
        setObjectName(u"dropTarget"_s);
        setAcceptDrops(true);
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(child);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override { acceptCopy(e); }
    void dragMoveEvent(QDragMoveEvent *e) override { acceptCopy(e); }
    void dropEvent(QDropEvent *e) override
    {
        acceptCopy(e);
        if (const QMimeData *data = e->mimeData())
            MyWindowBase::handleDropFile(*data);
    }

private:
    // Naming the copy action tells the source that its files are not being moved, so it has no
    // reason to delete them after the drop. The enter event has to be accepted too, or Qt delivers
    // neither moves nor the drop.
    static void acceptCopy(QDropEvent *e)
    {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
};

// Full screen: a thin strip at the top right that shows the window buttons under the pointer.
class FullScreenStrip : public QWidget
{
public:
    FullScreenStrip()
    {
        setObjectName(u"fullScreenStrip"_s);
        // Qt sends HoverEnter and HoverLeave to a widget only with this attribute; event() relies
        // on them to show and hide the buttons.
        setAttribute(Qt::WA_Hover);
        m_buttons = new QWidget(this);
        m_buttons->setObjectName(u"fullScreenButtons"_s);
        m_lay = new QHBoxLayout(m_buttons);
        m_lay->setSpacing(0);
        m_lay->addWidget(new WindowButtons());
        // The margins are part of the size hint that sync() reads, so they must be set before the
        // first sync().
        margins();
        // The flag is one value shared by all windows, so the strip follows it through a listener,
        // and event() only sets the flag without calling sync() itself.
        m_sub = MyWindowBase::fullScreenShowHeader().addListener(
            [this](const bool &, std::optional<bool>) { sync(); }, nullptr, false);
        sync();
    }
    // Full width along the top: 20 units high, or as high as the shown buttons.
    void sync()
    {
        const bool show = MyWindowBase::fullScreenShowHeader().value();
        m_buttons->setVisible(show);
        const QSize b = m_buttons->sizeHint();
        // Before the strip has a parent, which is the case for the call from the constructor, the
        // width of the buttons stands in for that of the window.
        const int w = parentWidget() ? parentWidget()->width() : b.width();
        // While the buttons are hidden the strip keeps at least 2 pixels of height, so that the
        // pointer still finds something to enter at a very small scale.
        setGeometry(0, 0, std::max(w, b.width()), show ? std::max(b.height(), int(r(20))) : std::max(2, int(r(20))));
        // The button row sits at the right end: in a strip 1600 pixels wide, a row of 600 starts
        // at 1000.
        m_buttons->setGeometry(width() - b.width(), 0, b.width(), b.height());
        update();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::Enter)
            MyWindowBase::fullScreenShowHeader().notify(true);
        else if (e->type() == QEvent::HoverLeave || e->type() == QEvent::Leave)
            MyWindowBase::fullScreenShowHeader().notify(false);
        else if (e->type() == MyKitRebuildEvent_c::type()) {
            // Placed again once the buttons have taken their new sizes.
            margins();
            QMetaObject::invokeMethod(this, [this] {
                // In a normal window the strip is hidden and needs no placing;
                // MyWindowBase::relayout() calls sync() when it shows the strip.
                if (!isHidden())
                    sync();
            }, Qt::QueuedConnection);
        }
        return QWidget::event(e);
    }
    // The plate under the shown buttons, its lower-left corner rounded.
    void paintEvent(QPaintEvent *) override
    {
        // With the buttons hidden nothing is drawn, so the waiting strip leaves the page under it
        // visible.
        if (!MyWindowBase::fullScreenShowHeader().value())
            return;
        QPainter p(this);
        const bool night = MyKit_c::themeStoreOrNull() && MyKit_c::themeStore().isNight();
        MyBoxDecoration_c d;
        d.color = night ? kPlateNight : kPlateLight;
        d.borderRadius = MyBorderRadius::all(MyRadius{0}, MyRadius{0}, MyRadius{0}, MyRadius{50});
        MyDecorationPainter::paint(p, QRectF(m_buttons->geometry()), d);
    }

private:
    static inline const QColor kPlateLight = QColor::fromRgba(0x99FFFFFF);
    static inline const QColor kPlateNight = QColor::fromRgba(0x99101010);
    void margins() { m_lay->setContentsMargins(int(r(30)), 0, 0, int(r(10))); }
    QWidget *m_buttons;
    QHBoxLayout *m_lay;
    StreamzqSubscription_c m_sub;
};
} // namespace

// The function-local static makes one value for the whole process, created at the first call, so
// several windows and their strips share the same state.
Streamzq_c<bool> &MyWindowBase::fullScreenShowHeader()
{
    static Streamzq_c<bool> v{false};
    return v;
}

MyWindowBase::MyWindowBase(QWidget *child, bool useBackgroundImage, std::optional<QColor> color, QWidget *parent)
    : MyWindowBase(child, MyWindowBaseParams_c{color, std::nullopt, useBackgroundImage, false, std::nullopt}, parent)
{
}

// Builds the parts from top to bottom: title bar, gap, page inside its drop target. The layout
// owns the gap, and the kept pointer serves only to resize it.
MyWindowBase::MyWindowBase(QWidget *child, MyWindowBaseParams_c params, QWidget *parent)
    : QWidget(parent), color(params.color), image(std::move(params.image)), useBackgroundImage(params.useBackgroundImage),
      useGradient(params.useGradient), gradient(std::move(params.gradient)), m_child(child)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title = new TitleBar();
    m_layout->addWidget(m_title);
    m_gap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(m_gap);
    m_drop = new DropTarget(child);
    m_layout->addWidget(m_drop, 1);
    // The strip gets a parent but no place in the layout, because it has to lie over the page
    // without taking space from it. Its geometry is therefore set by hand in sync().
    m_strip = new FullScreenStrip();
    m_strip->setParent(this);
    // relayout() touches the title, the gap and the strip, so it can run only after all three
    // exist.
    relayout();
    syncOpaque();
}

// Answers true only when it has just cleared the opaque flag, and false when the flag was set or
// left as it was. Going from alpha 255 to 128 without a gradient answers true once; the next call
// finds the flag already right and answers false.
bool MyWindowBase::syncOpaque()
{
    // Its colour, or the gradient over it, covers every pixel of it: nothing under it is painted.
    const auto solid = [](const QColor &c) { return c.alpha() == 255; };
    const std::optional<MyLinearGradient_c> g = gradientNow();
    // An empty list has to be ruled out by hand, since std::all_of is true for it and a gradient
    // without colours covers nothing.
    const bool opaque = solid(colorNow()) || (g && !g->colors.isEmpty() && std::all_of(g->colors.cbegin(), g->colors.cend(), solid));
    if (opaque == testAttribute(Qt::WA_OpaquePaintEvent))
        return false;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    return !opaque;
}

// An empty value goes back to the theme's background colour. The opaque flag must follow at once:
// a translucent colour with the flag still set would show stale pixels under it.
void MyWindowBase::setColor(std::optional<QColor> c)
{
    color = c;
    syncOpaque();
    update();
}

void MyWindowBase::handleDropFile(const QMimeData &data) { ShellAsks::handleDropFile(data); }

QColor MyWindowBase::colorNow() const { return color.value_or(MyKit_c::theme().backgroundColor); }

// The window's own image goes before the theme's. If useBackgroundImage is off, neither is used,
// even when an image was given.
std::optional<QString> MyWindowBase::backgroundImagePath() const
{
    if (!useBackgroundImage)
        return std::nullopt;
    // An own image with an empty source means no picture and does not fall back to the theme's.
    if (image)
        return image->src.isEmpty() ? std::nullopt : std::optional<QString>(image->src);
    const MyThemeStoreBase *store = MyKit_c::themeStoreOrNull();
    if (!store)
        return std::nullopt;
    const std::optional<MySrcImage_c> themed = MySrcImage_c::fromStringOrNull(store->getBackgroundImg());
    if (!themed || themed->src.isEmpty())
        return std::nullopt;
    return themed->src;
}

std::optional<MyLinearGradient_c> MyWindowBase::gradientNow() const
{
    return useGradient ? gradient : std::nullopt;
}

// Switches between the windowed and the full-screen arrangement and refreshes the pixel sizes, so
// it runs at construction and again at each rebuild event.
void MyWindowBase::relayout()
{
    const bool full = SnvGlobalUtil_c::isFullScreen();
    m_title->setVisible(!full);
    m_title->setFixedHeight(int(r(130)));
    // Windowed: title bar, a 20-unit gap, the page. Full screen: the page, 20 units above the bottom.
    m_gap->changeSize(0, full ? 0 : int(r(20)), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, full ? int(r(20)) : 0);
    // Needed after changeSize on the gap; otherwise the layout keeps its cached old height.
    m_layout->invalidate();
    m_strip->setVisible(full);
    if (full) {
        static_cast<FullScreenStrip *>(m_strip)->sync();
        // The strip overlaps the page, so it must be on top of its siblings to be seen and to
        // receive the pointer.
        m_strip->raise();
    }
}

void MyWindowBase::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // No layout manages the strip, so its width follows the window only through this call.
    if (!m_strip->isHidden())
        static_cast<FullScreenStrip *>(m_strip)->sync();
}

bool MyWindowBase::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type()) {
        // Emptying the optional makes the next paint look up the picture again, which is how a
        // changed theme image gets in.
        m_background.reset();
        relayout();
        // The theme's colour may have changed its alpha along with the theme, so the flag is
        // checked again.
        syncOpaque();
    }
    return QWidget::event(e);
}

namespace {
// A local picture file, decoded once per file version and kept in the pixmap cache.
QPixmap backgroundPixmap(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // Modification time and size are part of the key, so a file replaced under the same path gets
    // a new entry instead of the old picture.
    const QString key = u"page-background:"_s + info.absoluteFilePath() + u':'
                        + QString::number(info.lastModified().toMSecsSinceEpoch()) + u':' + QString::number(info.size());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    QImageReader reader(path);
    // Applies the rotation stored in the file's metadata, which QImageReader otherwise ignores;
    // photos could appear lying on their side.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    // A file that cannot be decoded leaves nothing in the pixmap cache. The caller keeps the empty
    // result, though, and does not try again before the next rebuild event.
    if (img.isNull())
        return {};
    pm = QPixmap::fromImage(img);
    QPixmapCache::insert(key, pm);
    return pm;
}
} // namespace

void MyWindowBase::paintEvent(QPaintEvent *)
{
    // Set since to show what is under it, which this paint did not draw: painted once more with it.
    if (syncOpaque()) {
        update();
        return;
    }
    QPainter p(this);
    MyBoxDecoration_c d;
    d.color = colorNow();
    d.gradient = gradientNow();
    MyDecorationPainter::paint(p, rect(), d);
    // Children repaint through this frame on every animation frame: the image is looked up once
    // per rebuild (a new theme image rebuilds the application).
    if (!m_background) {
        const std::optional<QString> path = backgroundImagePath();
        // A null pixmap in the optional means that the lookup was done and found nothing; an empty
        // optional means that it is still to be done. Without this difference a window with no
        // picture would search at each paint.
        m_background = path ? backgroundPixmap(*path) : QPixmap();
    }
    const QPixmap &pm = *m_background;
    if (!pm.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipRect(rect());
        // The target uses the logical size and the source rectangle the real pixels, so pictures
        // with a device pixel ratio are not cut. Cover fills the window and lets the excess fall
        // outside: a 1000x500 picture in an 800x800 window becomes 1600x800, and the clip removes
        // 800 of the width.
        p.drawPixmap(MyBoxFit_c::apply(MyBoxFit_e::cover, pm.deviceIndependentSize(), QRectF(rect())), pm, QRectF(pm.rect()));
    }
}

void MyWindowBase::onCloseTap()
{
    // Without the global store there is no stored choice to follow and nowhere to remember one, so
    // the app is closed directly.
    if (!MyStore::isRegistered<GlobalStore>()) {
        MyGlobalStoreBase::appClose();
        return;
    }
    // The dialog of the last case writes this same value when the choice is to be remembered, so a
    // later tap takes one of the first two cases without asking.
    switch (GlobalStore::global_s().exitAppBtnClickEventType) {
    case ExitAppBtnClickEventType_e::HideApp:
        snvDetach(GlobalStore::appBackground(), "PageFrame.exitHide");
        break;
    case ExitAppBtnClickEventType_e::CloseApp:
        snvDetach(SnvAppModules_c::quitApp(), "PageFrame.exitClose");
        break;
    case ExitAppBtnClickEventType_e::AskForUser:
        snvDetach(showExitDialog(), "PageFrame.showExitDialog");
        break;
    }
}

QCoro::Task<> MyWindowBase::showExitDialog()
{
    // The switch, the row and both answers work on this one value. It is shared because their
    // callbacks are stored in widgets and options and run after the statements that create them.
    auto remember = std::make_shared<bool>(false);
    auto *line = new QWidget();
    auto *lay = new QHBoxLayout(line);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new MyTextMain(u"记住我的选择"_s), 1);
    auto *sw = new MySwitchBool(false, {}, [remember](bool v) { *remember = v; });
    lay->addWidget(sw);
    // A tap anywhere on the row toggles the switch.
    QPointer<MySwitchBool> swp(sw);
    // The row flips the shared value first and then sets the switch to it, so the value leads and
    // the switch only shows it. The guarded pointer covers a switch that has already been
    // destroyed.
    auto *row = new MyGestureDetector(line, [remember, swp] {
        *remember = !*remember;
        if (swp)
            swp->setValue(*remember);
    });
    // A click on the switch itself does the same.
    sw->onTapIndex = [flip = row->onTap](int) { flip(); };
    row->setObjectName(u"exitRememberRow"_s);
    MyAlertOptions_c o;
    o.content = MyPopup::buildAlertContentBlock(row);
    // The cancel button is the one that quits and the confirm button the one that keeps playing in
    // the background, so the callbacks below have to be read with these texts in mind.
    o.textCancel = u"退出应用"_s;
    o.textConfirm = u"后台播放"_s;
    o.onCancleAsync = [remember]() -> QCoro::Task<QVariant> {
        MyPopup::closeTop();
        if (*remember) {
            GlobalStore::global_s().setExitAppBtnClickEventType(ExitAppBtnClickEventType_e::CloseApp);
            // Quitting ends the process, so a remembered choice gets a second between being set
            // and the quit. The other answer needs no such wait, since the app goes on running.
            co_await LoopSleep_c(std::chrono::seconds(1));
        }
        co_await SnvAppModules_c::quitApp();
        co_return QVariant();
    };
    o.onConfirm = [remember]() -> QVariant {
        MyPopup::closeTop();
        if (*remember)
            GlobalStore::global_s().setExitAppBtnClickEventType(ExitAppBtnClickEventType_e::HideApp);
        snvDetach(GlobalStore::appBackground(), "PageFrame.exitDialogHide");
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"退出应用"_s, o);
    // Waiting here keeps the coroutine's frame, and with it the options and their callbacks, until
    // the alert's task has ended.
    co_await std::move(alert);
}

double MyPageBase::appBarHeight() { return r(200); }
double MyPageBase::appBarSimpleHeight() { return r(130); }

// The order matters: the left bar wins whatever the height. After it a content height above 1200
// units gives the bottom bar, and the rest the full header. At half a pixel per unit the limit is
// 600 pixels: 601 gives the bottom bar, exactly 600 the full header.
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
// In pixels, taken from the theme store when there is one and from the screen helper otherwise.
// The footer's button rules and the narrowed body both measure with it, so they agree on the
// width.
double usableWidth()
{
    return MyKit_c::themeStoreOrNull() ? MyKit_c::themeStore().windowWidth() : MyScreen_c::windowSize().width();
}

// The size is given in design units and converted once, here. Such a button does not follow a
// change of scale by itself; the page builds new ones with a new frame.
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

// The current song's title or artist: the now-playing view, else an empty text.
QWidget *songText(QWidget *view, const QString &name, Qt::Alignment align, std::optional<int> size = std::nullopt)
{
    if (!view) {
        auto *t = new MyTextCross(QString(), MyTextStyle::cross(size));
        // Only the placeholder is aligned here. A view that was offered had the alignment passed
        // to it when it was asked for, in songTitle.
        t->align = align | Qt::AlignVCenter;
        view = t;
    }
    view->setObjectName(name);
    return view;
}

QWidget *songTitle(Qt::Alignment align, std::optional<int> size = std::nullopt)
{
    return songText(ShellAsks::songNameView(size, align), u"songTitle"_s, align, size);
}

QWidget *songArtist() { return songText(ShellAsks::songArtistView(), u"songArtist"_s, Qt::AlignLeft, 42); }

// The place of the current song's cover, a rounded box, while no cover view is offered.
class CoverSlot : public QWidget
{
public:
    CoverSlot(double size, double radius) : m_size(size), m_radius(radius)
    {
        setObjectName(u"songCover"_s);
        applySize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MyBoxDecoration_c d;
        d.color = MyKit_c::theme().imageStyle.backgroundColor;
        d.borderRadius = MyBorderRadius::circular(MyRadius{int(m_radius)});
        MyDecorationPainter::paint(p, rect(), d);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == MyKitRebuildEvent_c::type())
            applySize();
        return QWidget::event(e);
    }

private:
    // The members stay in design units and are converted at each call, so repeated rebuilds do not
    // add up rounding errors.
    void applySize() { setFixedSize(int(r(m_size)), int(r(m_size))); }
    double m_size;
    double m_radius;
};

// The current song's cover of a side and corner radius in design units.
QWidget *songCover(double size, double radius)
{
    if (QWidget *view = ShellAsks::songCoverView(size, radius))
        return view;
    return new CoverSlot(size, radius);
}

// Insets in design units around one child, kept in step with the window.
class PaddingBox : public QWidget
{
public:
    PaddingBox(QWidget *child, MyEdgeInsets insets) : m_insets(insets)
    {
        setObjectName(u"pageBodyPadding"_s);
        m_lay = new QVBoxLayout(this);
        m_lay->addWidget(child);
        apply();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == MyKitRebuildEvent_c::type())
            apply();
        return QWidget::event(e);
    }

private:
    void apply()
    {
        // The insets are kept as given and turned into margins anew each time, so they follow the
        // current scale.
        const QMarginsF m = m_insets.margins();
        m_lay->setContentsMargins(int(m.left()), int(m.top()), int(m.right()), int(m.bottom()));
    }
    MyEdgeInsets m_insets;
    QVBoxLayout *m_lay;
};

// The narrowed body: the view centred in a full-height box of max(limit, half the usable width)
// in a row window at least `limit` wide, else as wide as the box; never wider than the box.
class LimitWidthBox : public QWidget
{
public:
    LimitWidthBox(QWidget *view, double limit) : m_limit(limit)
    {
        setObjectName(u"limitWidthBox"_s);
        m_inner = new QWidget();
        m_inner->setObjectName(u"limitWidthInner"_s);
        auto *il = new QVBoxLayout(m_inner);
        il->setContentsMargins(0, 0, 0, 0);
        il->addWidget(view);
        auto *lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_inner, 0, Qt::AlignHCenter);
        apply();
    }

    // The view's width follows the box: the box asks for no width of its own.
    QSize minimumSizeHint() const override { return QSize(0, QWidget::minimumSizeHint().height()); }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == MyKitRebuildEvent_c::type())
            apply();
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // The width of the box limits the inner one, so a resize has to compute it again even when
        // no rebuild event comes.
        apply();
    }

private:
    void apply()
    {
        // At half a pixel per unit a limit of 1000 is 500 pixels. A usable width of 1400 in a row
        // window gives max(500, 700) = 700, one of 800 gives max(500, 400) = 500, and one of 400
        // is below the limit and takes the full box.
        const bool narrowed = MyAdaptiveLayout::isRow() && usableWidth() >= r(m_limit);
        const double w = narrowed ? std::max(r(m_limit), usableWidth() / 2) : width();
        // The fixed inner width would otherwise become the least width of this box and keep the
        // window from shrinking; minimumSizeHint answers 0 for the width to prevent that.
        m_inner->setFixedWidth(std::max(0, int(std::min<double>(w, width()))));
    }
    double m_limit;
    QWidget *m_inner;
};

// The column of simple header, body and footer; paints the footer's shadow, which falls
// outside the footer onto the body.
class BottomBarColumn : public QWidget
{
public:
    BottomBarColumn(QWidget *header, QWidget *body, MyPageBaseFooter *footer) : m_footer(footer)
    {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(header);
        col->addWidget(body, 1);
        col->addWidget(footer);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The shadow is painted here because a widget cannot paint outside its own rectangle. The
        // footer is a direct child, so its geometry is already in this widget's coordinates, and
        // the same decoration() keeps the shadow's corners equal to the footer's.
        const MyBoxDecoration_c d = MyPageBaseFooter::decoration();
        for (const MyBoxShadow &sh : d.boxShadow)
            MyDecorationPainter::paintShadow(p, QRectF(m_footer->geometry()), d, sh);
    }

private:
    MyPageBaseFooter *m_footer;
};

} // namespace

// As the window narrows, the previous button goes first, at 1700 units, and the next button only
// at 1200. Both comparisons are strict, so at exactly the limit the button is absent.
bool MyPageBase::footerShowsPrev() { return usableWidth() > r(1700); }
bool MyPageBase::footerShowsNext() { return usableWidth() > r(1200); }

QWidget *MyPageBase::buildLimitWidth(QWidget *view, double limit)
{
    // The box chooses its width at each size, whatever size the page was built at.
    return new LimitWidthBox(view, limit);
}

MyPageBase::MyPageBase(QString title, QWidget *body, bool useBackgroundImage, QWidget *parent)
    : MyPageBase(MyPageBaseParams_c{std::move(title), body, std::nullopt, true, useBackgroundImage, false}, parent)
{
}

// A missing body is replaced by an empty widget, so the rest of the class needs no null checks on
// it.
MyPageBase::MyPageBase(MyPageBaseParams_c params, QWidget *parent)
    : QWidget(parent), title(std::move(params.title)), padding(params.padding),
      resizeToAvoidBottomInset(params.resizeToAvoidBottomInset), useBackgroundImage(params.useBackgroundImage),
      limitWidth(params.limitWidth), m_body(params.body ? params.body : new QWidget())
{
    // The padding is wrapped first and the width limit around it, so the insets count as part of
    // the limited width. The finished m_content is built once and moves unchanged from frame to
    // frame.
    m_content = m_body;
    if (padding)
        m_content = new PaddingBox(m_content, *padding);
    if (limitWidth)
        m_content = buildLimitWidth(m_content);
    m_lay = new QVBoxLayout(this);
    m_lay->setContentsMargins(0, 0, 0, 0);
    buildFrame();
}

// Holds what a frame fixes while it is built: the layout, the scale behind its pixel sizes, and
// which buttons the footer gets. If one of them differs, the standing frame no longer fits.
MyPageBase::Shape_c MyPageBase::shapeNow() { return {frameNow(), MyScreen_c::factor(), footerShowsPrev(), footerShowsNext()}; }

// Builds a new window around m_content and adds it to the page's layout. It does not remove an
// earlier frame; rebuildFrameWhenChanged does that first.
void MyPageBase::buildFrame()
{
    // The shape is stored before anything is built, so later checks compare with the conditions
    // that this frame was made for.
    m_shape = shapeNow();
    m_frame = m_shape.frame;
    QWidget *body = m_content;
    QWidget *inner = nullptr;
    auto *titleText = new MyTextMain(this->title);
    switch (m_frame) {
    case Frame_e::LeftBar: {
        inner = new QWidget();
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *bar = new QWidget();
        bar->setObjectName(u"pageLeftBar"_s);
        bar->setFixedWidth(int(r(330)));
        auto *col = new QVBoxLayout(bar);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto *card = new QWidget();
        auto *cc = new QVBoxLayout(card);
        cc->setContentsMargins(0, 0, 0, 0);
        cc->addWidget(backButton(), 0, Qt::AlignHCenter);
        titleText->align = Qt::AlignCenter;
        cc->addWidget(titleText);
        cc->addStretch(1);
        MyContentBlockOptions_c cardOptions;  // narrow bar: slim margins keep room for the title
        cardOptions.margin = MyEdgeInsets::only(30, 30, 30, 0);
        cardOptions.padding = MyEdgeInsets::symmetric(20, 50);
        col->addWidget(new MySettingContentBlock(card, cardOptions), 1);
        col->addSpacing(int(r(30)));
        col->addWidget(songCover(300, 150), 0, Qt::AlignHCenter);
        row->addWidget(bar);
        row->addWidget(body, 1);
        break;
    }
    case Frame_e::BottomBar: {
        auto *header = new QWidget();
        header->setObjectName(u"pageSimpleHeader"_s);
        header->setFixedHeight(int(appBarSimpleHeight()));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *back = new MyAutoInkWell(backButton(), [] { SnvRoute_c::back(); }, std::nullopt,
                                       MyBorderRadius::circular(MyRadius{50}));
        back->setObjectName(u"backArea"_s);
        back->setFixedWidth(int(r(100)));
        row->addWidget(back);
        titleText->align = Qt::AlignLeft | Qt::AlignVCenter;
        row->addWidget(titleText, 1);
        inner = new BottomBarColumn(header, body, new MyPageBaseFooter());
        break;
    }
    case Frame_e::FullHeader: {
        inner = new QWidget();
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        MyContentBlockOptions_c card;
        card.height = 200;
        card.padding = MyEdgeInsets::all(0);
        card.margin = MyEdgeInsets::all(0);
        col->addWidget(new MySettingContentBlock(new MyPageBaseHeader(titleText), card));
        col->addWidget(body, 1);
        break;
    }
    }
    MyWindowBaseParams_c frame;
    frame.useBackgroundImage = useBackgroundImage;
    frame.useGradient = true;
    m_window = new MyWindowBase(inner, frame);
    m_lay->addWidget(m_window);
}

// Exchanges the frame and keeps the body, so whatever state the body's widgets hold outlives the
// change of layout.
void MyPageBase::rebuildFrameWhenChanged()
{
    // Cleared before the early return; otherwise a check that finds nothing to do would block all
    // later ones. The shape is compared again because the window may have gone back to its old
    // size since the check was scheduled.
    m_rebuildPending = false;
    if (shapeNow() == m_shape)
        return;
    // The body moves into the new frame; the old frame goes with what it built.
    MyWindowBase *old = m_window;
    // Has to be asked before the body is detached, because reparenting takes the focus away from
    // it.
    const bool focused = m_content->isAncestorOf(QApplication::focusWidget());
    // Takes the body out of the old frame before that is deleted; as a child it would be destroyed
    // along with it.
    m_content->setParent(nullptr);
    m_lay->removeWidget(old);
    old->hide();
    old->deleteLater();
    buildFrame();
    // Changing the parent hides a widget, so the body must be shown again explicitly.
    m_content->show();
    if (focused && m_body->isVisible())
        m_body->setFocus();
}

// A resize can bring many events in a row; the pending flag folds them into one check.
void MyPageBase::scheduleFrameCheck()
{
    if (m_rebuildPending || shapeNow() == m_shape)
        return;
    m_rebuildPending = true;
    QPointer<MyPageBase> self = this;
    // The change waits for the event loop, because the present event is still being delivered to
    // widgets that the rebuild would replace. As the timer's context, the page also cancels the
    // call when it is destroyed.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->rebuildFrameWhenChanged();
    });
}

bool MyPageBase::event(QEvent *e)
{
    // A window of another size or scale: the frame, its sizes and the footer's buttons follow.
    if (e->type() == MyKitRebuildEvent_c::type() || e->type() == QEvent::Resize)
        scheduleFrameCheck();
    return QWidget::event(e);
}

double SwitchSongDrag::bound() { return r(200); }

// A swipe passes true to the playlist, while the footer's buttons pass false through their own
// prev and next.
void SwitchSongDrag::onPrev() { ShellPlaylist_c::prev(true); }

void SwitchSongDrag::onNext() { ShellPlaylist_c::next(true); }

namespace {
QWidget *switchTip(const QString &text, Qt::Alignment align)
{
    auto *t = new MyTextMain(text);
    t->align = align | Qt::AlignVCenter;
    return t;
}
} // namespace

// On both axes the lower end means the next song and the upper end the previous one. Only the
// callbacks and tips of the chosen axis are filled in; those of the other stay unset.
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
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *back = new MyGestureDetector(backButton(), [] { SnvRoute_c::back(); });
    back->setObjectName(u"backArea"_s);
    back->setFixedWidth(int(r(200)));
    row->addWidget(back);
    row->addSpacing(int(r(30)));
    auto *mid = new QWidget();
    auto *mc = new QVBoxLayout(mid);
    mc->setContentsMargins(0, 0, 0, 0);
    mc->setSpacing(0);
    // Only this text type has its alignment changed; another widget given as the title keeps its
    // own.
    if (auto *t = qobject_cast<MyTextMain *>(titleText))
        t->align = Qt::AlignCenter;
    mc->addStretch(1);
    mc->addWidget(titleText);
    mc->addSpacing(int(r(10)));
    mc->addWidget(songTitle(Qt::AlignHCenter));
    mc->addStretch(1);
    m_switch = new SwitchSongDrag(Qt::Horizontal, mid);
    // The swipe area covers the title and takes the mouse there, so mouseReleaseEvent of the
    // header does not see taps on it. The filter watches the same events and recognises a tap.
    m_switch->dragOver()->installEventFilter(this);
    row->addWidget(m_switch, 1);
    row->addSpacing(int(r(50)));
    row->addWidget(songCover(160, 20));
    row->addSpacing(int(r(20)));
}

void MyPageBaseHeader::open() { SnvRoute_c::openOrBackTo(u"/musicWarp"_s); }

// Accepting the press makes the header the receiver of the matching release; an ignored press
// would go to the parent, and the release with it.
void MyPageBaseHeader::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    e->accept();
}

void MyPageBaseHeader::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the header cancels the tap, as with an ordinary button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        open();
}

bool MyPageBaseHeader::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_switch->dragOver())
        return QWidget::eventFilter(o, e);
    auto *me = dynamic_cast<QMouseEvent *>(e);
    // The filter sees paint, resize and other events as well; they fail the cast and pass through
    // untouched.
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
        // Four pixels of path length turn the press into a swipe: (2, 2) is enough, (2, 1) is
        // still a tap. Moving back to the start does not undo it.
        if (m_titlePress && (me->position() - *m_titlePress).manhattanLength() >= 4)
            m_titleMoved = true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_titlePress && !m_titleMoved)
            open();
        // Forgets the press after a tap and a swipe alike, so a stray release cannot open the
        // page.
        m_titlePress.reset();
        break;
    default:
        break;
    }
    return false;  // the swipe sees every event
}

namespace {
const QColor kFooterLight = QColor(Qt::white);
const QColor kFooterNight = QColor::fromRgba(0xFF2C323C);
const QColor kFooterShadowLight = QColor::fromRgba(0x263C4B64);
const QColor kFooterShadowNight = QColor::fromRgba(0x66000000);
} // namespace

void MyPageBaseFooter::prev() { ShellPlaylist_c::prev(false); }

void MyPageBaseFooter::next() { ShellPlaylist_c::next(false); }

// Builds the row from left to right and watches the title's swipe widget, which would otherwise
// keep the mouse input over the texts from the footer.
MyPageBaseFooter::MyPageBaseFooter(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"pageFooter"_s);
    setFixedHeight(int(r(200)));
    // The footer is the host of the animated position: its steps arrive as repaints, and
    // paintEvent passes them on.
    m_pos.setHost(this);
    m_pos.setMotion(MyTickerMotion_e::Move);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(r(50)), 0, int(r(30)), 0);
    row->setSpacing(0);
    row->addWidget(songCover(160, 30));
    row->addSpacing(int(r(30)));
    auto *texts = new QWidget();
    auto *tc = new QVBoxLayout(texts);
    tc->setContentsMargins(0, 0, 0, 0);
    tc->setSpacing(0);
    tc->addStretch(1);
    tc->addWidget(songTitle(Qt::AlignLeft, 45));
    tc->addWidget(songArtist());
    tc->addStretch(1);
    auto *swipe = new SwitchSongDrag(Qt::Horizontal, texts);
    m_title = swipe->dragOver();
    m_title->installEventFilter(this);
    row->addWidget(swipe, 1);
    row->addSpacing(int(r(30)));
    // The buttons are chosen only here. When the answer changes with the width, the page's shape
    // differs and a new footer is built, so the footer itself handles no resizing.
    if (MyPageBase::footerShowsPrev())
        row->addWidget(iconBtn(u"pointLeft2"_s, 100, [] { prev(); }, u"footerPrev"_s));
    auto *play = new MusicPlayButton(150);
    play->setObjectName(u"footerPlay"_s);
    play->setFocusPolicy(Qt::NoFocus);
    row->addWidget(play);
    if (MyPageBase::footerShowsNext())
        row->addWidget(iconBtn(u"pointRight2"_s, 100, [] { next(); }, u"footerNext"_s));
}

// Static because BottomBarColumn also needs it, to paint the shadow around the footer. The offset
// of -10 units throws that shadow upward, onto the body.
MyBoxDecoration_c MyPageBaseFooter::decoration()
{
    const bool night = MyKit_c::themeStoreOrNull() && MyKit_c::themeStore().isNight();
    MyBoxDecoration_c d;
    d.color = night ? kFooterNight : kFooterLight;
    d.borderRadius = MyBorderRadius::all(MyRadius{50}, MyRadius{50}, MyRadius{0}, MyRadius{0});
    d.boxShadow = {MyBoxShadow::units(night ? kFooterShadowNight : kFooterShadowLight, {0, -10}, 60)};
    return d;
}

namespace {
double usableHeight()
{
    const double h = MyKit_c::themeStoreOrNull() ? MyKit_c::themeStore().windowHeight() : MyScreen_c::windowSize().height();
    // The height is used as a divisor, so an unknown or zero height becomes 1.
    return h > 0 ? h : 1;
}
} // namespace

void MyPageBaseFooter::pushPosition(double p) { ShellAsks::setMusicWarpPosition(p); }

// Begins the pull-up of the now-playing page. Positions are parts of the window's height: 1.0 is
// closed, 0.0 fully open. Stopping the animation flag first keeps a repaint from finishing an
// older movement during the drag.
void MyPageBaseFooter::handleDragStart()
{
    m_animating = false;
    m_dragging = true;
    // The top edge of a footer at the bottom of the window: a footer of 100 pixels in a height of
    // 1000 gives 0.9, so the page appears to grow out of the footer.
    const double start = 1.0 - height() / usableHeight();
    m_pos.jumpTo(start);
    // The start value and the position must be in place before the route opens, because opening
    // reads where the page is to begin.
    MuiscWarpMiddleware_c::entryStart = start;
    pushPosition(start);
    SnvRoute_c::open(u"/musicWarp"_s);
}

void MyPageBaseFooter::handleDragUpdate(double dy)
{
    // Moving up is negative. From 0.9, a step of -50 pixels in a height of 1000 gives 0.85. The
    // lower limit lets the page be pulled a little past fully open; the upper one stops it at
    // closed.
    const double p = std::clamp(m_pos.target() + dy / usableHeight(), -0.07, 1.0);
    m_pos.jumpTo(p);
    pushPosition(p);
}

// Up to 0.5 the page opens whatever the speed; above 0.9, or without a speed, it closes. Between
// them an upward fling opens it if it is fast enough, and more is needed the lower the page is. At
// 0.6 the limit is -480 pixels per second: -300 closes, -600 opens. At 0.8 it is -960.
bool MyPageBaseFooter::dragEndCloses(double p, std::optional<double> v)
{
    return p > 0.5 && (p > 0.9 || !v || *v >= (p - 0.4) * -2400);
}

// A faster fling shortens the way up: no speed gives 400 ms, 1000 pixels per second 300 ms, and
// 2000 or more 200 ms. The direction does not count.
int MyPageBaseFooter::openDurationMs(std::optional<double> v)
{
    const double s = v ? std::min(std::abs(*v) / 2000, 1.0) : 0.0;
    return int(std::lround((2 - s) * 200));
}

// Decides where the page goes and starts the animation there. m_closing remembers the decision,
// since finishAnimation runs later and cannot tell the outcome from the speed any more.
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
    // If no animation was started, no later repaint would complete the movement, so it is finished
    // on the spot.
    if (!m_animating)
        finishAnimation();
}

// Sends the exact target, since the last animated value may fall short of it. When closing, the
// route is left only now, after the page has moved out of sight. Both flags are cleared before
// back(), so that a repaint it causes does not finish a second time.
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
    // The paint doubles as the animation's clock: while the position runs, its current value is
    // passed to the page, and the first repaint after it has stopped ends the movement.
    if (m_animating) {
        if (m_pos.isRunning())
            pushPosition(m_pos.value());
        else
            finishAnimation();
    }
    QPainter p(this);
    MyBoxDecoration_c d = decoration();
    d.boxShadow.clear();  // painted by the page around the footer
    MyDecorationPainter::paint(p, rect(), d);
}

// Starts a gesture for presses on the footer and on its title alike. The position is in the
// footer's coordinates and the time in milliseconds; the speed of an earlier gesture is dropped.
void MyPageBaseFooter::pressAt(QPointF pos, qint64 ms)
{
    m_press = pos;
    m_last = pos;
    m_lastMs = ms;
    m_speed.reset();
    m_titleSwiping = false;
}

// Answers true when the movement belongs to the footer's drag. Over the title that answer makes
// the event filter hold the event back, so a vertical drag does not also move the swipe.
bool MyPageBaseFooter::moveAt(QPointF pos, qint64 ms, bool fromTitle)
{
    // Once the title has taken the gesture as its swipe, it keeps it until the release, even if
    // the pointer turns upward later.
    if (!m_press || m_titleSwiping)
        return false;
    if (!m_dragging) {
        const QPointF d = pos - *m_press;
        // A mostly vertical movement beyond the slop starts the drag; over the title a
        // sideways one is the title's swipe.
        if (std::abs(d.y()) < 4 || std::abs(d.y()) < std::abs(d.x())) {
            // Over the title (-6, 1) becomes a swipe, while (2, -5) starts the drag. With (1, 1)
            // nothing is decided yet, and the next move is tested again from the press.
            if (fromTitle && d.manhattanLength() >= 4)
                m_titleSwiping = true;
            return false;
        }
        handleDragStart();
        m_last = *m_press;
    }
    // The first step is measured from the press, so the pixels spent on reaching the slop are not
    // lost and the page stays under the pointer.
    const double dy = pos.y() - m_last.y();
    // Two events with the same timestamp would divide by zero; the last speed then stays. A step
    // of -12 pixels in 16 ms gives -750 pixels per second.
    if (ms > m_lastMs)
        m_speed = dy * 1000.0 / double(ms - m_lastMs);
    m_last = pos;
    m_lastMs = ms;
    handleDragUpdate(dy);
    return true;
}

// Ends the gesture in one of three ways: as the title's swipe, as a drag, or as a tap that opens
// the page. False means that the release is not the footer's and should go on to its usual
// receiver.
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
        // A speed measured 100 ms or more before the release no longer describes the movement, so
        // the decision then rests on the position alone.
        handleDragEnd(fresh ? m_speed : std::nullopt);
        return true;
    }
    HapticFeedbackUtil_c::normal();
    SnvRoute_c::openOrBackTo(u"/musicWarp"_s);
    return true;
}

// Leads the title's mouse input through the same three steps as the footer's own. Returning their
// answer decides whether the title's swipe still gets the event.
bool MyPageBaseFooter::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_title)
        return QWidget::eventFilter(o, e);
    auto *me = dynamic_cast<QMouseEvent *>(e);
    if (!me)
        return false;
    // The title reports positions relative to itself. Converting them by way of the screen gives
    // footer coordinates, which pressAt and moveAt expect from both sources.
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

// Accepting the press makes the footer receive the moves and the release that follow. Other
// buttons go to the base class and start no gesture.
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

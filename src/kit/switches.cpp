/*
 * Draws and handles the kit's selection controls: a sliding switch with bool and text forms, a
 * dropdown with its popup list, a switch that turns into a dropdown when narrow, tappable text
 * choices and a wheel time picker. They paint themselves from the current theme, with most sizes
 * passed through `r()`. The switches and the dropdown do not change their own selection on input:
 * they report an index through a callback, and the new index shows once setCurrent is called. The
 * time picker differs, as it keeps its own value and reports each step.
 */
#include "kit/switches.h"

#include "kit/content_blocks.h"
#include "kit/focus_frame.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// ---- rolling switch

MySwitchRollingBase::MySwitchRollingBase(int count, int current, QWidget *parent)
    : QWidget(parent), count(std::max(1, count)), m_current(current), m_pos(std::max(0, current))
{
    // `count` is held at 1 or more because slotRect divides by it. A negative `current` means no
    // selection, and the indicator then starts at slot 0.
    m_pos.setHost(this);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a click works the switch without moving the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
}

// Calls no callback, so an owner can set the index from inside onChangeIndex without a loop.
// `m_current` changes at once while the indicator's position follows over the animation.
void MySwitchRollingBase::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    // With a negative index there is no slot to slide to, so the indicator keeps its place.
    if (index >= 0)
        m_pos.animateTo(index, 500, MyAnimatedLevel_e::Medium);
    update();
}

// A styleBuilder replaces the whole style, so the accent colour set here holds only where there is
// no builder.
MySwitchRollingStyle_c MySwitchRollingBase::styleFor(int index) const
{
    MySwitchRollingStyle_c s;
    s.indicatorColor = MyKit_c::theme().accentColor;
    if (styleBuilder)
        s = styleBuilder(index);
    return s;
}

// Slots share the width left inside the border equally. With a width of 400, a border of 25 and
// two slots, the inner width is 350, each slot is 175 wide and slot 1 starts at 200.
QRectF MySwitchRollingBase::slotRect(int index) const
{
    const double bw = borderWidth.value_or(MyThemeSwitchDecoration_c::defBorderWidth());
    const QRectF inner = QRectF(rect()).adjusted(bw, bw, -bw, -bw);
    const double w = inner.width() / count;
    return QRectF(inner.left() + w * index, inner.top(), w, inner.height());
}

QSize MySwitchRollingBase::sizeHint() const
{
    // A fixedWidth of zero or less counts as unset and falls back to 200.
    return QSize(int(std::ceil(fixedWidth > 0 ? fixedWidth : 200)), int(std::ceil(fixedHeight)));
}

// Paints back to front: track, indicator, then slot contents, so texts and icons lie over the
// indicator. While loading, only the track and a turning arc are drawn.
void MySwitchRollingBase::paintTo(QPainter &p, const QRectF &rect) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // No selection (-1) takes the style of slot 0.
    const MySwitchRollingStyle_c st = styleFor(std::max(0, m_current));
    MyBoxDecoration_c track;
    track.color = st.backgroundColor;
    track.borderRadius = MyBorderRadius::pixels(st.borderRadius.value_or(rect.height() / 2));
    const double bw = borderWidth.value_or(MyThemeSwitchDecoration_c::defBorderWidth());
    if (st.borderColor.alpha() > 0)
        track.border = MyBorder_c{st.borderColor, bw};
    MyDecorationPainter::paint(p, rect, track);
    if (loading) {
        // Activity indicator: 0xFFA3B4CE, radius 10 px.
        const double t = MyTicker_c::to().now() / 1000.0;
        QPen pen(snvRgba(0xFFA3B4CE), 2.5, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // drawArc counts in sixteenths of a degree, hence the factors of 16: 270 * 16 is three
        // quarters of a circle. The negative start angle grows with time, which turns the arc
        // clockwise.
        p.drawArc(QRectF(rect.center() - QPointF(10, 10), QSizeF(20, 20)), int(-t * 360 * 16), 270 * 16);
        p.restore();
        return;
    }
    // The position is fractional during a slide: 0.5 puts the indicator halfway between slots 0
    // and 1.
    const double pos = indicatorPos();
    const QRectF s0 = slotRect(0);
    const QRectF ind(s0.left() + s0.width() * pos, s0.top(), s0.width(), s0.height());
    MyBoxDecoration_c indicator;
    indicator.color = st.indicatorColor;
    indicator.borderRadius = MyBorderRadius::pixels(st.indicatorBorderRadius.value_or(ind.height() / 2));
    MyDecorationPainter::paint(p, ind, indicator);
    if (slotPainter) {
        for (int i = 0; i < count; ++i) {
            const bool fg = i == m_current;
            // In a rolling switch the current slot's content is drawn in the indicator's
            // rectangle, so it travels with it; the other slots stay in their places.
            if (transition == MySwitchTransition_e::rolling && fg) {
                slotPainter(p, ind, i, true);
            } else if (transition == MySwitchTransition_e::rolling) {
                slotPainter(p, slotRect(i), i, false);
            } else {
                // Fading: the foreground look grows as the indicator arrives.
                const double near = std::clamp(1.0 - std::abs(pos - i), 0.0, 1.0);
                // Both looks are drawn over each other with opacities that add up to 1. At
                // position 0.25, slot 0 shows its foreground at 0.75 and slot 1 at 0.25.
                // setOpacity replaces the earlier value, so the second call is not multiplied by
                // the first.
                p.save();
                p.setOpacity(1 - near);
                slotPainter(p, slotRect(i), i, false);
                p.setOpacity(near);
                slotPainter(p, slotRect(i), i, true);
                p.restore();
            }
        }
    }
    p.restore();
}

void MySwitchRollingBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTo(p, QRectF(rect()));
    // The loading arc has no animation value of its own and needs the ticker to keep repainting.
    // The widget is taken off the ticker only when `m_pos` is at rest too, so that ending the
    // loading state does not cut a slide short.
    if (loading)
        MyTicker_c::to().watch(this);
    else if (MyTicker_c::to().isWatching(this) && !m_pos.isRunning())
        MyTicker_c::to().unwatch(this);
}

// An ignored press would go on to the parent, and the release would follow it there. Accepting it
// keeps both events here.
void MySwitchRollingBase::mousePressEvent(QMouseEvent *e) { e->accept(); }

// onTapIndex takes precedence and gets the current index wherever the tap fell. Otherwise
// onChangeIndex gets the tapped slot; a tap on the current slot or on the border, which belongs to
// no slot, reports nothing.
void MySwitchRollingBase::mouseReleaseEvent(QMouseEvent *e)
{
    if (loading || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    if (onTapIndex) {
        onTapIndex(m_current);
        return;
    }
    if (onChangeIndex) {
        for (int i = 0; i < count; ++i)
            if (slotRect(i).contains(e->position()) && i != m_current) {
                onChangeIndex(i);
                return;
            }
    }
}

// Space and Enter act like a tap when onTapIndex is set; Left and Right ask for the neighbouring
// slot through onChangeIndex. At either end the arrow is still consumed, but nothing is reported:
// Left at slot 0 gives -1, which fails the range check.
void MySwitchRollingBase::keyPressEvent(QKeyEvent *e)
{
    if (loading)
        return;
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onTapIndex) {
        onTapIndex(m_current);
        return;
    }
    if (onChangeIndex && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        const int next = m_current + (e->key() == Qt::Key_Right ? 1 : -1);
        if (next >= 0 && next < count)
            onChangeIndex(next);
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- MySwitchBool

MySwitchBool::MySwitchBool(bool value, std::function<void(bool)> onTap, std::function<void(bool)> onChange, bool isLoading,
                           QWidget *parent)
    : MySwitchRolling<bool>({false, true}, value, parent)
{
    // The options are given as {false, true}, so index 0 stands for off and index 1 for on in all
    // the lambdas below.
    loading = isLoading;
    fixedHeight = r(100);
    fixedWidth = r(190);
    setFixedSize(int(std::ceil(fixedWidth)), int(std::ceil(fixedHeight)));
    transition = MySwitchTransition_e::rolling;
    styleBuilder = [](int) {
        MySwitchRollingStyle_c s;
        // The base's indicator is invisible here because slotPainter draws the disc itself.
        s.indicatorColor = Qt::transparent;
        s.backgroundColor = MyKit_c::theme().switchDecoration.boolTrackColor;
        s.indicatorBorderRadius = r(40);
        return s;
    };
    // Only the foreground call draws. In rolling mode that call gets the moving indicator
    // rectangle, which is what makes the disc slide from one side to the other.
    slotPainter = [](QPainter &p, const QRectF &slot, int index, bool fg) {
        if (!fg)
            return;
        const bool on = index == 1;
        const double d = std::min(slot.width(), slot.height());
        const QRectF circle(slot.center().x() - d / 2, slot.center().y() - d / 2, d, d);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(on ? snvRgba(0xFF66CCFF) : MyKit_c::theme().switchDecoration.boolOffIndicatorColor);
        p.drawEllipse(circle);
        const double s = r(50);
        MySvg::paint(p, QRectF(circle.center().x() - s / 2, circle.center().y() - s / 2, s, s), on ? u"circle_dot"_s : u"circleDashed"_s,
                     on ? QColor(Qt::white) : snvRgba(0xFFA3B4CE));
        p.restore();
    };
    // onTap receives the value shown now, not the new one, because the base passes the current
    // index to onTapIndex.
    if (onTap)
        onTapIndex = [onTap](int i) { onTap(i == 1); };
    if (onChange)
        onChangeIndex = [onChange](int i) { onChange(i == 1); };
    // Without onTap, a tap anywhere toggles: at index 0 (off) `i != 1` reports true. This goes
    // ahead of onChangeIndex for mouse taps, so the user need not hit the opposite slot; the arrow
    // keys still go through onChangeIndex.
    if (!onTap && onChange)
        onTapIndex = [onChange](int i) { onChange(i != 1); };
}

// ---- MySwitchText

MySwitchText::MySwitchText(QStringList t, int currentIndex, std::function<void(int)> onChange, QWidget *parent)
    : MySwitchRollingBase(int(t.size()), currentIndex, parent), texts(std::move(t))
{
    onChangeIndex = std::move(onChange);
    fixedHeight = r(160);
    setFixedHeight(int(std::ceil(fixedHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // slotRect insets the slots by this width whether or not a border is painted, so it also
    // serves as the gap between the track's edge and the indicator.
    borderWidth = r(25);
    transition = MySwitchTransition_e::fading;
    styleBuilder = [](int) {
        MySwitchRollingStyle_c s;
        s.indicatorColor = snvRgba(0xFF66CCFF);
        s.backgroundColor = MyKit_c::theme().switchDecoration.textTrackColor;
        s.borderRadius = r(40);
        s.indicatorBorderRadius = r(30);
        return s;
    };
    // The lambda is a member of the widget whose `this` it captures, so it does not outlive
    // `texts`. In fading mode it is called twice for each slot, once with each text style.
    slotPainter = [this](QPainter &p, const QRectF &slot, int index, bool fg) {
        const QString text = texts.value(index);
        MyTextPainter::paint(p, slot, text, fg ? MyTextStyle::cross(45, QColor(Qt::white)) : MyTextStyle::cross(45), Qt::AlignCenter);
    };
}

// ---- dropdown

namespace {
// The popup list of a dropdown button. It keeps no copy of the entries or the selection but reads
// both from its owner whenever it paints or handles input. Only the scroll offset and the keyboard
// row `m_hot` are its own.
class DropdownMenu : public QWidget
{
public:
    DropdownMenu(MyDropdownButtonBase *owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
    {
        setObjectName(u"dropdownMenu"_s);
        setAttribute(Qt::WA_TranslucentBackground);
        // close() only schedules the deletion, so the handlers below can still read `m_owner`
        // after calling it.
        setAttribute(Qt::WA_DeleteOnClose);
        m_open.setHost(this);
        m_open.jumpTo(0);
        m_open.animateTo(1, 400, MyAnimatedLevel_e::High);
        setFocusPolicy(Qt::StrongFocus);
        // The keyboard starts from the current entry. With no selection this is -1, and the first
        // Down moves to row 0.
        m_hot = owner->current();
    }
    // openMenu computes the popup's height from the same 180 per entry and 30 of padding at each
    // end; these values must change together with it.
    double entryH() const { return r(180); }
    double pad() const { return r(30); }
    // Scrolls the current entry into the middle of the view, as far as the list allows.
    void scrollToCurrent()
    {
        const int n = int(m_owner->entryTexts().size());
        const int current = m_owner->current();
        if (current < 0 || current >= n)
            return;
        // Needs the final height, so it has to run after setGeometry. Taking `r()` as 1:1, ten
        // entries in a popup 700 high have a view of 640 and can scroll by at most 1160. Entry 5
        // gives 900 - 230 = 670 and sits in the middle; entry 0 gives -230, clamped to 0.
        const double view = height() - 2 * pad();
        const double most = std::max(0.0, n * entryH() - view);
        m_scroll = std::clamp(current * entryH() - (view - entryH()) / 2, 0.0, most);
        update();
    }
    // Painting and hit testing both go through this rectangle, so a scrolled row is hit where it
    // is drawn.
    QRectF entryRect(int i) const { return QRectF(0, pad() + i * entryH() - m_scroll, width(), entryH()); }
    int entryAt(QPointF pos) const
    {
        for (int i = 0; i < m_owner->entryTexts().size(); ++i)
            if (entryRect(i).contains(pos))
                return i;
        return -1;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_open.value());
        const auto &sd = MyKit_c::theme().switchDecoration;
        MyBoxDecoration_c bg;
        bg.color = sd.dropdownMenuColor;
        bg.borderRadius = MyBorderRadius::circular({40});
        MyDecorationPainter::paint(p, QRectF(rect()), bg);
        // Keeps rows that are partly scrolled out from painting over the padding at the top and
        // bottom.
        p.setClipRect(rect().adjusted(0, int(pad()), 0, -int(pad())));
        const QStringList entries = m_owner->entryTexts();
        for (int i = 0; i < entries.size(); ++i) {
            const QRectF er = entryRect(i);
            QRectF content = er.adjusted(pad(), 0, -pad(), 0);
            if (i == m_owner->current()) {
                const QRectF box = er.adjusted(pad(), 0, -pad(), 0);
                MyBoxDecoration_c d;
                d.color = sd.dropdownItemColor;
                d.borderRadius = MyBorderRadius::circular({40});
                MyDecorationPainter::paint(p, box, d);
                const QRectF bar(box.left() + r(15) + r(15), box.center().y() - r(45), r(16), r(90));
                MyBoxDecoration_c b;
                b.color = snvRgba(0xFF66CCFF);
                b.borderRadius = MyBorderRadius::circular({10});
                MyDecorationPainter::paint(p, bar, b);
                // The current entry's text starts after the accent bar instead of at the row's
                // left edge.
                content = QRectF(bar.right() + r(15), box.top(), box.right() - bar.right() - r(30), box.height());
            } else if (i == m_hot && hasFocus()) {
                p.fillRect(er.adjusted(pad(), 0, -pad(), 0), MyAutoInkWell::highlightColor());
            }
            MyTextPainter::paint(p, content, entries[i], MyTextStyle::main(45), Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const int i = entryAt(e->position());
        if (i >= 0) {
            // The popup closes before the choice is reported, so the owner's callback does not run
            // with the menu still open.
            close();
            m_owner->choose(i);
        }
    }
    void wheelEvent(QWheelEvent *e) override
    {
        const double total = m_owner->entryTexts().size() * entryH() + 2 * pad();
        // One notch of 120 scrolls by 60 pixels. The upper limit equals the one in
        // scrollToCurrent, since `height()` already includes both paddings there.
        m_scroll = std::clamp(m_scroll - e->angleDelta().y() / 2.0, 0.0, std::max(0.0, total - height()));
        update();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        const int n = int(m_owner->entryTexts().size());
        if (e->key() == Qt::Key_Down)
            m_hot = std::min(n - 1, m_hot + 1);
        else if (e->key() == Qt::Key_Up)
            m_hot = std::max(0, m_hot - 1);
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            close();
            // `m_hot` is negative when there was no selection and no arrow key was pressed; Enter
            // then just closes the menu.
            if (m_hot >= 0)
                m_owner->choose(m_hot);
            return;
        } else if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        update();
    }

private:
    MyDropdownButtonBase *m_owner;
    MyAnimValue_c m_open;
    double m_scroll = 0;
    int m_hot = 0;
};
} // namespace

MyDropdownButtonBase::MyDropdownButtonBase(QStringList texts, int current, std::optional<int> defaultIndex,
                                           std::optional<int> rWidth, QWidget *parent)
    : QWidget(parent), rWidth(rWidth), m_current(current)
{
    // An empty defaultIndex equals no `i`, so no entry is marked. The suffix changes only the
    // shown text: indexes stay those of `texts`.
    for (int i = 0; i < texts.size(); ++i)
        m_entries << (defaultIndex == i ? texts[i] + u" (默认)"_s : texts[i]);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(rWidth ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Updates the face without calling onChangeIndex. An index outside the entries, such as -1, shows
// an empty text.
void MyDropdownButtonBase::setCurrent(int i)
{
    m_current = i;
    update();
}

QSize MyDropdownButtonBase::sizeHint() const
{
    const double w = rWidth ? r(*rWidth) : r(600);
    return QSize(int(std::ceil(w)), int(std::ceil(r(200))));
}

void MyDropdownButtonBase::paintEvent(QPaintEvent *)
{
    // With a customButton set, this widget leaves its own face unpainted but still handles the
    // mouse and keys.
    if (customButton)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    MyBoxDecoration_c d;
    d.color = MyKit_c::theme().switchDecoration.dropdownColor;
    d.borderRadius = MyBorderRadius::circular({40});
    MyDecorationPainter::paint(p, QRectF(rect()), d);
    const double icon = r(120);
    const QRectF textRect(r(30), 0, width() - r(60) - icon, height());
    MyTextPainter::paint(p, textRect, m_entries.value(m_current), MyTextStyle::main(45), Qt::AlignLeft | Qt::AlignVCenter);
    // The glyph is half the size of the space reserved for it. With 120 reserved it is 60 wide,
    // and the shift by 30 below centres it.
    const QRectF ib(width() - r(30) - icon, height() / 2.0 - icon / 4, icon / 2, icon / 2);
    MySvg::paint(p, ib.translated(icon / 4, 0), u"select"_s, MyKit_c::theme().btnColor, MyBoxFit_e::cover);
}

// Sizes the popup, finds room for it inside the window, then shows it scrolled to the current
// entry.
void MyDropdownButtonBase::openMenu()
{
    if (m_menu)
        m_menu->close();
    auto *menu = new DropdownMenu(this);
    m_menu = menu;
    // A closed menu is destroyed later, possibly after a newer one has been stored in `m_menu`.
    // The comparison keeps the old menu's end from clearing the pointer to the new one.
    connect(menu, &QObject::destroyed, this, [this, menu] {
        if (m_menu == menu)
            m_menu = nullptr;
    });
    const double screenH = screen() ? screen()->availableGeometry().height() : 1080;
    // The smallest of three limits wins. With `r()` as 1:1 and a tall screen, two entries need 2 *
    // 180 + 60 = 420 and get it; ten would need 1860 and get 700.
    const double h = std::min({r(700), screenH * 0.75, m_entries.size() * r(180) + 2 * r(30)});
    const int w = int(std::ceil(rWidth ? r(*rWidth) : width()));
    int mh = int(std::ceil(h));
    // Inside the window: below the button when it fits, else on the side with more room (upward
    // from the button's top), as high as that room; the entries scroll.
    const QRect win(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    const QPoint top = mapToGlobal(QPoint(0, 0));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge.
    const int below = win.bottom() + 1 - (top.y() + height());
    const int above = top.y() - win.top();
    int y = top.y() + height();
    // For example, a height of 700 with 300 below and 500 above opens upward, cut to 500, with its
    // lower edge at the button's top. With more room below than above, it stays below and is cut
    // to that room.
    if (mh > below) {
        if (above > below) {
            mh = std::min(mh, above);
            y = top.y() - mh;
        } else {
            mh = std::max(0, below);
        }
    }
    // The inner max keeps the upper bound from dropping under the lower one, which std::clamp
    // requires. A menu wider than the window is therefore aligned with the window's left edge.
    const int x = std::clamp(top.x(), win.left(), std::max(win.left(), win.right() + 1 - w));
    menu->setGeometry(x, y, w, mh);
    menu->scrollToCurrent();
    menu->show();
    // Without focus the menu would neither get the arrow keys nor paint its keyboard row.
    menu->setFocus();
}

// Only reports the pick. The button keeps showing the old entry until setCurrent is called.
void MyDropdownButtonBase::choose(int index)
{
    if (onChangeIndex)
        onChangeIndex(index);
}

void MyDropdownButtonBase::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        openMenu();
}

void MyDropdownButtonBase::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down)
        openMenu();
    else
        QWidget::keyPressEvent(e);
}

// ---- adaptive text switch

MyAdaptSwitchTextBase::MyAdaptSwitchTextBase(QStringList texts, int current, double itemWidth, std::function<void(int)> onChange,
                                             QWidget *parent)
    : QWidget(parent), itemWidth(itemWidth)
{
    // Both forms are built up front with the same texts and callback, and resizeEvent shows one of
    // them according to the width.
    m_switch = new MySwitchText(texts, current, onChange, this);
    m_dropdown = new MyDropdownButtonBase(texts, current, std::nullopt, std::nullopt, this);
    m_dropdown->onChangeIndex = onChange;
    m_dropdown->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QWidget *MyAdaptSwitchTextBase::activeChild() const
{
    // isVisibleTo(this) looks at the child's own shown or hidden state, so the answer is right
    // even before the parent is on screen, when isVisible() would be false for both children.
    return m_dropdown->isVisibleTo(this) ? static_cast<QWidget *>(m_dropdown) : static_cast<QWidget *>(m_switch);
}

QSize MyAdaptSwitchTextBase::sizeHint() const { return QSize(int(3 * itemWidth), activeChild()->sizeHint().height()); }

void MyAdaptSwitchTextBase::resizeEvent(QResizeEvent *)
{
    // The limit is three item widths, whatever the number of texts. With an itemWidth of 200, a
    // width of 599 gives the dropdown and 600 the switch.
    const bool dropdown = 3 * itemWidth > width();
    m_dropdown->setVisible(dropdown);
    m_switch->setVisible(!dropdown);
    QWidget *w = activeChild();
    w->setGeometry(0, 0, width(), w->sizeHint().height());
    // The two forms differ in height, `r(160)` for the switch and `r(200)` for the dropdown.
    // Fixing the height can cause another resize, but the choice depends on the width alone, so it
    // does not flip back and forth.
    setFixedHeight(w->sizeHint().height());
}

// ---- selections

MySelectTextLine::MySelectTextLine(std::function<void()> onTap, QString text, bool selected, std::optional<bool> enableInk,
                                   QWidget *parent)
    : MyAutoInkWell(nullptr, std::move(onTap), enableInk, MyBorderRadius::circular({15}), parent), text(std::move(text)),
      selected(selected)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MySelectTextLine::sizeHint() const
{
    const MyTextStyle st = selected ? MyTextStyle::main(42) : MyTextStyle::cross();
    // The floor of `r(100)` leaves room for the underline of a selected line, which is that wide
    // even under a short text. The extra `r(50)` is the two side margins of `r(25)` used when
    // painting.
    const double w = std::max(MyTextPainter::measure(text, st).width(), r(100)) + r(50);
    return QSize(int(std::ceil(w)), int(std::ceil(r(100))));
}

void MySelectTextLine::paintEvent(QPaintEvent *e)
{
    // The base paints first, so that the text and the underline lie on top of it.
    MyAutoInkWell::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(r(25), 0, -r(25), 0);
    const QRectF line(inner.left(), 0, inner.width(), r(70));
    MyTextPainter::paint(p, line, text, selected ? MyTextStyle::main(42) : MyTextStyle::cross(), Qt::AlignCenter);
    if (selected) {
        MyBoxDecoration_c d;
        d.color = MyKit_c::theme().accentColor;
        d.borderRadius = MyBorderRadius::circular({6});
        MyDecorationPainter::paint(p, QRectF(inner.center().x() - r(50), line.bottom() + r(10), r(100), r(12)), d);
    }
    if (MyFocusFrame::shown(this))
        MyFocusFrame::paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// A selected item passes false for the base's enableInk; the others pass no value and leave that
// setting to the base. onTap is handed over in both cases.
MySelectTextItem::MySelectTextItem(double itemWidth, QString text, bool selected, std::function<void()> onTap, bool isInContent,
                                   QWidget *parent)
    : MyAutoInkWell(nullptr, std::move(onTap), selected ? std::optional<bool>(false) : std::nullopt, MyBorderRadius::circular({20}),
                    parent),
      itemWidth(itemWidth), text(std::move(text)), selected(selected), isInContent(isInContent)
{
    // The item width, or the column's where that is narrower (its card stays inside the view).
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor MySelectTextItem::cardColor() const
{
    if (isInContent)
        return MyKit_c::theme().blockColor;
    // Outside a content block the card takes the mask colour when a background image is set. A
    // missing theme store counts as no image.
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    const auto &cd = MyKit_c::theme().contentDecoration;
    return (s && s->getBackgroundImg()) ? cd.maskBlockColor : cd.blockColor;
}

QSize MySelectTextItem::sizeHint() const { return QSize(int(std::ceil(itemWidth)), int(std::ceil(r(150)))); }

void MySelectTextItem::paintEvent(QPaintEvent *e)
{
    MyAutoInkWell::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (!selected) {
        MyTextPainter::paint(p, box.adjusted(r(46), 0, 0, 0), text, MyTextStyle::cross(45), Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        const QRectF card = box.adjusted(0, r(15), 0, -r(15));
        MyBoxDecoration_c d;
        d.color = cardColor();
        d.borderRadius = MyBorderRadius::circular({20});
        MyDecorationPainter::paint(p, card, d);
        const QRectF bar(card.left() + r(15), card.center().y() - r(37.5), r(16), r(75));
        MyBoxDecoration_c b;
        b.color = snvRgba(0xFF66CCFF);
        b.borderRadius = MyBorderRadius::circular({10});
        MyDecorationPainter::paint(p, bar, b);
        MyTextPainter::paint(p, QRectF(bar.right() + r(30), card.top(), card.right() - r(15) - bar.right() - r(30), card.height()),
                             text, MyTextStyle::main(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (MyFocusFrame::shown(this))
        MyFocusFrame::paint(p, box.adjusted(0.5, 0.5, -0.5, -0.5));
}

// `onTapIndex` must hold a function, since a tap calls it unchecked. Each line keeps its own copy
// of it and of `i`. A `current` outside the list leaves every line unselected.
QWidget *MySelectLists::buildLineList(const QStringList &texts, int current, std::function<void(int)> onTapIndex, QWidget *parent)
{
    QList<QWidget *> lines;
    for (int i = 0; i < texts.size(); ++i)
        lines << new MySelectTextLine([onTapIndex, i] { onTapIndex(i); }, texts[i], i == current);
    auto *scroll = new MyScrollView({}, Qt::Horizontal, lines, true);
    return new MyAutoMaterial(new MySizedBox(std::nullopt, 100, scroll), parent);
}

// `lines` picks the horizontal row of underlined texts; otherwise the choices become a vertical
// column of cards. itemWidth and isInContent matter only for the column.
QWidget *MySelectLists::buildAdapt(bool lines, const QStringList &texts, int current, std::function<void(int)> onTapIndex,
                                   double itemWidth, bool isInContent, QWidget *parent)
{
    if (lines)
        return buildLineList(texts, current, std::move(onTapIndex), parent);
    QList<QWidget *> items;
    for (int i = 0; i < texts.size(); ++i)
        items << new MySelectTextItem(itemWidth, texts[i], i == current, [onTapIndex, i] { onTapIndex(i); }, isInContent);
    return new MyAutoMaterial(new MyScrollView({}, Qt::Vertical, items, false), parent);
}

// ---- time picker

MyTimePicker::MyTimePicker(std::chrono::seconds initial, std::function<void(std::chrono::seconds)> onChange, QWidget *parent,
                           bool withSeconds)
    : QWidget(parent), m_wheels(withSeconds ? 3 : 2), m_onChange(std::move(onChange))
{
    // Negative times become 0 and the hour is capped at 23, while minutes and seconds are kept:
    // 90061 s, which is 25:01:01, shows as 23:01:01. Without the seconds wheel the seconds are
    // dropped, so 3725 s gives 01:02:00.
    const qint64 s = std::max<qint64>(0, initial.count());
    m_parts[0] = int(std::min<qint64>(s / 3600, 23));
    m_parts[1] = int((s / 60) % 60);
    m_parts[2] = withSeconds ? int(s % 60) : 0;
    setFocusPolicy(Qt::StrongFocus);
}

std::chrono::seconds MyTimePicker::value() const { return std::chrono::seconds(m_parts[0] * 3600 + m_parts[1] * 60 + m_parts[2]); }

// Each wheel wraps by itself, with no carry: one step back from minute 0 gives 59 and leaves the
// hour alone. onChange gets the whole time after every step.
void MyTimePicker::stepWheel(int wheel, int delta)
{
    if (wheel < 0 || wheel >= m_wheels)
        return;
    const int mod = wheel == 0 ? 24 : 60;
    // `%` keeps the sign of a negative number in C++, so `mod` is added and the remainder taken
    // again: -1 % 60 is -1, plus 60 is 59.
    m_parts[wheel] = ((m_parts[wheel] + delta) % mod + mod) % mod;
    update();
    if (m_onChange)
        m_onChange(value());
}

// The clamp covers positions on or past the edges: at x = 300 in a widget 300 wide with three
// wheels, the division gives 3, which becomes wheel 2.
int MyTimePicker::wheelAt(double x) const { return std::clamp(int(x / (width() / double(m_wheels))), 0, m_wheels - 1); }

QSize MyTimePicker::sizeHint() const { return QSize(int(r(900)), int(r(500))); }

QSize MyTimePicker::minimumSizeHint() const
{
    // Measured from the middle row's larger font, the only one that carries a unit, so the widest
    // text fits its column. The height allows five such lines.
    const QFontMetricsF fm(MyTextStyle::main(60).font());
    const double wheel = fm.horizontalAdvance(u"00 时"_s) + r(40);
    return QSize(int(std::ceil(wheel * m_wheels)), int(std::ceil(fm.height() * 5)));
}

void MyTimePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double colW = width() / double(m_wheels), rowH = height() / 5.0;
    MyBoxDecoration_c band;
    band.color = MyKit_c::theme().innerLineColor;
    band.borderRadius = MyBorderRadius::circular({30});
    MyDecorationPainter::paint(p, QRectF(0, rowH * 2, width(), rowH), band);
    static const char16_t *units[] = {u"时", u"分", u"秒"};
    for (int w = 0; w < m_wheels; ++w) {
        const int mod = w == 0 ? 24 : 60;
        // Five rows are drawn, with the chosen value in the middle at k = 0. Neighbours wrap like
        // stepWheel does, so 23 stands above hour 0.
        for (int k = -2; k <= 2; ++k) {
            const int v = ((m_parts[w] + k) % mod + mod) % mod;
            MyTextStyle st = k == 0 ? MyTextStyle::main(60) : MyTextStyle::main(45);
            if (k != 0)
                st.givenColor = MyKit_c::theme().textCrossColor;
            QString t = QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
            if (k == 0)
                t += u' ' + QString::fromUtf16(units[w]);
            MyTextPainter::paint(p, QRectF(colW * w, rowH * (k + 2), colW, rowH), t, st, Qt::AlignCenter);
        }
        if (hasFocus() && w == m_focus) {
            p.setPen(QPen(MyKit_c::theme().accentColor, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(colW * w, rowH * 2, colW, rowH).adjusted(1, 1, -1, -1));
        }
    }
}

void MyTimePicker::wheelEvent(QWheelEvent *e)
{
    const int steps = e->angleDelta().y() / 120;
    // The sign is reversed so that turning the wheel up moves to the smaller value drawn above, as
    // the Up key does.
    if (steps != 0)
        stepWheel(wheelAt(e->position().x()), -steps);
    // Accepted even when no step was made, so that a scroll area around the picker does not scroll
    // as well.
    e->accept();
}

void MyTimePicker::mousePressEvent(QMouseEvent *e)
{
    m_focus = wheelAt(e->position().x());
    const double rowH = height() / 5.0;
    // Rows count from the middle, -2 to 2, so the step brings the pressed value into the middle:
    // pressing the bottom row adds 2.
    const int row = int(e->position().y() / rowH) - 2;
    if (row != 0)
        stepWheel(m_focus, row);
    // Needed for a press on the middle row, which changes the focused wheel without a step.
    update();
}

void MyTimePicker::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up: stepWheel(m_focus, -1); break;
    case Qt::Key_Down: stepWheel(m_focus, 1); break;
    // Left and Right move between wheels and stop at the outer ones, unlike the values, which
    // wrap.
    case Qt::Key_Left: m_focus = std::max(0, m_focus - 1); update(); break;
    case Qt::Key_Right: m_focus = std::min(m_wheels - 1, m_focus + 1); update(); break;
    default: QWidget::keyPressEvent(e);
    }
}


/*
 * Builds settings lists: factories describe a row as data with callbacks, MySettingList turns each
 * entry into a MySettingRow, and the row lays out icon, title, info and control. The control is
 * created by the entry's normalAction when the row is built, and taps go to its onItemTap. Rows
 * store their index and read the entry from the list again when needed, so a change to `rows` has
 * to be followed by rebuild(). Sizes come from the design scale and are applied again on a
 * MyKitRebuildEvent_c.
 */
#include "kit/setting_rows.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"
#include "kit/route.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// ---- factories

MySettingListItemData_c MySettingListItemData_c::buildSwitchBoolObx(std::shared_ptr<MyRxObj_c<bool>> flag, QString title,
                                                                    std::optional<QString> infoCross, std::function<void(bool)> onTap)
{
    MySettingListItemData_c d;
    d.title = std::move(title);
    // Asked before the next line moves the text away.
    d.longInfo = isLongInfo(infoCross);
    d.infoCross = std::move(infoCross);
    // One function serves both the switch and the row, so a tap on either flips the same flag. An
    // absent value counts as false, so the first tap gives true. The flag is set before onTap
    // runs, so the callback already reads the new value there.
    auto toggle = [flag, onTap] {
        const bool v = !flag->value().value_or(false);
        flag->setValue(v);
        if (onTap)
            onTap(v);
    };
    d.normalAction = [flag, toggle] {
        // The value the switch reports is ignored; toggle() works it out from the flag, which
        // stays the only source of the state.
        auto *sw = new MySwitchBool(flag->value().value_or(false), [toggle](bool) { toggle(); });
        // The switch follows the flag for as long as it exists.
        StreamzqSubscription_c::keepWhileAlive(sw, flag->addWatcher([sw, flag] { sw->setValue(flag->value().value_or(false)); }));
        return sw;
    };
    d.onItemTap = [toggle](MySettingList *, const MySettingListItemData_c &, int) { toggle(); };
    return d;
}

MySettingListItemData_c MySettingListItemData_c::buildSwitchBoolGetBuilder(
    std::shared_ptr<MyRxControllerBase> ctrl, std::function<bool(MyRxControllerBase &)> value, QString title,
    std::function<void(MyRxControllerBase &)> onTap, std::optional<QString> id, std::optional<QString> infoCross,
    std::optional<QString> leaderSvgImg, std::optional<QString> leaderSvgName, std::function<bool(MyRxControllerBase &)> loading)
{
    MySettingListItemData_c d;
    d.title = std::move(title);
    // As above, the text must be examined before it is moved.
    d.longInfo = isLongInfo(infoCross);
    d.infoCross = std::move(infoCross);
    d.leaderSvgImg = std::move(leaderSvgImg);
    d.leaderSvgName = std::move(leaderSvgName);
    // The controller the control view last received (none until it is built).
    auto last = std::make_shared<std::weak_ptr<MyRxControllerBase>>();
    // Building the control is what initialises the controller if nothing has yet, and this happens
    // before `value` and `loading` read from it. Without a controller the switch shows off and
    // taps do nothing.
    d.normalAction = [ctrl, value, onTap, id, loading, last] {
        if (ctrl && !ctrl->isInitialized())
            ctrl->initialize();
        *last = ctrl;
        // A tap changes nothing in the switch's shown value by this code; it calls onTap with the
        // controller, and the switch is set again when the controller sends an update that reaches
        // the watcher below.
        auto *sw = new MySwitchBool(ctrl && value(*ctrl), [last, onTap](bool) {
            if (auto c = last->lock())
                onTap(*c);
        });
        sw->loading = ctrl && loading && loading(*ctrl);
        // The switch is the owner of the watch, so the raw pointer in the callback is used only
        // while the switch exists.
        if (ctrl)
            ctrl->followWhileAlive(sw, id, [sw, value, loading](MyRxControllerBase &c) {
                sw->setValue(value(c));
                sw->loading = loading && loading(c);
                sw->update();
            });
        return sw;
    };
    // Shares `last` with the control, so a tap on the row does nothing before the control has been
    // built or after the controller is gone.
    d.onItemTap = [last, onTap](MySettingList *, const MySettingListItemData_c &, int) {
        if (auto c = last->lock())
            onTap(*c);
    };
    return d;
}

MySettingListItemData_c MySettingListItemData_c::buildPageRoute(QString title, QString routeName, std::optional<QString> infoCross,
                                                                std::optional<QString> leaderSvgImg,
                                                                std::function<std::optional<bool>()> onCheck, QVariant routeArguments)
{
    MySettingListItemData_c d;
    d.title = std::move(title);
    d.infoCross = std::move(infoCross);
    d.leaderSvgImg = std::move(leaderSvgImg);
    d.longInfo = false;
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [routeName, onCheck, routeArguments](MySettingList *, const MySettingListItemData_c &, int) {
        // Only an explicit false stops the navigation. A check that answers true or gives no
        // answer lets it go on, as does a missing check.
        if (onCheck && onCheck() == std::optional<bool>(false))
            return;
        snvDetach(MyRoute_c::toNamedRaw(routeName, routeArguments), "MySettingList.route");
    };
    return d;
}

// ---- list

QColor MySettingList::paletteColor(int index)
{
    static const QRgb palette[] = {0xFF66CCFF, 0xFF3CFFDC, 0xFF25C6DA, 0xFFFF9696, 0xFF7CC4E5, 0xFF05D676, 0xFFFFE177};
    // The double remainder keeps negative indexes in range: -1 gives -1, then 6, the last colour,
    // and 8 gives 1. A new colour means changing all three sevens.
    return QColor::fromRgba(palette[((index % 7) + 7) % 7]);
}

MySettingList::MySettingList(QList<MySettingListItemData_c> r, bool isInContentBlock, std::optional<MyEdgeInsets> padding,
                             QWidget *parent)
    : QWidget(parent), rows(std::move(r)), isInContentBlock(isInContentBlock), padding(padding)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    // Needs m_layout, so it comes after the layout is created.
    rebuild();
}

MyEdgeInsets MySettingList::effectivePadding() const
{
    // A given padding wins over both defaults, even when it is zero.
    if (padding)
        return *padding;
    return isInContentBlock ? MyEdgeInsets{} : MyEdgeInsets{50, 50, 0, 0};
}

void MySettingList::rebuild()
{
    // Deleting a widget also takes it out of its parent and layout, so only the pointer list is
    // left to clear.
    for (MySettingRow *w : m_rows)
        delete w;
    m_rows.clear();
    const QMarginsF m = effectivePadding().margins();
    m_layout->setContentsMargins(int(m.left()), int(m.top()), int(m.right()), int(m.bottom()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *row = new MySettingRow(this, i, this);
        m_rows << row;
        m_layout->addWidget(row);
    }
}

// ---- row

namespace {
// The icon square in front of a title. A named icon is drawn in the row's palette colour over a
// faint tint of it; otherwise the image is drawn over the theme's list colour. It lets the mouse
// through, so a tap on it reaches the row.
class LeadingSquare : public QWidget
{
public:
    LeadingSquare(const MySettingList *list, int index, QString svgName, QString svgImg)
        : m_list(list), m_index(index), m_svgName(std::move(svgName)), m_svgImg(std::move(svgImg))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        fitSize();
    }

protected:
    bool event(QEvent *e) override
    {
        // Takes the new size when the design scale may have changed, then still passes the event
        // on.
        if (e->type() == MyKitRebuildEvent_c::type())
            fitSize();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRectF sq(0, 0, r(120), r(120));
        MyBoxDecoration_c d;
        d.borderRadius = MyBorderRadius::circular({30});
        // The named icon wins when both a name and an image are given.
        if (!m_svgName.isEmpty()) {
            QColor c = MySettingList::paletteColor(m_index);
            QColor bg = c;
            bg.setAlphaF(0.1f);
            d.color = bg;
            MyDecorationPainter::paint(p, sq, d);
            // Centres the icon at 7/12 of the square: an edge of 120 pixels gives 70.
            const double s = sq.width() * 7 / 12;
            MySvg::paint(p, QRectF(sq.center().x() - s / 2, sq.center().y() - s / 2, s, s), m_svgName, c);
        } else {
            const auto &cd = MyKit_c::theme().contentDecoration;
            QColor bg = m_list->isInContentBlock ? cd.innerListColor : cd.listColor;
            // There may be no theme store, so it is tested before use. With a background image set
            // the fill's opacity is halved, for example from 1.0 to 0.5, and more of the image
            // shows through.
            const MyThemeStoreBase *st = MyKit_c::themeStoreOrNull();
            if (st && st->getBackgroundImg())
                bg.setAlphaF(bg.alphaF() * 0.5f);
            d.color = bg;
            MyDecorationPainter::paint(p, sq, d);
            // Images are drawn a little larger than named icons: 5/8 of an edge of 120 is 75.
            const double s = sq.width() * 5 / 8;
            MySvgImage::paint(p, QRectF(sq.center().x() - s / 2, sq.center().y() - s / 2, s, s), m_svgImg, MyBoxFit_e::contain, false);
        }
    }

private:
    void fitSize()
    {
        // Rounded up so the square painted at the unrounded size still fits: 45.2 gives 46.
        const int s = int(std::ceil(r(120)));
        setFixedSize(s, s);
    }
    const MySettingList *m_list;
    int m_index;
    QString m_svgName, m_svgImg;
};

// Wraps a control so that it is shown but takes no mouse input; clicks on it go to the row
// underneath.
class IgnorePointer : public QWidget
{
public:
    explicit IgnorePointer(QWidget *child)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(child);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};
} // namespace

// Builds the row once from the entry at `index`, which must be valid. It creates only the parts
// the entry asks for and leaves nearly all lengths to applySizes().
MySettingRow::MySettingRow(MySettingList *list, int index, QWidget *parent)
    : MyAutoInkWell(nullptr, {}, std::nullopt, std::nullopt, parent), index(index), m_list(list)
{
    setCursor(Qt::PointingHandCursor);
    // A reference into the list's rows, used through the whole constructor, so normalAction must
    // not change `rows` while the row is being built.
    const MySettingListItemData_c &d = list->rows[index];
    onTap = [list, index] {
        // Works on a copy, so the entry and the function being called stay alive even if the
        // handler changes the list's rows.
        const MySettingListItemData_c row = list->rows[index];
        if (row.onItemTap)
            row.onItemTap(list, row, index);
    };
    // Whether there is a long press handler is decided when the row is built, so one set on the
    // list later takes effect after a rebuild(). The handler that runs is the list's current one.
    if (list->onItemLongPress)
        onLongPress = [list, index] { list->onItemLongPress(list, list->rows[index], index); };
    // A row that reacts to neither kind of press gives up the hand cursor set above.
    if (!d.onItemTap && !list->onItemLongPress)
        unsetCursor();

    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    const QString svgName = d.leaderSvgName.value_or(QString());
    const QString svgImg = d.leaderSvgImg.value_or(QString());
    // Without an icon no leading box is made, and the sizing code below skips it.
    if (!svgName.isEmpty() || !svgImg.isEmpty()) {
        m_leading = new LeadingSquare(list, index, svgName, svgImg);
        m_leadingBox = new QWidget;
        m_leadingBox->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *lead = new QHBoxLayout(m_leadingBox);
        lead->addWidget(m_leading);
        outer->addWidget(m_leadingBox, 0, Qt::AlignVCenter);
    }
    auto *middle = new QVBoxLayout;
    m_middle = middle;
    middle->setSpacing(0);
    // The casts give both branches of the conditional one common type, as the two text classes
    // differ.
    auto *title = d.enable ? static_cast<MyText *>(new MyTextMain(d.title, MyTextStyle::main(std::nullopt, std::nullopt, 400)))
                           : static_cast<MyText *>(new MyTextCross(d.title, MyTextStyle::cross(50)));
    title->setObjectName(u"title"_s);
    // The texts let the mouse through so that a press on them counts as a press on the row.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A title longer than the row wraps instead of being cut.
    title->maxLines = 0;
    title->elide = false;
    m_title = title;
    QWidget *control = nullptr;
    if (d.normalAction) {
        control = d.normalAction();
        if (d.ignoreAction)
            control = new IgnorePointer(control);
        m_control = control;
    }
    // With a long info text the control shares the title's line and the info runs below both at
    // full width. Otherwise the control is added after the whole text column, centred on its
    // height.
    if (d.longInfo) {
        auto *line = new QHBoxLayout;
        line->addWidget(title, 1);
        if (control)
            line->addWidget(control, 0, Qt::AlignVCenter);
        middle->addLayout(line);
    } else {
        auto *line = new QHBoxLayout;
        m_titleLine = line;
        line->addWidget(title, 1);
        middle->addLayout(line);
    }
    if (d.infoCross && !d.infoCross->isEmpty()) {
        // Starts at zero size; applySizes() gives the gap its height. The layout owns the item,
        // and the member only points at it.
        m_infoGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        middle->addSpacerItem(m_infoGap);
        auto *info = new MyTextCross(*d.infoCross);
        info->setObjectName(u"info"_s);
        info->maxLines = 0;
        info->elide = false;
        info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        info->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *line = new QHBoxLayout;
        m_infoLine = line;
        line->addWidget(info, 1);
        middle->addLayout(line);
    }
    auto *mid = new QWidget;
    mid->setLayout(middle);
    mid->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(mid, 1, Qt::AlignVCenter);
    if (!d.longInfo && control)
        outer->addWidget(control, 0, Qt::AlignVCenter);
    // Comes last because it reads the layouts and members set above.
    applySizes();
}

// The row's lengths in pixels of the current design scale: set when built and again on every
// rebuild, so a row built at another window size takes the new size.
void MySettingRow::applySizes()
{
    const MySettingListItemData_c &d = m_list->rows[index];
    // A selected row is inset by 15 + 16 + 30 = 61 design units: the first two are the offset and
    // width of the bar drawn in paintEvent(), the last is the gap after it. Change both places
    // together.
    if (isSelected())
        layout()->setContentsMargins(int(std::round(r(15) + r(16) + r(30))), 0, int(std::round(r(15))), 0);
    else
        layout()->setContentsMargins(0, 0, 0, 0);
    if (m_leadingBox)
        m_leadingBox->layout()->setContentsMargins(0, 0, int(std::round(r(30))), 0);
    m_middle->setContentsMargins(0, int(std::round(r(30))), 0, int(std::round(r(30))));
    if (m_titleLine)
        m_titleLine->setContentsMargins(0, 0, int(std::round(r(30))), 0);
    if (m_infoGap)
        m_infoGap->changeSize(0, int(std::round(r(10))), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The gap on the right keeps the info off the control beside it; with a long info the control
    // is not beside it and no gap is needed.
    if (m_infoLine)
        m_infoLine->setContentsMargins(0, 0, d.longInfo ? 0 : int(std::round(r(30))), 0);
    setMinimumHeight(int(std::ceil(r(200))));
    // A spacer's changeSize() does not make its layout measure again, so the layout is invalidated
    // here.
    m_middle->invalidate();
}

bool MySettingRow::event(QEvent *e)
{
    if (e->type() == MyKitRebuildEvent_c::type())
        applySizes();
    return MyAutoInkWell::event(e);
}

void MySettingRow::resizeEvent(QResizeEvent *e)
{
    // The base class handles the new size first, then the icon is judged against the new width.
    MyAutoInkWell::resizeEvent(e);
    fitLeading();
}

// A row too narrow for its title beside the leading icon and the control drops the icon: the title
// keeps its one-line width, up to four characters, instead of wrapping a character a line.
void MySettingRow::fitLeading()
{
    if (!m_leadingBox || !m_title || !layout())
        return;
    const QMargins m = layout()->contentsMargins();
    const MySettingListItemData_c &d = m_list->rows[index];
    // With a row 400 wide, no margins, a control of 60 and a gap of 12, the room is 328. If the
    // icon box takes 57, then 271 remain for the title.
    int room = width() - m.left() - m.right();
    if (m_control)
        room -= m_control->sizeHint().width();
    if (!d.longInfo)
        room -= int(std::round(r(30)));
    const double oneLine = MyTextPainter::measure(m_title->text, m_title->style, 1).width();
    // The font height stands in for the width of one character, which suits square glyphs and is
    // generous for narrow ones.
    const double fourChars = 4 * QFontMetricsF(m_title->style.font()).height();
    const int need = int(std::ceil(std::min(oneLine, fourChars)));
    // The hidden box still reports its size hint, so the icon comes back once the row is wide
    // enough. With a need of 80, 271 shows it and 51 hides it.
    const bool show = room - m_leadingBox->sizeHint().width() >= need;
    // Uses isHidden(), the box's own state, because isVisible() is also false while a parent is
    // not shown. Acting only on a change avoids a new layout pass on every resize.
    if (show != !m_leadingBox->isHidden()) {
        m_leadingBox->setVisible(show);
        updateGeometry();
    }
}

// Without an isSelect callback on the list no row is selected.
bool MySettingRow::isSelected() const { return m_list->isSelect && m_list->isSelect(m_list->rows[index], index); }

QColor MySettingRow::leadingColor() const { return MySettingList::paletteColor(index); }

QSize MySettingRow::sizeHint() const
{
    QSize s = layout() ? layout()->sizeHint() : QSize();
    // Never lower than 200 design units, the same floor as in applySizes(), heightForWidth() and
    // minimumSizeHint(). Without a layout the width stays -1, which Qt reads as no recommendation.
    return QSize(s.width(), std::max(s.height(), int(std::ceil(r(200)))));
}

// Wrapped titles and infos make the height depend on the width; this passes the layout's answer on
// to the parent layout.
bool MySettingRow::hasHeightForWidth() const { return layout() && layout()->hasHeightForWidth(); }

int MySettingRow::heightForWidth(int w) const
{
    return std::max(layout()->totalHeightForWidth(w), int(std::ceil(r(200))));
}

QSize MySettingRow::minimumSizeHint() const
{
    QSize s = layout() ? layout()->minimumSize() : QSize();
    return QSize(s.width(), std::max(s.height(), int(std::ceil(r(200)))));
}

void MySettingRow::paintEvent(QPaintEvent *e)
{
    // The card and bar are painted before the base class, so whatever it draws lies on top of
    // them.
    if (isSelected()) {
        QPainter p(this);
        const auto &cd = MyKit_c::theme().contentDecoration;
        MyBoxDecoration_c card;
        card.color = m_list->isInContentBlock ? cd.innerListSelectedColor : cd.listSelectedColor;
        card.borderRadius = MyBorderRadius::circular({30});
        MyDecorationPainter::paint(p, QRectF(rect()), card);
        MyBoxDecoration_c bar;
        bar.color = QColor::fromRgba(0xFF66CCFF);
        bar.borderRadius = MyBorderRadius::circular({10});
        // The bar is 100 units high and centred by starting 50 above the middle: in a row of 200
        // units it runs from 50 to 150.
        MyDecorationPainter::paint(p, QRectF(r(15), height() / 2.0 - r(50), r(16), r(100)), bar);
    }
    MyAutoInkWell::paintEvent(e);
}

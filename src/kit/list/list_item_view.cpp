/*
 * Builds and paints one item of a list, as a wide row or an upright tile. The constructor asks the
 * body for the item's parts, lays them out and then wires the gestures, which go back to the body
 * by index. Later updates that carry the index reach refresh(), which reads selection and gestures
 * again and repaints but leaves the child widgets and the checked state as built. Drag, selection
 * and focus looks are painted by the view itself, beneath its children.
 */
#include "kit/list/list_item_view.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/kept_pictures.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/list/list_body.h"
#include "kit/list/list_controller.h"
#include "kit/painted_shapes.h"
#include "kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QWidget *padded(QWidget *w, int left, int right)
{
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(int(r(left)), 0, int(r(right)), 0);
    l->setSpacing(0);
    l->addWidget(w);
    return box;
}

// The check box of an item in edit mode: filled while checked; a tap asks the list to flip it.
MyBtn *itemCheckBtn(MyListBase *b, int index, bool checked)
{
    MyBtnParams p;
    p.svgName = checked ? u"checkRect_l"_s : u"checkRect_d"_s;
    if (checked)
        p.color = QColor::fromRgba(0xFF66CCFF);
    p.shadow = false;
    // The tap may come after the body is gone, hence the guarded pointer. Without use_onItemCheck
    // the box only shows its state.
    QPointer<MyListBase> body = b;
    if (b->use_onItemCheck)
        p.onTap = [body, index] {
            if (body)
                snvDetach(body->onItemCheckDo(index), "MyListItem.onItemCheckDo");
        };
    auto *btn = new MyBtn(p);
    btn->setObjectName(u"check"_s);
    return btn;
}

// The image area of a tile, a cell of the tile's column: the leading as the largest square the
// area holds, at its top centre, and the action bar inset at that square's top right. Both are
// the tile's own children, placed whenever the column places the area (no widget of its own).
class TileImageArea_c : public QLayoutItem
{
public:
    TileImageArea_c(QWidget *leading, QWidget *bar, int barInset) : m_leading(leading), m_bar(bar), m_inset(barInset)
    {
        // A size limit the leading set on itself would hold against setGeometry(), and it could
        // not fill the square.
        if (m_leading) {
            m_leading->setMinimumSize(0, 0);
            m_leading->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    // Asks for no space of its own: the area gets what the column's stretch leaves over, and a
    // large leading cannot push the tile taller.
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSize() const override { return {0, 0}; }
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool isEmpty() const override { return false; }
    QRect geometry() const override { return m_rect; }
    void setGeometry(const QRect &rc) override
    {
        m_rect = rc;
        // In a 300 by 200 area at the origin the side is 200 and the square spans x 50 to 250. A
        // bar hinting 80 by 40 with inset 10 gets an outer box of 100 by 50 from x 150, so the bar
        // itself lands at (160, 10) in its hinted size.
        const int side = std::min(rc.width(), rc.height());
        const QRect square((rc.width() - side) / 2, 0, side, side);
        if (m_leading)
            m_leading->setGeometry(square.translated(rc.topLeft()));
        if (m_bar) {
            // The bar with its inset on the top and both sides, kept inside the area.
            const QSize s = (m_bar->sizeHint() + QSize(2 * m_inset, m_inset)).boundedTo(rc.size());
            // QRect::right() is the last pixel inside, 249 in that example, so one is added to get
            // the edge. Without a leading the bar keeps to the right of the whole area.
            const int right = m_leading ? square.right() + 1 : rc.width();
            const QRect outer(std::max(0, right - s.width()), 0, s.width(), s.height());
            m_bar->setGeometry(outer.adjusted(m_inset, m_inset, -m_inset, 0).translated(rc.topLeft()));
        }
    }

private:
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_bar;
    const int m_inset;
    QRect m_rect;
};

// The tile bar's backdrop drawn once per size, colour and corner radius in device pixels: every
// tile shows the same one, and a picture is copied without the rounded outline's many spans.
// Null when the box does not sit on whole device pixels (then it is drawn directly).
QImage tileBarBackdrop(const QPainter &p, const QRectF &box, const MyBoxDecoration_c &d)
{
    const QRect whole = wholeDeviceBox(p, box);
    if (whole.isEmpty() || !d.color)
        return {};
    // The key of a kept picture. Decorations that differ in anything else, such as a shadow or
    // another corner's radius, would be given the same picture, so a property that starts to vary
    // has to be added here.
    struct Look
    {
        QSize size;
        double scale, radius;
        QRgb color;
        bool operator==(const Look &) const = default;
    };
    const double scale = p.deviceTransform().m11();
    static KeptPictures_c<Look, 4> kept;
    return kept.get(Look{whole.size(), scale, d.borderRadius.topLeft(), d.color->rgba()}, [&] {
        QImage picture(whole.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            // The painter must end before the picture is handed out, hence the inner scope.
            // Scaling lets the box be painted in logical units: at scale 1.5 a 100 by 40 box fills
            // 150 by 60 pixels.
            QPainter ip(&picture);
            ip.scale(scale, scale);
            MyDecorationPainter::paint(ip, QRectF(QPointF(0, 0), box.size()), d);
        }
        return picture;
    });
}
} // namespace

MyBuildItemDargHandle::MyBuildItemDargHandle(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
    setObjectName(u"dragHandle"_s);
}

QSize MyBuildItemDargHandle::sizeHint() const
{
    // Goes with the spacer of r(72 + 20) that buildRow() keeps free for the handle.
    const int s = int(r(72));
    return {s + int(r(20)), s};
}

void MyBuildItemDargHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(double(width()), double(height())) * 0.8;
    QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    MySvg::paint(p, box, u"sort"_s, MyKit_c::theme().btnColor);
}

MyListItemView::MyListItemView(MyListBase *body, int index, Form form, bool showDrop, QWidget *parent)
    : MyAutoInkWell(nullptr, {}, std::nullopt, MyBorderRadius::circular({form == Form::Row ? 30 : 50}), parent),
      index(index), form(form), m_body(body)
{
    setObjectName(u"listItem:"_s + QString::number(index));
    MyListControllerBase &c = *body->controller;
    m_selected = !c.isEdit() && body->use_selected && body->use_selected(index);
    m_checked = c.checkIndexList.contains(index);
    if (form == Form::Row)
        buildRow(showDrop);
    else
        buildTile();
    applyGestures();
    QPointer<MyListItemView> self = this;
    // The id is the index as text, the same form notifyFocusItem() and timerFocusCheck() pass to
    // update(), so a focus change names just the rows concerned.
    m_sub = c.addWatcher(
        [self] {
            if (self)
                self->refresh();
        },
        {QString::number(index)});
}

bool MyListItemView::isFocused() const { return m_body && m_body->controller->isFocusItem(index); }

void MyListItemView::buildRow(bool showDrop)
{
    MyListBase *b = m_body;
    MyListControllerBase &c = *b->controller;
    auto *lay = new QHBoxLayout(this);
    // Of the vertical 10 + 20, the 10 is the gap boxRect() leaves outside the painted box and the
    // 20 is padding inside it.
    lay->setContentsMargins(int(r(20)), int(r(10 + 20)), 0, int(r(10 + 20)));
    lay->setSpacing(0);
    QWidget *leading = c.isHideItemLeading ? b->buildItemLeadingWhenHide(index) : b->buildItemLeading(index);
    if (leading)
        lay->addWidget(leading);
    m_info = b->buildItemInfo(index);
    // An empty widget takes the stretch when there is no info, which keeps the tag and buttons at
    // the right end.
    if (!m_info)
        m_info = new QWidget;
    lay->addWidget(m_info, 1);
    if (QWidget *tag = b->buildItemTag(index))
        lay->addWidget(tag);
    if (QWidget *act = b->buildItemActions(index))
        lay->addWidget(act);
    if (b->enableCheck && c.isEdit()) {
        m_check = itemCheckBtn(b, index, m_checked);
        lay->addWidget(padded(m_check, 5, 5));
    }
    if (QWidget *menu = b->buildBtnItemMenu(index)) {
        m_menu = qobject_cast<MyBtn *>(menu);
        lay->addWidget(padded(menu, 5, 5));
    }
    if (showDrop && b->enableDrop && c.isEdit()) {
        // The space is reserved whether or not the body is reorderable. The handle is not in the
        // layout: resizeEvent() places it, and its events pass through the body's event filter
        // first.
        auto *spacer = new QWidget;
        spacer->setFixedWidth(int(r(72 + 20)));
        lay->addWidget(spacer);
        if (b->reorderable()) {
            m_handle = new MyBuildItemDargHandle(this);
            m_handle->installEventFilter(b);
        }
    }
}

void MyListItemView::buildTile()
{
    MyListBase *b = m_body;
    MyListControllerBase &c = *b->controller;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(int(r(30)), int(r(30)), int(r(30)), int(r(15)));
    col->setSpacing(0);
    QWidget *leading = c.isHideItemLeading ? b->buildItemLeadingWhenHide(index) : b->buildItemLeading(index);
    // TileImageArea_c does not reparent its widgets, so it is done by hand here, and before m_bar
    // is created, so that the bar is stacked above the leading.
    if (leading)
        leading->setParent(this);
    QWidget *actions = b->buildItemActions(index);
    QWidget *menu = b->buildBtnItemMenu(index);
    const bool checkShown = b->enableCheck && c.isEdit();
    if (actions || menu || checkShown) {
        m_bar = new QWidget(this);
        m_bar->setObjectName(u"tileActionBar"_s);
        auto *bl = new QHBoxLayout(m_bar);
        bl->setContentsMargins(int(r(20)), int(r(10)), int(r(20)), int(r(10)));
        if (actions)
            bl->addWidget(actions);
        if (menu) {
            m_menu = qobject_cast<MyBtn *>(menu);
            bl->addWidget(menu);
        }
        if (checkShown) {
            m_check = itemCheckBtn(b, index, m_checked);
            bl->addWidget(m_check);
        }
    }
    col->addItem(new TileImageArea_c(leading, m_bar, int(r(30))));
    col->setStretch(0, 1);
    m_info = b->buildItemInfo(index);
    if (m_info)
        col->addWidget(m_info);
    if (QWidget *tag = b->buildItemTag(index))
        col->addWidget(tag);
}

void MyListItemView::applyGestures()
{
    MyListBase *b = m_body;
    if (!b)
        return;
    const bool edit = b->controller->isEdit();
    // Edit mode makes an item tappable even when no tap handler is set. This runs again on each
    // refresh, so the other branch has to clear what an earlier call set.
    m_gestures = b->use_onItemTap || b->use_onLongPress || edit;
    setCursor(m_gestures ? Qt::PointingHandCursor : Qt::ArrowCursor);
    enableInk = m_gestures ? std::nullopt : std::optional<bool>(false);
    // The callbacks hold the guarded body and a copied index, not this view.
    QPointer<MyListBase> body = b;
    const int idx = index;
    if (m_gestures) {
        onTap = [body, idx] {
            if (body) {
                snvDetach(body->onItemTapDo(idx), "MyListItem.onItemTapDo");
            }
        };
        onSecondaryTap = [body, idx] {
            if (body) {
                snvDetach(body->onItemMenuDo(idx), "MyListItem.onItemMenuDo");
            }
        };
        onLongPress = b->use_onLongPress ? Callback([body, idx] {
            if (body && body->use_onLongPress)
                body->use_onLongPress(idx);
        })
                                         : Callback();
    } else {
        onTap = nullptr;
        onSecondaryTap = nullptr;
        onLongPress = nullptr;
    }
}

void MyListItemView::refresh()
{
    if (m_body) {
        const MyListControllerBase &c = *m_body->controller;
        m_selected = !c.isEdit() && m_body->use_selected && m_body->use_selected(index);
    }
    applyGestures();
    // Focus is looked up while painting, so a repaint is enough to show or end a highlight.
    update();
}

void MyListItemView::setDragging(bool on)
{
    m_dragging = on;
    update();
}

QRectF MyListItemView::boxRect() const
{
    if (form == Form::Row)
        return QRectF(rect()).adjusted(0, r(10), 0, -r(10));
    return QRectF(rect());
}

QSize MyListItemView::sizeHint() const
{
    const QSize s = layout() ? layout()->sizeHint() : QSize();
    return s.expandedTo(QSize(1, int(r(MyListBase::defListBoxItemHeight))));
}

void MyListItemView::resizeEvent(QResizeEvent *e)
{
    MyAutoInkWell::resizeEvent(e);
    if (m_handle) {
        // In an 800 by 120 row a 92 by 72 handle sits at (708, 24); raise() keeps it above the
        // laid-out children.
        const QSize hs = m_handle->sizeHint();
        m_handle->setGeometry(width() - hs.width(), (height() - hs.height()) / 2, hs.width(), hs.height());
        m_handle->raise();
    }
}

void MyListItemView::paintEvent(QPaintEvent *e)
{
    {
        // The inner scope ends this painter before the base class paints, since a widget takes one
        // active painter at a time. Later steps cover earlier ones: drag, selection, bar backdrop,
        // focus.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = boxRect();
        if (m_dragging) {
            MyBoxDecoration_c d;
            d.color = MyKit_c::theme().blockColor;
            d.borderRadius = MyBorderRadius::circular({40});
            d.boxShadow = {MyBoxShadow::units(QColor::fromRgba(0x33000000), {0, 0}, 50)};
            MyDecorationPainter::paint(p, box, d);
        }
        if (m_selected && m_body) {
            const auto style = form == Form::Row ? m_body->createListBoxItemStyle(true) : m_body->createGridBoxItemStyle(true);
            if (style)
                MyDecorationPainter::paint(p, box, *style);
        }
        if (form == Form::Tile) {
            if (QWidget *bar = m_bar) {
                QColor c = MyKit_c::theme().blockColor;
                // Theme colour and alpha are both part of the kept picture's key, so a theme with
                // another block colour gets a picture of its own.
                c.setAlphaF(0.3f);
                MyBoxDecoration_c d;
                d.color = c;
                d.borderRadius = MyBorderRadius::circular({30});
                const QRectF at(bar->mapTo(this, QPoint(0, 0)), bar->size());
                if (const QImage backdrop = tileBarBackdrop(p, at, d); !backdrop.isNull()) {
                    MyPaintedShapes_c::recordBox(p, at);
                    p.drawImage(at, backdrop);
                } else {
                    MyDecorationPainter::paint(p, at, d);
                }
            }
        }
        if (isFocused() && m_body)
            MyDecorationPainter::paint(p, box, m_body->createFocusItemStyle());
    }
    MyAutoInkWell::paintEvent(e);
}

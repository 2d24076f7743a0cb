/*
 * Draws a scrolling list, grid or multi-column list whose items come from a controller, keeping
 * row widgets just for the part in view. A controller update leads to rebuild, which makes the
 * views around the items. layoutContent then measures everything into content coordinates and sets
 * the scroll range, and syncRows creates or drops rows for the current offset. Scrolling moves the
 * live widgets at once and queues one syncRows for later. Wheel pulls at the ends start refresh or
 * load, and a drag on a row's handle ends in dragItem, which moves the item and its check marks.
 * Nothing is built until the first polish event.
 */
#include "kit/list/list_body.h"

#include "core/detached_task.h"
#include "core/completer.h"
#include "kit/animation_stop.h"
#include "kit/buttons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/list/list_controller.h"
#include "kit/list/list_item_view.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/misc/shimmer_list.h"
#include "kit/opaque_face.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The load-more button's run; the button may be rebuilt while it runs.
QCoro::Task<> runLoad(QPointer<MyListBase> self)
{
    // The pointer is a by-value parameter, so the coroutine frame holds its own copy and the run
    // does nothing if the list was destroyed before it started.
    if (self)
        co_await self->callLoad();
}
} // namespace

// The overridable functions are not called here: during construction a virtual call would not
// reach the derived class. That work waits for ensureInit.
MyListBase::MyListBase(std::shared_ptr<MyListControllerBase> ctrl, MyListBaseOptions_c o, QWidget *parent)
    : QAbstractScrollArea(parent), controller(std::move(ctrl)), isFixedSize(o.isFixedSize), padding(o.padding),
      shrinkWrap(o.shrinkWrap), enableCheck(o.enableCheck), enableDrop(o.enableDrop)
{
    // The controller gets the same size mode as the body and a link back to it; the destructor
    // undoes the link with detachBody.
    controller->isFixedSize = isFixedSize;
    controller->attachBody(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A shrink-wrapped list is as high as its content, so it has nothing to scroll and leaves
    // scrolling to whatever surrounds it.
    setVerticalScrollBarPolicy(shrinkWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // This holds until the first resize; resizeEvent then works the step out from the view's
    // height.
    verticalScrollBar()->setSingleStep(int(r(defListBoxItemHeight) / 2) + 1);
    // A plain update rebuilds the body; updates naming indexes reach only those rows (each row
    // watches its own index).
    m_subs << controller->addWatcher([this] {
        // grownFrom tells that items were just added at the end of what was shown, so the rows
        // already built may stay. Otherwise the indexes may mean other items and the rows are made
        // anew.
        if (controller->grownFrom())
            rebuild(true);
        else
            rebuild();
    });
}

MyListBase::~MyListBase()
{
    stopScrollAnimation();
    controller->detachBody(this);
}

// Runs at the first polish, when the object is fully constructed and the overrides of derived
// classes are in reach.
void MyListBase::ensureInit()
{
    if (m_inited)
        return;
    // Set before the calls below, so that a nested call returns at once and rebuild, which does
    // nothing while the flag is false, goes through.
    m_inited = true;
    initFunction();
    rebuild();
}

// Asks the overridable functions once and stores their answers. Later code uses the stored use_
// members, so an override that would answer differently afterwards is not asked again.
void MyListBase::initFunction()
{
    use_selected = selectedFun();
    use_onItemCheck = onItemCheckFun();
    use_onItemTap = onItemTapFun();
    use_onLongPress = onLongPressFun();
    use_onItemMenu = onItemMenuFun();
    use_onReflush = onReflushFun();
    use_onLoadMore = onLoadMoreFun();
}

bool MyListBase::event(QEvent *e)
{
    // The queued sync goes through flushRows, so it costs nothing if a direct syncRows has already
    // brought the rows up to date.
    if (e->type() == syncRowsEventType()) {
        flushRows();
        return true;
    }
    if (e->type() == QEvent::Polish)
        ensureInit();
    return QAbstractScrollArea::event(e);
}

QWidget *MyListBase::buildItemLeading(int) { return nullptr; }
QWidget *MyListBase::buildItemLeadingWhenHide(int)
{
    const double s = controller->useLayoutType() == MyListLayoutType_e::GridBox ? 600 : 160;
    return new MySizedBox(s, s);
}
QWidget *MyListBase::buildItemInfo(int) { return nullptr; }
QWidget *MyListBase::buildItemTag(int) { return nullptr; }
QWidget *MyListBase::buildItemActions(int) { return nullptr; }

std::optional<MyBoxDecoration_c> MyListBase::createListBoxItemStyle(bool selected)
{
    // A theme may leave the function unset; the answer is then no decoration, unlike the focus
    // style below, which falls back to a default.
    const MyTheme_c &t = MyKit_c::theme();
    return t.listBoxItemStyle ? t.listBoxItemStyle(selected) : std::nullopt;
}
std::optional<MyBoxDecoration_c> MyListBase::createGridBoxItemStyle(bool selected)
{
    const MyTheme_c &t = MyKit_c::theme();
    return t.gridBoxItemStyle ? t.gridBoxItemStyle(selected) : std::nullopt;
}
MyBoxDecoration_c MyListBase::createFocusItemStyle()
{
    const MyTheme_c &t = MyKit_c::theme();
    return t.focusListItemStyle ? t.focusListItemStyle() : MyTheme_c::defFocusListItemStyle();
}

MyShimmerList *MyListBase::shimmerWidget() const { return static_cast<MyShimmerList *>(m_shimmer.data()); }
MyBtn *MyListBase::loadMoreButton() const { return static_cast<MyBtn *>(m_loadMoreBtn.data()); }

int MyListBase::getItemCount() const { return controller->itemCount(); }

// A shrink-wrapped list gets no fade, because its edges are the ends of its content and not of a
// scrolling view. Without a current setting store the mask is off too.
bool MyListBase::useMask() const
{
    MySettingStoreBase *s = MySettingStoreBase::current();
    return !shrinkWrap && s && s->isShowListMask;
}

MyEdgeInsets MyListBase::effectivePadding() const
{
    // A padding that was given wins even when it is zero; the defaults apply just when it is
    // unset.
    if (padding)
        return *padding;
    return useMask() ? MyEdgeInsets::symmetric(30, 80) : MyEdgeInsets::all(30);
}

bool MyListBase::reorderable() const
{
    // Dragging needs a single column, since dropIndexFor compares vertical centres alone. The
    // answer also decides how the padding is split and whether the load-more button is built.
    const auto lt = controller->useLayoutType();
    return enableDrop && (lt == MyListLayoutType_e::ListBox || lt == MyListLayoutType_e::Auto);
}

// Shares one padding among header, list and footer so that the outer edges keep it and the inner
// joints get none. With a header, no footer, top 20 and bottom 40, the header takes the 20, the
// list gets 0 above and 40 below. The footer part is filled in regardless and matters just when
// there is a footer.
MyListBase::PaddingSplit MyListBase::splitPadding(const MyEdgeInsets &p, bool hasHeader, bool hasFooter, bool vertical)
{
    PaddingSplit s;
    if (!hasHeader && !hasFooter) {
        s.list = p;
        return s;
    }
    if (vertical) {
        s.header = MyEdgeInsets::only(p.left, p.top, p.right, 0);
        s.list = MyEdgeInsets::only(p.left, hasHeader ? 0 : p.top, p.right, hasFooter ? 0 : p.bottom);
        s.footer = MyEdgeInsets::only(p.left, 0, p.right, p.bottom);
    } else {
        s.header = MyEdgeInsets::only(p.left, p.top, 0, p.bottom);
        s.list = MyEdgeInsets::only(hasHeader ? 0 : p.left, p.top, hasFooter ? 0 : p.right, p.bottom);
        s.footer = MyEdgeInsets::only(0, p.top, p.right, p.bottom);
    }
    return s;
}

MyListBase::View MyListBase::currentView() const
{
    // Loading shows the shimmer just while there are no items; a reload over existing items leaves
    // them in view. isAllShimmer overrides even that.
    if (controller->isAllShimmer || (controller->isLoading && getItemCount() == 0))
        return View::Shimmer;
    if (getItemCount() == 0)
        return View::Empty;
    return View::Items;
}

// Both values come from the last layoutContent that laid out items, so they are not current before
// it has run.
int MyListBase::columnCount() const { return m_cols; }
double MyListBase::itemExtent() const { return m_cellH; }

// Gives the item's place in content coordinates, before the scroll offset is taken off. Rows of
// varying height read m_rowTops, which has one entry more than there are items so that the last
// row has an end too. Otherwise the place is computed: with 3 columns, index 7 lies in row 2,
// column 1, both counted from 0.
QRectF MyListBase::itemRect(int index) const
{
    if (controller->useLayoutType() == MyListLayoutType_e::ListBox && !isFixedSize && index < m_rowTops.size() - 1)
        return {m_itemsLeft, m_itemsTop + m_rowTops[index], m_cellW, m_rowTops[index + 1] - m_rowTops[index]};
    const int row = index / std::max(1, m_cols);
    const int col = index % std::max(1, m_cols);
    return {m_itemsLeft + col * (m_cellW + m_spacingX), m_itemsTop + row * (m_cellH + m_spacingY), m_cellW, m_cellH};
}

QList<int> MyListBase::liveIndexes() const
{
    // A scroll may have left a sync queued; running it now makes the answer match the present
    // offset.
    flushRows();
    QList<int> out = m_rows.keys();
    std::sort(out.begin(), out.end());
    return out;
}

MyListItemView *MyListBase::itemView(int index) const
{
    flushRows();
    return m_rows.value(index);
}

// ---- building

void MyListBase::rebuild(bool keepRows)
{
    // Controller updates that arrive before the first polish are dropped here; ensureInit builds
    // from the state at that time.
    if (!m_inited)
        return;
    // Rows of unchanged items stay when the list only grew, unless rows are measured one by one
    // (their tops are laid out anew) or another view shows.
    keepRows = keepRows && !m_rows.isEmpty() && currentView() == View::Items
               && (isFixedSize || controller->useLayoutType() != MyListLayoutType_e::ListBox) && m_dragIndex < 0;
    // Kept rows still refresh their content, and layoutContent places them again, because the
    // columns or the width may have changed.
    if (keepRows) {
        for (MyListItemView *row : std::as_const(m_rows))
            row->refresh();
    } else {
        // The offset an animation is heading for was computed from the old content.
        stopScrollAnimation();
        for (MyListItemView *row : std::as_const(m_rows))
            row->deleteLater(), row->hide();
        // Strips that held these rows are removed by dropEmptyStrips when layoutContent reaches
        // syncRows.
        m_rows.clear();
    }
    // The old views go at the next turn of the event loop: until then they stay children of the
    // viewport, so they are forgotten now and not shown again below.
    const bool keepEnds = keepRows && !rebuildsEndsWhenGrown();
    for (QPointer<QWidget> *w : {&m_header, &m_footer, &m_empty, &m_noMoreTip, &m_shimmer, &m_loadMoreBtn})
        if (*w && !(keepEnds && (w == &m_header || w == &m_footer))) {
            (*w)->hide();
            (*w)->deleteLater();
            *w = nullptr;
        }
    QWidget *vp = viewport();
    if (!keepEnds) {
        if ((m_header = buildHeader()))
            m_header->setParent(vp);
        if ((m_footer = buildFooter()))
            m_footer->setParent(vp);
    }
    // Read after the controller has changed, so the view built here is the one layoutContent will
    // lay out.
    const View view = currentView();
    if (view == View::Shimmer) {
        // The shimmer gets a header and footer of its own from fresh calls. The list's own pair is
        // hidden, or both would be seen at once.
        m_shimmer = new MyShimmerList(4, effectivePadding(), buildHeader(), buildFooter(), vp);
        m_shimmer->setObjectName(u"mylist-loading"_s);
        if (m_header)
            m_header->hide();
        if (m_footer)
            m_footer->hide();
    } else if (view == View::Empty) {
        QWidget *empty = buildEmpty();
        if (!empty)
            empty = MyTextCross::buildDefEmpty();
        empty->setObjectName(u"mylist-empty"_s);
        m_empty = empty;
        m_empty->setParent(vp);
    } else if (use_onLoadMore && hasMoreToLoad() && !reorderable()) {
        // The tap handler holds a guarded pointer, so a tap that comes after the list is gone ends
        // in runLoad without touching it.
        QPointer<MyListBase> self = this;
        MyBtnParams p;
        p.text = u"  加载更多  "_s;
        p.onAsyncTap = [self]() { return runLoad(self); };
        m_loadMoreBtn = MyBtn::loading(p, vp);
        m_loadMoreBtn->setObjectName(u"loadMore"_s);
    }
    // callLoad sets m_noMore when the source reports the end, and callRefresh clears it.
    if (m_noMore && view == View::Items) {
        auto *tip = new MyTextCross(u"没有更多了"_s);
        tip->align = Qt::AlignCenter;
        m_noMoreTip = tip;
        tip->setParent(vp);
    }
    // setParent leaves a widget hidden, so the new ones have to be shown by hand.
    for (QWidget *w : {m_header.data(), m_footer.data(), m_empty.data(), m_noMoreTip.data(), m_shimmer.data(),
                       m_loadMoreBtn.data()})
        if (w && w->parent() == vp && !(view == View::Shimmer && (w == m_header || w == m_footer)))
            w->show();
    // updateGeometry comes last because sizeHint reports m_contentHeight when shrink-wrapped, and
    // layoutContent has just set that.
    applyMask();
    layoutContent();
    updateGeometry();
}

// For changes of size or spacing that leave the header, footer and other end views valid: it
// places what exists without building them again.
void MyListBase::relayout()
{
    if (!m_inited)
        return;
    layoutContent();
    updateGeometry();
}

void MyListBase::applyMask()
{
    if (!useMask()) {
        if (viewport()->graphicsEffect())
            mySetGraphicsEffect(viewport(), nullptr);
        return;
    }
    // An effect that is already installed is reused and just gets its mask set again.
    auto *fx = qobject_cast<QGraphicsOpacityEffect *>(viewport()->graphicsEffect());
    if (!fx) {
        fx = new QGraphicsOpacityEffect(viewport());
        mySetGraphicsEffect(viewport(), fx);
    }
    QLinearGradient g(0, 0, 0, 1);
    // In this mode the gradient runs from 0 to 1 over the bounds, so the fade scales with the
    // view. At a height of 1000 it goes from clear at the edge to alpha 0x99 at 50 and opaque at
    // 100, and mirrors that at the bottom.
    g.setCoordinateMode(QGradient::ObjectMode);
    const QList<QPair<double, QRgb>> stops{{0, 0x00FFFFFF}, {0.05, 0x99FFFFFF}, {0.1, 0xFFFFFFFF},
                                           {0.9, 0xFFFFFFFF}, {0.95, 0x99FFFFFF}, {1.0, 0x00FFFFFF}};
    for (const auto &[at, c] : stops)
        g.setColorAt(at, QColor::fromRgba(c));
    fx->setOpacityMask(QBrush(g));
}

static double heightFor(QWidget *w, double width)
{
    if (!w)
        return 0;
    // Wrapping text reports its true height just for a given width; its plain size hint could cut
    // lines off.
    if (w->hasHeightForWidth())
        return w->heightForWidth(int(width));
    return w->sizeHint().height();
}

void MyListBase::layoutContent()
{
    // Giving children new sizes or changing the scroll range can call back into this method; the
    // nested call is dropped, as the outer one is still at work.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // Before the viewport has a width, the widget's own is used, and at least 1, so that the
    // divisions below stay valid.
    const double W = viewport()->width() > 0 ? viewport()->width() : std::max(1, width());
    const MyEdgeInsets p = effectivePadding();
    const View view = currentView();
    const bool hasHeader = m_header, hasFooter = m_footer;
    double y = 0;
    // Stacks one widget at the running height y and moves y past it and its padding. The place is
    // stored in contentY without the offset, which is what scrollContentsBy reads: with contentY
    // 500 and offset 120 the widget sits at 380.
    auto place = [&](QWidget *w, const MyEdgeInsets &pad) {
        if (!w)
            return;
        const double wWidth = std::max(0.0, W - pad.horizontal());
        const double h = heightFor(w, wWidth);
        y += r(pad.top);
        w->setProperty("contentY", y);
        w->setGeometry(int(r(pad.left)), int(y - scrollOffset()), int(wWidth), int(h));
        // Nested layouts that were never run (the view was built hidden) take the new size now.
        for (QLayout *l : w->findChildren<QLayout *>())
            l->activate();
        y += h + r(pad.bottom);
    };

    if (view == View::Shimmer) {
        // The shimmer holds its own padding, header and footer, so its height is the whole content
        // height.
        const double h = shimmerWidget()->contentHeight();
        m_shimmer->setProperty("contentY", 0.0);
        m_shimmer->setGeometry(0, int(-scrollOffset()), int(W), int(h));
        y = h;
        m_itemsTop = 0;
        m_itemsHeight = 0;
    } else if (view == View::Empty) {
        place(m_header, MyEdgeInsets::only(p.left, p.top, p.right, 0));
        place(m_empty, MyEdgeInsets::only(p.left, hasHeader ? 0 : p.top, p.right, hasFooter ? 0 : p.bottom));
        place(m_footer, MyEdgeInsets::only(p.left, 0, p.right, p.bottom));
        m_itemsTop = y;
        m_itemsHeight = 0;
    } else {
        const auto lt = controller->useLayoutType();
        const int n = getItemCount();
        MyEdgeInsets headerPad, listPad, footerPad;
        // A reorderable list shares one padding among its parts. The other layouts keep the full
        // list padding next to the header's and footer's, so p.top stands above the header and
        // once more between header and items.
        if (reorderable()) {
            const PaddingSplit s = splitPadding(p, hasHeader, hasFooter);
            headerPad = s.header;
            listPad = s.list;
            footerPad = s.footer;
        } else {
            headerPad = MyEdgeInsets::only(p.left, p.top, p.right, 0);
            listPad = p;
            footerPad = MyEdgeInsets::only(p.left, 0, p.right, p.bottom);
        }
        place(m_header, headerPad);
        y += r(listPad.top);
        m_itemsTop = y;
        m_itemsLeft = r(listPad.left);
        const double avail = std::max(1.0, W - listPad.horizontal());
        if (lt == MyListLayoutType_e::GridBox || lt == MyListLayoutType_e::MultiListBox) {
            const bool grid = lt == MyListLayoutType_e::GridBox;
            m_spacingX = r(10);
            m_spacingY = grid ? r(10) : 0;
            const double maxCell = r(grid ? 600 : defMultiListBoxItemWidth);
            // Takes the fewest columns whose cells do not exceed maxCell. With unscaled sizes, a
            // grid 1250 wide gives ceil(1260 / 610) = 3 columns of (1250 - 20) / 3 = 410. At 1210
            // the quotient is exactly 2, and the small subtraction keeps rounding noise from
            // making it 3.
            m_cols = std::max(1, int(std::ceil((avail + m_spacingX) / (maxCell + m_spacingX) - 1e-9)));
            m_cellW = (avail - (m_cols - 1) * m_spacingX) / m_cols;
            // A tile is higher than wide: 410 wide gives 512.5 high.
            m_cellH = grid ? m_cellW / 0.8 : r(defListBoxItemHeight);
            // Rounds up, so 7 items in 3 columns take 3 rows.
            const int rows = (n + m_cols - 1) / m_cols;
            m_itemsHeight = rows > 0 ? rows * m_cellH + (rows - 1) * m_spacingY : 0;
        } else {
            m_cols = 1;
            m_spacingX = m_spacingY = 0;
            m_cellW = avail;
            m_cellH = r(defListBoxItemHeight);
            if (isFixedSize) {
                m_rowTops.clear();
                m_itemsHeight = n * m_cellH;
            } else {
                // After a change of count the tops start again from the default height as an
                // estimate; syncRows corrects them as rows are built. With the same count the tops
                // measured earlier stay.
                if (m_rowTops.size() != n + 1) {
                    m_rowTops.resize(n + 1);
                    for (int i = 0; i <= n; ++i)
                        m_rowTops[i] = i * m_cellH;
                }
                // Rows whose texts wrap are measured again at a new width: they are built anew.
                if (std::abs(avail - m_rowsWidth) > 0.5 && m_dragIndex < 0) {
                    // Not done during a drag, because clearing the rows would delete the one being
                    // dragged. The rows are built and measured again by the syncRows at the end.
                    m_rowsWidth = avail;
                    for (MyListItemView *row : std::as_const(m_rows)) {
                        row->hide();
                        row->deleteLater();
                    }
                    m_rows.clear();
                }
                m_itemsHeight = m_rowTops.value(n);
            }
        }
        y += m_itemsHeight + r(listPad.bottom);
        if (m_loadMoreBtn) {
            const double h = m_loadMoreBtn->sizeHint().height();
            m_loadMoreBtn->setProperty("contentY", y);
            const double bw = m_loadMoreBtn->sizeHint().width();
            m_loadMoreBtn->setGeometry(int((W - bw) / 2), int(y - scrollOffset()), int(bw), int(h));
            y += h + r(p.bottom);
        }
        place(m_footer, footerPad);
        if (m_noMoreTip)
            place(m_noMoreTip, MyEdgeInsets::only(0, 0, 0, 30));
    }
    m_contentHeight = y;
    QScrollBar *sb = verticalScrollBar();
    // Rounded up so that a fraction of a pixel stays reachable: content of 1000.4 in a view of 600
    // gives a maximum of 401.
    const int maxV = std::max(0, int(std::ceil(m_contentHeight - viewport()->height())));
    sb->setRange(0, shrinkWrap ? 0 : maxV);
    sb->setPageStep(std::max(1, viewport()->height()));
    // Cleared before syncRows, which calls layoutContent again when a measured height differs from
    // the estimate; with the flag still set that call would do nothing.
    m_layingOut = false;
    syncRows();
}

MyListItemView *MyListBase::makeRow(int index, QWidget *host)
{
    const auto lt = controller->useLayoutType();
    const bool tile = lt == MyListLayoutType_e::GridBox;
    auto *row = new MyListItemView(this, index, tile ? MyListItemView::Form::Tile : MyListItemView::Form::Row,
                                   lt != MyListLayoutType_e::MultiListBox, host);
    return row;
}

// The item's rectangle in viewport coordinates, rounded to whole pixels; widgets are placed and
// overlaps tested with this same value.
QRect MyListBase::rowRect(int index) const
{
    const QRectF rc = itemRect(index);
    return QRectF(rc.x(), rc.y() - scrollOffset(), rc.width(), rc.height()).toRect();
}

// Makes the live rows match the part of the items in view. A row is measured when it is made, so a
// new height can shift the rows below and call for another layout. That ends, since rows already
// made are not measured again.
void MyListBase::syncRows()
{
    // Cleared first, so that a sync event still in the queue, or a call to itemView from inside,
    // does not start this work over.
    m_rowsStale = false;
    if (currentView() != View::Items) {
        for (MyListItemView *row : std::as_const(m_rows))
            row->deleteLater(), row->hide();
        m_rows.clear();
        dropEmptyStrips();
        return;
    }
    const double off = scrollOffset();
    // The window is measured from the first item, so top is negative while the header is in view.
    // A shrink-wrapped list uses its whole content height as the window and builds the rows
    // without regard to scrolling.
    const double top = off - m_itemsTop;
    const double bottom = top + (shrinkWrap ? m_contentHeight : viewport()->height());
    const int n = getItemCount();
    // An empty range: if the items lie outside the window, the loop below drops the rows and none
    // are made.
    int first = 0, last = -1;
    if (n > 0 && bottom > 0 && top < m_itemsHeight) {
        if (controller->useLayoutType() == MyListLayoutType_e::ListBox && !isFixedSize) {
            // With tops 0, 100, 250, 400, an offset of 100 gives first = 1, the row starting
            // there, and a bottom of 250 gives last = 1, as the row starting at 250 is not yet
            // visible.
            first = int(std::upper_bound(m_rowTops.begin(), m_rowTops.end(), std::max(0.0, top)) - m_rowTops.begin()) - 1;
            last = int(std::lower_bound(m_rowTops.begin(), m_rowTops.end(), bottom) - m_rowTops.begin()) - 1;
        } else {
            // Works in whole lines of cells. With a stride of 100, 3 columns and a window from 250
            // to 850, first is 2 * 3 = 6 and last is 9 * 3 - 1 = 26.
            const double stride = m_cellH + m_spacingY;
            first = std::max(0, int(std::floor(std::max(0.0, top) / stride))) * m_cols;
            last = (int(std::floor(bottom / stride)) + 1) * m_cols - 1;
        }
        // The line arithmetic may run past the last item, so both ends are held within the items
        // that exist.
        first = std::clamp(first, 0, n - 1);
        last = std::clamp(last, first, n - 1);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() < first || it.key() > last) {
            // The dragged row stays alive outside the window: its handle receives the mouse
            // events, and deleting it would break off the drag.
            if (it.key() == m_dragIndex) {
                ++it;
                continue;
            }
            it.value()->hide();
            it.value()->deleteLater();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // The rows made now are shown together, in a strip of their own shown once: showing a row
    // under the pointer asks the display where the pointer is, for each row shown on its own.
    // A strip spans its rows, so it is made only where it lies over no other row; rows that can
    // be dragged stay in the viewport.
    QList<int> made;
    QRect span;
    for (int i = first; i <= last; ++i)
        if (!m_rows.contains(i)) {
            made.append(i);
            span = span.united(rowRect(i));
        }
    bool inStrip = !controller->isEdit() && made.size() > 1;
    for (auto it = m_rows.cbegin(); inStrip && it != m_rows.cend(); ++it)
        inStrip = !rowRect(it.key()).intersects(span);
    QWidget *strip = nullptr;
    bool heightsChanged = false;
    for (int i : std::as_const(made)) {
        if (inStrip && !strip) {
            strip = new QWidget(viewport());
            strip->setObjectName(u"listRows"_s);
            strip->hide();
            m_strips.append(strip);
        }
        MyListItemView *row = makeRow(i, strip ? strip : viewport());
        m_rows.insert(i, row);
        if (!isFixedSize && controller->useLayoutType() == MyListLayoutType_e::ListBox) {
            // A row whose texts wrap is as high as its lines at the row's width.
            const int w = int(itemRect(i).width());
            // At least 1, so that m_rowTops keeps rising strictly and the binary searches above
            // stay valid.
            const double h = std::max<double>(row->hasHeightForWidth() && w > 0 ? row->heightForWidth(w) : row->sizeHint().height(), 1);
            const double old = m_rowTops[i + 1] - m_rowTops[i];
            if (std::abs(h - old) > 0.5) {
                // Rows below move by the difference: a row estimated at 160 and measured at 220
                // pushes the later tops down by 60.
                for (int k = i + 1; k < m_rowTops.size(); ++k)
                    m_rowTops[k] += h - old;
                heightsChanged = true;
            }
        }
        // Inside a strip this does not yet put the row on screen; it appears together with its
        // strip, after placeRows has set the geometry.
        row->show();
    }
    placeRows();
    if (strip)
        strip->show();
    dropEmptyStrips();
    if (heightsChanged) {
        // The total has changed, so the footer, the scroll range and the visible range have to be
        // worked out again.
        m_itemsHeight = m_rowTops.value(n);
        layoutContent();
    }
}

// A strip counts as used while it is the parent of a row in m_rows. Rows waiting for deletion are
// still its children but no longer in m_rows, so they do not keep it.
void MyListBase::dropEmptyStrips()
{
    QSet<QWidget *> hosts;
    for (MyListItemView *row : std::as_const(m_rows))
        hosts.insert(row->parentWidget());
    for (auto it = m_strips.begin(); it != m_strips.end();) {
        if (!*it || !hosts.contains(it->data())) {
            if (*it) {
                (*it)->hide();
                (*it)->deleteLater();
            }
            it = m_strips.erase(it);
        } else {
            ++it;
        }
    }
}

void MyListBase::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A wheel notch scrolls its lines of half a row each, but at most the view's height less one
    // row: in a short view each row passes through whole.
    const double row = r(defListBoxItemHeight);
    // At least one line, since the setting divides the room below.
    const int lines = std::max(1, QApplication::wheelScrollLines());
    const double room = viewport()->height() - row;
    // With a view 400 high, rows of 160 and 3 lines a notch, the step is (400 - 160) / 3 = 80,
    // just under the cap of 81. A view lower than a row gives negative room and a step of 1.
    verticalScrollBar()->setSingleStep(int(std::clamp(room / lines, 1.0, row / 2 + 1)));
    layoutContent();
}

// The content consists of child widgets, so they are moved one by one from their stored contentY
// instead of shifting pixels.
void MyListBase::scrollContentsBy(int, int)
{
    const double off = scrollOffset();
    for (QWidget *w : {m_header.data(), m_footer.data(), m_empty.data(), m_noMoreTip.data(), m_shimmer.data(),
                       m_loadMoreBtn.data()})
        if (w)
            w->move(w->x(), int(w->property("contentY").toDouble() - off));
    // The rows there are follow at once; rows come and go once the scrolls queued now are
    // handled (a fast wheel sends many), before the next paint.
    placeRows();
    // One event serves the scrolls that come before it is handled; the flag also tells flushRows
    // that the rows are behind.
    if (!m_rowsStale) {
        m_rowsStale = true;
        QCoreApplication::postEvent(this, new QEvent(syncRowsEventType()));
    }
}

QEvent::Type MyListBase::syncRowsEventType()
{
    // The static makes the registration happen once, so sender and receiver compare the same type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Const so that getters can bring the rows up to date first; the cast touches the cache of
// widgets, not the items.
void MyListBase::flushRows() const
{
    if (m_rowsStale)
        const_cast<MyListBase *>(this)->syncRows();
}

void MyListBase::placeRows()
{
    // A strip spans its rows; the rows sit in it where they lie in the viewport.
    QHash<QWidget *, QRect> strips;
    // The strips are sized before their rows, whose positions are relative to the strip's corner.
    // A strip starting at y 300 holds the row for y 460 at 160. The dragged row is left out here
    // and below, because placeDraggedRow puts it under the pointer.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        if (it.key() != m_dragIndex && it.value()->parentWidget() != viewport())
            strips[it.value()->parentWidget()] = strips.value(it.value()->parentWidget()).united(rowRect(it.key()));
    for (auto it = strips.cbegin(); it != strips.cend(); ++it)
        it.key()->setGeometry(it.value());
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key() == m_dragIndex)
            continue;
        QRect at = rowRect(it.key());
        if (it.value()->parentWidget() != viewport())
            at.translate(-strips.value(it.value()->parentWidget()).topLeft());
        it.value()->setGeometry(at);
    }
}

QSize MyListBase::sizeHint() const
{
    // The content height is known after layoutContent, which is why its callers follow it with
    // updateGeometry.
    if (shrinkWrap)
        return {QAbstractScrollArea::sizeHint().width(), int(std::ceil(m_contentHeight))};
    return QAbstractScrollArea::sizeHint();
}

QSize MyListBase::minimumSizeHint() const
{
    // The minimum equals the hint, so a surrounding layout cannot squeeze a list that has no
    // scrolling of its own.
    if (shrinkWrap)
        return sizeHint();
    return QAbstractScrollArea::minimumSizeHint();
}

void MyListBase::paintEvent(QPaintEvent *)
{
    if (!controller->isReflushing || !use_onReflush)
        return;
    // The refresh indicator: an accent arc on a white disc at the top.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const double s = r(80);
    const QRectF disc((viewport()->width() - s) / 2, r(20), s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    p.setPen(QPen(QColor::fromRgba(0xFF66CCFF), r(8), Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree. The start makes one turn a second: at 250 ms
    // it is 1440, or 90 degrees. The arc itself spans three quarters of the circle.
    p.drawArc(disc.adjusted(r(15), r(15), -r(15), -r(15)), int((MyTicker_c::to().now() % 1000) * 360 * 16 / 1000), 270 * 16);
}

// ---- scrolling

double MyListBase::scrollOffset() const { return verticalScrollBar()->value(); }
double MyListBase::maxScrollOffset() const { return verticalScrollBar()->maximum(); }

// The offset that puts the item's top topPx below the view's top edge. An index past the end aims
// at the bottom of the items and a negative one at the first; the result stays within the scroll
// range, so items near the end may land lower.
double MyListBase::offsetOfIndex(int index, double topPx) const
{
    const int n = getItemCount();
    double y;
    if (index >= n) {
        y = m_itemsTop + m_itemsHeight;
    } else {
        y = itemRect(std::max(0, index)).y();
    }
    return std::clamp(y - topPx, 0.0, maxScrollOffset());
}

void MyListBase::jumpScrollTo(double offset)
{
    // A running animation would overwrite the jumped value at its next step.
    stopScrollAnimation();
    verticalScrollBar()->setValue(int(std::lround(std::clamp(offset, 0.0, maxScrollOffset()))));
}

void MyListBase::stopScrollAnimation()
{
    myStopAnimation(m_anim);
}

// Scrolls to the offset and resumes the caller when the run stops, whether it reached its end or
// was replaced by another scroll.
QCoro::Task<> MyListBase::animateScrollTo(double offset, int ms, QEasingCurve::Type curve)
{
    stopScrollAnimation();
    auto *anim = new QVariantAnimation(this);
    m_anim = anim;
    anim->setStartValue(scrollOffset());
    anim->setEndValue(std::clamp(offset, 0.0, maxScrollOffset()));
    anim->setDuration(ms);
    anim->setEasingCurve(curve);
    QPointer<MyListBase> self = this;
    connect(anim, &QVariantAnimation::valueChanged, this, [self](const QVariant &v) {
        if (self)
            self->verticalScrollBar()->setValue(int(std::lround(v.toDouble())));
    });
    // The completer is connected before start, since an animation with no duration can stop inside
    // that call. The destroyed signal covers a run that is deleted without a stop.
    Completerzq_c<bool> done;
    connect(anim, &QAbstractAnimation::stateChanged, this, [done](QAbstractAnimation::State now, QAbstractAnimation::State) mutable {
        if (now == QAbstractAnimation::Stopped)
            done.complete(true);
    });
    connect(anim, &QObject::destroyed, this, [done]() mutable { done.complete(false); });
    anim->start();
    co_await done;
    // The list may be gone or a newer run may have taken over m_anim; the comparison keeps this
    // run from clearing the newer one.
    if (self && self->m_anim == anim) {
        self->m_anim = nullptr;
        anim->deleteLater();
    }
}

// ---- input

// Whether a scroll area around `w` can scroll up: a list at its top lets it do so first.
static bool outerCanScrollUp(const QWidget *w)
{
    // Walks up through the parents, so outer lists at any depth count and not just the nearest.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            if (area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum())
                return true;
    return false;
}

void MyListBase::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    // Ignoring the event lets it travel on to the parent, where the outer area scrolls.
    if (dy > 0 && scrollOffset() <= 0 && outerCanScrollUp(this)) {
        e->ignore();
        return;
    }
    if (dy > 0 && scrollOffset() <= 0 && use_onReflush) {
        // A wheel notch is 120 units and adds r(60) to the pull; the smaller deltas of a touchpad
        // add up in the same way.
        m_pull += dy / 120.0 * r(60);
        if (m_pull >= 100) {
            m_pull = 0;
            snvDetach(callRefresh(), "MyListBase.pullRefresh");
        }
        e->accept();
        return;
    }
    if (dy < 0 && scrollOffset() >= maxScrollOffset() && use_onLoadMore) {
        // At r(60) a notch, the third one passes r(150) and starts the load; the sum then restarts
        // from zero. The event still goes to the base class.
        m_pull += -dy / 120.0 * r(60);
        if (m_pull >= r(150)) {
            m_pull = 0;
            snvDetach(callLoad(), "MyListBase.pullLoad");
        }
        QAbstractScrollArea::wheelEvent(e);
        return;
    }
    // A wheel step away from these ends forgets a pull that was begun.
    m_pull = 0;
    QAbstractScrollArea::wheelEvent(e);
}

QCoro::Task<MyRefreshResult_e> MyListBase::callRefresh()
{
    // A copy of the shared pointer keeps the controller alive across the await, even if the list
    // is destroyed meanwhile; after it, the list is reached through self alone.
    auto ctrl = controller;
    if (!use_onReflush || ctrl->isReflushing)
        co_return MyRefreshResult_e::none;
    // Set before the first suspension, so a second pull during the run returns none. The paint
    // code draws the indicator while it is set.
    ctrl->isReflushing = true;
    MyTicker_c::to().watch(viewport());
    QPointer<MyListBase> self = this;
    bool ok = false;
    try {
        ok = co_await use_onReflush();
    } catch (...) {
        // Without the reset a failed refresh would leave the indicator up and block later ones.
        // The exception still goes to the caller.
        ctrl->isReflushing = false;
        if (self)
            MyTicker_c::to().unwatch(self->viewport());
        throw;
    }
    ctrl->isReflushing = false;
    if (self) {
        MyTicker_c::to().unwatch(self->viewport());
        self->viewport()->update();
        self->m_noMore = false;
    }
    HapticFeedbackUtil_c::large();
    co_return ok ? MyRefreshResult_e::success : MyRefreshResult_e::fail;
}

QCoro::Task<MyRefreshResult_e> MyListBase::callLoad()
{
    // The same scheme as in callRefresh: a local hold on the controller, a guarded pointer to the
    // list, and a flag that turns away overlapping runs and is reset on an exception too.
    auto ctrl = controller;
    if (!use_onLoadMore || ctrl->isLoadingMore)
        co_return MyRefreshResult_e::none;
    ctrl->isLoadingMore = true;
    QPointer<MyListBase> self = this;
    MyRefreshResult_e res = MyRefreshResult_e::none;
    try {
        res = co_await use_onLoadMore();
    } catch (...) {
        ctrl->isLoadingMore = false;
        throw;
    }
    ctrl->isLoadingMore = false;
    HapticFeedbackUtil_c::large();
    // The rebuild that adds the tip runs once; further answers of noMore find the flag set.
    if (self && res == MyRefreshResult_e::noMore && !self->m_noMore) {
        self->m_noMore = true;
        self->rebuild();
    }
    co_return res;
}

// ---- taps, checks, menus

QCoro::Task<> MyListBase::onItemTapDo(int index)
{
    // In edit mode a tap checks the item instead of opening it; with checking disabled it stays an
    // ordinary tap.
    if (controller->isEdit() && enableCheck) {
        co_await onItemCheckDo(index);
        co_return;
    }
    if (use_onItemTap)
        use_onItemTap(index);
}

QCoro::Task<> MyListBase::onItemCheckDo(int index)
{
    if (use_onItemCheck)
        use_onItemCheck(index);
    controller->update();
    co_return;
}

QWidget *MyListBase::buildBtnItemMenu(int index)
{
    if (use_onItemMenu.isHide())
        return nullptr;
    MyBtnParams p;
    p.svgName = u"menu"_s;
    p.shadow = false;
    // A disabled menu still gets its button, but without a tap handler; a hidden one returned
    // above with no button.
    if (use_onItemMenu.isShow()) {
        QPointer<MyListBase> self = this;
        p.onTap = [self, index] {
            if (self) {
                snvDetach(self->onItemMenuDo(index), "MyListBase.onItemMenuDo");
            }
        };
    }
    auto *b = new MyBtn(p);
    b->setObjectName(u"itemMenu"_s);
    return b;
}

QCoro::Task<> MyListBase::onItemMenuDo(int index)
{
    if (!use_onItemMenu.isShow() || !use_onItemMenu.fun)
        co_return;
    QList<MySettingListItemData_c> rows;
    const int n = getItemCount();
    // The popup's rows may keep these callbacks longer than the list exists, so they hold the
    // controller weakly and the list by a guarded pointer.
    std::weak_ptr<MyRxControllerBase> weak = controller;
    QPointer<MyListBase> self = this;
    // Held as std::function: a lambda's type in a coroutine frame has no linkage.
    std::function<void(bool)> moveTo = [weak, self, index](bool top) {
        MyPopup::closeTop();
        auto strong = std::static_pointer_cast<MyListControllerBase>(weak.lock());
        if (!strong || !self)
            return;
        auto t = MyListControllerBase::autoSave(strong, [self, index, top]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            // Passing the item count means the slot after the last item. The edit mode check is
            // switched off, because this menu also works outside it.
            if (self)
                self->dragItem(index, top ? 0 : self->getItemCount(), false);
            co_return MyListCtrlBehavior_e::SaveAndUpdate;
        });
        (void)t;
    };
    // Holds rows by reference, which is sound because it is called just before the first await,
    // while rows is in place. moveTo is copied into the tap handlers, which run later.
    const std::function<void(const QString &, const QString &, const QString &, bool)> moveRow =
        [&rows, moveTo](const QString &svg, const QString &title, const QString &info, bool top) {
            MySettingListItemData_c row;
            row.leaderSvgName = svg;
            row.title = title;
            row.infoCross = info;
            row.onItemTap = [moveTo, top](MySettingList *, const MySettingListItemData_c &, int) { moveTo(top); };
            rows.append(row);
        };
    if (enableDrop) {
        // The first item gets no row for moving up and the last none for moving down.
        if (index != 0)
            moveRow(u"top"_s, u"移动到列表顶部"_s, u"欲穷千里目，更上一层楼"_s, true);
        if (index + 1 != n)
            moveRow(u"bottom"_s, u"移动到列表底部"_s, u"飞流直下三千尺，疑是银河落九天"_s, false);
    }
    // The callback receives the move rows and decides the final menu; an answer without rows means
    // that no popup opens.
    auto awaited728 = use_onItemMenu.fun(index, rows); // built outside co_await: GCC 12 mishandles temporaries there
    const MyItemMenuAnswer_c ans = co_await std::move(awaited728);
    if (!ans.rows)
        co_return;
    MySelectOptions_c o;
    o.data = ans.rows;
    o.depict = ans.depict;
    auto awaited734 = MyPopup::showSelect(ans.title.value_or(u"更多"_s), o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited734);
}

// Moves one item and carries the check marks along. newIndex is a slot between items, from 0 to
// the count, counted while the item is still in its old place.
void MyListBase::dragItem(int oldIndex, int newIndex, bool doCheck)
{
    MyListControllerBase &c = *controller;
    if (doCheck && (!c.isEdit() || !enableDrop))
        return;
    const int n = c.itemCount();
    if (oldIndex < 0 || oldIndex >= n)
        return;
    newIndex = std::clamp(newIndex, 0, n);
    // Taking the item out shifts the later slots down by one: with 5 items, moving 1 to slot 4
    // makes it item 3.
    if (oldIndex < newIndex)
        newIndex -= 1;
    c.moveItem(oldIndex, newIndex);
    if (enableCheck) {
        // Checks are stored by index, so they have to follow their items. After moving 1 to 3,
        // checks on 1, 3 and 4 become 3, 2 and 4: the moved item, one that slid up, and one beyond
        // the range.
        for (int &ci : c.checkIndexList) {
            if (ci == oldIndex)
                ci = newIndex;
            else if (oldIndex < newIndex && ci > oldIndex && ci <= newIndex)
                ci -= 1;
            else if (newIndex < oldIndex && ci >= newIndex && ci < oldIndex)
                ci += 1;
        }
    }
    c.setEditChange();
    HapticFeedbackUtil_c::lite();
}

// ---- reorder by the handle

int MyListBase::dropIndexFor(int from, double centerY) const
{
    // Counts the other rows whose centre lies above the dragged one and turns that into a slot for
    // dragItem. With four rows of 100, row 1 dragged to centre 300 has rows 0 and 2 above it, so
    // the slot is 3 and dragItem makes it item 2. An unmoved row gives from + 1, which endDrag
    // takes as no move.
    const int n = getItemCount();
    int above = 0;
    for (int j = 0; j < n; ++j) {
        if (j == from)
            continue;
        const QRectF rc = itemRect(j);
        if (rc.center().y() < centerY)
            ++above;
        else
            break;
    }
    return above >= from ? above + 1 : above;
}

bool MyListBase::eventFilter(QObject *o, QEvent *e)
{
    auto *handle = qobject_cast<QWidget *>(o);
    // The filter acts on handles alone, told by their object name; the row must be the handle's
    // direct parent.
    if (!handle || handle->objectName() != u"dragHandle"_s)
        return QAbstractScrollArea::eventFilter(o, e);
    auto *row = qobject_cast<MyListItemView *>(handle->parentWidget());
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton && row)
            beginDrag(row->index, me->globalPosition());
        // The press is consumed with other buttons too, so it does not reach the row as a tap.
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragIndex >= 0)
            moveDrag(static_cast<QMouseEvent *>(e)->globalPosition());
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragIndex >= 0)
            endDrag(static_cast<QMouseEvent *>(e)->globalPosition());
        return true;
    // Qt sends the second press of a double click as this event; it is swallowed so that the row
    // does not react to it.
    case QEvent::MouseButtonDblClick: return true;
    default: break;
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

void MyListBase::beginDrag(int index, const QPointF &globalPos)
{
    MyListItemView *row = m_rows.value(index);
    if (!row || !controller->isEdit() || !enableDrop)
        return;
    stopScrollAnimation();
    m_dragIndex = index;
    const double y = viewport()->mapFromGlobal(globalPos).y() + scrollOffset();
    // The distance from the row's centre to the grab point, kept through the drag so that the row
    // does not jump. Grabbed at 520 with its centre at 500, it keeps 20.
    m_dragGrabDy = y - itemRect(index).center().y();
    m_dragCenterY = itemRect(index).center().y();
    row->setDragging(true);
    // Lifts the row above its siblings in the viewport, over which it will pass.
    row->raise();
}

void MyListBase::moveDrag(const QPointF &globalPos)
{
    if (!m_rows.value(m_dragIndex))
        return;
    // Kept in viewport coordinates, so that autoScrollStep can place the row again while the
    // pointer rests and no mouse event comes.
    m_dragPointerY = viewport()->mapFromGlobal(globalPos).y();
    placeDraggedRow();
    autoScrollStep();
}

void MyListBase::placeDraggedRow()
{
    MyListItemView *row = m_rows.value(m_dragIndex);
    if (!row)
        return;
    // With the pointer at 300, offset 400 and grab distance 20, the centre is at 680 in the
    // content. The sideways position stays that of the item's column.
    m_dragCenterY = m_dragPointerY + scrollOffset() - m_dragGrabDy;
    const QRectF rc = itemRect(m_dragIndex);
    row->move(int(rc.x()), int(m_dragCenterY - rc.height() / 2 - scrollOffset()));
}

void MyListBase::autoScrollStep()
{
    // Drops the pending timer first, as mouse moves call this method too and would otherwise leave
    // several running.
    m_autoScrollTimer.reset();
    MyListItemView *row = m_rows.value(m_dragIndex);
    if (!row)
        return;
    // While the dragged row sticks out past an edge, the list scrolls by that much every
    // 1000 / 50 ms (velocity factor 50), also when the pointer rests.
    QScrollBar *bar = verticalScrollBar();
    const double h = itemRect(m_dragIndex).height();
    const double top = m_dragCenterY - h / 2 - scrollOffset();
    const double bottom = top + h;
    int next = bar->value();
    // A row sticking out 30 above the view takes the bar from 400 to 370, stopping at the end of
    // its range.
    if (top < 0 && bar->value() > bar->minimum())
        next = std::max(bar->minimum(), bar->value() - int(std::ceil(-top)));
    else if (bottom > viewport()->height() && bar->value() < bar->maximum())
        next = std::min(bar->maximum(), bar->value() + int(std::ceil(bottom - viewport()->height())));
    // The row is inside the view or the list is at its end; no timer is set, so the scrolling
    // rests until the next mouse move.
    if (next == bar->value())
        return;
    bar->setValue(next);
    // Scrolling moved the other rows but skipped this one; this puts it back under the pointer and
    // updates the centre that endDrag will use.
    placeDraggedRow();
    QPointer<MyListBase> self = this;
    m_autoScrollTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(autoScrollIntervalMs), [self] {
        if (self && self->m_dragIndex >= 0)
            self->autoScrollStep();
    });
}

void MyListBase::endDrag(const QPointF &globalPos)
{
    // Applies the release position first. This may set the scroll timer again, so the timer is
    // dropped after it.
    moveDrag(globalPos);
    m_autoScrollTimer.reset();
    const int from = m_dragIndex;
    const int to = dropIndexFor(from, m_dragCenterY);
    if (MyListItemView *row = m_rows.value(from))
        row->setDragging(false);
    // Cleared before the calls below, because syncRows, placeRows and rebuild treat a dragged row
    // specially.
    m_dragIndex = -1;
    // The slots just before and just after the row both mean its present place. syncRows then lays
    // the row back where it was, and the list is not marked as changed.
    if (to != from && to != from + 1)
        dragItem(from, to, true);
    else
        syncRows();
}

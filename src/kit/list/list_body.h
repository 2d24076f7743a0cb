#pragma once
// The body of every list: draws the items of a MyListController in one of three layouts (one
// column of rows, a grid of tiles, several columns of rows), builds each visible item from hooks
// that subclasses override, turns taps, long presses, right clicks and menu choices into the
// list's handlers, offers pull-to-refresh and load-more, reorders rows by their handle in edit
// mode and shows an empty view, a header and a footer.
//
// The body is virtualised: only the items inside the viewport exist as widgets; a plain
// controller update rebuilds those, an update naming indexes refreshes only those rows. A scroll
// moves the rows at once and makes and drops rows once the scrolls queued with it are handled.

#include "core/loop_clock.h"
#include "core/stream.h"
#include "kit/decoration.h"
#include "kit/list/list_types.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QHash>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class MyListControllerBase;
#include "kit/setting_rows.h"
class MyListItemView;
class MyShimmerList;
class MyBtn;
class QVariantAnimation;

struct MyListBaseOptions_c
{
    bool isFixedSize = true;
    std::optional<MyEdgeInsets> padding;
    bool shrinkWrap = false;
    bool enableCheck = true;
    bool enableDrop = true;
};

// What an item menu handler answers: title, description and the rows to show (none: no menu).
struct MyItemMenuAnswer_c
{
    std::optional<QString> title;
    std::optional<QString> depict;
    std::optional<QList<MySettingListItemData_c>> rows;
};

class MyListBase : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr double defListBoxItemHeight = 220;
    static constexpr double defGridBoxItemHeight = 600;
    static constexpr double defListBoxItemLeadingSize = 160;
    static constexpr double defGridBoxItemLeadingSize = 600;
    static constexpr double defMultiListBoxItemWidth = 1000;

    using IndexTest = std::function<bool(int index)>;
    using IndexHandler = std::function<void(int index)>;
    using ItemMenuFun = std::function<QCoro::Task<MyItemMenuAnswer_c>(int index, QList<MySettingListItemData_c> rows)>;
    using ReflushFun = std::function<QCoro::Task<bool>()>;
    using LoadMoreFun = std::function<QCoro::Task<MyRefreshResult_e>()>;

    MyListBase(std::shared_ptr<MyListControllerBase> controller, MyListBaseOptions_c options = {}, QWidget *parent = nullptr);
    ~MyListBase() override;

    const std::shared_ptr<MyListControllerBase> controller;
    const bool isFixedSize;
    const std::optional<MyEdgeInsets> padding;
    const bool shrinkWrap;
    const bool enableCheck;
    const bool enableDrop;

    // Resolved handlers (set once by initFunction).
    IndexTest use_selected;
    IndexHandler use_onItemCheck;
    IndexHandler use_onItemTap;
    IndexHandler use_onLongPress;
    MyListCtrlBtn_c<ItemMenuFun> use_onItemMenu{MyListCtrlBtnState_e::Hide};
    ReflushFun use_onReflush;
    LoadMoreFun use_onLoadMore;

    // Runs initFunction once (called on first polish or first use; subclasses are complete then).
    void ensureInit();
    bool isInited() const { return m_inited; }

    // --- hooks
    virtual IndexTest selectedFun() { return {}; }
    virtual IndexHandler onItemCheckFun() { return {}; }
    virtual IndexHandler onItemTapFun() { return {}; }
    virtual IndexHandler onLongPressFun() { return {}; }
    virtual MyListCtrlBtn_c<ItemMenuFun> onItemMenuFun() { return MyListCtrlBtn_c<ItemMenuFun>::hide(); }
    virtual ReflushFun onReflushFun() { return {}; }
    virtual LoadMoreFun onLoadMoreFun() { return {}; }
    // Whether a load-more may bring rows now (the "加载更多" button shows only then).
    virtual bool hasMoreToLoad() const { return true; }
    virtual QWidget *buildItemLeading(int index);
    virtual QWidget *buildItemLeadingWhenHide(int index);
    virtual QWidget *buildItemInfo(int index);
    virtual QWidget *buildItemTag(int index);
    virtual QWidget *buildItemActions(int index);
    virtual QWidget *buildHeader() { return nullptr; }
    virtual QWidget *buildFooter() { return nullptr; }
    // Whether the header and footer are built anew when the list only grew: false for a list
    // whose header and footer follow the items themselves.
    virtual bool rebuildsEndsWhenGrown() const { return true; }
    virtual QWidget *buildEmpty() { return nullptr; }
    virtual std::optional<MyBoxDecoration_c> createListBoxItemStyle(bool selected);
    virtual std::optional<MyBoxDecoration_c> createGridBoxItemStyle(bool selected);
    virtual MyBoxDecoration_c createFocusItemStyle();

    int getItemCount() const;
    // The padding in use: given, else 30 all round (30 / 80 with the fade mask).
    MyEdgeInsets effectivePadding() const;
    bool useMask() const;

    // --- actions
    QCoro::Task<> onItemTapDo(int index);
    QCoro::Task<> onItemCheckDo(int index);
    QCoro::Task<> onItemMenuDo(int index);
    // Moves an item: newIndex counts the moved item itself (a row moved from 2 below 4 arrives as 5).
    void dragItem(int oldIndex, int newIndex, bool doCheck = true);
    QWidget *buildBtnItemMenu(int index);
    // Pull-to-refresh and load-more runs (none while one runs).
    QCoro::Task<MyRefreshResult_e> callRefresh();
    QCoro::Task<MyRefreshResult_e> callLoad();
    bool isNoMore() const { return m_noMore; }

    // --- scrolling
    double scrollOffset() const;
    double maxScrollOffset() const;
    // Content offset that puts item `index` `topPx` below the top edge (clamped).
    double offsetOfIndex(int index, double topPx) const;
    void jumpScrollTo(double offset);
    QCoro::Task<> animateScrollTo(double offset, int ms, QEasingCurve::Type curve);
    void stopScrollAnimation();

    // --- layout facts (tests, bars)
    enum class View { Shimmer, Empty, Items };
    View currentView() const;
    int columnCount() const;
    double itemExtent() const;    // row or tile height in pixels
    QRectF itemRect(int index) const; // content coordinates
    QList<int> liveIndexes() const;
    MyListItemView *itemView(int index) const;
    QWidget *headerWidget() const { return m_header; }
    QWidget *footerWidget() const { return m_footer; }
    QWidget *emptyWidget() const { return m_empty; }
    MyShimmerList *shimmerWidget() const;
    MyBtn *loadMoreButton() const;
    double contentHeight() const { return m_contentHeight; }
    // Header, items and footer paddings of the reorderable form (pixels).
    struct PaddingSplit
    {
        MyEdgeInsets header, list, footer;
    };
    static PaddingSplit splitPadding(const MyEdgeInsets &p, bool hasHeader, bool hasFooter, bool vertical = true);
    bool reorderable() const;
    // The index an item dragged from `from` lands on when its centre is at content y `centerY`.
    int dropIndexFor(int from, double centerY) const;
    // How often the list scrolls while a dragged row sticks out past its edge (ms).
    static constexpr int autoScrollIntervalMs = 1000 / 50;
    bool isAutoScrolling() const { return m_autoScrollTimer != nullptr; }

    // Rebuilds everything (a plain controller update does this); `keepRows`: the items shown are
    // unchanged (the list only grew), their rows stay where they can.
    void rebuild(bool keepRows = false);
    // Lays the header, rows and footer out again (a header whose height changed), keeping the
    // views it has.
    void relayout();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual void initFunction();
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    friend class MyListItemView;
    void layoutContent();
    void syncRows();
    // Moves the rows there are (and their strips) to the scroll offset (no row made or dropped).
    void placeRows();
    // Brings the rows up to date when a scroll left them so.
    void flushRows() const;
    static QEvent::Type syncRowsEventType();
    MyListItemView *makeRow(int index, QWidget *host);
    // Where the row of `index` lies in the viewport at the scroll offset.
    QRect rowRect(int index) const;
    // Strips that hold no live row go.
    void dropEmptyStrips();
    double itemsTop() const { return m_itemsTop; }
    void beginDrag(int index, const QPointF &globalPos);
    void moveDrag(const QPointF &globalPos);
    void endDrag(const QPointF &globalPos);
    void placeDraggedRow();
    void autoScrollStep();
    void applyMask();

    bool m_inited = false;
    StreamzqSubscriptions_c m_subs;
    QHash<int, MyListItemView *> m_rows;
    QList<QPointer<QWidget>> m_strips; // widgets holding rows made together
    QPointer<QWidget> m_header, m_footer, m_empty, m_noMoreTip;
    QPointer<QWidget> m_shimmer;
    QPointer<QWidget> m_loadMoreBtn;
    double m_itemsTop = 0;
    double m_itemsHeight = 0;
    double m_contentHeight = 0;
    int m_cols = 1;
    double m_cellW = 0;
    double m_cellH = 0;
    double m_spacingX = 0;
    double m_spacingY = 0;
    double m_itemsLeft = 0;
    QList<double> m_rowTops; // variable-height list rows: prefix tops
    double m_rowsWidth = -1; // the width the variable-height rows were measured at
    QPointer<QVariantAnimation> m_anim;
    double m_pull = 0;
    bool m_noMore = false;
    bool m_layingOut = false;
    bool m_rowsStale = false; // scrolled since the rows were last made and dropped
    // drag
    int m_dragIndex = -1;
    double m_dragGrabDy = 0;
    double m_dragCenterY = 0;
    double m_dragPointerY = 0; // viewport y of the pointer holding the row
    std::unique_ptr<LoopTimer_c> m_autoScrollTimer;
};

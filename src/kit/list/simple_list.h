/*
 * Draws a controller's whole list as a column of tappable rows and replaces that column whenever
 * the controller notifies its watcher. A rebuild shows either a shimmer placeholder or a scroll
 * view with one ink-wrapped row per item, assembled from the builders in Params. Taps run the
 * other way: the row passes the controller, its item and its index to the callback, which may
 * change the controller and so cause the next rebuild. The mask class is separate and can be laid
 * over any widget.
 */
#pragma once
// MySimpleList: a short list drawn all at once from its MySimpleListController (setting pages,
// selection and information sheets); MyListMask: the fade over the top and bottom tenth of a list.

#include "kit/layout_views.h"
#include "kit/list/simple_list_controller.h"
#include "kit/misc/shimmer_list.h"
#include "kit/tap_area.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

class MyListMask
{
public:
    // Lays the fade over `w` (an opacity mask): transparent at the edges, opaque from 10 % to 90 %.
    static void apply(QWidget *w);
    // The mask's opacity at a height fraction 0..1.
    static double opacityAt(double fraction);
};

// One row of a simple list: the ink well around the row, sized by its content.
class MySimpleListItem : public MyAutoInkWell
{
    Q_OBJECT
public:
    using MyAutoInkWell::MyAutoInkWell;
    // The hint comes from the layout, so the row grows with its content; without a layout an
    // invalid size means no recommendation.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
};

// No Q_OBJECT, as moc does not support class templates; events leave through the callbacks in
// Params.
template<typename T>
class MySimpleList : public QWidget
{
public:
    using Ctrl = MySimpleListController<T>;
    struct Params
    {
        MyEdgeInsets padding;
        std::function<void(Ctrl &, const T &, int)> onItemTap;
        std::function<void(Ctrl &, const T &, int)> onItemLongPress;
        std::function<QWidget *(const T &, int)> itemDetail;
        std::function<QWidget *(const T &, int, QWidget *)> selectedItemDetail;
        std::function<QWidget *(const T &, int)> itemLeading;
        std::function<QWidget *(const T &, int)> itemAction;
        std::function<bool(const T &, int)> isSelected;
        bool shrinkWrap = false;
    };
    // In design units, converted with r() when a row is built.
    static constexpr double minItemHeight = 200;

    MySimpleList(std::shared_ptr<Ctrl> controller, Params params, QWidget *parent = nullptr)
        : QWidget(parent), controller(std::move(controller)), p(std::move(params))
    {
        m_lay = new QVBoxLayout(this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        m_sub = this->controller->addWatcher([this] { rebuild(); });
        // The first content is built directly instead of waiting for the controller's first
        // notification.
        rebuild();
    }
    const std::shared_ptr<Ctrl> controller;
    const Params p;
    QList<QWidget *> items() const { return m_items; }
    QWidget *body() const { return m_body; }

    // Returns a row without a parent; the view it is added to has to take ownership.
    QWidget *buildItem(const T &item, int index)
    {
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        if (p.itemLeading)
            if (QWidget *lead = p.itemLeading(item, index))
                l->addWidget(lead);
        // Takes the stretch even when empty, which keeps a trailing action at the far edge of the
        // row.
        l->addWidget(p.itemDetail ? p.itemDetail(item, index) : new QWidget, 1);
        if (p.itemAction)
            if (QWidget *act = p.itemAction(item, index))
                l->addWidget(act);
        row->setMinimumHeight(int(r(minItemHeight)));
        QWidget *box = row;
        // The decorator receives the finished row and its result takes the row's place in the ink,
        // so it should put the row inside the widget it returns. A selected item without a
        // decorator looks like the others.
        if (p.isSelected && p.isSelected(item, index) && p.selectedItemDetail)
            box = p.selectedItemDetail(item, index, row);
        auto *ink = new MySimpleListItem(nullptr, {}, std::nullopt, MyBorderRadius::circular({30}));
        auto *il = new QVBoxLayout(ink);
        il->setContentsMargins(0, 0, 0, 0);
        il->addWidget(box);
        std::weak_ptr<MyRxControllerBase> weak = controller;
        // The handlers own a copy of the item and reach the controller weakly, so a late tap
        // neither reads a replaced list nor prolongs the controller's life; once the controller is
        // gone the tap does nothing.
        const T copy = item;
        ink->onTap = [weak, copy, index, tap = p.onItemTap] {
            if (auto c = std::static_pointer_cast<Ctrl>(weak.lock()); c && tap)
                tap(*c, copy, index);
        };
        // Set just when a callback exists, whereas onTap is set on each row and checks for its
        // callback inside.
        if (p.onItemLongPress)
            ink->onLongPress = [weak, copy, index, lp = p.onItemLongPress] {
                if (auto c = std::static_pointer_cast<Ctrl>(weak.lock()))
                    lp(*c, copy, index);
            };
        return ink;
    }

    void rebuild()
    {
        // Hidden at once but deleted later: a tap callback that changes the controller may lead
        // here while the tapped row's handler is still running, and deleting the row then would
        // destroy the function being executed.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        // The old rows go away with the old body, so their pointers are dropped here; items()
        // stays empty while the placeholder is shown.
        m_items.clear();
        if (controller->isAllShimmer) {
            m_body = new MyShimmerSimpleList(4, p.padding);
            m_body->setObjectName(QStringLiteral("MySimpleList-loading"));
        } else {
            QList<QWidget *> rows;
            for (int i = 0; i < controller->list.size(); ++i)
                rows.append(buildItem(controller->list[i], i));
            m_items = rows;
            auto *view = new MyScrollView(p.padding, Qt::Vertical, rows);
            // Turns off just the scroll bar; the rows still sit in the same scroll view.
            if (p.shrinkWrap)
                view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_body = view;
        }
        m_lay->addWidget(m_body);
    }

private:
    QVBoxLayout *m_lay;
    QPointer<QWidget> m_body;
    QList<QWidget *> m_items;
    StreamzqSubscription_c m_sub;
};

/*
 * Keeps the running messages in one shared store and draws them as a tab at the window's edge or
 * as a full list. The store's methods change its fields and call update(); the view watches the
 * store, and its refresh() lays out whichever state the fields describe. Pointer events go the
 * other way: the view filters those of the tab and hands taps and drops to the store. initDo() has
 * to put a view into the overlay before anything shows, and it waits for an app rebuild to try
 * again if that fails.
 */
#include "shell/msg_store.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/my_global_store_base.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "core/i18n/snv_langs.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returned by reference so that resetForTest() can swap the store behind to().
std::shared_ptr<MsgStore> &msgInstance()
{
    static std::shared_ptr<MsgStore> s = std::make_shared<MsgStore>();
    return s;
}

// The collapsed tab: count and newest icon in a pill, on a white (light) or black (night) tab.
// Until the pointer comes over it, only a slim handle of it shows at the window's edge, inside the
// margin the pages keep, so it covers nothing of theirs.
class MsgTab : public QWidget
{
public:
    explicit MsgTab(QWidget *parent) : QWidget(parent) { setObjectName(u"msgTab"_s); }
    bool open = false;
    static double handleWidth() { return std::max(4.0, r(16)); }
    // Has to match the drawing in paintEvent(): the 100 units hold the 80 unit icon and, with the
    // 10 after them, leave 30 between the icon and the pill's edge.
    double tabWidth() const
    {
        const MyTextStyle st = MyTextStyle::main(42);
        const double text = QFontMetricsF(st.font()).horizontalAdvance(QString::number(MsgStore::to().msgMap.size()));
        return r(10) + r(10) + text + r(10) + r(100) + r(10) + r(10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MsgStore &s = MsgStore::to();
        if (s.msgMap.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!open) {
            // The handle: rounded on the screen-centre side only, in the accent colour.
            const QRectF box(rect());
            // The shape is widened by its radius past the window's edge, so two of its round
            // corners fall outside the widget and are clipped.
            const double rad = box.width();
            QPainterPath path;
            path.addRoundedRect(s.direction == PositionDirection_e::Left ? box.adjusted(-rad, 0, 0, 0) : box.adjusted(0, 0, rad, 0),
                                rad, rad);
            p.fillPath(path, MyKit_c::theme().accentColor);
            return;
        }
        const bool night = MyKit_c::themeStoreOrNull() && MyKit_c::themeStore().isNight();
        const double rad = r(50);
        const QRectF box(rect());
        QPainterPath path;
        // Rounded on the screen-centre side only.
        const bool left = s.direction == PositionDirection_e::Left;
        path.addRoundedRect(left ? box.adjusted(-rad, 0, 0, 0) : box.adjusted(0, 0, rad, 0), rad, rad);
        p.fillPath(path, night ? Qt::black : Qt::white);
        const QRectF pill = box.adjusted(r(10), r(10), -r(10), -r(10));
        p.setPen(Qt::NoPen);
        p.setBrush(MyKit_c::theme().backgroundColor);
        p.drawRoundedRect(pill, rad, rad);
        const MyTextStyle st = MyTextStyle::main(42);
        p.setFont(st.font());
        p.setPen(st.color());
        const QString count = QString::number(s.msgMap.size());
        const double tw = QFontMetricsF(st.font()).horizontalAdvance(count);
        p.drawText(QRectF(pill.left() + r(10), pill.top(), tw, pill.height()), Qt::AlignCenter, count);
        const MsgItem_c &newest = s.msgMap.last();
        const QRectF icon(pill.left() + r(10) + tw + r(10), pill.top() + (pill.height() - r(80)) / 2, r(80), r(80));
        if (newest.svgImg)
            MySvgImage::paint(p, icon, *newest.svgImg);
        else if (newest.svgName)
            MySvg::paint(p, icon, *newest.svgName, MyKit_c::theme().textMainColor);
    }
};

// The spread list: tinted layer, the count row and one row a message.
class MsgSpread : public QWidget
{
public:
    explicit MsgSpread(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"msgSpread"_s);
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        m_column = new QWidget;
        outer->addStretch(1);
        outer->addWidget(m_column);
        outer->addStretch(1);
    }
    void rebuild()
    {
        // Deleting a layout leaves its widgets alive, so they go separately. Only direct children
        // are listed, since each takes its own descendants along and a deeper list would delete
        // those twice.
        delete m_column->layout();
        qDeleteAll(m_column->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        // Outside the column layout the list takes 40 percent but at least r(800): if that is 450
        // pixels, a 1000 wide layer gives 450 and a 2000 wide one 800. The next line caps it at
        // the layer's width.
        const double w = MyAdaptiveLayout::isColumn() ? width() * 0.9 : std::max(width() * 0.4, r(800));
        m_column->setFixedWidth(int(std::min<double>(w, width())));
        auto *col = new QVBoxLayout(m_column);
        col->setContentsMargins(0, 0, 0, 0);
        col->addStretch(1);
        auto *head = new QWidget;
        head->setFixedHeight(int(r(200)));
        auto *hl = new QHBoxLayout(head);
        hl->setContentsMargins(0, 0, 0, 0);
        MsgStore &s = MsgStore::to();
        hl->addWidget(new MyTextMain(u" "_s + QString::number(s.msgMap.size()) + u" "_s + SnvLangs::tip_msg_num()), 1);
        hl->addWidget(new MyBtn(MyBtnParams{.svgName = u"cancelAll"_s, .text = SnvLangs::btn_msgClear(),
                                            .onTap = [] { MsgStore::to().clearClosable(); }}));
        col->addWidget(head);
        auto *list = new QWidget;
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, int(r(75)), 0, int(r(75)));
        for (auto it = s.msgMap.cbegin(); it != s.msgMap.cend(); ++it) {
            const int id = it.key();
            const MsgItem_c item = it.value();
            auto *row = new QWidget;
            row->setFixedHeight(int(r(180)));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->setSpacing(int(r(50)));
            // The callback holds its own copies of id and item, so it does not depend on the map
            // entry.
            auto *btn = MyFullBtn::inContent([id, item] { if (item.onTap) item.onTap(id, item); }, item.text, item.selected,
                                             item.svgImg, item.svgName);
            btn->setObjectName(u"msgRow"_s);
            rl->addWidget(btn, 1);
            if (item.canClose)
                rl->addWidget(new MyBtn(MyBtnParams{.svgName = u"cancel"_s, .onTap = [id] { MsgStore::to().remove(id); }}));
            ll->addWidget(row);
        }
        auto *scroll = new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {list});
        col->addWidget(scroll, 2);
        col->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor tint = MyKit_c::theme().backgroundColor;
        tint.setAlphaF(0.5);
        p.fillRect(rect(), tint);
    }
    // Releases that no child accepts reach the layer, so a click beside the rows closes the list.
    void mouseReleaseEvent(QMouseEvent *) override { MsgStore::to().spreadClose(); }

private:
    QWidget *m_column;
};

} // namespace

MsgStore &MsgStore::to() { return *msgInstance(); }

// The store only points at its view and does not own it, so the old view is deleted separately.
// The fresh store starts with isInserted false and ids from 0.
void MsgStore::resetForTest()
{
    if (auto &s = msgInstance(); s && s->m_view)
        delete s->m_view.data();
    msgInstance() = std::make_shared<MsgStore>();
}

// Ids count up and are not reused after a removal, which keeps msgMap.last() the newest message.
int MsgStore::insert(MsgItem_c item)
{
    const int id = nextId++;
    msgMap.insert(id, std::move(item));
    update();
    return id;
}

// No id gives false without an update; an unknown id also gives false but still calls update().
bool MsgStore::remove(std::optional<int> id)
{
    if (!id)
        return false;
    const bool was = msgMap.remove(*id) > 0;
    update();
    return was;
}

std::optional<MsgItem_c> MsgStore::getItem(int id) const
{
    auto it = msgMap.constFind(id);
    if (it == msgMap.cend())
        return std::nullopt;
    return *it;
}

void MsgStore::spreadOpen()
{
    isSpread = true;
    update();
}

void MsgStore::spreadClose()
{
    isSpread = false;
    update();
}

void MsgStore::show()
{
    isShow = true;
    update();
}

void MsgStore::hide()
{
    isShow = false;
    update();
}

void MsgStore::clearClosable()
{
    for (auto it = msgMap.begin(); it != msgMap.end();) {
        if (it->canClose)
            it = msgMap.erase(it);
        else
            ++it;
    }
    update();
}

void MsgStore::onTabTap()
{
    if (msgMap.size() == 1) {
        const int id = msgMap.firstKey();
        // Copied, because the action may remove this very message from the map while it runs.
        const MsgItem_c item = msgMap.first();
        if (item.onTap)
            item.onTap(id, item);
        return;
    }
    spreadOpen();
}

// Stores the side and height for a drop. In a 1000 x 600 window with no inset and a button size of
// 50, (501, 580) gives Right and 550, while x = 500 still gives Left. The lower limit is applied
// last, so it wins in a window too short for both.
void MsgStore::onDragEnd(QPointF pos, double windowWidth, double windowHeight, double topInset)
{
    direction = pos.x() > windowWidth / 2 ? PositionDirection_e::Right : PositionDirection_e::Left;
    top = pos.y() - topInset;
    if (top <= topInset)
        top = topInset;
    const double bottom = windowHeight - topInset - MyBtn::defSize();
    if (top >= bottom)
        top = bottom;
    update();
}

QCoro::Task<> MsgStore::initDo(bool doUpdate)
{
    if (isInserted)
        co_return;
    // The view's constructor refreshes while it has no parent and so hides itself; the refresh
    // after a successful insert is the first that can lay it out.
    auto *view = new MsgPanelView();
    isInserted = MyOverlayManager::insert(view);
    if (isInserted) {
        m_view = view;
        m_retry = {};
        // The overlay's size changes move the tab and resize the list.
        if (QWidget *host = view->parentWidget())
            host->installEventFilter(view);
        view->refresh();
        if (doUpdate)
            update();
        co_return;
    }
    delete view;
    m_retry = MyGlobalStoreBase::rebuildAppEvent().watch([](const std::monostate &) {
        snvDetach(MsgStore::to().initDo(), "MsgStore.initDo");
    }, false);
    Loggerzq::to().severe(LogzqItem(u"MsgStore.initDo() 失败"_s, QStringList{MyOverlayManager::getState() ? u"true"_s : u"false"_s}));
}

// ---- view

MsgPanelView::MsgPanelView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"msgPanel"_s);
    m_tab = new MsgTab(this);
    m_tab->installEventFilter(this);
    m_spread = new MsgSpread(this);
    m_sub = MsgStore::to().addWatcher([this] { refresh(); });
    refresh();
}

// The tab's place in the host's coordinates, which depends on whether it is open: on the right
// edge of a 1000 wide host, an open tab 180 wide starts at 820 and a handle 10 wide at 990.
QRectF MsgPanelView::tabRect() const
{
    const MsgStore &s = MsgStore::to();
    const auto *tab = static_cast<MsgTab *>(m_tab);
    const double w = tab->open ? tab->tabWidth() : MsgTab::handleWidth();
    const double h = r(120);
    const QWidget *host = parentWidget();
    const double hostW = host ? host->width() : width();
    const double x = s.direction == PositionDirection_e::Left ? 0 : hostW - w;
    return QRectF(x, s.top, w, h);
}

void MsgPanelView::refresh()
{
    MsgStore &s = MsgStore::to();
    QWidget *host = parentWidget();
    auto *tab = static_cast<MsgTab *>(m_tab);
    if (!s.isShow || s.msgMap.isEmpty() || !host) {
        // Set directly, since spreadClose() would call update(), which this method answers. Once
        // the last message is gone the list counts as closed, and a later message starts as a
        // handle.
        s.isSpread = false;
        tab->open = false;
        hide();
        return;
    }
    if (s.isSpread) {
        tab->open = false;
        // The view must have its full size first, because rebuild() takes the column's width from
        // it.
        setGeometry(host->rect());
        m_tab->hide();
        m_spread->setGeometry(rect());
        static_cast<MsgSpread *>(m_spread)->rebuild();
        m_spread->show();
    } else {
        const QRect tab = tabRect().toAlignedRect();
        setGeometry(tab);
        m_spread->hide();
        m_tab->setGeometry(rect());
        m_tab->show();
        m_tab->update();
    }
    show();
    MyOverlayManager::raiseUnderPopups(this);
}

bool MsgPanelView::eventFilter(QObject *o, QEvent *e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize) {
        // After the window's other resize handlers: the design units follow the new size then.
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        return false;
    }
    if (o != m_tab)
        return false;
    auto *tab = static_cast<MsgTab *>(m_tab);
    switch (e->type()) {
    case QEvent::Enter:
        if (!tab->open) {
            tab->open = true;
            refresh();
        }
        return false;
    case QEvent::Leave:
        // During a drag the pointer may leave the tab before the move catches up, so it stays open
        // then.
        if (tab->open && !m_dragging) {
            tab->open = false;
            refresh();
        }
        return false;
    case QEvent::MouseButtonPress:
        // The press point is kept in global coordinates, since the tab itself moves during a drag.
        m_pressAt = static_cast<QMouseEvent *>(e)->globalPosition();
        m_grab = static_cast<QMouseEvent *>(e)->position();
        m_dragging = false;
        return true;
    case QEvent::MouseMove: {
        const QPointF g = static_cast<QMouseEvent *>(e)->globalPosition();
        // Up to 8 pixels of travel still count as a tap: an offset of (3, 4) is 5 long and stays
        // one, (6, 8) is 10 and starts a drag. Once begun, the drag goes on even if the pointer
        // returns.
        if (!m_dragging && QLineF(g, m_pressAt).length() > 8)
            m_dragging = true;
        if (m_dragging && parentWidget())
            move(parentWidget()->mapFromGlobal(g.toPoint()) - m_grab.toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragging && parentWidget()) {
            m_dragging = false;
            // Dropped: the tab goes to its edge at the height it was held at, where it shows open
            // only under the pointer.
            const QPointF g = static_cast<QMouseEvent *>(e)->globalPosition();
            // Closed before the drop, so that tabRect() below measures the narrow handle at its
            // new place.
            tab->open = false;
            // The position passed is the tab's top left corner, not the pointer: in a 1000 wide
            // host, a pointer at 520 that grabbed the tab 30 from its left gives 490, so the tab
            // goes left.
            MsgStore::to().onDragEnd(parentWidget()->mapFromGlobal(g.toPoint()) - m_grab.toPoint(), parentWidget()->width(),
                                     parentWidget()->height(), 0);
            if (tabRect().contains(parentWidget()->mapFromGlobal(g))) {
                tab->open = true;
                refresh();
            }
        } else {
            MsgStore::to().onTabTap();
        }
        return true;
    }
    default:
        return false;
    }
}

void MyLifeHelp_c::showTip() { MyPopup::showSnackBar(SnvLangs::tip_TheSkyCannotFall(), u"活着，会有无限可能"_s); }

/*
 * Keeps a stack of open pages and lets coroutines wait for a page's result. A navigation goes
 * through toNamedRaw, which brackets it with a controller scope and hidden modals, then through
 * the installed router or straight to pushAndWait. That pushes an entry and sleeps until the entry
 * emits closed(), which pop and closeAt trigger. The navigator, overlay and router are shared by
 * the static functions; the first two are held weakly, so they read as null once destroyed.
 */
#include "kit/route.h"

#include "kit/popup/my_popup.h"
#include "kit/rx_controller.h"
#include "kit/text_views.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {
QPointer<MyNavigator_c> g_nav;
QPointer<QWidget> g_overlay;
MyRoute_c::Router g_router;
MyRoute_c::RouteCheck g_routeCheck;
} // namespace

MyRouteEntry_c::MyRouteEntry_c(QString name, QWidget *page, QObject *parent) : QObject(parent), name(std::move(name)), page(page) {}

void MyRouteEntry_c::close(const QVariant &result)
{
    if (m_closed)
        return;
    // Set before the signal goes out, so a listener that closes the entry again returns early and
    // the first result is the one delivered.
    m_closed = true;
    Q_EMIT closed(result);
}

MyNavigator_c::MyNavigator_c(QStackedWidget *host, QObject *parent) : QObject(parent), m_host(host) {}

void MyNavigator_c::setRoute(const QString &name, PageBuilder builder) { m_routes.insert(name, std::move(builder)); }

QWidget *MyNavigator_c::buildPlaceholder(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(u"placeholder:"_s + name);
    auto *lay = new QVBoxLayout(page);
    auto *t = new MyTextCross(u"页面『"_s + name + u"』尚未完成"_s);
    t->align = Qt::AlignCenter;
    lay->addStretch(1);
    lay->addWidget(t);
    lay->addStretch(1);
    return page;
}

MyRouteEntry_c *MyNavigator_c::push(const QString &name, const QVariant &arguments)
{
    auto it = m_routes.find(name);
    // A name without a route, an empty builder and a builder that returns null all end in the
    // placeholder.
    QWidget *page = it != m_routes.end() && *it ? (*it)(arguments) : nullptr;
    if (!page)
        page = buildPlaceholder(name);
    auto *entry = new MyRouteEntry_c(name, page, this);
    m_stack.append(entry);
    if (m_host) {
        m_host->addWidget(page);
        m_host->setCurrentWidget(page);
    }
    return entry;
}

bool MyNavigator_c::pop(const QVariant &result)
{
    if (m_stack.isEmpty())
        return false;
    // The entry leaves the stack and the page below is shown before close() emits, so listeners
    // already see the new current route. The entry emits that signal itself, hence deleteLater
    // rather than delete.
    MyRouteEntry_c *entry = m_stack.takeLast();
    if (entry->page) {
        if (m_host)
            m_host->removeWidget(entry->page);
        entry->page->deleteLater();
    }
    if (m_host && !m_stack.isEmpty() && m_stack.last()->page)
        m_host->setCurrentWidget(m_stack.last()->page);
    entry->close(result);
    entry->deleteLater();
    return true;
}

bool MyNavigator_c::remove(const QString &name)
{
    // Searched from the top, so with a stack of A, B, A removing A closes index 2 and leaves the
    // lower A open.
    for (int i = int(m_stack.size()) - 1; i >= 0; --i)
        if (m_stack[i]->name == name)
            return closeAt(i, {});
    return false;
}

int MyNavigator_c::indexOf(const QWidget *page) const
{
    if (!page)
        return -1;
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        const QWidget *shown = m_stack[i]->page;
        if (shown && (shown == page || shown->isAncestorOf(page)))
            return i;
    }
    return -1;
}

bool MyNavigator_c::closeAt(int index, const QVariant &result)
{
    if (index < 0 || index >= m_stack.size())
        return false;
    if (index == m_stack.size() - 1)
        return pop(result);
    // A covered entry goes without touching the current page, since the top one stays on show;
    // closing the top is left to pop, which must reveal the page below.
    MyRouteEntry_c *entry = m_stack.takeAt(index);
    if (entry->page) {
        if (m_host)
            m_host->removeWidget(entry->page);
        entry->page->deleteLater();
    }
    entry->close(result);
    entry->deleteLater();
    return true;
}

QStringList MyNavigator_c::names() const
{
    QStringList out;
    for (const MyRouteEntry_c *e : m_stack)
        out << e->name;
    return out;
}

QString MyNavigator_c::currentRoute() const { return m_stack.isEmpty() ? QString() : m_stack.last()->name; }

void MyRoute_c::setNavigator(MyNavigator_c *navigator) { g_nav = navigator; }
MyNavigator_c *MyRoute_c::navigator() { return g_nav; }

void MyRoute_c::setRouter(Router router, RouteCheck knows)
{
    g_router = std::move(router);
    g_routeCheck = std::move(knows);
}

QCoro::Task<QVariant> MyRoute_c::pushAndWait(QString name, QVariant arguments)
{
    QVariant result;
    if (QPointer<MyNavigator_c> nav = g_nav) {
        QPointer<MyRouteEntry_c> entry = nav->push(name, arguments);
        // A closed entry does not emit again, so waiting on it would never end; the result stays
        // invalid instead.
        if (entry && !entry->isClosed()) {
            const auto r = co_await qCoro(entry.data(), &MyRouteEntry_c::closed);
            result = r;
        }
    }
    co_return result;
}

QCoro::Task<QVariant> MyRoute_c::toNamedRaw(QString name, QVariant arguments)
{
    // The scope opens before the page is built, so controllers made by its builder belong to it.
    // After the wait, the same scope id and list of modals undo both steps.
    const int scope = MyRxCtrlManager_c::to().pageInto();
    // A copy: the router may be replaced while this page is open.
    const Router router = g_router;
    const QList<QPointer<QWidget>> hiddenModals = MyPopup::hideModalsForPage();
    QVariant result;
    if (router) {
        auto routed = router(std::move(name), std::move(arguments));
        result = co_await std::move(routed);
    } else {
        auto pushed = pushAndWait(std::move(name), std::move(arguments));
        result = co_await std::move(pushed);
    }
    MyRxCtrlManager_c::to().pageBack(scope);
    MyPopup::showModalsAfterPage(hiddenModals);
    co_return result;
}

void MyRoute_c::back(const QVariant &result)
{
    if (g_nav)
        g_nav->pop(result);
}

void MyRoute_c::backFrom(const QWidget *page, const QVariant &result)
{
    if (g_nav)
        g_nav->closeAt(g_nav->indexOf(page), result);
}

QString MyRoute_c::currentRoute() { return g_nav ? g_nav->currentRoute() : QString(); }

void MyRoute_c::remove(const QString &name)
{
    if (g_nav)
        g_nav->remove(name);
}

bool MyRoute_c::isRoute(const QString &name)
{
    // An installed check has the last word; the navigator's table is asked when there is none.
    if (g_routeCheck)
        return g_routeCheck(name);
    return g_nav && g_nav->hasRoute(name);
}

void MyOverlayManager::setRoot(QWidget *overlay) { g_overlay = overlay; }
QWidget *MyOverlayManager::getState() { return g_overlay; }

bool MyOverlayManager::insert(QWidget *entry)
{
    if (!g_overlay || !entry)
        return false;
    // Reparenting hides a widget, so show() has to come after it. The property marks the entry for
    // raiseUnderPopups.
    entry->setParent(g_overlay);
    entry->setProperty("sonviaOverlayEntry", true);
    entry->raise();
    entry->show();
    return true;
}

void MyOverlayManager::raiseUnderPopups(QWidget *entry)
{
    if (!entry || !entry->parentWidget())
        return;
    // Raising first covers the case where no marked entry is visible: the widget then stays on
    // top. Otherwise it goes under the lowest visible one: page, entry, popup A, popup B becomes
    // page, A, B, entry, then page, entry, A, B. Restacking reorders the list being walked, so the
    // loop returns right after it.
    entry->raise();
    // The root's children are in stacking order, bottom first.
    for (QObject *c : entry->parentWidget()->children()) {
        auto *w = qobject_cast<QWidget *>(c);
        if (w && w != entry && !w->isHidden() && w->property("sonviaOverlayEntry").toBool()) {
            entry->stackUnder(w);
            return;
        }
    }
}

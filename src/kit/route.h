#pragma once
// Navigation by route name. The shell installs a navigator with its route table; every navigation
// opens a controller scope before the page shows and closes it after the page closes, so the
// page's controllers live exactly as long as the page. A route that has no page yet opens a
// placeholder page.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStackedWidget>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QStackedWidget;
class QWidget;

// One shown page: closed() carries its result.
class MyRouteEntry_c : public QObject
{
    Q_OBJECT
public:
    MyRouteEntry_c(QString name, QWidget *page, QObject *parent = nullptr);
    const QString name;
    QPointer<QWidget> page;
    bool isClosed() const { return m_closed; }
    void close(const QVariant &result);

Q_SIGNALS:
    void closed(const QVariant &result);

private:
    bool m_closed = false;
};

// A stack of pages shown in a QStackedWidget, built from a route table.
class MyNavigator_c : public QObject
{
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget *(const QVariant &arguments)>;

    explicit MyNavigator_c(QStackedWidget *host, QObject *parent = nullptr);

    void setRoute(const QString &name, PageBuilder builder);
    bool hasRoute(const QString &name) const { return m_routes.contains(name); }
    QStringList routeNames() const { return m_routes.keys(); }

    // Shows the page of `name` (a placeholder when the table has none) and answers its entry.
    MyRouteEntry_c *push(const QString &name, const QVariant &arguments);
    // Closes the top page with `result`; false when only the root is left.
    bool pop(const QVariant &result);
    bool remove(const QString &name);
    // Where the entry showing `page` (or a page holding it) is in the stack; -1 when none shows it.
    int indexOf(const QWidget *page) const;
    // Closes the entry at `index` with `result`, wherever it is in the stack; false when there is none.
    bool closeAt(int index, const QVariant &result);
    QString currentRoute() const;
    // The route names of the stack, bottom first.
    QStringList names() const;
    int depth() const { return int(m_stack.size()); }
    QStackedWidget *host() const { return m_host; }

    static QWidget *buildPlaceholder(const QString &name);

private:
    QPointer<QStackedWidget> m_host;
    QHash<QString, PageBuilder> m_routes;
    QList<MyRouteEntry_c *> m_stack;
};

class MyRoute_c
{
public:
    static void setNavigator(MyNavigator_c *navigator);
    static MyNavigator_c *navigator();

    // The router every navigation goes through (the shell's route table: middlewares, duplicate
    // rule); it ends with pushAndWait. `knows` tells which names it routes. Empty: push directly.
    using Router = std::function<QCoro::Task<QVariant>(QString name, QVariant arguments)>;
    using RouteCheck = std::function<bool(const QString &name)>;
    static void setRouter(Router router, RouteCheck knows);
    // Pushes `name` on the navigator and waits until its page closes; answers the page's result.
    static QCoro::Task<QVariant> pushAndWait(QString name, QVariant arguments);

    // Opens the page inside a new controller scope and waits for it to close; answers its result
    // when it is a T, else none.
    template<typename T>
    static QCoro::Task<std::optional<T>> toNamed(QString name, QVariant arguments = {})
    {
        const QVariant res = co_await toNamedRaw(std::move(name), std::move(arguments));
        if (res.isValid() && res.metaType() == QMetaType::fromType<T>())
            co_return res.value<T>();
        co_return std::nullopt;
    }
    static QCoro::Task<QVariant> toNamedRaw(QString name, QVariant arguments = {});
    // Closes the current page with `result`; nothing without a navigator.
    static void back(const QVariant &result = {});
    // Closes the route that shows `page` with `result`, whatever lies above it; nothing when no
    // route shows it.
    static void backFrom(const QWidget *page, const QVariant &result = {});
    static QString currentRoute();
    static void remove(const QString &name);
    // Whether `name` is a route of the router's table (links may open only those).
    static bool isRoute(const QString &name);
};

// The root overlay of the application (popups are inserted on top of it).
class MyOverlayManager
{
public:
    static void setRoot(QWidget *overlay);
    static QWidget *getState();
    // Puts `entry` on top of the root overlay; false (not shown) without one.
    static bool insert(QWidget *entry);
    // Raises `entry` (one of the root's children) above the pages but under every other inserted
    // entry (popups, sheets, toasts).
    static void raiseUnderPopups(QWidget *entry);
};

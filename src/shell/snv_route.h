#pragma once
// The program's named routes and the navigation helpers. Every page opens by name with at most
// one argument value; a name already on the stack is re-opened on top (reorder) or not at all
// (do nothing), as its entry says. Middlewares run in list order before the push; their
// dispose hooks run when the page goes.
//
//   auto r = co_await SnvRoute_c::toNamed<bool>(u"/playlist/addlist"_s, QVariant::fromValue(type));

#include <QEasingCurve>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class MyNavigator_c;

// The route about to be pushed.
struct SnvRouteTarget_c
{
    QString name;
    QVariant arguments;
};

class SnvRouteMiddleware_c
{
public:
    virtual ~SnvRouteMiddleware_c() = default;
    // Before the push: the route itself (go on), another route (push that instead) or nothing
    // (cancel).
    virtual std::optional<SnvRouteTarget_c> redirectDelegate(const SnvRouteTarget_c &route) { return route; }
    // When the page's route is created.
    virtual void redirect(const QString &name) { Q_UNUSED(name); }
    // When the page goes away.
    virtual void onPageDispose() {}
};

enum class SnvRouteTransition_e { Default, Zoom, DownToUp, NoTransition };
enum class SnvDuplicate_e { reorder, doNothing };

struct SnvRoutePage
{
    using Builder = std::function<QWidget *(const QVariant &arguments)>;

    QString name;
    QString pageClass;  // the page class the route builds
    std::optional<SnvRouteTransition_e> transition;
    std::optional<std::chrono::milliseconds> transitionDuration;
    std::optional<std::chrono::milliseconds> reverseTransitionDuration;
    QEasingCurve::Type curve = QEasingCurve::Linear;
    bool opaque = true;
    bool fullscreenDialog = false;
    std::optional<bool> popGesture;
    bool preventDuplicates = true;
    SnvDuplicate_e duplicate = SnvDuplicate_e::reorder;
    QList<std::shared_ptr<SnvRouteMiddleware_c>> middlewares;

    // Transition defaults, set once at start-up (a second set throws std::logic_error).
    static void setDefTransition(std::optional<SnvRouteTransition_e> t);
    static void setDefTransitionDuration(std::optional<std::chrono::milliseconds> d);
    static std::optional<SnvRouteTransition_e> defTransition();
    static std::optional<std::chrono::milliseconds> defTransitionDuration();
    // What the page enters and leaves with: its own values, else the defaults, else zoom for
    // 300 ms each way.
    SnvRouteTransition_e effectiveTransition() const;
    std::chrono::milliseconds effectiveDuration() const;
    std::chrono::milliseconds effectiveReverseDuration() const;
};

class SnvRoute_c
{
public:
    // Builds the table once; a second call throws std::logic_error ("routes" already set).
    static void initRouteList();
    static bool isInitialised();
    static const QList<SnvRoutePage> &routes();
    static const SnvRoutePage *find(const QString &name);

    // The page builder of a route (later issues register theirs). Without one, "/" and
    // "/home/user" build the tabs page on the music or home tab, every other route UnknownPage.
    static void registerPage(const QString &name, SnvRoutePage::Builder builder);
    static QWidget *buildPage(const QString &name, const QVariant &arguments);

    // Uses `navigator` for every navigation (its builders come from this table).
    static void attach(MyNavigator_c *navigator);

    // Opens the route and completes with the page's result (invalid when cancelled or none).
    static QCoro::Task<QVariant> toNamedRaw(QString name, QVariant arguments = {});
    template<typename T>
    static QCoro::Task<std::optional<T>> toNamed(QString name, QVariant arguments = {})
    {
        const QVariant r = co_await toNamedRaw(std::move(name), std::move(arguments));
        if (r.isValid() && r.metaType() == QMetaType::fromType<T>())
            co_return r.value<T>();
        co_return std::nullopt;
    }
    // The router installed into MyRoute_c by attach: what every push of the program runs through.
    static QCoro::Task<QVariant> routeThroughTable(QString name, QVariant arguments);
    // Starts the navigation without waiting.
    static void open(const QString &name, const QVariant &arguments = {});
    // Closes the top page with `result`; nothing at the root page.
    static void back(const QVariant &result = {});
    // Closes the page's own route with `result`, whatever lies above it; nothing at the root page
    // or when no route shows it.
    static void backFrom(const QWidget *page, const QVariant &result = {});
    // Opens `name`; when a page of it is already on the stack (a route never stacked twice), closes
    // the pages above it instead, so that it shows.
    static void openOrBackTo(const QString &name);
    // Removes "/musicWarp" and then `name` from the stack.
    static void removeWhenAutoPush(const QString &name);
    // How many pages of `name` are on the stack.
    static int openCount(const QString &name);
    static int depth();

    // Tests: forget the table, the builders, the defaults and the stack bookkeeping.
    static void resetForTest();
};

class SnvRouteNames_e
{
public:
    static QString getShowName(const QString &name);
    static QStringList startPageNames(); // "/", "/home/user", "/musicWarp", "/songs/local"
};

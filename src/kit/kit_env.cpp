/*
 * Links the kit to the process-wide theme store, sends out the rebuild that follows a theme
 * change, opens web addresses and themes scroll bars. Theme reads go through MyGlobalStoreBase and
 * fall back to the base theme while no store is bound. init() registers repaintAll() as the
 * rebuild handler; its event reaches each widget and, through an application-wide filter, the
 * scroll bars, which take their colour again. The two address openers are globals of this file
 * that openUrl() consults in a fixed order.
 */
#include "kit/kit_env.h"

#include "core/logger.h"
#include "core/my_global_store_base.h"
#include "kit/kit_events.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// Both are empty until set; setting an empty function brings the default behaviour of openUrl()
// back.
MyKit_c::UrlOpener g_opener;
MyKit_c::UrlOpener g_ownPages;

MyThemeStoreBase &fallbackStore()
{
    // Built on the first call and never deleted, so references to it stay valid through the
    // program's exit.
    static MyThemeStoreBase *s = new MyThemeStoreBase(false);
    return *s;
}
} // namespace

bool MyKit_c::setThemeStore(MyThemeStoreBase *store)
{
    if (MyGlobalStoreBase::hasTheme_s()) {
        Loggerzq::to().severe(LogzqItem(u"MyKit_c.setThemeStore"_s, {{u"the theme store is set already"_s}}));
        return false;
    }
    MyGlobalStoreBase::setTheme_s(store);
    return true;
}

MyThemeStoreBase &MyKit_c::themeStore()
{
    if (!MyGlobalStoreBase::hasTheme_s()) {
        Loggerzq::to().severe(LogzqItem(u"MyKit_c.themeStore"_s, {{u"read before the theme store was set"_s}}));
        Q_ASSERT_X(false, "MyKit_c::themeStore", "read before the theme store was set");
        return fallbackStore();
    }
    return MyGlobalStoreBase::theme_s();
}

// Neither logs nor asserts, so themeData() can ask before a store is bound.
MyThemeStoreBase *MyKit_c::themeStoreOrNull()
{
    return MyGlobalStoreBase::hasTheme_s() ? &MyGlobalStoreBase::theme_s() : nullptr;
}

void MyKit_c::resetForTests() { MyGlobalStoreBase::resetForTest(); }

const MyTheme_c &MyKit_c::theme() { return themeData().ext ? *themeData().ext : *MyTheme_c::getBaseTheme()->ext; }

const MyThemeData_c &MyKit_c::themeData()
{
    if (const MyThemeStoreBase *s = themeStoreOrNull())
        return s->themeData();
    // The static pointer keeps the base theme alive for the reference returned here.
    static std::shared_ptr<const MyThemeData_c> base = MyTheme_c::getBaseTheme();
    return *base;
}

void MyKit_c::appRebuild(bool immediately) { MyGlobalStoreBase::appRebuild(immediately); }

void MyKit_c::repaintAll()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // A widget may build its children again on the event: the ones it deletes are skipped.
    QList<QPointer<QWidget>> widgets;
    for (QWidget *w : QApplication::allWidgets())
        widgets.append(w);
    for (const QPointer<QWidget> &w : std::as_const(widgets)) {
        if (!w)
            continue;
        MyKitRebuildEvent_c ev;
        QCoreApplication::sendEvent(w, &ev);
        // The handler may have deleted the widget itself, so the pointer is tested again before
        // use.
        if (!w)
            continue;
        // The event may have changed the size hint: the parent layout has to hear of it, as
        // update() alone only queues a paint.
        w->updateGeometry();
        w->update();
    }
}

void MyKit_c::setUrlOpener(UrlOpener opener) { g_opener = std::move(opener); }

void MyKit_c::setOwnPageOpener(UrlOpener opener) { g_ownPages = std::move(opener); }

bool MyKit_c::openUrl(const QUrl &url)
{
    // Asked before the checks below, so it can claim an address of another scheme or without a
    // host.
    if (g_ownPages && g_ownPages(url))
        return true;
    const QString scheme = url.scheme().toLower();
    // An http address without a host, such as "http:page", is refused too.
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return false;
    if (g_opener)
        return g_opener(url);
    return QDesktopServices::openUrl(url);
}

QString MyKit_c::fontFamily() { return u"HarmonyOS_Sans"_s; }

namespace {
// Every scroll bar of the program in the theme: a thin rounded handle in the secondary text
// colour over a clear track, no arrow buttons. Set when a bar is polished and again on each
// rebuild (a theme change).
class ScrollBarTheme : public QObject
{
public:
    using QObject::QObject;
    static void apply(QScrollBar *bar)
    {
        QColor handle = MyKit_c::theme().textCrossColor;
        handle.setAlphaF(0.45);
        // HexArgb puts the alpha first, as style sheets read it: 0.45 gives "#73" and then the
        // colour's six digits. The plain name() would drop the alpha.
        const QString c = handle.name(QColor::HexArgb);
        bar->setStyleSheet(
            u"QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
            "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
            "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 24px; }"
            "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"_s.arg(c));
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::Polish || e->type() == MyKitRebuildEvent_c::type()) && o->isWidgetType())
            if (auto *bar = qobject_cast<QScrollBar *>(o); bar && !bar->property("myThemed").toBool()) {
                // The style sheet polishes the bar again: the flag keeps that from recursing.
                bar->setProperty("myThemed", true);
                apply(bar);
                bar->setProperty("myThemed", false);
            }
        // The event goes on to the bar, which still needs its own polish.
        return false;
    }
};
} // namespace

void MyKit_c::init()
{
    static bool done = false;
    if (done)
        return;
    // Set even when there is no application yet, so init() has to run after QApplication is built
    // for the scroll bars to be themed.
    done = true;
    MyGlobalStoreBase::installRebuildHandler([] { MyKit_c::repaintAll(); });
    if (qApp)
        qApp->installEventFilter(new ScrollBarTheme(qApp));
    QFont::insertSubstitutions(fontFamily(), {u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s, u"Noto Serif CJK SC"_s});
}

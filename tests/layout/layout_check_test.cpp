#include "layout_app.h"
#include "layout_cases.h"
#include "layout_server.h"
#include "kit/layout_findings.h"
#include "support/render_file.h"

#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/misc/pager.h"
#include "kit/route.h"
#include "shell/main_window.h"
#include "shell/snv_route.h"
#include "shell/tabs_page.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct LayoutRun_c
{
    QSize size;
    bool night;
};

void PrintTo(const LayoutRun_c &r, std::ostream *os);

QString runName(const LayoutRun_c &r)
{
    return u"%1x%2_%3"_s.arg(r.size.width()).arg(r.size.height()).arg(r.night ? u"night"_s : u"light"_s);
}

void PrintTo(const LayoutRun_c &r, std::ostream *os) { *os << runName(r).toStdString(); }

// "/setting/ui" -> "setting_ui", "/" -> "root"; a second case of a route adds its label.
QString caseName(const LayoutRouteCase_c &c)
{
    QString n = c.route == u"/"_s ? u"root"_s : c.route.mid(1);
    n.replace(u'/', u'_');
    return c.label.isEmpty() ? n : n + u'-' + c.label;
}

LayoutApp_c *startedApp()
{
    QString error;
    LayoutApp_c *app = LayoutApp_c::start(&error);
    EXPECT_TRUE(app) << error.toStdString();
    return app;
}

// Every route of the table has a case, and every case names a route of the table.
TEST(LayoutCases, EveryRouteHasACase)
{
    if (!startedApp())
        return;
    QSet<QString> cased;
    for (const LayoutRouteCase_c &c : layoutRouteCases()) {
        EXPECT_NE(SnvRoute_c::find(c.route), nullptr) << "a case of no route: " << c.route.toStdString();
        cased.insert(c.route);
    }
    ASSERT_FALSE(SnvRoute_c::routes().isEmpty());
    for (const SnvRoutePage &p : SnvRoute_c::routes())
        EXPECT_TRUE(cased.contains(p.name)) << "no layout case for the route " << p.name.toStdString();
}

class LayoutCheck : public ::testing::TestWithParam<LayoutRun_c>
{
protected:
    // A pager hides its pages out of view: each other page is checked as "<name>-page<n>" once
    // the pager has turned to it, then the pager turns back.
    template<typename Check>
    static void checkPagerPages(const LayoutApp_c &app, const QString &name, Check &check)
    {
        QList<QPointer<MyPager>> pagers;
        for (MyPager *p : app.window()->findChildren<MyPager *>())
            if (p->isVisible())
                pagers << p;
        for (const QPointer<MyPager> &pager : pagers) {
            const int shown = pager ? pager->currentIndex() : 0;
            for (int i = 0; pager && i < pager->count(); ++i) {
                if (i == shown)
                    continue;
                pager->jumpTo(i);
                app.settleLoaded(LayoutApp_c::kPageCapMs, LayoutApp_c::kPageMaxMs);
                check(u"%1-page%2"_s.arg(name).arg(i), false);
            }
            if (pager)
                pager->jumpTo(shown);
        }
    }
};

// Every route and the kit's popups at one window size in one theme: each render saved under
// <build>/renders/layout/, the findings listed in findings_<size>_<theme>.txt, and none outside
// the allow-list.
TEST_P(LayoutCheck, EveryRouteAndPopupFits)
{
    LayoutApp_c *app = startedApp();
    if (!app)
        return;
    const LayoutRun_c run = GetParam();
    const QString suffix = runName(run);
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/layout"_s;
    QDir().mkpath(dir);
    app->backToRoot();
    app->setNight(run.night);
    app->setSize(run.size);
    ASSERT_EQ(app->window()->size(), run.size);

    QStringList all;
    QStringList failing;
    auto note = [&](const QString &name, const LayoutFinding_c &f) {
        const QString line = u"%1 %2 %3 %4"_s.arg(name, f.kind, f.where, f.detail);
        all << line;
        if (!layoutAllowed(name, f))
            failing << line;
    };
    // What the pages ask of the maker's server is answered as the server does: a request the
    // stub has no answer for is a finding of the case that made it.
    const auto noteUnanswered = [&](const QString &name) {
        for (const QString &request : app->server().takeUnanswered())
            note(name, {u"unanswered"_s, request, u"the server stub has no answer for it"_s});
    };
    noteUnanswered(u"start"_s);
    auto check = [&](const QString &name, bool popup) {
        noteUnanswered(name);
        QWidget *win = app->window();
        const QImage img = win->grab().toImage();
        sonvia::test::saveRender(img, u"%1/%2_%3.png"_s.arg(dir, name, suffix));
        for (const LayoutFinding_c &f : layoutFindings(win, popup ? static_cast<MyMainWindow *>(win)->host() : nullptr))
            note(name, f);
        if (layoutImageIsBlank(img) && layoutShowsText(win))
            note(name, {u"blank"_s, layoutWidgetPath(win, win), u"every pixel one colour"_s});
        if (!popup)
            return;
        // A popup rendered on its own (as its tests take it) is not blank either.
        QList<QWidget *> parts{MyPopup::currentToast(), MyPopup::topModal()};
        for (MySnackBarView *s : MyPopup::snackBars())
            parts << s;
        for (QWidget *w : parts)
            if (w && w->isVisible() && layoutShowsText(w) && layoutImageIsBlank(w->grab().toImage()))
                note(name, {u"blank"_s, layoutWidgetPath(w, win), u"rendered alone, every pixel one colour"_s});
    };

    // SONVIA_LAYOUT_ONLY=name,name checks only those cases (while mending a page).
    const QStringList only = qEnvironmentVariable("SONVIA_LAYOUT_ONLY").split(u',', Qt::SkipEmptyParts);
    for (const LayoutRouteCase_c &c : layoutRouteCases()) {
        const QString name = caseName(c);
        if (!only.isEmpty() && !only.contains(name))
            continue;
        app->backToRoot();
        if (c.signedIn && !app->signIn())
            note(name, {u"not-signed-in"_s, c.route, u"the stub server's account did not sign in"_s});
        // Lists that are still loading show placeholders: the page is checked with its data.
        app->openRoute(c.route, c.argument ? c.argument(*app) : QVariant());
        if (const QWidget *still = app->loadingList())
            note(name, {u"loading"_s, layoutWidgetPath(still, app->window()), u"placeholders still shown after 8 s"_s});
        if (MyRoute_c::currentRoute() != c.route)
            note(name, {u"not-shown"_s, c.route, u"on top: "_s + MyRoute_c::currentRoute()});
        check(name, false);
        checkPagerPages(*app, name, check);
        // The first-data page goes back by itself once its job is done (1.7 s after it opened):
        // that back is waited for here instead of closing the next case's page.
        QElapsedTimer t;
        t.start();
        while (c.route == u"/global/initData"_s && MyRoute_c::currentRoute() == c.route && t.elapsed() < 4000)
            LayoutApp_c::settle(20);
    }
    for (const LayoutPopupCase_c &p : layoutPopupCases()) {
        if (!only.isEmpty() && !only.contains(u"popup_"_s + p.name))
            continue;
        app->backToRoot();
        p.show(*app);
        const auto shownPopup = [] {
            return (MyPopup::topModal() && MyPopup::topModal()->isVisible())
                || (MyPopup::currentToast() && MyPopup::currentToast()->isVisible()) || !MyPopup::snackBars().isEmpty();
        };
        // Some popups show once what they read is in: at most the fixed wait they had.
        QElapsedTimer t;
        t.start();
        while (!shownPopup() && t.elapsed() < p.settleMs)
            LayoutApp_c::settle(5);
        // Then the rest of that wait and 100 ms more; less once it shows a settled view with its data.
        const int left = std::max<int>(0, p.settleMs - int(t.elapsed()));
        app->settleLoaded(left + 100, left + LayoutApp_c::kPageMaxMs);
        // A case whose popup never showed checks nothing.
        if (!shownPopup())
            note(u"popup_"_s + p.name, {u"not-shown"_s, p.name, u"no popup shown"_s});
        check(u"popup_"_s + p.name, true);
    }
    // The main screen with its side drawer open.
    if (only.isEmpty() || only.contains(u"drawer_open"_s)) {
        app->backToRoot();
        TabsPage::drawerOpen().notify(true);
        app->settleLoaded(700, LayoutApp_c::kPageMaxMs);
        check(u"drawer_open"_s, false);
        TabsPage::drawerOpen().notify(false);
        LayoutApp_c::settle(700);
    }
    app->backToRoot();
    noteUnanswered(u"end"_s);

    QFile out(u"%1/findings_%2.txt"_s.arg(dir, suffix));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write((all.join(u'\n') + u'\n').toUtf8());
    EXPECT_TRUE(failing.isEmpty()) << failing.size() << " findings outside the allow-list:\n"
                                   << failing.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutCheck,
                         ::testing::Values(LayoutRun_c{{400, 400}, false}, LayoutRun_c{{400, 400}, true},
                                           LayoutRun_c{{960, 540}, false}, LayoutRun_c{{960, 540}, true},
                                           LayoutRun_c{{1400, 800}, false}, LayoutRun_c{{1400, 800}, true},
                                           LayoutRun_c{{1920, 1080}, false}, LayoutRun_c{{1920, 1080}, true}),
                         [](const ::testing::TestParamInfo<LayoutRun_c> &i) { return runName(i.param).toStdString(); });

} // namespace

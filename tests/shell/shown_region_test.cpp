/*
 * Checks shownRegion() and showsAnything() on small widget trees in a 200×100 window. The region
 * must be the part of a page inside the window that no opaque widget outside the page covers, with
 * the page's own opaque children counted as shown; showsAnything() must agree on whether it is
 * empty. A table pairs a builder for each layout with the expected region, and one loop builds,
 * shows and compares them. A separate test hides a page that was showing.
 */
#include "shell/shown_region.h"

#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A widget that paints every pixel of itself, as a page frame does.
QWidget *opaque(QWidget *parent, QRect geometry)
{
    auto *w = new QWidget(parent);
    // The attribute promises Qt that the widget covers what lies behind it, so Qt takes its area
    // out of the visible region of the widgets below. Nothing has to be painted for that.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setGeometry(geometry);
    return w;
}

// Without the attribute a child widget hides nothing beneath it.
QWidget *seeThrough(QWidget *parent, QRect geometry)
{
    auto *w = new QWidget(parent);
    w->setGeometry(geometry);
    return w;
}

const QRect kPage(0, 0, 200, 100);

TEST(ShownRegion, CountsWhatTheChildrenShowAndLeavesOutWhatCoversIt)
{
    const struct
    {
        const char *name;
        // Builds around `page` (a child of the 200×100 window at kPage) what the case needs.
        std::function<void(QWidget *top, QWidget *page)> build;
        // In the page's own coordinates, which differ from the window's once a case moves the
        // page.
        QRegion shown;
    } cases[] = {
        {"an opaque frame filling the page", [](QWidget *, QWidget *p) { opaque(p, p->rect()); }, QRegion(kPage)},
        {"an opaque frame inside a see-through box",
         [](QWidget *, QWidget *p) { opaque(seeThrough(p, p->rect()), QRect(0, 0, 200, 100)); }, QRegion(kPage)},
        {"an opaque frame over half the page", [](QWidget *, QWidget *p) { opaque(p, QRect(0, 0, 100, 100)); },
         QRegion(kPage)},
        {"an opaque sibling above covering it",
         [](QWidget *top, QWidget *p) {
             opaque(p, p->rect());
             // A later sibling is stacked on top, and the page was created before the builder
             // runs, so this one covers it.
             opaque(top, kPage);
         },
         QRegion()},
        {"an opaque sibling above its left half",
         [](QWidget *top, QWidget *p) {
             opaque(p, p->rect());
             opaque(top, QRect(0, 0, 100, 100));
         },
         QRegion(100, 0, 100, 100)},
        {"an opaque sibling above the parent of its frame",
         [](QWidget *top, QWidget *p) {
             opaque(p, p->rect());
             opaque(top, QRect(0, 50, 200, 50));
         },
         QRegion(0, 0, 200, 50)},
        {"a see-through sibling above", [](QWidget *top, QWidget *p) {
             opaque(p, p->rect());
             seeThrough(top, kPage);
         },
         QRegion(kPage)},
        {"an opaque sibling under it",
         [](QWidget *top, QWidget *p) {
             // A new sibling would start above the page, so it has to be moved below it.
             opaque(top, kPage)->stackUnder(p);
             opaque(p, p->rect());
         },
         QRegion(kPage)},
        {"a frame reaching past the page and the window",
         [](QWidget *, QWidget *p) {
             // The page begins at (100, 50) in a 200×100 window, so only its first 100 columns and
             // 50 rows lie inside. The frame sticks out on both sides and must add nothing.
             p->setGeometry(100, 50, 200, 100);
             opaque(p, QRect(-50, 0, 300, 100));
         },
         QRegion(0, 0, 100, 50)},
        {"a hidden frame, the page covered", [](QWidget *top, QWidget *p) {
             opaque(top, kPage);
             // An explicit hide() survives the later top->show(), which reveals only children that
             // were not hidden this way.
             opaque(p, p->rect())->hide();
         },
         QRegion()},
        {"a child window of a covered page",
         [](QWidget *top, QWidget *p) {
             opaque(top, kPage);
             // Qt::Window makes this a window of its own despite its parent, so what it shows does
             // not count for the page.
             auto *w = new QWidget(p, Qt::Window);
             w->setGeometry(0, 0, 50, 50);
             w->show();
         },
         QRegion()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto top = std::make_unique<QWidget>();
        top->resize(200, 100);
        QWidget *page = seeThrough(top.get(), kPage);
        c.build(top.get(), page);
        // Shown after the build, because children added to a visible parent stay hidden until they
        // are shown themselves.
        top->show();
        EXPECT_EQ(shownRegion(page), c.shown);
        EXPECT_EQ(showsAnything(page), !c.shown.isEmpty());
    }
}

TEST(ShownRegion, AHiddenPageShowsNothingWhateverItHolds)
{
    QWidget top;
    top.resize(200, 100);
    QWidget *page = seeThrough(&top, kPage);
    opaque(page, page->rect());
    top.show();
    // Qt's own visible region of a page its opaque frame fills is empty; the page still shows.
    EXPECT_TRUE(page->visibleRegion().isEmpty());
    EXPECT_TRUE(showsAnything(page));
    page->hide();
    EXPECT_TRUE(shownRegion(page).isEmpty());
    EXPECT_FALSE(showsAnything(page));
}

} // namespace

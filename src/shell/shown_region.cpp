#include "shell/shown_region.h"

#include <QWidget>

namespace {

// `w` and each visible descendant inside its window, with its visible region, until `part` says
// it has found what it looks for.
template <typename F>
bool eachPart(const QWidget *w, F &&part)
{
    if (!w->isVisible())
        return false;
    if (part(w, w->visibleRegion()))
        return true;
    for (const QWidget *c : w->findChildren<QWidget *>()) {
        // isAncestorOf stops at windows: a child window and what it holds are not part of `w`.
        if (!c->isVisible() || !w->isAncestorOf(c))
            continue;
        if (part(c, c->visibleRegion()))
            return true;
    }
    return false;
}

} // namespace

QRegion shownRegion(const QWidget *w)
{
    QRegion r;
    eachPart(w, [&](const QWidget *c, const QRegion &seen) {
        r += c == w ? seen : seen.translated(c->mapTo(w, QPoint(0, 0)));
        return false;
    });
    return r;
}

bool showsAnything(const QWidget *w)
{
    return eachPart(w, [](const QWidget *, const QRegion &seen) { return !seen.isEmpty(); });
}

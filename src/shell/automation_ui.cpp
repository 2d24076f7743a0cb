#include "shell/automation_ui.h"

#include "kit/layout_findings.h"
#include "kit/painted_texts.h"
#include "platform/system_tray.h"
#include "shell/app_state.h"
#include "shell/automation.h"
#include "shell/route_transition.h"
#include "shell/screen_motion.h"
#include "shell/shown_region.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Shown
{
    QWidget *widget;
    QString text;
    QRectF rect; // in the widget's coordinates
    quint64 seq;
    bool cut = false; // the painter cut it
};

// A route transition draws pictures of the pages over them (opaque during a push) and lets every
// click through to the pages: a widget under a running one counts as shown where its parents
// leave room for it.
bool underRunningTransition(const QWidget *w)
{
    for (const SnvRouteTransitionView_c *t : w->window()->findChildren<SnvRouteTransitionView_c *>())
        if (t->isRunning() && t->parentWidget() && t->parentWidget()->isAncestorOf(w))
            return true;
    return false;
}

bool insideItsParents(const QWidget *w)
{
    QRect r = w->rect();
    for (const QWidget *c = w; !c->isWindow() && c->parentWidget(); c = c->parentWidget())
        r = r.translated(c->pos()) & c->parentWidget()->rect();
    return !r.isEmpty();
}

bool reallyVisible(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->window()->isVisible())
        return false;
    return showsAnything(w) || (underRunningTransition(w) && insideItsParents(w));
}

// Every widget of the visible top-level windows, each window first.
QList<QWidget *> windowsWidgets()
{
    QList<QWidget *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        out.append(top);
        out += top->findChildren<QWidget *>();
    }
    return out;
}

// The texts Qt's own widgets show.
QList<Shown> qtTexts()
{
    QList<Shown> out;
    for (QWidget *w : windowsWidgets()) {
        QString text;
        bool cut = false;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            text = e->text().isEmpty() ? e->placeholderText() : e->text();
            // Qt draws a placeholder longer than the text rect with "…".
            cut = layoutPlaceholderElided(e);
        }
        else if (auto *pe = qobject_cast<QPlainTextEdit *>(w))
            text = pe->toPlainText().isEmpty() ? pe->placeholderText() : pe->toPlainText();
        else if (auto *te = qobject_cast<QTextEdit *>(w)) {
            // A rich text (Markdown) view: each paragraph where it is laid out in the scrolled
            // viewport.
            QTextDocument *doc = te->document();
            const QPoint scrolled(-te->horizontalScrollBar()->value(), -te->verticalScrollBar()->value());
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
                if (!b.text().trimmed().isEmpty())
                    out.append({te->viewport(), b.text(), doc->documentLayout()->blockBoundingRect(b).translated(scrolled), 0});
            continue;
        }
        else if (auto *m = qobject_cast<QMenu *>(w)) {
            // A menu's entries (the tray's, a context menu) where the menu draws them.
            for (QAction *a : m->actions())
                if (a->isVisible() && !a->isSeparator() && !a->text().isEmpty())
                    out.append({m, QString(a->text()).remove(u'&'), QRectF(m->actionGeometry(a)), 0});
            continue;
        }
        if (!text.isEmpty())
            out.append({w, text, QRectF(w->rect()), 0, cut});
    }
    return out;
}

QList<Shown> shownTexts()
{
    QList<Shown> out;
    for (const MyPaintedTexts_c::Entry &e : MyPaintedTexts_c::all())
        if (e.widget)
            out.append({e.widget.data(), e.text, e.rect, e.seq, e.cut});
    out += qtTexts();
    QList<Shown> visible;
    for (const Shown &s : out)
        if (reallyVisible(s.widget) && s.widget->visibleRegion().boundingRect().intersects(s.rect.toAlignedRect()))
            visible.append(s);
    return visible;
}

bool related(const QWidget *a, const QWidget *b)
{
    return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
}

struct Place
{
    QPoint global;
    bool covered;
    QWidget *widget;
    bool cut = false; // cut by its painter, or partly outside a parent or the window
};

// The topmost visible widget drawn at `global` inside `win`, counting the ones that let the pointer
// through (which QApplication::widgetAt skips).
QWidget *drawnAt(QWidget *win, QPoint global)
{
    QWidget *at = win;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const QObjectList kids = at->children();
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            auto *c = qobject_cast<QWidget *>(*it);
            if (!c || c->isWindow() || !c->isVisible() || !c->rect().contains(c->mapFromGlobal(global)))
                continue;
            at = c;
            deeper = true;
            break;
        }
    }
    return at;
}

// Whether `w` or one of its parents lets the pointer through.
bool passesPointer(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true;
    return false;
}

// The centre of the part of `rect` inside `shown` (where `w` shows), on screen.
Place placeOf(QWidget *w, const QRectF &rect, const QRegion &shown)
{
    const QRect seen = shown.boundingRect().intersected(rect.toAlignedRect());
    const QPoint global = w->mapToGlobal(seen.center());
    QWidget *at = QApplication::widgetAt(global);
    bool covered = !at || !related(at, w);
    // A view that lets the pointer through (a toast) is not under whatever the pointer reaches.
    if (covered && passesPointer(w))
        covered = !related(drawnAt(w->window(), global), w);
    return {global, covered, w, !MyPaintedTexts_c::insideParents(w, rect)};
}

void sayPlace(const Place &p)
{
    ShellAutomation_c::say(u"ui at %1 %2 covered=%3 widget=%4 cut=%5"_s.arg(p.global.x())
                               .arg(p.global.y())
                               .arg(int(p.covered))
                               .arg(QString::fromLatin1(p.widget->metaObject()->className()))
                               .arg(int(p.cut)));
}

void find(const QString &text)
{
    std::optional<Place> best;
    int bestRank = -1;
    quint64 bestSeq = 0;
    for (const Shown &s : shownTexts()) {
        const bool exact = s.text.trimmed() == text;
        if (!exact && !s.text.contains(text))
            continue;
        // A text is hidden where the widget's own children cover it.
        Place p = placeOf(s.widget, s.rect, s.widget->visibleRegion());
        p.cut = p.cut || s.cut;
        const int rank = (exact ? 2 : 0) + (p.covered ? 0 : 1);
        if (rank > bestRank || (rank == bestRank && s.seq >= bestSeq)) {
            best = p;
            bestRank = rank;
            bestSeq = s.seq;
        }
    }
    if (best)
        sayPlace(*best);
    else
        ShellAutomation_c::say(u"ui none "_s + text);
}

// The newest visible widget of a class or object name; "outer/name" looks only inside widgets
// of the class or object name "outer".
QWidget *roleWidget(const QString &role)
{
    const QString outer = role.contains(u'/') ? role.section(u'/', 0, 0) : QString();
    const QString name = role.section(u'/', -1);
    auto is = [](const QWidget *w, const QString &n) { return w->inherits(n.toLatin1().constData()) || w->objectName() == n; };
    auto inside = [&](const QWidget *w) {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (is(p, outer))
                return true;
        return false;
    };
    QWidget *found = nullptr;
    for (QWidget *w : windowsWidgets())
        if (is(w, name) && reallyVisible(w) && (outer.isEmpty() || inside(w)))
            found = w;
    return found;
}

void role(const QString &name)
{
    if (QWidget *found = roleWidget(name)) {
        Place p = placeOf(found, QRectF(found->rect()), shownRegion(found));
        // A text the widget itself shows cut with "…" makes it cut as well.
        for (const Shown &s : shownTexts())
            p.cut = p.cut || (s.widget == found && s.cut);
        sayPlace(p);
    } else
        ShellAutomation_c::say(u"ui none "_s + name);
}

// "ui over <name>": the texts of the same window that the newest visible widget of that class or
// object name lies over, where they are shown (their own texts left out): "ui over <n>[ <text> | ...]".
void over(const QString &name)
{
    QWidget *found = roleWidget(name);
    if (!found) {
        ShellAutomation_c::say(u"ui none "_s + name);
        return;
    }
    const QRect area(found->mapToGlobal(QPoint(0, 0)), found->size());
    QStringList texts;
    for (const Shown &s : shownTexts()) {
        if (s.widget->window() != found->window() || related(s.widget, found))
            continue;
        const QRect seen = s.widget->visibleRegion().boundingRect().intersected(s.rect.toAlignedRect());
        if (QRect(s.widget->mapToGlobal(seen.topLeft()), seen.size()).intersects(area))
            texts.append(s.text.simplified());
    }
    ShellAutomation_c::say(u"ui over %1%2"_s.arg(texts.size()).arg(texts.isEmpty() ? QString() : u' ' + texts.join(u" | "_s)));
}

// Where a widget is on screen, for controls it paints itself: "ui rect <x> <y> <w> <h>".
void rect(const QString &name)
{
    if (QWidget *found = roleWidget(name)) {
        const QPoint at = found->mapToGlobal(QPoint(0, 0));
        ShellAutomation_c::say(u"ui rect %1 %2 %3 %4"_s.arg(at.x()).arg(at.y()).arg(found->width()).arg(found->height()));
    } else {
        ShellAutomation_c::say(u"ui none "_s + name);
    }
}

// Paint events a widget received since it was first asked about (reading state only).
class PaintCounter : public QObject
{
public:
    using QObject::QObject;
    qint64 count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// "ui paints <name> <n>": the paints of the newest visible widget of that class or object name
// since the first ask about it (which answers 0 and starts counting).
void paints(const QString &name)
{
    QWidget *found = roleWidget(name);
    if (!found) {
        ShellAutomation_c::say(u"ui none "_s + name);
        return;
    }
    // The counter is a child of the widget, found again by its name (it has no meta-object of
    // its own for a typed search).
    static const QString kName = u"automationPaintCounter"_s;
    PaintCounter *counter = nullptr;
    for (QObject *c : found->children())
        if (c->objectName() == kName)
            counter = dynamic_cast<PaintCounter *>(c);
    if (!counter) {
        counter = new PaintCounter(found);
        counter->setObjectName(kName);
        found->installEventFilter(counter);
    }
    ShellAutomation_c::say(u"ui paints %1 %2"_s.arg(name).arg(counter->count));
}

} // namespace

void ShellAutomationUi_c::install()
{
    MyPaintedTexts_c::setRecording(true);
    SnvScreenMotion_c::install();
    ShellAutomation_c::addCommand(u"ui"_s, [](const QString &rest) {
        const QString word = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1).trimmed();
        if (word == u"find"_s && !arg.isEmpty()) {
            find(arg);
        } else if (word == u"role"_s && !arg.isEmpty()) {
            role(arg);
        } else if (word == u"rect"_s && !arg.isEmpty()) {
            rect(arg);
        } else if (word == u"over"_s && !arg.isEmpty()) {
            over(arg);
        } else if (word == u"paints"_s && !arg.isEmpty()) {
            paints(arg);
        } else if (word == u"texts"_s) {
            QStringList texts;
            for (const Shown &s : shownTexts())
                texts.append(s.text.simplified());
            ShellAutomation_c::say(u"ui texts "_s + texts.join(u" | "_s));
        } else if (word == u"cut"_s) {
            // The texts shown cut with "…", by their box or by a parent or the window's edge.
            QStringList texts;
            for (const Shown &s : shownTexts())
                if (s.cut || !MyPaintedTexts_c::insideParents(s.widget, s.rect))
                    texts.append(s.text.simplified());
            ShellAutomation_c::say(u"ui cut "_s + texts.join(u" | "_s));
        } else if (word == u"window"_s) {
            QWidget *win = ShellAutomation_c::mainWindow();
            const QRect g = win ? QRect(win->mapToGlobal(QPoint(0, 0)), win->size()) : QRect();
            ShellAutomation_c::say(u"ui window %1 %2 %3 %4 active=%5"_s.arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                       .arg(int(win && win->isActiveWindow())));
        } else if (word == u"layout"_s) {
            // The layout faults of the main window as shown now: "ui layout <n>[ <finding> || ...]".
            QStringList lines;
            if (QWidget *win = ShellAutomation_c::mainWindow())
                for (const LayoutFinding_c &f : layoutFindings(win))
                    lines.append(u"%1 %2 %3"_s.arg(f.kind, f.where, f.detail));
            ShellAutomation_c::say(u"ui layout %1%2"_s.arg(lines.size()).arg(lines.isEmpty() ? QString() : u' ' + lines.join(u" || "_s)));
        } else if (word == u"still"_s) {
            // Answered after the events posted so far: a layout asked for runs first, and counts.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    const QStringList moving = SnvScreenMotion_c::now();
                    ShellAutomation_c::say(moving.isEmpty() ? u"ui still 1"_s : u"ui still 0 "_s + moving.join(u" | "_s));
                },
                Qt::QueuedConnection);
        } else if (word == u"tray"_s) {
            // The tray icon on screen: "ui tray <x> <y> <w> <h> shown=<0|1>".
            const MyAppState *state = MyAppState::current();
            const PlatformTray_c *tray = state ? state->tray() : nullptr;
            const QRect g = tray ? tray->geometry() : QRect();
            ShellAutomation_c::say(u"ui tray %1 %2 %3 %4 shown=%5"_s.arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                       .arg(int(tray && tray->isVisible() && !g.isEmpty())));
        } else if (word == u"focusin"_s && !arg.isEmpty()) {
            // Whether the keyboard focus is that widget or inside it.
            QWidget *f = QApplication::focusWidget();
            QWidget *found = roleWidget(arg);
            ShellAutomation_c::say(u"ui focusin "_s + QString::number(int(f && found && (f == found || found->isAncestorOf(f)))));
        } else if (word == u"focus"_s) {
            QWidget *f = QApplication::focusWidget();
            ShellAutomation_c::say(u"ui focus "_s + (f ? QString::fromLatin1(f->metaObject()->className()) + u' ' + f->objectName()
                                                         : u"none"_s));
        } else {
            ShellAutomation_c::say(u"ui unknown "_s + rest);
        }
    });
}

#pragma once
// What a look at a shown widget tree finds wrong with its layout: texts drawn cut (with "…", with
// lines beyond their box, or partly outside a parent other than a scroll area that scrolls to
// them), children outside their parent, visible siblings lying over each other. Header only: the
// tests that include it link sonvia_kit.

#include "kit/painted_texts.h"

#include <QCoreApplication>

#include <algorithm>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace sonvia::test {

// Paints `root` and answers each text it drew cut, as "text (class)".
inline QStringList cutTexts(QWidget *root)
{
    const bool was = MyPaintedTexts_c::recording();
    MyPaintedTexts_c::setRecording(true);
    (void)root->grab();
    QStringList out;
    for (const MyPaintedTexts_c::Entry &e : MyPaintedTexts_c::all()) {
        if (!e.widget || (e.widget != root && !root->isAncestorOf(e.widget)) || !e.widget->isVisibleTo(root))
            continue;
        if (e.cut || !MyPaintedTexts_c::insideParents(e.widget, e.rect, true))
            out << e.text + u" (%1%2, %3x%4 at %5,%6 in %7x%8)"_qs.arg(QString::fromLatin1(e.widget->metaObject()->className()),
                                                                        e.cut ? u" cut by its painter"_qs : QString())
                                 .arg(e.rect.width()).arg(e.rect.height()).arg(e.rect.x()).arg(e.rect.y())
                                 .arg(e.widget->width()).arg(e.widget->height());
    }
    MyPaintedTexts_c::setRecording(was);
    return out;
}

// Visible widgets under `root` (of at least 2×2 pixels) that stick out of a parent, as
// "class name in parent-class parent-name"; only the outermost of a cut subtree is named.
inline QStringList childrenOutside(QWidget *root)
{
    QStringList out;
    QList<const QWidget *> named;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->width() < 2 || w->height() < 2 || w->isWindow())
            continue;
        if (std::any_of(named.begin(), named.end(), [w](const QWidget *n) { return n->isAncestorOf(w); }))
            continue;
        if (MyPaintedTexts_c::insideParents(w, QRectF(w->rect()), true))
            continue;
        named << w;
        const QRect g = w->geometry();
        const QWidget *p = w->parentWidget();
        out << u"%1 %2 (%3,%4 %5x%6) in %7 %8 (%9x%10)"_qs.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                   .arg(QString::fromLatin1(p->metaObject()->className()), p->objectName())
                   .arg(p->width()).arg(p->height());
    }
    return out;
}

// Visible direct children of `parent` that overlap one another by more than a pixel, as
// "a / b" pairs.
inline QStringList overlappingChildren(QWidget *parent)
{
    QList<QWidget *> kids;
    for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(parent) && w->width() > 2 && w->height() > 2)
            kids << w;
    QStringList out;
    for (int i = 0; i < kids.size(); ++i)
        for (int j = i + 1; j < kids.size(); ++j) {
            const QRect both = kids[i]->geometry().intersected(kids[j]->geometry());
            if (both.width() > 1 && both.height() > 1)
                out << QString::fromLatin1(kids[i]->metaObject()->className()) + u" / "_qs +
                           QString::fromLatin1(kids[j]->metaObject()->className());
        }
    return out;
}

} // namespace sonvia::test

#pragma once
// The texts the kit's text painter last drew into each widget, with where it drew them. Kept only
// while recording is on (the automation protocol turns it on), so that a test finds a text where
// a user sees it on screen.

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

class MyPaintedTexts_c
{
public:
    struct Entry
    {
        QPointer<QWidget> widget;
        QString text;   // the whole text, also when it was drawn cut with "…"
        QRectF rect;    // in the widget's coordinates
        quint64 seq;    // paint order: higher is newer
        QFont font;     // the font it was drawn in
        QSizeF needed;  // the size the whole text needs (empty: not measured)
        bool cut = false; // drawn with "…" or clipped by its rect
        QRectF ink;     // where the text lies in `rect` by its alignment (all of it when not measured)
    };
    // Starts recording; a widget's entries are dropped when its next paint starts.
    static void setRecording(bool on);
    static bool recording();
    // Called by the text painter, with the painter's font set: `needed` is the size the whole
    // text needs, placed in `rect` by `align`, and `cut` whether it was drawn shortened or
    // clipped. The text also counts as cut where that place runs past the widget's own rect or
    // the painter's clip.
    static void record(QPainter &p, const QRectF &rect, const QString &text, QSizeF needed, bool cut,
                       Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    static void record(QPainter &p, const QRectF &rect, const QString &text, bool cut = false) { record(p, rect, text, {}, cut); }
    // Marks `w` as a strip that turns its own texts (a wheel, an index strip): a text it draws
    // partly past its edge or clip is reached by turning it, not cut.
    static void setScrollsItsTexts(QWidget *w);
    static bool scrollsItsTexts(const QWidget *w);
    // Where a text of `needed` size placed by `align` lies in `rect` (all of `rect` when
    // `needed` is empty); the text is drawn clipped to `rect`.
    static QRectF placed(const QRectF &rect, QSizeF needed, Qt::Alignment align);
    // Every entry of a widget that still exists.
    static QList<Entry> all();
    // Widgets whose entries are held (destroyed ones not yet dropped included).
    static qsizetype heldWidgets();
    // Whether all of `rect` (in `w`'s coordinates) lies inside `w`, each of its parents and its
    // window; with `scrolledOk`, the viewport of a scroll area does not count along an axis it
    // scrolls (what it hides is reached by scrolling).
    static bool insideParents(const QWidget *w, const QRectF &rect, bool scrolledOk = false);
};

#pragma once
// The icons and the rounded boxes (cards) the kit last painted into each widget, with where it
// painted them. Kept while the text record is recording (MyPaintedTexts_c), so that the layout
// check sees an icon drawn as a plain block or as nothing, and a card cut flat by the edge of
// the widget that paints it.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

class MyPaintedShapes_c
{
public:
    struct Icon
    {
        QPointer<QWidget> widget;
        QString name;  // the SVG's name
        QRectF rect;   // in the widget's coordinates
        QImage image;  // as drawn (tinted)
    };
    struct Box
    {
        QPointer<QWidget> widget;
        QRectF rect;       // in the widget's coordinates
        bool cut = false;  // partly past the widget's own rect
    };
    // Called by the icon painter with the image it draws into `rect`.
    static void recordIcon(QPainter &p, const QRectF &rect, const QString &name, const QImage &image);
    // Called by the decoration painter for a box with rounded corners.
    static void recordBox(QPainter &p, const QRectF &rect);
    // Every entry of a widget that still exists.
    static QList<Icon> icons();
    static QList<Box> boxes();
    // Widgets whose shapes are held (destroyed ones not yet dropped included).
    static qsizetype heldWidgets();
    // What is wrong with an icon's image: "draws nothing" (no ink), "is a plain block" (its ink
    // fills its bounding box in one colour, across at least 40 % of the image each way: no shape
    // shows); empty when it has a shape.
    static QString shapeFault(const QImage &image);
};

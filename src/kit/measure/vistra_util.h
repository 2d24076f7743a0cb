#pragma once
// Text measuring for views that lay out text themselves.

#include <QSizeF>
#include <QString>

class MyTextStyle;

class VistraUtilzq_c
{
public:
    // The size the text takes on one line, left to right, with no width limit, in the style's
    // font, times the root view's text scale. An empty text has size zero.
    static QSizeF countTextWidgetSize(const QString &text, const MyTextStyle &style);

    // The user's text scale of the root view; 1 until the root view sets it. Values <= 0 or not
    // finite read as 1.
    static void setTextScale(double scale);
    static double textScale();
};

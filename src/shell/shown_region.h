#pragma once
// Where a widget shows on screen. Qt leaves out of a widget's visible region what its opaque
// children cover, though what they paint is part of the widget: a page filled by an opaque frame
// has an empty visible region. These count the children in.

#include <QRegion>

class QWidget;

// The part of `w` (its own coordinates) that shows: its own visible region and those of its
// shown descendants, without what covers them from outside `w`.
QRegion shownRegion(const QWidget *w);
// Whether any part of `w` shows (shownRegion is not empty), stopping at the first part found.
bool showsAnything(const QWidget *w);

#pragma once
// Faults of layout in a shown widget tree: texts cut where the layout had room, children outside
// their parent or cut by a view's edge, cards cut flat by the widget that paints them, icons
// without a shape, overlapping siblings, characters the font cannot draw, text widgets in the
// application's default font, and blank renders of something with content. Texts, icons and
// cards the kit painted are read from its records (MyPaintedTexts_c must be recording). The
// layout check and the automation protocol ("ui layout") read them.

#include <QImage>
#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

struct LayoutFinding_c
{
    QString kind;   // "cut", "outside", "icon", "overlap", "glyph", "default-font", "blank", "corner",
                    // "loading", "off-centre"
    QString where;  // the widget's path below the checked root
    QString detail;
};

// Every finding in the shown widgets below `root` (root included), leaving out the subtree of
// `skip` (a page under a popup is checked as its own case).
QList<LayoutFinding_c> layoutFindings(const QWidget *root, const QWidget *skip = nullptr);
// Whether every pixel of `img` has one colour.
bool layoutImageIsBlank(const QImage &img);
// Whether `root` shows any text (a text widget or a text the kit's painter drew).
bool layoutShowsText(const QWidget *root);
// Whether a line edit shows its placeholder (Qt's own) cut with "…": it is drawn elided to the
// line edit's text rect, inside its frame, text margins and action buttons.
bool layoutPlaceholderElided(const QLineEdit *e);
// Marks `w` as drawn round inside its rectangle (an avatar): the check finds its corners painted
// ("corner"), where what lies under it should show.
void layoutMarkRound(QWidget *w);
// "ClassName#objectName/ClassName/..." from below `root` down to `w`.
QString layoutWidgetPath(const QWidget *w, const QWidget *root);

#include "kit/layout_findings.h"

#include "kit/buttons.h"
#include "kit/layout_views.h"
#include "kit/list/list_body.h"
#include "kit/opaque_face.h"
#include "kit/painted_shapes.h"
#include "kit/painted_texts.h"
#include "kit/popup/popup_views.h"
#include "kit/text_views.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool shown(const QWidget *w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

constexpr const char *kRoundProperty = "layoutRound";
// The least gap between a text and a side of its popup's card, and of a rounded box behind it.
constexpr double kFlushMarginUnits = 20;
constexpr double kInnerFlushMarginUnits = 5;

// A scroll area's viewport clips its content on purpose.
bool isScrollViewport(const QWidget *w)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

bool insideScrollContent(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root->parentWidget(); p = p->parentWidget())
        if (isScrollViewport(p))
            return true;
    return false;
}

QList<QWidget *> shownChildren(const QWidget *w)
{
    QList<QWidget *> out;
    for (QObject *o : w->children())
        if (o->isWidgetType()) {
            auto *c = static_cast<QWidget *>(o);
            if (!c->isWindow() && shown(c))
                out << c;
        }
    return out;
}

std::optional<QString> crowdedText(const QWidget *w, const MyPaintedTexts_c::Entry &e);

// Characters of `text` that `font` has no glyph for (spaces and format characters aside).
QString missingGlyphs(const QString &text, const QFont &font)
{
    const QFontMetricsF fm(font);
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format || QChar::category(c) == QChar::Mark_NonSpacing
            || (c >= 0xFE00 && c <= 0xFE0F))
            continue;
        if (!fm.inFontUcs4(c)) {
            const QString hex = u"U+%1"_s.arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
            if (!out.contains(hex))
                out += (out.isEmpty() ? QString() : u" "_s) + hex;
        }
    }
    return out;
}

// The width the parent's row could give `w`: the parent's inner width less its visible siblings
// that share w's row.
double rowRoom(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    if (!p)
        return w->width();
    double room = p->width();
    if (const QLayout *l = p->layout()) {
        const QMargins m = l->contentsMargins();
        room -= m.left() + m.right();
    }
    const QRect g = w->geometry();
    for (const QWidget *s : shownChildren(p)) {
        if (s == w)
            continue;
        const QRect o = s->geometry();
        if (o.top() < g.bottom() && o.bottom() > g.top() && !o.contains(g) && !g.contains(o))
            room -= o.width();
    }
    return room;
}

// The width a line edit could have: its row's room, and what each box around it leaves free in
// its own parent's row, up to the content of a scroll view (as wide as its view) or `root`.
double fieldRoom(const QWidget *w, const QWidget *root)
{
    double room = rowRoom(w);
    for (const QWidget *a = w->parentWidget(); a && a != root && a->parentWidget() && !isScrollViewport(a->parentWidget());
         a = a->parentWidget())
        room += std::max(0.0, rowRoom(a) - a->width());
    return room;
}

// Whether `w` could grow taller where it is: it lies in the content of a view that scrolls
// vertically, and no box between them has a fixed height (a fixed one, or one that places its
// child itself at a height of its own).
bool mayGrowTaller(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (isScrollViewport(p)) {
            const auto *area = qobject_cast<const QScrollArea *>(p->parentWidget());
            if (!area || !area->widgetResizable() || !area->widget() || !area->widget()->isAncestorOf(w))
                return false;
            const auto *kit = qobject_cast<const MyScrollView *>(area);
            return kit ? kit->axis == Qt::Vertical : area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        }
        if (p->minimumHeight() == p->maximumHeight() || (!p->layout() && p->sizePolicy().verticalPolicy() == QSizePolicy::Fixed))
            return false;
    }
    return false;
}

// A popup's title: its card grows with it or scrolls its body, so the title can take more lines.
bool isPopupTitle(const QWidget *w)
{
    const QString n = w->objectName();
    return n == u"sheetTitle"_s || n == u"alertTitle"_s || n == u"selectTitle"_s;
}

// The part of a line edit its text is drawn in, as QLineEdit::paintEvent lays it out: the
// style's contents rect less the text margins, the action buttons at either side and the
// line edit's 2-pixel horizontal margin.
QRect lineEditTextRect(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    for (QObject *o : e->children())
        if (o->isWidgetType()) {
            const auto *c = static_cast<const QWidget *>(o);
            if (!c->isVisible())
                continue;
            if (c->geometry().center().x() < e->width() / 2)
                r.setLeft(std::max(r.left(), c->geometry().right() + 1));
            else
                r.setRight(std::min(r.right(), c->x() - 1));
        }
    return r.adjusted(2, 0, -2, 0);
}

bool showsPlaceholder(const QLineEdit *e) { return e->text().isEmpty() && !e->placeholderText().isEmpty(); }

QString shortText(const QString &t)
{
    QString s = t;
    s.replace(u'\n', u' ');
    return s.size() > 40 ? s.left(39) + u'…' : s;
}

bool isTextWidget(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// A Qt widget that draws its text itself in its own font (kit widgets built on Qt's button
// classes draw theirs through the kit's painter).
bool drawsOwnText(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w))
        return true;
    return qobject_cast<const QAbstractButton *>(w) && QByteArray(w->metaObject()->className()).startsWith('Q');
}

// A label's or button's text as drawn: "&" marks the shortcut letter, "&&" draws one "&".
QString withoutMnemonic(QString t)
{
    t.replace(u"&&"_s, QChar(1));
    t.remove(u'&');
    t.replace(QChar(1), u'&');
    return t;
}

QString widgetText(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
            QTextDocument doc;
            doc.setHtml(l->text());
            return doc.toPlainText();
        }
        return withoutMnemonic(l->text());
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return withoutMnemonic(b->text());
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text().isEmpty() ? e->placeholderText() : e->text();
    if (const auto *e = qobject_cast<const QTextEdit *>(w))
        return e->toPlainText();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    return {};
}

// The text `w` has to draw and its font: a kit text, or a Qt widget that draws its own; none
// for other widgets or an empty text.
std::optional<std::pair<QString, QFont>> textToDraw(const QWidget *w)
{
    QString text;
    QFont font = w->font();
    if (const auto *t = qobject_cast<const MyText *>(w)) {
        text = t->text;
        font = t->style.font();
    } else if (const auto *t = qobject_cast<const MyTextInnerLine *>(w)) {
        text = t->text;
        font = t->style.value_or(MyTextStyle::innerLine()).font();
    } else if (isTextWidget(w) && drawsOwnText(w)) {
        text = widgetText(w);
    }
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return std::pair{text, font};
}

// A rich text view styles its text through the document's character formats.
bool usesDefaultFont(const QWidget *w)
{
    if (w->font() != QApplication::font())
        return false;
    if (const auto *e = qobject_cast<const QTextEdit *>(w)) {
        QTextCursor c(e->document());
        c.setPosition(std::min(1, e->document()->characterCount() - 1));
        return c.charFormat().fontFamilies().toStringList().isEmpty();
    }
    return true;
}

class Walker
{
public:
    Walker(const QWidget *root, const QWidget *skip) : m_root(root), m_skip(skip)
    {
        for (const MyPaintedTexts_c::Entry &e : MyPaintedTexts_c::all())
            if (e.widget)
                m_painted[e.widget.data()] << e;
        for (const MyPaintedShapes_c::Icon &i : MyPaintedShapes_c::icons())
            m_icons[i.widget.data()] << i;
        for (const MyPaintedShapes_c::Box &b : MyPaintedShapes_c::boxes()) {
            m_boxes[b.widget.data()] << b;
            if (b.cut)
                m_cutBoxes[b.widget.data()] << b;
        }
    }

    void walk(const QWidget *w)
    {
        checkTexts(w);
        checkShapes(w);
        checkCorners(w);
        checkEmptyWhileLoading(w);
        checkTitleCentre(w);
        checkNarrowTexts(w);
        checkFlushTexts(w);
        checkSqueezedList(w);
        const QList<QWidget *> kids = shownChildren(w);
        const bool clips = isScrollViewport(w) || qobject_cast<const QAbstractScrollArea *>(w);
        for (const QWidget *c : kids) {
            if (!clips && !w->rect().adjusted(-1, -1, 1, 1).contains(c->geometry()))
                add(u"outside"_s, c, u"%1 in %2x%3"_s.arg(rectText(c->geometry())).arg(w->width()).arg(w->height()));
        }
        if (!clips && !qobject_cast<const QStackedWidget *>(w))
            checkOverlaps(w, kids);
        if (const auto *row = qobject_cast<const MyScrollView *>(w); row && row->axis == Qt::Horizontal)
            checkSplitRow(row);
        // A text in a scroll area's content that the view's side edge cuts, where the view does
        // not scroll sideways.
        if (const auto *area = qobject_cast<const QScrollArea *>(w); area && area->widget() && area->widget()->isVisible()) {
            const auto *kit = qobject_cast<const MyScrollView *>(area);
            if (kit ? kit->axis == Qt::Vertical : area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                checkSideCut(area);
        }
        for (const QWidget *c : kids)
            if (c != m_skip)
                walk(c);
    }

    QList<LayoutFinding_c> findings;

private:
    static QString rectText(const QRect &r) { return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

    void add(const QString &kind, const QWidget *w, const QString &detail)
    {
        findings << LayoutFinding_c{kind, layoutWidgetPath(w, m_root), detail};
    }

    void checkOverlaps(const QWidget *parent, const QList<QWidget *> &kids)
    {
        // One sibling wholly over another is a layer (a badge, a rim, a background); siblings
        // that partly cover each other are laid out wrong. A card's face is its background,
        // under whatever the card holds.
        for (qsizetype i = 0; i < kids.size(); ++i) {
            const QRect a = kids[i]->geometry();
            if (qobject_cast<const MyOpaqueFace *>(kids[i]))
                continue;
            for (qsizetype j = i + 1; j < kids.size(); ++j) {
                if (qobject_cast<const MyOpaqueFace *>(kids[j]))
                    continue;
                const QRect b = kids[j]->geometry();
                if (a.contains(b) || b.contains(a))
                    continue;
                const QRect x = a.intersected(b);
                if (x.width() < 2 || x.height() < 2)
                    continue;
                add(u"overlap"_s, kids[i],
                    u"%1 over %2 (%3)"_s.arg(rectText(a), layoutWidgetPath(kids[j], m_root), rectText(x)));
            }
        }
    }

    // How much of `w`'s width its parents leave in sight, up to a scroll view (which shows the
    // rest by scrolling) or the checked root.
    int clippedWidth(const QWidget *w) const
    {
        QRect r = w->rect();
        for (const QWidget *p = w; p != m_root && p->parentWidget() && !isScrollViewport(p->parentWidget()); p = p->parentWidget())
            r = r.translated(p->pos()).intersected(p->parentWidget()->rect());
        return std::max(0, r.width());
    }

    // A text given less width than its first character (none at all, often: a row whose other
    // parts took it), directly or through a box around it, while it has a text to draw.
    void checkNarrowTexts(const QWidget *parent)
    {
        for (QObject *o : parent->children()) {
            if (!o->isWidgetType())
                continue;
            const auto *c = static_cast<const QWidget *>(o);
            if (c->isWindow() || !c->isVisible() || c == m_skip)
                continue;
            QList<const QWidget *> candidates{c};
            if (!shown(c))
                for (const QWidget *d : c->findChildren<QWidget *>())
                    if (d->isVisibleTo(c))
                        candidates << d;
            for (const QWidget *t : candidates) {
                const auto drawn = textToDraw(t);
                if (!drawn)
                    continue;
                const double glyph = QFontMetricsF(drawn->second).horizontalAdvance(drawn->first.left(1));
                const int width = clippedWidth(t);
                if (width + 0.5 < glyph) {
                    add(u"cut"_s, t, u"\"%1\" given %2 px of width, less than its first character's %3"_s.arg(shortText(drawn->first))
                                         .arg(width).arg(glyph, 0, 'f', 0));
                    break;
                }
            }
        }
    }

    // A row that scrolls sideways with part of it out of view, inside one of two parts laid side
    // by side, where the box holding the parts could show the whole row (the parts one under the
    // other would): the split hides the row's ends.
    void checkSplitRow(const MyScrollView *row)
    {
        const QWidget *content = row->widget();
        const int view = row->viewport()->width();
        if (!content || !content->isVisible() || content->sizeHint().width() <= view + 1)
            return;
        for (const QWidget *a = row; a != m_root && a->parentWidget(); a = a->parentWidget()) {
            const QWidget *p = a->parentWidget();
            if (isScrollViewport(p))
                return;
            if (!besideSibling(a))
                continue;
            double room = p->width();
            if (const QLayout *l = p->layout())
                room -= l->contentsMargins().left() + l->contentsMargins().right();
            const double needed = content->sizeHint().width() + (a->width() - view);
            if (needed <= room + 0.5)
                add(u"cut"_s, row, u"row needs %1 in %2, its side-by-side box %3 would hold it"_s.arg(content->sizeHint().width())
                                       .arg(view).arg(int(room)));
            return;
        }
    }

    // Whether a shown sibling of `w` lies beside it (sharing some of its height).
    static bool besideSibling(const QWidget *w)
    {
        const QRect g = w->geometry();
        for (const QWidget *s : shownChildren(w->parentWidget()))
            if (s != w && s->geometry().top() < g.bottom() && s->geometry().bottom() > g.top()
                && (s->geometry().right() < g.left() || s->geometry().left() > g.right()))
                return true;
        return false;
    }

    // A text whose ink runs up to a side of the card it lies on with less than a small margin
    // between: a popup's card keeps its texts kFlushMarginUnits off its sides, a rounded box
    // drawn behind a text (a tag, a block) kInnerFlushMarginUnits. A text cut already or in a
    // row that scrolls sideways is left to the other checks.
    void checkFlushTexts(const QWidget *w)
    {
        for (const MyPaintedTexts_c::Entry &e : m_painted.value(w)) {
            if (e.cut || e.ink.isEmpty() || MyPaintedTexts_c::scrollsItsTexts(w))
                continue;
            const double inkRight = e.ink.left() + std::min(e.ink.width(), e.needed.isEmpty() ? e.ink.width() : e.needed.width());
            const QRectF ink(QPointF(e.ink.left(), e.ink.top()), QPointF(inkRight, e.ink.bottom()));
            const std::optional<std::pair<QRectF, bool>> card = cardUnder(w, ink);
            if (!card)
                continue;
            const double margin = r(card->second ? kFlushMarginUnits : kInnerFlushMarginUnits);
            const double left = ink.left() - card->first.left(), right = card->first.right() - ink.right();
            if (std::min(left, right) < margin - 0.25)
                add(u"flush"_s, w, u"\"%1\" %2 px from %3's %4 side (less than %5)"_s.arg(shortText(e.text))
                                      .arg(std::min(left, right), 0, 'f', 1)
                                      .arg(card->second ? u"its popup card"_s : u"its card"_s, left < right ? u"left"_s : u"right"_s)
                                      .arg(margin, 0, 'f', 1));
        }
    }

    // The innermost card holding `ink` (in `w`'s coordinates), as a rect in the same coordinates
    // and whether it is a popup's card: a rounded box drawn by `w` or a parent, or the popup card
    // `w` lies on. None where a view scrolls sideways between them (its texts meet its edges by
    // scrolling).
    std::optional<std::pair<QRectF, bool>> cardUnder(const QWidget *w, const QRectF &ink) const
    {
        for (const QWidget *a = w; a && a != m_root->parentWidget(); a = a->parentWidget()) {
            if (const auto *kit = qobject_cast<const MyScrollView *>(a); kit && kit->axis == Qt::Horizontal)
                return std::nullopt;
            const QPointF off = w->mapTo(a, QPointF(0, 0));
            if (qobject_cast<const MyPopupCard *>(a))
                return std::pair{QRectF(a->rect()).translated(-off), true};
            const QRectF inA = ink.translated(off);
            for (const MyPaintedShapes_c::Box &b : m_boxes.value(a))
                if (b.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inA))
                    return std::pair{b.rect.translated(-off), false};
        }
        return std::nullopt;
    }

    // A list that scrolls its own rows inside a view that scrolls too, with some but less than
    // one row of it in sight: a strip between the parts around it, where the view could have
    // given it room (a list wholly out of sight is content further down).
    void checkSqueezedList(const QWidget *w)
    {
        const auto *list = qobject_cast<const MyListBase *>(w);
        if (!list || list->shrinkWrap || !insideScrollContent(w, m_root))
            return;
        QRect sight = w->rect();
        for (const QWidget *p = w; p && p != m_root && p->parentWidget(); p = p->parentWidget())
            sight = sight.translated(p->pos()).intersected(p->parentWidget()->rect());
        const double row = r(MyListBase::defListBoxItemHeight);
        if (sight.height() > 0 && sight.height() + 0.5 < row)
            add(u"squeezed"_s, w, u"%1 px of the list in sight, less than a row's %2"_s.arg(std::max(0, sight.height())).arg(row, 0, 'f', 0));
    }

    // A centred section title has its ink on its centre, where it has room to be: the centre of
    // its own box, and for a popup's title (isPopupTitle, centred or not) the centre of the
    // popup's card, where the other popups' titles are.
    void checkTitleCentre(const QWidget *w)
    {
        const auto *t = qobject_cast<const MyTextInnerLine *>(w);
        if (!t || !((t->align & Qt::AlignHCenter) || isPopupTitle(w)) || !t->leadingSvgImg.isEmpty())
            return;
        const QList<MyPaintedTexts_c::Entry> drawn = m_painted.value(w);
        if (drawn.size() != 1 || drawn.first().cut)
            return;
        const MyPaintedTexts_c::Entry &e = drawn.first();
        const QFontMetricsF fm(e.font);
        if (e.needed.height() > fm.height() + 0.5)
            return;  // wrapped lines are centred one by one
        const double ink = e.rect.left() + fm.tightBoundingRect(e.text).center().x();
        double centre = w->width() / 2.0;
        QString against = u"its box"_s;
        if (isPopupTitle(w))
            for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (qobject_cast<const MyPopupCard *>(p)) {
                    centre = w->mapFrom(p, QPointF(p->width() / 2.0, 0)).x();
                    against = u"its card"_s;
                    break;
                }
        // A title as wide as its box is as centred as it can be: moved, it would leave the box.
        const double off = ink - centre;
        const bool couldMove = e.rect.left() - off >= -0.5 && e.rect.left() + e.needed.width() - off <= w->width() + 0.5;
        if (std::abs(off) > 1.5 && couldMove)
            add(u"off-centre"_s, w, u"\"%1\" ink centred at %2, %3 px off the centre of %4"_s.arg(shortText(e.text)).arg(ink, 0, 'f', 1)
                                      .arg(ink - centre, 0, 'f', 1).arg(against));
    }

    // A list shows either its loading look or its empty view: an empty view (the kit list's
    // "mylist-empty") with a button in its loading state inside shows both.
    void checkEmptyWhileLoading(const QWidget *w)
    {
        if (w->objectName() != u"mylist-empty"_s)
            return;
        for (const MyBtn *b : w->findChildren<MyBtn *>())
            if (b->isVisible() && b->painter.isLoadingNow()) {
                add(u"loading"_s, w, u"the empty view shows while %1 is loading"_s.arg(layoutWidgetPath(b, w)));
                return;
            }
    }

    // A view drawn round leaves its corners to what lies under it: rendered alone, the squares at
    // its corners (12 % of each side, wholly outside the inscribed circle) stay transparent.
    void checkCorners(const QWidget *w)
    {
        if (!w->property(kRoundProperty).toBool())
            return;
        QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        const_cast<QWidget *>(w)->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        const int cw = std::max(1, int(w->width() * 0.12)), ch = std::max(1, int(w->height() * 0.12));
        int worst = 0;
        for (const int x0 : {0, w->width() - cw})
            for (const int y0 : {0, w->height() - ch})
                for (int y = y0; y < y0 + ch; ++y)
                    for (int x = x0; x < x0 + cw; ++x)
                        worst = std::max(worst, qAlpha(img.pixel(x, y)));
        // A tenth of a colour is as much as an antialiased rim leaves there.
        if (worst > 25)
            add(u"corner"_s, w, u"corners painted (alpha %1) outside its round shape"_s.arg(worst));
    }

    void checkSideCut(const QScrollArea *area)
    {
        const QWidget *view = area->viewport();
        const int edge = view->width();
        // Where a text's ink runs, from its left (texts are taken as drawn from the left).
        auto cutAt = [&](const QWidget *d, QRectF r, double width) {
            r.moveTopLeft(r.topLeft() + QPointF(d->mapTo(view, QPoint(0, 0))));
            const double right = r.left() + std::min(r.width(), width);
            if (r.left() < edge && right > edge + 1 && r.bottom() > 0 && r.top() < view->height()) {
                add(u"outside"_s, d, u"text at %1..%2 cut by its view's edge at %3"_s.arg(int(r.left())).arg(int(right)).arg(edge));
                return true;
            }
            return false;
        };
        // A text inside a nested view that scrolls sideways is reached by scrolling that view.
        auto scrollsSideways = [area](const QWidget *d) {
            for (const QWidget *p = d->parentWidget(); p && p != area; p = p->parentWidget()) {
                const auto *kit = qobject_cast<const MyScrollView *>(p);
                if (kit && kit->axis == Qt::Horizontal)
                    return true;
            }
            return false;
        };
        // A card in the content that runs past the view's side: the content is wider than the
        // view, and the card's margin (or more) is out of sight.
        for (const QWidget *d : area->widget()->findChildren<QWidget *>()) {
            if (!d->isVisible() || scrollsSideways(d))
                continue;
            for (const MyPaintedShapes_c::Box &b : m_boxes.value(d)) {
                const QRectF r = b.rect.translated(QPointF(d->mapTo(view, QPoint(0, 0))));
                if (r.bottom() > 0 && r.top() < view->height() && (r.right() > edge + 1 || r.left() < -1)) {
                    add(u"outside"_s, d, u"card at %1..%2 runs past its view's side (0..%3)"_s.arg(int(r.left())).arg(int(r.right())).arg(edge));
                    return;
                }
            }
        }
        for (const QWidget *d : area->widget()->findChildren<QWidget *>()) {
            if (!d->isVisible() || scrollsSideways(d))
                continue;
            for (const MyPaintedTexts_c::Entry &e : m_painted.value(d))
                if (cutAt(d, e.rect, e.needed.isEmpty() ? e.rect.width() : e.needed.width()))
                    return;
            if (isTextWidget(d) && drawsOwnText(d) && !widgetText(d).trimmed().isEmpty()
                && cutAt(d, QRectF(d->rect()), d->sizeHint().width()))
                return;
        }
    }

    // An icon without a shape (a plain block, or nothing drawn), and a card that its own widget's
    // edge cuts flat.
    void checkShapes(const QWidget *w)
    {
        for (const MyPaintedShapes_c::Icon &i : m_icons.value(w))
            if (const QString fault = MyPaintedShapes_c::shapeFault(i.image); !fault.isEmpty())
                add(u"icon"_s, w, u"\"%1\" at %2 %3"_s.arg(i.name, rectText(i.rect.toAlignedRect()), fault));
        for (const MyPaintedShapes_c::Box &b : m_cutBoxes.value(w))
            add(u"outside"_s, w, u"card at %1 cut flat by its widget's edge (%2x%3)"_s.arg(rectText(b.rect.toAlignedRect()))
                                     .arg(w->width()).arg(w->height()));
    }

    void checkTexts(const QWidget *w)
    {
        for (const MyPaintedTexts_c::Entry &e : m_painted.value(w)) {
            if (const QString miss = missingGlyphs(e.text, e.font); !miss.isEmpty())
                add(u"glyph"_s, w, u"\"%1\" %2"_s.arg(shortText(e.text), miss));
            if (!e.cut)
                continue;
            if (const std::optional<QString> crowded = crowdedText(w, e)) {
                add(u"cut"_s, w, *crowded);
                continue;
            }
            const QFontMetricsF fm(e.font);
            const bool oneLine = e.needed.height() <= fm.height() + 0.5;
            if (oneLine) {
                // Fonts with tall line boxes (CJK) fit a line into less than their height: the
                // inked part decides. Cut in width: a fault only where the parent's row had room,
                // or where the text could have taken more lines (its box can grow taller).
                // A line edit's hint cannot wrap, whatever box it lies in; its field may be
                // wider where a box around it has room.
                const bool lineEdit = qobject_cast<const QLineEdit *>(w);
                const bool vertical = fm.tightBoundingRect(e.text).height() > e.rect.height() + 1;
                const double padding = w->width() - e.rect.width();
                const double room = lineEdit ? fieldRoom(w, m_root) : rowRoom(w);
                // A text placed by its widget's own painting in a part of it, where the widget
                // itself is wide enough for the whole text (the part could be wider).
                const bool ownRoom = e.rect.width() + 1 < w->width() && e.needed.width() <= w->width() + 0.5
                                     && !qobject_cast<const MyBtn *>(w);
                // A short name (a title of a few characters) squeezed to less than three of
                // them says nothing: its row should have left it room.
                const qsizetype chars = QString(e.text).remove(u' ').size();
                const bool stub = chars > 3 && chars <= 8 && e.rect.width() < 3 * e.needed.width() / chars;
                if (!vertical && !ownRoom && !stub && e.needed.width() + padding > room + 0.5
                    && (lineEdit || !(mayGrowTaller(w) || isPopupTitle(w))))
                    continue;
            } else if (e.needed.height() <= e.rect.height() + 0.5) {
                continue;  // shortened to its line limit, which its box holds
            }
            add(u"cut"_s, w,
                u"\"%1\" needs %2x%3 in %4x%5"_s.arg(shortText(e.text)).arg(e.needed.width(), 0, 'f', 0).arg(e.needed.height(), 0, 'f', 0)
                    .arg(e.rect.width(), 0, 'f', 0).arg(e.rect.height(), 0, 'f', 0));
        }
        if (!isTextWidget(w) || !drawsOwnText(w))
            return;
        const QString text = widgetText(w);
        if (text.trimmed().isEmpty())
            return;
        if (usesDefaultFont(w))
            add(u"default-font"_s, w, u"\"%1\""_s.arg(shortText(text)));
        if (const QString miss = missingGlyphs(text, w->font()); !miss.isEmpty())
            add(u"glyph"_s, w, u"\"%1\" %2"_s.arg(shortText(text), miss));
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            const QRect inner = l->contentsRect();
            const bool cutNow = l->wordWrap() ? l->heightForWidth(l->width()) > l->height() + 1
                                              : l->sizeHint().width() > l->width() + 1 || l->minimumSizeHint().height() > l->height() + 1;
            if (cutNow && !insideScrollContent(w, m_root))
                add(u"cut"_s, w, u"\"%1\" needs %2x%3 in %4x%5"_s.arg(shortText(text)).arg(l->sizeHint().width()).arg(l->sizeHint().height())
                                     .arg(inner.width()).arg(inner.height()));
            else if (cutNow)
                add(u"cut"_s, w, u"\"%1\" needs %2 wide in %3"_s.arg(shortText(text)).arg(l->sizeHint().width()).arg(inner.width()));
        } else if (const auto *le = qobject_cast<const QLineEdit *>(w); le && showsPlaceholder(le) && layoutPlaceholderElided(le)) {
            // Cut where the field could have been wider in its row.
            const double needed = QFontMetricsF(le->font()).horizontalAdvance(text);
            const QRect inner = lineEditTextRect(le);
            if (needed + (le->width() - inner.width()) <= fieldRoom(w, m_root) + 0.5)
                add(u"cut"_s, w, u"\"%1\" needs %2 wide in %3"_s.arg(shortText(text)).arg(needed, 0, 'f', 0).arg(inner.width()));
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            const QFontMetricsF fm(b->font());
            if (fm.horizontalAdvance(text) > b->contentsRect().width() + 1 || fm.tightBoundingRect(text).height() > b->height() + 1)
                add(u"cut"_s, w, u"\"%1\" needs %2 wide in %3"_s.arg(shortText(text)).arg(fm.horizontalAdvance(text), 0, 'f', 0).arg(b->width()));
        }
    }

    const QWidget *m_root;
    const QWidget *m_skip;
    QHash<const QWidget *, QList<MyPaintedTexts_c::Entry>> m_painted;
    QHash<const QWidget *, QList<MyPaintedShapes_c::Icon>> m_icons;
    QHash<const QWidget *, QList<MyPaintedShapes_c::Box>> m_boxes;
    QHash<const QWidget *, QList<MyPaintedShapes_c::Box>> m_cutBoxes;
};

} // namespace

void layoutMarkRound(QWidget *w) { w->setProperty(kRoundProperty, true); }

bool layoutPlaceholderElided(const QLineEdit *e)
{
    // QLineEdit elides with its integer metrics.
    return showsPlaceholder(e)
        && e->fontMetrics().elidedText(e->placeholderText(), Qt::ElideRight, lineEditTextRect(e).width()) != e->placeholderText();
}

QString layoutWidgetPath(const QWidget *w, const QWidget *root)
{
    QStringList parts;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        QString part = QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty())
            part += u'#' + p->objectName();
        parts.prepend(part);
        if (p == root)
            break;
    }
    return parts.join(u'/');
}

QList<LayoutFinding_c> layoutFindings(const QWidget *root, const QWidget *skip)
{
    Walker walker(root, skip);
    if (shown(root))
        walker.walk(root);
    return walker.findings;
}

bool layoutImageIsBlank(const QImage &img)
{
    if (img.isNull())
        return true;
    const QImage rgb = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

bool layoutShowsText(const QWidget *root)
{
    for (const MyPaintedTexts_c::Entry &e : MyPaintedTexts_c::all())
        if (e.widget && e.widget->isVisible() && (e.widget == root || root->isAncestorOf(e.widget)))
            return true;
    for (const QWidget *w : root->findChildren<QWidget *>())
        if (shown(w) && isTextWidget(w) && drawsOwnText(w) && !widgetText(w).trimmed().isEmpty())
            return true;
    return false;
}

namespace {

// A one-line text its row's other parts crowd out: drawn cut while the shown siblings beside it
// (buttons, tags, pictures) take more of the row than it keeps. A title a row shortens on purpose keeps the row's main share; where its neighbours
// outweigh it, even in a full row, the row should place them otherwise (on a line of their own).
std::optional<QString> crowdedText(const QWidget *w, const MyPaintedTexts_c::Entry &e)
{
    const QWidget *p = w->parentWidget();
    if (!p || e.needed.isEmpty() || qobject_cast<const QLineEdit *>(w))
        return std::nullopt;
    const QFontMetricsF fm(e.font);
    if (e.needed.height() > fm.height() + 0.5)
        return std::nullopt;
    const QRect g = w->geometry();
    int beside = 0;
    for (const QWidget *s : shownChildren(p)) {
        const QRect o = s->geometry();
        if (s != w && o.top() < g.bottom() && o.bottom() > g.top() && (o.right() < g.left() || o.left() > g.right()))
            beside += o.width();
    }
    if (beside <= e.rect.width())
        return std::nullopt;
    return u"\"%1\" needs %2 wide, keeps %3 beside %4 px of other parts in its row"_s.arg(shortText(e.text))
        .arg(e.needed.width(), 0, 'f', 0).arg(e.rect.width(), 0, 'f', 0).arg(beside);
}

} // namespace

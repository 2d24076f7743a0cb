/*
 * Checks the layout inspector against small widget trees, some with one planted fault and some
 * that must pass without a finding. Each tree is built on its own root, shown, left to settle and
 * grabbed, because part of the evidence is recorded only while widgets paint; then
 * layoutFindings(&root) is read. A faulty tree must give a finding of the named kind whose path
 * contains the widget's object name. Further tests probe the helpers for placeholders, icon shapes
 * and blank images directly.
 */
#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/decoration.h"
#include "kit/inputs.h"
#include "kit/layout_findings.h"
#include "kit/layout_views.h"
#include "kit/painted_shapes.h"
#include "kit/painted_texts.h"
#include "kit/popup/popup_views.h"
#include "kit/text_views.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class LayoutFindingsTest : public KitTest
{
protected:
    // Recording goes on after the base set-up and off before the base tear-down, so painted texts
    // are noted only while these tests run.
    void SetUp() override
    {
        KitTest::SetUp();
        MyPaintedTexts_c::setRecording(true);
    }
    void TearDown() override
    {
        MyPaintedTexts_c::setRecording(false);
        KitTest::TearDown();
    }
};

// One tree and its expected answer. An empty kind is the stricter demand, that nothing at all is
// reported; a named kind allows other findings beside it.
struct Case_c
{
    const char *name;
    std::function<void(QWidget *root)> build;  // on a 400 x 300 root
    QString kind;                              // "" : no finding at all
    QString where;                             // a part of the finding's path
};

// A view painted by a function (a round one marks itself round).
class PaintedView : public QWidget
{
public:
    // The mark is set in the constructor, so the view already counts as round at its first paint.
    PaintedView(std::function<void(QPainter &, QRectF)> paint, QWidget *parent) : QWidget(parent), m_paint(std::move(paint))
    {
        layoutMarkRound(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, QRectF(rect()));
    }

private:
    std::function<void(QPainter &, QRectF)> m_paint;
};

// Sets the geometry and hands the widget back with its own type, so a case can create, place and
// name it in one expression.
template<typename W>
W *at(W *w, QRect g)
{
    w->setGeometry(g);
    return w;
}

// A widget whose paint is `paint`.
class PaintsWith : public QWidget
{
public:
    // The paint function also receives the widget, for drawings that depend on the size a layout
    // gives it.
    PaintsWith(std::function<void(QPainter &, QWidget *)> paint, QWidget *parent) : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_paint(p, this);
    }

private:
    std::function<void(QPainter &, QWidget *)> m_paint;
};

// A 24-pixel icon image: a filled square with slightly rounded corners (`ring`: only its outline).
QImage squareIcon(bool ring)
{
    QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (ring) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
    }
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2.5, 2.5);
    return img;
}

// The 20-pixel radius is what makes this a card to the checks below; a square-cornered background
// is treated differently.
MyBoxDecoration_c roundedCard()
{
    MyBoxDecoration_c d;
    d.color = Qt::white;
    d.borderRadius = MyBorderRadius::pixels(20);
    return d;
}

// Two halves side by side in a 400-pixel box, each a sideways-scrolling row of a `content`-wide
// child; answers the first row.
MyScrollView *splitRows(QWidget *root, int content)
{
    // With equal stretch each half gets under 200 of the 400 pixels, less the inner margins. A
    // child of 300 is thus cut in its half but would fit the box, while one of 500 would not fit
    // even there.
    auto *box = at(new QWidget(root), {0, 0, 400, 100});
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    MyScrollView *first = nullptr;
    for (int i = 0; i < 2; ++i) {
        auto *child = new QWidget;
        child->setFixedSize(content, 40);
        auto *row = new MyScrollView(MyEdgeInsets{}, Qt::Horizontal, {child}, true);
        auto *half = new QWidget;
        (new QVBoxLayout(half))->addWidget(row);
        lay->addWidget(half, 1);
        // Keeps the row of the first round only; the second just fills the other half.
        first = first ? first : row;
    }
    return first;
}

// One tree per behaviour: what the check reports, and the trees it must leave alone.
TEST_F(LayoutFindingsTest, EachFaultIsFoundAndLayersScrollingAndShortTextsAreNot)
{
    const QString longText = u"An Extraordinarily Long English Title That Needs Room"_s;
    const QString hint = u"请输入歌曲名称或歌手"_s;  // about 150 pixels
    const QList<Case_c> cases{
        {"child past its parent's edge", [](QWidget *r) {
             auto *box = at(new QWidget(r), {10, 10, 100, 100});
             // The child spans x 20 to 120 in a parent 100 wide, so it sticks out by 20 pixels;
             // its height fits.
             at(new QWidget(box), {20, 20, 100, 50})->setObjectName(u"spill"_s);
         }, u"outside"_s, u"spill"_s},
        {"content inside a scroll view is clipped on purpose", [](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 200, 100});
             auto *content = new QWidget;
             content->resize(200, 900);
             area->setWidget(content);
             // This child starts at y 850, far below the 100-pixel view, but scrolling can reach
             // it.
             at(new QWidget(content), {0, 850, 50, 50});
         }, u""_s, u""_s},
        {"siblings that partly cover each other", [](QWidget *r) {
             // The two rows share the strip from y 40 to 50. Neither contains the other, which
             // sets this apart from a layer.
             at(new QWidget(r), {0, 0, 100, 50})->setObjectName(u"rowA"_s);
             at(new QWidget(r), {0, 40, 100, 50})->setObjectName(u"rowB"_s);
         }, u"overlap"_s, u"rowA"_s},
        {"a layer wholly over its sibling", [](QWidget *r) {
             at(new QWidget(r), {0, 0, 100, 100});
             // The small widget ends at x 100 and y 30, so it lies wholly inside its sibling and
             // reads as a deliberate layer.
             at(new QWidget(r), {70, 0, 30, 30});
         }, u""_s, u""_s},
        {"a label in the application's default font", [](QWidget *r) {
             at(new QLabel(u"说明"_s, r), {0, 0, 200, 40})->setObjectName(u"plain"_s);
         }, u"default-font"_s, u"plain"_s},
        {"a label in a kit style", [](QWidget *r) {
             auto *l = at(new QLabel(u"说明"_s, r), {0, 0, 200, 40});
             // The font is the only thing that differs from the case before, so it alone decides
             // the finding.
             l->setFont(MyTextStyle::cross().font());
         }, u""_s, u""_s},
        {"a label too narrow for its line", [longText](QWidget *r) {
             auto *l = at(new QLabel(longText, r), {0, 0, 60, 40});
             l->setFont(MyTextStyle::cross().font());
             l->setObjectName(u"narrowLabel"_s);
         }, u"cut"_s, u"narrowLabel"_s},
        {"a kit text cut with room beside it", [](QWidget *r) {
             auto *t = new MyTextMain(u"我喜欢的音乐"_s, std::nullopt, r);
             t->setObjectName(u"squeezed"_s);
             // The text gets 80 pixels while the 320 to its right stay empty, so the cut was
             // avoidable.
             at(t, {0, 0, 80, 40});
         }, u"cut"_s, u"squeezed"_s},
        {"a kit text cut where its row is full", [](QWidget *r) {
             auto *row = at(new QWidget(r), {0, 0, 200, 40});
             // 120 and 80 fill the 200-pixel row exactly. With no spare room and more than half of
             // the row for itself, the shortened name is accepted.
             at(new MyTextMain(u"我喜欢的音乐"_s, std::nullopt, row), {0, 0, 120, 40});
             at(new QWidget(row), {120, 0, 80, 40});
         }, u""_s, u""_s},
        {"a short name squeezed to less than three characters where its row is full", [](QWidget *r) {
             auto *row = at(new QWidget(r), {0, 0, 200, 40});
             // The row is full here too, since 30 + 170 = 200, but what remains of the name is too
             // little to read, so a full row does not excuse it.
             at(new MyTextMain(u"我喜欢的音乐"_s, std::nullopt, row), {0, 0, 30, 40})->setObjectName(u"stubName"_s);
             at(new QWidget(row), {30, 0, 170, 40});
         }, u"cut"_s, u"stubName"_s},
        {"a name its row's tag and buttons crowd out, keeping three quarters of it", [](QWidget *r) {
             const QString name = u"我喜欢的音乐"_s;
             // Taking the width from the font keeps the name at three quarters of its full length
             // whatever the font measures.
             const int keeps = int(QFontMetricsF(MyTextStyle::main().font()).horizontalAdvance(name) * 3 / 4);
             auto *row = at(new QWidget(r), {0, 0, 3 * keeps, 40});
             at(new MyTextMain(name, std::nullopt, row), {0, 0, keeps, 40})->setObjectName(u"crowdedName"_s);
             at(new QWidget(row), {keeps, 0, keeps / 2, 40});
             // The last width is what remains, so odd numbers still fill the row: with keeps at 91
             // the parts are 91, 45 and 137, together 273 = 3 x 91. The name holds only a third of
             // its row.
             at(new QWidget(row), {keeps + keeps / 2, 0, 2 * keeps - keeps / 2, 40});
         }, u"cut"_s, u"crowdedName"_s},
        {"a long title shortened beside a small button keeps its row's main share", [longText](QWidget *r) {
             auto *row = at(new QWidget(r), {0, 0, 240, 40});
             // The title has 200 of 240 pixels, five sixths of the row, so the button beside it is
             // not to blame for the cut.
             at(new MyTextMain(longText, std::nullopt, row), {0, 0, 200, 40});
             at(new QWidget(row), {200, 0, 40, 40});
         }, u""_s, u""_s},
        {"a kit text its full row gives no width", [](QWidget *r) {
             auto *row = at(new QWidget(r), {0, 0, 200, 40});
             // A text of width 0 draws no part of itself, and its neighbour spans the full 200
             // pixels. It must be found all the same.
             at(new MyTextMain(u"House"_s, std::nullopt, row), {0, 0, 0, 40})->setObjectName(u"noWidth"_s);
             at(new QWidget(row), {0, 0, 200, 40});
         }, u"cut"_s, u"noWidth"_s},
        {"a kit text in a box narrower than one character", [](QWidget *r) {
             auto *box = at(new QWidget(r), {0, 0, 4, 40});
             // The text itself is 80 pixels wide, but its parent shows only 4 of them, so the
             // visible width has to be judged.
             at(new MyTextMain(u"山谷回响"_s, std::nullopt, box), {0, 0, 80, 40})->setObjectName(u"inSliver"_s);
         }, u"cut"_s, u"inSliver"_s},
        {"an empty kit text given no width", [](QWidget *r) {
             // Nothing is lost when there is no text to show, so a width of 0 is fine here.
             at(new MyTextMain(QString(), std::nullopt, r), {0, 0, 0, 40});
         }, u""_s, u""_s},
        {"a popup's one-line title cut where its header row is full", [longText](QWidget *r) {
             auto *header = at(new QWidget(r), {0, 0, 200, 40});
             // The header is full and the title has 140 of its 200 pixels. An ordinary text might
             // be let off for that; a popup's title is not.
             auto *t = at(new MyTextInnerLine(longText, 20, Qt::AlignCenter, std::nullopt, {}, header), {0, 0, 140, 40});
             t->setObjectName(u"sheetTitle"_s);
             at(new QWidget(header), {140, 0, 60, 40});
         }, u"cut"_s, u"sheetTitle"_s},
        {"a wrapping kit text lower than its lines", [longText](QWidget *r) {
             auto *t = new MyTextMain(longText + u' ' + longText, std::nullopt, r);
             // Wrapping allows any number of lines, so the fault here is the height: 30 pixels for
             // a doubled title at a width of 150.
             t->maxLines = 0;
             t->setObjectName(u"wrapCut"_s);
             at(t, {0, 0, 150, 30});
         }, u"cut"_s, u"wrapCut"_s},
        {"a character the font has no glyph for", [](QWidget *r) {
             // The code point lies in a private use plane, where fonts normally have no glyph. The
             // box is wide enough that the missing glyph is the only fault planted.
             auto *t = new MyTextMain(u"100"_s + QString::fromUcs4(U"\U000F0001"), std::nullopt, r);
             t->setObjectName(u"noGlyph"_s);
             at(t, {0, 0, 300, 40});
         }, u"glyph"_s, u"noGlyph"_s},
        {"a kit text cut by its view's side edge", [longText](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 150, 100});
             // With the bar off the user cannot bring the hidden part into view, so the content
             // past x 150 is lost and scrolling is no excuse.
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto *content = new QWidget;
             content->resize(400, 100);
             area->setWidget(content);
             at(new MyTextMain(longText, std::nullopt, content), {0, 0, 400, 40})->setObjectName(u"sideCut"_s);
         }, u"outside"_s, u"sideCut"_s},
        {"a one-line kit text cut in a full row of a column that could grow taller", [longText](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 150, 200});
             // A resizable content widget takes the view's width and may grow in height. The
             // one-line title could therefore wrap instead of being cut, which makes the cut a
             // fault even in a full row.
             area->setWidgetResizable(true);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto *content = new QWidget;
             auto *title = new MyTextMain(longText);
             title->setObjectName(u"couldWrap"_s);
             (new QVBoxLayout(content))->addWidget(title);
             area->setWidget(content);
         }, u"cut"_s, u"couldWrap"_s},
        {"a one-line kit text cut in a fixed-height row of a scrolling column", [longText](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 150, 200});
             area->setWidgetResizable(true);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto *content = new QWidget;
             auto *row = new QWidget;
             // The fixed 60 pixels leave the text no room for more lines, so unlike the case above
             // the cut is accepted.
             row->setFixedHeight(60);
             auto *rowLayout = new QVBoxLayout(row);
             rowLayout->setContentsMargins(0, 0, 0, 0);
             rowLayout->addWidget(new MyTextMain(longText));
             (new QVBoxLayout(content))->addWidget(row);
             area->setWidget(content);
         }, u""_s, u""_s},
        {"a field's hint cut in a full row of a column that could grow taller", [longText](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 150, 200});
             area->setWidgetResizable(true);
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto *content = new QWidget;
             MyInputParams p;
             // A hint stays on one line inside its field, so the growing column offers no way out
             // and nothing is reported.
             p.hintText = longText;
             (new QVBoxLayout(content))->addWidget(new MyInputBase(p));
             area->setWidget(content);
         }, u""_s, u""_s},
        {"a field's hint cut where a box around the field has room beside it", [hint](QWidget *r) {
             auto *row = at(new QWidget(r), {0, 0, 400, 80});
             MyInputParams p;
             p.hintText = hint;
             auto *field = new MyInputBase(p);
             field->setObjectName(u"narrowField"_s);
             auto *box = new QWidget;
             (new QVBoxLayout(box))->addWidget(field);
             auto *l = new QHBoxLayout(row);
             l->addWidget(box);
             l->addStretch(1);
             // The box around the field is held at 90 pixels while the stretch keeps the rest of
             // the row empty. The spare room is beside the box, not beside the field, so the check
             // has to look further out than the direct parent.
             box->setFixedWidth(90);
         }, u"cut"_s, u"narrowField"_s},
        {"a line edit's placeholder cut with room beside it", [hint](QWidget *r) {
             // The line edit has 60 pixels for a hint of about 150, with 340 free to its right.
             auto *e = at(new QLineEdit(r), {0, 0, 60, 40});
             e->setPlaceholderText(hint);
             e->setFont(MyTextStyle::cross().font());
             e->setObjectName(u"narrowEdit"_s);
         }, u"cut"_s, u"narrowEdit"_s},
        {"a line edit's placeholder cut where its row is full", [hint](QWidget *r) {
             auto *row = at(new QWidget(r), {0, 0, 400, 40});
             auto *e = at(new QLineEdit(row), {0, 0, 60, 40});
             e->setPlaceholderText(hint);
             e->setFont(MyTextStyle::cross().font());
             // The neighbour takes the remaining 340 pixels, so the same cut is accepted.
             at(new QWidget(row), {60, 0, 340, 40});
         }, u""_s, u""_s},
        {"a list's empty view with a loading button in it", [](QWidget *r) {
             auto *empty = at(new QWidget(r), {0, 0, 300, 200});
             empty->setObjectName(u"mylist-empty"_s);
             at(new MyTextCross(u"『空空如也』"_s, std::nullopt, empty), {0, 0, 300, 40});
             MyBtnParams p;
             p.text = u"扫描本地歌曲"_s;
             // An empty view says that the work is done, which a button still loading contradicts.
             // The next case holds false here and expects no finding.
             p.isLoading = std::make_shared<MyRxObj_c<bool>>(true);
             at(new MyBtn(p, empty), {50, 60, 200, 80});
         }, u"loading"_s, u"mylist-empty"_s},
        {"a list's empty view with its button at rest", [](QWidget *r) {
             auto *empty = at(new QWidget(r), {0, 0, 300, 200});
             empty->setObjectName(u"mylist-empty"_s);
             MyBtnParams p;
             p.text = u"扫描本地歌曲"_s;
             p.isLoading = std::make_shared<MyRxObj_c<bool>>(false);
             at(new MyBtn(p, empty), {50, 60, 200, 80});
         }, u""_s, u""_s},
        {"a round view with its square's corners painted", [](QWidget *r) {
             at(new PaintedView([](QPainter &p, QRectF box) {
                 // Filling the whole rectangle paints the four corners outside the circle, so a
                 // square shows behind the round picture.
                 p.fillRect(box, QColor(0x23, 0x23, 0x28));
                 p.setBrush(Qt::gray);
                 p.drawEllipse(box.adjusted(8, 8, -8, -8));
             }, r), {0, 0, 80, 80})->setObjectName(u"squareBehind"_s);
         }, u"corner"_s, u"squareBehind"_s},
        {"a round view painted inside its circle, rim and soft shadow included", [](QWidget *r) {
             at(new PaintedView([](QPainter &p, QRectF box) {
                 MyBoxDecoration_c d;
                 d.shape = MyBoxShape_e::circle;
                 d.color = Qt::gray;
                 d.boxShadow = {MyBoxShadow::plain(QColor(0x23, 0x23, 0x28), {3, 3}, 4)};
                 p.setPen(QPen(Qt::white, 1));
                 MyDecorationPainter::paint(p, box.adjusted(8, 8, -8, -8), d);
                 // A 1-pixel pen is centred on its path, so an inset of 0.5 keeps the rim inside
                 // the widget.
                 p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
             }, r), {0, 0, 80, 80});
         }, u""_s, u""_s},
        {"a row that scrolls sideways inside a view that does not", [longText](QWidget *r) {
             auto *row = new MyScrollView(MyEdgeInsets{}, Qt::Horizontal, {new MyTextMain(longText)});
             // The row is exactly as wide as the view, and its long text can be reached by
             // scrolling the row itself. The outer view's inability to scroll sideways must not be
             // held against it.
             row->setFixedSize(150, 40);
             auto *view = at(new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {row}), {0, 0, 150, 100});
             view->setObjectName(u"column"_s);
         }, u""_s, u""_s},
        {"a sideways row cut in one of two halves whose box would hold it whole", [](QWidget *r) {
             splitRows(r, 300)->setObjectName(u"halfRow"_s);
         }, u"cut"_s, u"halfRow"_s},
        {"a sideways row wider than the whole box of two halves", [](QWidget *r) { splitRows(r, 500); }, u""_s, u""_s},
    };
    // These cases record what is painted, such as icons, cards and texts drawn by a widget itself,
    // where the geometry of the widgets alone would show nothing wrong.
    const QList<Case_c> shapes{
        {"an icon drawn as a plain block", [](QWidget *r) {
             at(new PaintsWith([](QPainter &p, QWidget *) { MyPaintedShapes_c::recordIcon(p, {8, 8, 24, 24}, u"page"_s, squareIcon(false)); }, r),
                {0, 0, 40, 40})->setObjectName(u"plainIcon"_s);
         }, u"icon"_s, u"plainIcon"_s},
        {"an icon with a shape", [](QWidget *r) {
             at(new PaintsWith([](QPainter &p, QWidget *) { MyPaintedShapes_c::recordIcon(p, {8, 8, 24, 24}, u"page"_s, squareIcon(true)); }, r),
                {0, 0, 40, 40});
         }, u""_s, u""_s},
        {"a rounded card past its widget's edge", [](QWidget *r) {
             // The card spans y -10 to 90 in a widget 80 high, so 10 pixels are lost at the top
             // and 10 at the bottom, along with its rounded corners.
             at(new PaintsWith([](QPainter &p, QWidget *) { MyDecorationPainter::paint(p, QRectF(20, -10, 100, 100), roundedCard()); }, r),
                {0, 0, 200, 80})->setObjectName(u"flatCard"_s);
         }, u"outside"_s, u"flatCard"_s},
        {"a rounded card painted whole in bands of the painter's clip", [](QWidget *r) {
             at(new PaintsWith([](QPainter &p, QWidget *) {
                    // The card is painted four times, each time through a clip 25 pixels high. Any
                    // single paint looks cut; the four together cover y 0 to 100, so the clips
                    // have to be joined before judging.
                    for (int y = 0; y < 100; y += 25) {
                        p.save();
                        p.setClipRect(0, y, 200, 25);
                        MyDecorationPainter::paint(p, QRectF(20, 0, 100, 100), roundedCard());
                        p.restore();
                    }
                }, r), {0, 0, 200, 100});
         }, u""_s, u""_s},
        {"a card in a column wider than its scroll view", [](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 200, 100});
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             area->setWidgetResizable(true);
             auto *content = new QWidget;
             // A minimum of 260 keeps the content wider than the 200-pixel view even though it is
             // resizable, and the sideways bar is off. The card's right side cannot be reached.
             content->setMinimumWidth(260);
             auto *col = new QVBoxLayout(content);
             col->addWidget(new PaintsWith([](QPainter &p, QWidget *w) {
                 MyDecorationPainter::paint(p, QRectF(w->rect()).adjusted(10, 0, -10, 0), roundedCard());
             }, nullptr));
             // The widget was created inside the addWidget call, so it is fetched back from the
             // layout to be named.
             col->itemAt(0)->widget()->setObjectName(u"wideCard"_s);
             area->setWidget(content);
         }, u"outside"_s, u"wideCard"_s},
        {"a card inside its scroll view's width", [](QWidget *r) {
             auto *area = at(new QScrollArea(r), {0, 0, 200, 100});
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             area->setWidgetResizable(true);
             auto *content = new QWidget;
             // Only the height exceeds the view here, and scrolling covers that, so the card's
             // sides stay visible.
             content->setMinimumHeight(300);
             (new QVBoxLayout(content))->addWidget(new PaintsWith([](QPainter &p, QWidget *w) {
                 MyDecorationPainter::paint(p, QRectF(w->rect()).adjusted(10, 0, -10, 0), roundedCard());
             }, nullptr));
             area->setWidget(content);
         }, u""_s, u""_s},
        {"a text a widget paints cut in a part of it too narrow, the widget wide enough", [](QWidget *r) {
             // The text is given a part 60 pixels wide in a widget of 400. The recorded natural
             // size is what shows the cut, since the widget's own width would suffice.
             at(new PaintsWith([](QPainter &p, QWidget *) {
                    p.setFont(MyTextStyle::main().font());
                    const QFontMetricsF fm(p.font());
                    MyPaintedTexts_c::record(p, QRectF(170, 10, 60, fm.height() + 4), u"06 : 38"_s,
                                             QSizeF(fm.horizontalAdvance(u"06 : 38"_s), fm.height()), true, Qt::AlignCenter);
                }, r), {0, 0, 400, 80})->setObjectName(u"chipFace"_s);
         }, u"cut"_s, u"chipFace"_s},
        {"a text flush against the side of the card drawn behind it", [](QWidget *r) {
             at(new PaintsWith([](QPainter &p, QWidget *w) {
                    // The card starts at x 20, where the text's box starts too, so the letters
                    // touch the card's side. The next case moves the text to 40 and leaves 20
                    // pixels between.
                    MyDecorationPainter::paint(p, QRectF(w->rect()).adjusted(20, 0, -20, 0), roundedCard());
                    p.setFont(MyTextStyle::main().font());
                    const QFontMetricsF fm(p.font());
                    MyPaintedTexts_c::record(p, QRectF(20, 10, 200, fm.height()), u"本地"_s,
                                             QSizeF(fm.horizontalAdvance(u"本地"_s), fm.height()), false);
                }, r), {0, 0, 300, 60})->setObjectName(u"tagFace"_s);
         }, u"flush"_s, u"tagFace"_s},
        {"a text with a margin inside the card drawn behind it", [](QWidget *r) {
             at(new PaintsWith([](QPainter &p, QWidget *w) {
                    MyDecorationPainter::paint(p, QRectF(w->rect()).adjusted(20, 0, -20, 0), roundedCard());
                    p.setFont(MyTextStyle::main().font());
                    const QFontMetricsF fm(p.font());
                    // The text is recorded after the card is painted, in the order a real widget
                    // draws them, so the card counts as lying behind it.
                    MyPaintedTexts_c::record(p, QRectF(40, 10, 200, fm.height()), u"本地"_s,
                                             QSizeF(fm.horizontalAdvance(u"本地"_s), fm.height()), false);
                }, r), {0, 0, 300, 60});
         }, u""_s, u""_s},
        {"a popup's body text at its card's side", [](QWidget *r) {
             auto *card = at(new MyPopupCard([] { return QColor(Qt::white); }, 0, 0, r), {0, 0, 400, 200});
             // At x 0 the text starts on the card's own edge, although it is a child widget and
             // not painted by the card.
             at(new MyTextMain(u"一段说明 A message"_s, std::nullopt, card), {0, 60, 300, 40})->setObjectName(u"bodyText"_s);
         }, u"flush"_s, u"bodyText"_s},
        {"a popup's body text inside its card's margin", [](QWidget *r) {
             auto *card = at(new MyPopupCard([] { return QColor(Qt::white); }, 0, 0, r), {0, 0, 400, 200});
             // Inside the lambda r is the root widget, so the unit function has to be called as
             // ::r.
             at(new MyTextMain(u"一段说明 A message"_s, std::nullopt, card), {int(::r(50)), 60, 300, 40});
         }, u""_s, u""_s},
        {"a popup's left-aligned title off its card's centre", [](QWidget *r) {
             auto *card = at(new MyPopupCard([] { return QColor(Qt::white); }, 0, 0, r), {0, 0, 400, 200});
             // The title has the same side margin as the accepted body text, so its left alignment
             // is the only fault.
             auto *t = at(new MyTextInnerLine(u"更多"_s, 20, Qt::AlignLeft, std::nullopt, {}, card), {int(::r(50)), 10, 300, 60});
             t->setObjectName(u"selectTitle"_s);
         }, u"off-centre"_s, u"selectTitle"_s},
        {"a square-cornered background past its widget's edge", [](QWidget *r) {
             at(new PaintsWith([](QPainter &p, QWidget *w) {
                    MyBoxDecoration_c d;
                    d.color = Qt::white;
                    // The background runs 5 pixels past each side, yet it has no rounded corners
                    // to lose and looks the same when clipped, so it is not reported.
                    MyDecorationPainter::paint(p, QRectF(w->rect()).adjusted(-5, -5, 5, 5), d);
                }, r), {0, 0, 200, 80});
         }, u""_s, u""_s},
    };
    for (const Case_c &c : cases + shapes) {
        // A new root for each case keeps findings and widgets of one tree out of the next; the
        // children are freed with it.
        QWidget root;
        root.resize(400, 300);
        c.build(&root);
        root.show();
        // Nested layouts (a scroll view's content) settle over a few turns.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        (void)root.grab();  // paints: the kit's painter records its texts
        // Read after the grab, because paints supply the recorded texts, icons and cards that the
        // findings draw on.
        const QList<LayoutFinding_c> found = layoutFindings(&root);
        QStringList lines;
        for (const LayoutFinding_c &f : found)
            lines << f.kind + u' ' + f.where + u' ' + f.detail;
        if (c.kind.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << c.name << ":\n" << lines.join(u'\n').toStdString();
            continue;
        }
        // One match is enough, so a fault that also causes a second finding does not fail its
        // case.
        const bool hit = std::any_of(found.begin(), found.end(),
                                     [&c](const LayoutFinding_c &f) { return f.kind == c.kind && f.where.contains(c.where); });
        EXPECT_TRUE(hit) << c.name << ":\n" << lines.join(u'\n').toStdString();
    }
}

// A text drawn squeezed, then given its room where the view does not show it (so it is not drawn
// again): what it drew squeezed is no longer reported.
TEST_F(LayoutFindingsTest, ATextResizedOutOfViewIsNotReportedByItsOldDrawing)
{
    QWidget root;
    root.resize(400, 300);
    auto *area = at(new QScrollArea(&root), {0, 0, 300, 100});
    auto *content = new QWidget;
    content->resize(300, 600);
    // The content is 600 high in a view of 100, which gives the text somewhere to go out of sight.
    area->setWidget(content);
    auto *t = new MyTextMain(u"搜索歌曲"_s, std::nullopt, content);
    t->maxLines = 0;
    t->setObjectName(u"movedText"_s);
    // A height of 8 pixels is too low for even one line, so the first drawing records a cut.
    at(t, {0, 0, 200, 8});
    root.show();
    QCoreApplication::processEvents();
    (void)root.grab();
    auto cutFound = [&root] {
        const QList<LayoutFinding_c> found = layoutFindings(&root);
        return std::any_of(found.begin(), found.end(),
                           [](const LayoutFinding_c &f) { return f.kind == u"cut"_s && f.where.contains(u"movedText"_s); });
    };
    // The cut must be seen first, or its absence at the end would prove nothing.
    ASSERT_TRUE(cutFound());
    // Now the text has 60 pixels of height, but at y 500 it is outside the view and gets no paint
    // event. Its old record must be dropped without a new drawing to replace it.
    t->setGeometry(0, 500, 200, 60);
    QCoreApplication::processEvents();
    (void)root.grab();
    EXPECT_FALSE(cutFound());
}

// Qt draws a placeholder elided to the line edit's text rect (inside the frame, the text margins
// and the action buttons). Seen on screen: a placeholder drawn whole inks what it inks in a wide
// line edit; one drawn with "…" does not. The report agrees at every width around the text's own.
TEST_F(LayoutFindingsTest, APlaceholderIsReportedElidedExactlyWhenQtDrawsItSo)
{
    const QString hint = u"请输入搜索内容 Search"_s;
    // This local type hides the Case_c at the top for the length of the test.
    struct Case_c
    {
        const char *name;
        bool frame;
        QMargins margins;
        bool action;
    };
    const QList<Case_c> cases{
        {"no frame", false, {}, false},
        {"a frame", true, {}, false},
        {"text margins", true, {6, 0, 20, 0}, false},
        {"a trailing action", false, {}, true},
    };
    // Builds one shown line edit per call. The caller owns it, and in the one-line grabs below it
    // lives until the end of the statement.
    auto edit = [](const Case_c &c, const QString &placeholder, int width) {
        auto e = std::make_unique<QLineEdit>();
        e->setFrame(c.frame);
        e->setFont(MyTextStyle::cross().font());
        e->setPlaceholderText(placeholder);
        e->setTextMargins(c.margins);
        if (c.action)
            e->addAction(QIcon(), QLineEdit::TrailingPosition);
        e->resize(width, 40);
        e->show();
        QCoreApplication::processEvents();
        return e;
    };
    const int advance = QFontMetrics(MyTextStyle::cross().font()).horizontalAdvance(hint);
    for (const Case_c &c : cases) {
        // 200 pixels over the text's own width leave room for the frame, margins and action, so
        // this drawing is surely whole.
        const int wide = advance + 200;
        const QImage full = edit(c, hint, wide)->grab().toImage();
        const QImage none = edit(c, QString(), wide)->grab().toImage();
        // The rightmost pixel that differs between the edits with and without a placeholder is
        // where the text's ink ends. Frame and background are the same in both and cancel out.
        int inkRight = -1;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (full.pixel(x, y) != none.pixel(x, y))
                    inkRight = std::max(inkRight, x);
        ASSERT_GT(inkRight, 0) << c.name;
        // Comparing only up to the end of the ink keeps the right-hand frame, which moves with the
        // width, out of the comparison.
        const QRect ink(0, 0, inkRight + 1, full.height());
        int elidedSeen = 0, wholeSeen = 0;
        // Steps of 2 from 16 pixels under the text's width to 60 over it give 39 widths, around
        // the point where the drawing turns from elided to whole.
        for (int width = advance - 16; width <= advance + 60; width += 2) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << width);
            auto probe = edit(c, hint, width);
            const bool drawnWhole = probe->grab().toImage().copy(ink) == full.copy(ink);
            EXPECT_EQ(layoutPlaceholderElided(probe.get()), !drawnWhole);
            (drawnWhole ? wholeSeen : elidedSeen)++;
        }
        // Both outcomes must occur, otherwise the widths missed the turning point and a constant
        // answer could pass.
        EXPECT_GT(elidedSeen, 0) << c.name;
        EXPECT_GT(wholeSeen, 0) << c.name;
    }
    // A typed text is shown instead of the placeholder.
    auto typed = edit(cases.first(), hint, 40);
    typed->setText(u"a"_s);
    // The hint would be elided at 40 pixels, but it is not drawn while there is text.
    EXPECT_FALSE(layoutPlaceholderElided(typed.get()));
}

// A plain block has no shape whatever its colour; a circle, a line, an outline and a picture in
// several colours have one.
TEST_F(LayoutFindingsTest, AnIconWithoutAShapeIsTold)
{
    // An empty fault means that the icon is accepted; otherwise the text must match the answer
    // word for word.
    struct Row
    {
        const char *name;
        std::function<void(QPainter &)> draw;
        QString fault;
    };
    const QList<Row> rows{
        {"filled square with rounded corners", [](QPainter &p) { p.setBrush(Qt::white); p.drawRoundedRect(QRectF(4, 3, 16, 18), 2.5, 2.5); },
         u"is a plain block"_s},
        {"filled sharp square", [](QPainter &p) { p.setBrush(Qt::black); p.drawRect(QRectF(2, 2, 20, 20)); }, u"is a plain block"_s},
        {"nothing", [](QPainter &) {}, u"draws nothing"_s},
        {"filled circle", [](QPainter &p) { p.setBrush(Qt::white); p.drawEllipse(QRectF(2, 2, 20, 20)); }, u""_s},
        {"minus line", [](QPainter &p) { p.setBrush(Qt::white); p.drawRect(QRectF(4, 11, 16, 2)); }, u""_s},
        {"square outline", [](QPainter &) {}, u""_s},
        {"square picture of two colours", [](QPainter &p) {
             p.setBrush(Qt::blue);
             p.drawRect(QRectF(2, 2, 20, 20));
             p.setBrush(Qt::yellow);
             // The second colour makes the square a picture, though its outer form is the same as
             // that of a plain block.
             p.drawEllipse(QRectF(8, 8, 8, 8));
         }, u""_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Without this the default black pen would outline the filled forms and give them a
            // second colour.
            p.setPen(Qt::NoPen);
            // The outline needs a pen, so it is drawn here, chosen by the row's name; the row's
            // own draw function is empty. Renaming the row means changing this text too.
            if (QByteArray(row.name) == "square outline") {
                p.setPen(QPen(Qt::white, 2));
                p.drawRect(QRectF(4, 4, 16, 16));
            }
            row.draw(p);
        }
        EXPECT_EQ(MyPaintedShapes_c::shapeFault(img), row.fault);
    }
}

TEST_F(LayoutFindingsTest, ABlankRenderIsOneColourThroughout)
{
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    EXPECT_TRUE(layoutImageIsBlank(img));
    // The last pixel differs by only 5 levels from white, so the check has to reach the far corner
    // and allow no tolerance.
    img.setPixel(39, 29, qRgb(250, 250, 250));
    EXPECT_FALSE(layoutImageIsBlank(img));
    // An image without pixels also counts as blank.
    EXPECT_TRUE(layoutImageIsBlank(QImage()));
}

} // namespace

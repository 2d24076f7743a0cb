#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/painted_shapes.h"
#include "kit/painted_texts.h"
#include "kit/text_views.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class PaintedTextsTest : public KitTest
{
protected:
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

// A widget that paints what it is given.
class PaintingWidget : public QWidget
{
public:
    std::function<void(QPainter &)> painting;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        painting(p);
    }
};

std::optional<MyPaintedTexts_c::Entry> entryOf(const QWidget *w, const QString &text)
{
    for (const MyPaintedTexts_c::Entry &e : MyPaintedTexts_c::all())
        if (e.widget == w && e.text == text)
            return e;
    return std::nullopt;
}

const QString kLong = u"An Extraordinarily Long English Title"_s;

// The record counts a text as cut where it runs past its widget's edge or the painter's clip,
// wherever the box it was given lies; a strip that turns its texts keeps them whole.
TEST_F(PaintedTextsTest, TextsPastTheirWidgetsEdgeOrClipAreCut)
{
    const MyTextStyle style = MyTextStyle::main();
    struct Case_c
    {
        const char *name;
        QString text;
        std::function<void(QPainter &, const QString &)> paint;
        bool scrollsItsTexts;
        bool cut;
    };
    const QList<Case_c> cases{
        {"inside its widget", u"短"_s,
         [&](QPainter &p, const QString &t) { MyTextPainter::paint(p, QRectF(0, 0, 200, 40), t, style); }, false, false},
        {"its box wider than the widget, the text past the right edge", kLong,
         [&](QPainter &p, const QString &t) { MyTextPainter::paint(p, QRectF(0, 0, 900, 40), t, style); }, false, true},
        {"its box past both edges, the short text centred inside", u"短"_s,
         [&](QPainter &p, const QString &t) { MyTextPainter::paint(p, QRectF(-300, 0, 800, 40), t, style, Qt::AlignCenter); }, false,
         false},
        {"its box below the widget's bottom", u"短"_s,
         [&](QPainter &p, const QString &t) { MyTextPainter::paint(p, QRectF(0, 30, 200, 40), t, style); }, false, true},
        {"past the painter's clip", u"短"_s,
         [&](QPainter &p, const QString &t) {
             p.setClipRect(QRectF(0, 0, 200, 10));
             MyTextPainter::paint(p, QRectF(0, 0, 200, 40), t, style);
         }, false, true},
        {"wrapped lines past the widget's bottom", kLong + u" "_s + kLong,
         [&](QPainter &p, const QString &t) { MyTextPainter::paint(p, QRectF(0, 0, 200, 400), t, style, Qt::AlignLeft, 0); }, false,
         true},
        {"a strip that turns its texts, past its bottom", u"短"_s,
         [&](QPainter &p, const QString &t) { MyTextPainter::paint(p, QRectF(0, 30, 200, 40), t, style); }, true, false},
    };
    for (const Case_c &c : cases) {
        PaintingWidget w;
        w.resize(200, 40);
        w.painting = [&c](QPainter &p) { c.paint(p, c.text); };
        if (c.scrollsItsTexts)
            MyPaintedTexts_c::setScrollsItsTexts(&w);
        (void)w.grab();
        const auto e = entryOf(&w, c.text);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->cut, c.cut) << c.name;
    }
}

// A button's label too long for it fades out at its end: recorded as the button's text, cut;
// with room it is whole.
TEST_F(PaintedTextsTest, AButtonsFadedLabelIsRecordedCut)
{
    for (const int width : {60, 900}) {
        auto *b = new MyFullBtn([] {}, u"扫码绑定账号"_s, true);
        b->resize(width, b->sizeHint().height());
        (void)b->grab();
        const auto e = entryOf(b, u"扫码绑定账号"_s);
        ASSERT_TRUE(e) << width;
        EXPECT_EQ(e->cut, width == 60) << width;
        delete b;
    }
}

// Widgets made, painted and destroyed without a read in between (a list turned by the wheel while
// the automation records): the records of the destroyed ones do not pile up, and what is read
// is the live widgets' texts and shapes.
TEST_F(PaintedTextsTest, RecordsOfDestroyedWidgetsDoNotPileUp)
{
    const struct
    {
        const char *name;
        std::function<void(QPainter &, const QString &)> paint;
        std::function<qsizetype()> held;
        std::function<int(const QWidget *)> readOf; // records read back for a widget
    } cases[] = {
        {"texts", [](QPainter &p, const QString &t) { MyPaintedTexts_c::record(p, QRectF(0, 0, 100, 20), t); },
         [] { return MyPaintedTexts_c::heldWidgets(); },
         [](const QWidget *w) {
             const auto texts = MyPaintedTexts_c::all();
             return int(std::count_if(texts.cbegin(), texts.cend(), [w](const MyPaintedTexts_c::Entry &e) { return e.widget == w; }));
         }},
        {"shapes", [](QPainter &p, const QString &) { MyPaintedShapes_c::recordBox(p, QRectF(0, 0, 100, 20)); },
         [] { return MyPaintedShapes_c::heldWidgets(); },
         [](const QWidget *w) {
             const auto boxes = MyPaintedShapes_c::boxes();
             return int(std::count_if(boxes.cbegin(), boxes.cend(), [w](const MyPaintedShapes_c::Box &b) { return b.widget == w; }));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaintingWidget kept;
        kept.resize(100, 20);
        kept.painting = [&c](QPainter &p) { c.paint(p, u"kept"_s); };
        (void)kept.grab();
        constexpr int live = 20;
        qsizetype most = 0;
        for (int round = 0; round < 200; ++round) {
            std::vector<std::unique_ptr<PaintingWidget>> made;
            for (int i = 0; i < live; ++i) {
                made.push_back(std::make_unique<PaintingWidget>());
                made.back()->resize(100, 20);
                made.back()->painting = [&c, round](QPainter &p) { c.paint(p, QString::number(round)); };
                (void)made.back()->grab();
            }
            most = std::max(most, c.held());
        }
        EXPECT_LE(most, 2 * (live + 1) + 64) << "4,000 widgets made and destroyed";
        EXPECT_EQ(c.readOf(&kept), 1) << "the live widget's record stays";
    }
}

} // namespace

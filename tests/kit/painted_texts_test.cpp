#include "kit_fixture.h"

#include "kit/buttons.h"
#include "kit/painted_texts.h"
#include "kit/text_views.h"

#include <QPainter>

#include <functional>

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

} // namespace

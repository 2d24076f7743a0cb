// The wrapping row: its items stay at their preferred size, run onto further lines when the width
// is too small, each line centred, and the height it asks for follows the lines. Items that can
// spare width (a raised button's shadow room) give it up before the line breaks.

#include "kit_fixture.h"

#include "kit/wrap_layout.h"

namespace {

class WrapLayoutTest : public KitTest
{
};

// A plain widget of a preferred size.
class Sized : public QWidget
{
public:
    explicit Sized(QSize s) : m_size(s) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

TEST_F(WrapLayoutTest, ItemsRunOntoLinesThatFitTheWidth)
{
    struct Case_c
    {
        int width;
        int lines;
        QList<QPoint> at;  // each item's top-left
        int gap = 0;       // between lines
    };
    // Items 100, 160 and 100 wide, 20 apart, lines at least 60 high (items 40 high: centred).
    const QList<Case_c> cases{
        {500, 1, {{50, 10}, {170, 10}, {350, 10}}},   // 400 on one line, centred in 500
        {400, 1, {{0, 10}, {120, 10}, {300, 10}}},    // exactly one line
        {300, 2, {{10, 10}, {130, 10}, {100, 70}}},   // 280 + the last on a second line
        {170, 3, {{35, 10}, {5, 70}, {35, 130}}},     // one a line
        {170, 3, {{35, 10}, {5, 78}, {35, 146}}, 8},  // lines 8 apart
        {400, 1, {{0, 10}, {120, 10}, {300, 10}}, 8}, // no gap under a single line
    };
    for (const Case_c &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " gap " << c.gap);
        QWidget row;
        auto *lay = new MyWrapLayout(20, 60, &row);
        lay->setLineSpacing(c.gap);
        QList<QWidget *> items;
        for (int w : {100, 160, 100}) {
            items << new Sized(QSize(w, 40));
            lay->addWidget(items.last());
        }
        EXPECT_EQ(lay->lineCount(c.width), c.lines);
        EXPECT_EQ(lay->heightForWidth(c.width), 60 * c.lines + c.gap * (c.lines - 1));
        row.resize(c.width, lay->heightForWidth(c.width));
        row.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->pos(), c.at[i]) << "item " << i;
            EXPECT_EQ(items[i]->size(), items[i]->sizeHint()) << "item " << i;
        }
    }
}

// A box with room around it that it can do without (as a raised button's shadows).
class Padded : public Sized
{
public:
    Padded(QSize box, int pad) : Sized(box + QSize(2 * pad, 0)), m_box(box) { setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed); }
    QSize minimumSizeHint() const override { return m_box; }

private:
    QSize m_box;
};

TEST_F(WrapLayoutTest, ItemsGiveUpTheirSpareRoomBeforeTheLineBreaks)
{
    struct Case_c
    {
        int width;
        int lines;
        QList<QRect> at;
    };
    // Boxes 100, 160 and 100 wide with 20 spare on each side, 20 apart: 520 preferred, 400 least.
    const QList<Case_c> cases{
        {520, 1, {{0, 10, 140, 40}, {160, 10, 200, 40}, {380, 10, 140, 40}}},  // preferred: fits
        {460, 1, {{0, 10, 120, 40}, {140, 10, 180, 40}, {340, 10, 120, 40}}},  // half the spare room
        {400, 1, {{0, 10, 100, 40}, {120, 10, 160, 40}, {300, 10, 100, 40}}},  // the boxes alone
        {380, 2, {{10, 10, 140, 40}, {170, 10, 200, 40}, {120, 70, 140, 40}}}, // a second line
    };
    for (const Case_c &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        QWidget row;
        auto *lay = new MyWrapLayout(20, 60, &row);
        QList<QWidget *> items;
        for (int w : {100, 160, 100}) {
            items << new Padded(QSize(w, 40), 20);
            lay->addWidget(items.last());
        }
        EXPECT_EQ(lay->lineCount(c.width), c.lines);
        row.resize(c.width, lay->heightForWidth(c.width));
        row.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->geometry(), c.at[i]) << "item " << i;
    }
    QWidget row;
    auto *lay = new MyWrapLayout(20, 60, &row);
    lay->addWidget(new Padded(QSize(100, 40), 20));
    lay->addWidget(new Padded(QSize(160, 40), 20));
    EXPECT_EQ(lay->sizeHint(), QSize(360, 60));
    EXPECT_EQ(lay->minimumSize(), QSize(160, 60));
}

TEST_F(WrapLayoutTest, AsksForOneLineAndNeedsTheWidestItem)
{
    QWidget row;
    auto *lay = new MyWrapLayout(20, 60, &row);
    lay->addWidget(new Sized(QSize(100, 40)));
    lay->addWidget(new Sized(QSize(160, 80)));
    EXPECT_EQ(lay->sizeHint(), QSize(280, 80));     // a tall item makes its line taller
    EXPECT_EQ(lay->minimumSize(), QSize(160, 80));
    EXPECT_TRUE(row.hasHeightForWidth());
    EXPECT_EQ(row.heightForWidth(200), 60 + 80);
}

} // namespace

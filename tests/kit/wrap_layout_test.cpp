// The wrapping row: its items stay at their preferred size, run onto further lines when the width
// is too small, each line centred, and the height it asks for follows the lines.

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
    };
    // Items 100, 160 and 100 wide, 20 apart, lines at least 60 high (items 40 high: centred).
    const QList<Case_c> cases{
        {500, 1, {{50, 10}, {170, 10}, {350, 10}}},   // 400 on one line, centred in 500
        {400, 1, {{0, 10}, {120, 10}, {300, 10}}},    // exactly one line
        {300, 2, {{10, 10}, {130, 10}, {100, 70}}},   // 280 + the last on a second line
        {170, 3, {{35, 10}, {5, 70}, {35, 130}}},     // one a line
    };
    for (const Case_c &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        QWidget row;
        auto *lay = new MyWrapLayout(20, 60, &row);
        QList<QWidget *> items;
        for (int w : {100, 160, 100}) {
            items << new Sized(QSize(w, 40));
            lay->addWidget(items.last());
        }
        EXPECT_EQ(lay->lineCount(c.width), c.lines);
        EXPECT_EQ(lay->heightForWidth(c.width), 60 * c.lines);
        row.resize(c.width, lay->heightForWidth(c.width));
        row.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->pos(), c.at[i]) << "item " << i;
            EXPECT_EQ(items[i]->size(), items[i]->sizeHint()) << "item " << i;
        }
    }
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

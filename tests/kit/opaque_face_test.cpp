#include "kit_fixture.h"
#include "kit/content_blocks.h"
#include "kit/opaque_face.h"

#include <QGraphicsOpacityEffect>
#include <QScreen>

namespace {

// The page under the card: opaque, one colour, its paints counted.
class CountedPage : public QWidget
{
public:
    int paints = 0;

    CountedPage() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), QColor(200, 40, 40));
    }
};

// The card's content: a small see-through mark that moves across its middle, as a lyric line's
// frames do.
class Mover : public QWidget
{
public:
    int x = 0;

    void step()
    {
        const QRect old = mark();
        x += 7;
        update(old | mark());
    }
    QRect mark() const { return QRect(width() / 2 - 20 + x, height() / 2 - 8, 16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(250, 250, 250, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(mark());
    }
};

class MySettingContentBlockCounted : public MySettingContentBlock
{
public:
    using MySettingContentBlock::MySettingContentBlock;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        MySettingContentBlock::paintEvent(e);
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }
}

// Pixels the window shows now that differ from every layer painted without the card's face (the
// face is shown again after).
int differingPixels(QWidget &window, QWidget &card)
{
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    auto *face = card.findChild<MyOpaqueFace *>();
    if (!face)
        return -1;
    face->hide();
    const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    face->show();
    if (shown.size() != whole.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differ += shown.pixel(x, y) != whole.pixel(x, y);
    return differ;
}

class OpaqueFaceTest : public KitTest
{
};

} // namespace

// A content card's face: a frame of its moving content repaints neither the card nor the page
// under it where its colour covers them, and the window shows what painting every layer shows.
TEST_F(OpaqueFaceTest, MovingContentRepaintsNothingUnderTheCardAndShowsTheSamePixels)
{
    struct Case
    {
        const char *name;
        std::optional<QColor> colour;
        std::optional<MyBorder_c> border;
        std::optional<MyBorderRadius> radius;
        bool fade; // the card's holder drawn through an opacity effect
        bool under; // the page and the card are painted again under the moving content
    };
    const Case cases[] = {
        {"plain colour", QColor(40, 44, 52), std::nullopt, std::nullopt, false, false},
        {"the theme's colour", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"see-through colour", QColor(40, 160, 90, 200), std::nullopt, std::nullopt, false, true},
        {"with a border", QColor(40, 44, 52), MyBorder_c{QColor(250, 200, 0), 3}, std::nullopt, false, false},
        {"square corners", QColor(40, 44, 52), std::nullopt, MyBorderRadius::pixels(0), false, false},
        {"round ends: the band down between them", QColor(40, 44, 52), std::nullopt, MyBorderRadius::pixels(400), false, false},
        {"under a fade", QColor(40, 44, 52), std::nullopt, std::nullopt, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CountedPage window;
        window.resize(420, 320);
        auto *holder = new QWidget(&window);
        holder->setGeometry(15, 10, 390, 300);
        auto *mover = new Mover;
        MySettingContentBlock::Options o;
        o.color = c.colour;
        o.border = c.border;
        o.borderRadius = c.radius;
        o.margin = MyEdgeInsets::all(10);
        o.padding = MyEdgeInsets::all(10);
        auto *card = new MySettingContentBlockCounted(mover, o, holder);
        card->setGeometry(5, 7, 370, 280);
        if (c.fade) {
            auto *effect = new QGraphicsOpacityEffect(holder);
            effect->setOpacity(0.5);
            mySetGraphicsEffect(holder, effect);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        const int pagePaints = window.paints, cardPaints = card->paints;
        for (int i = 0; i < 3; ++i) {
            mover->step();
            settle();
        }
        EXPECT_EQ(window.paints > pagePaints, c.under);
        EXPECT_EQ(card->paints > cardPaints, c.under);
        EXPECT_EQ(differingPixels(window, *card), 0);
    }
}

// An effect set or taken away above a shown card: the face stops standing for what is under it
// while the effect blends, and stands for it again once the effect is gone.
TEST_F(OpaqueFaceTest, FollowsEffectsSetAndRemovedAbove)
{
    CountedPage window;
    window.resize(420, 320);
    auto *holder = new QWidget(&window);
    holder->setGeometry(15, 10, 390, 300);
    auto *mover = new Mover;
    MySettingContentBlock::Options o;
    o.color = QColor(40, 44, 52);
    auto *card = new MySettingContentBlock(mover, o, holder);
    card->setGeometry(5, 7, 370, 280);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    const auto pagePaintedUnderAStep = [&] {
        const int before = window.paints;
        mover->step();
        settle();
        return window.paints > before;
    };
    EXPECT_FALSE(pagePaintedUnderAStep());
    auto *effect = new QGraphicsOpacityEffect(holder);
    effect->setOpacity(0.5);
    mySetGraphicsEffect(holder, effect);
    // The first frame with the effect already blends over the page painted under the card.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_EQ(differingPixels(window, *card), 0);
    settle();
    EXPECT_TRUE(pagePaintedUnderAStep());
    mySetGraphicsEffect(holder, nullptr);
    settle();
    EXPECT_FALSE(pagePaintedUnderAStep());
}

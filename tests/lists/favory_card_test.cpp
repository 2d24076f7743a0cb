// The favourites card's background: the mesh gradient moves with the ticker at animation level
// Medium and above and stands still below, is drawn again only when its time moved and not while
// the card is hidden; with a theme background picture the card is a frosted-glass panel over
// that picture. Renders in both themes at three window sizes under <build>/renders/lists/.

#include "lists_fixture.h"

#include "kit/design_units.h"
#include "lists/favory_background.h"
#include "lists/playlist_pick_sheets.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A wall picture: colourful halves and a disc, so that a blur of it shows.
QImage wallPicture()
{
    QImage img(640, 360, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 320, 360), QColor(220, 30, 30));
    p.fillRect(QRect(320, 0, 320, 360), QColor(230, 60, 40));
    p.setBrush(QColor(250, 200, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(480, 120), 90, 90);
    return img;
}

// What lies under the card: the picture covering the whole window, as the window frame draws it.
class WallWidget : public QWidget
{
public:
    explicit WallWidget(QImage picture, QWidget *parent) : QWidget(parent), m_picture(std::move(picture)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(MyBoxFit_c::apply(MyBoxFit_e::cover, QSizeF(m_picture.size()), QRectF(rect())), m_picture);
    }

private:
    QImage m_picture;
};

class FavoryCardTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        ASSERT_TRUE(pictures.isValid());
        wall = pictures.path() + QStringLiteral("/wall.png");
        ASSERT_TRUE(wallPicture().save(wall));
    }
    void TearDown() override
    {
        theme->lightBackground = {};
        theme->nightBackground = {};
        ListsTest::TearDown();
    }
    void useWall(bool on)
    {
        theme->lightBackground.img = on ? std::optional<QString>(wall) : std::nullopt;
        theme->nightBackground.img = theme->lightBackground.img;
    }
    // The card in `parent` across its width; its background.
    FavoryBackground *placeCard(QWidget *parent)
    {
        QWidget *card = BuildPlaylistFavory::build(true);
        card->setParent(parent);
        card->setGeometry(0, int(r(200)), parent->width(), card->sizeHint().height());
        card->show();
        drain();
        return card->findChild<FavoryBackground *>();
    }
    // A frame of the ticker `ms` later.
    void tick(qint64 ms)
    {
        tickMs += ms;
        MyTicker_c::to().tick();
        drain();
    }
    // A point of the card's box that only the background paints (above the title).
    static QPoint backgroundSpot(const FavoryBackground *bg)
    {
        const QRect b = bg->contentsRect();
        return QPoint(b.left() + b.width() * 55 / 100, b.top() + b.height() * 8 / 100);
    }
    QTemporaryDir pictures;
    QString wall;
};

TEST_F(FavoryCardTest, TheGradientMovesAtMediumAndAboveAndStandsStillBelow)
{
    const QList<std::pair<MyAnimatedLevel_e, bool>> levels{{MyAnimatedLevel_e::Disable, false},
                                                           {MyAnimatedLevel_e::Low, false},
                                                           {MyAnimatedLevel_e::Medium, true},
                                                           {MyAnimatedLevel_e::High, true}};
    for (const auto &[level, moves] : levels) {
        SCOPED_TRACE(MyAnimatedLevel_c::toText(level).toStdString());
        theme->setEnableAnimatedLevel(level, false);
        FavoryBackground *bg = placeCard(root.get());
        ASSERT_NE(bg, nullptr);
        EXPECT_FALSE(bg->isGlass());
        EXPECT_EQ(bg->isMoving(), moves);
        EXPECT_EQ(MyTicker_c::to().isWatching(bg), moves);
        const QImage before = bg->grab().toImage();
        const double held = BuildPlaylistFavory::meshTime().value;
        for (int i = 0; i < 10; ++i)
            tick(FavoryBackground::frameMs);
        const QImage after = bg->grab().toImage();
        EXPECT_EQ(before != after, moves);
        EXPECT_EQ(BuildPlaylistFavory::meshTime().value > held, moves);
        if (!moves) {
            EXPECT_EQ(bg->meshDraws(), 1);
        }
        // Painted again at the same time: the frame is reused.
        const int draws = bg->meshDraws();
        EXPECT_EQ(bg->grab().toImage(), after);
        EXPECT_EQ(bg->meshDraws(), draws);
        // Hidden: off the ticker, and nothing is drawn.
        bg->window()->findChild<QWidget *>(QStringLiteral("favoryCardTap"))->hide();
        EXPECT_FALSE(MyTicker_c::to().isWatching(bg));
        for (int i = 0; i < 5; ++i)
            tick(FavoryBackground::frameMs);
        EXPECT_EQ(bg->meshDraws(), draws);
        delete bg->window()->findChild<QWidget *>(QStringLiteral("favoryCardTap"));
        drain();
    }
}

TEST_F(FavoryCardTest, TheStillGradientIsTheSeedsPictureInTheThemesColours)
{
    theme->setEnableAnimatedLevel(MyAnimatedLevel_e::Low, false);
    for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
        useTheme(idx);
        const bool light = idx == MyThemeIndex_e::tavrelLight;
        FavoryBackground *bg = placeCard(root.get());
        ASSERT_NE(bg, nullptr);
        const QRect b = bg->contentsRect();
        QImage seedPicture(b.size(), QImage::Format_RGB32);
        {
            MyMeshGradientFrame_c frame;
            QPainter p(&seedPicture);
            p.drawImage(0, 0, frame.at(b.size(), 1.0, FavoryBackground::colors(light), FavoryBackground::options(),
                                       MyMeshGradient_c::timeOf(FavoryBackground::seed)));
        }
        const QImage shown = bg->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint spot = backgroundSpot(bg);
        const QRgb want = seedPicture.pixel(spot - b.topLeft());
        const QRgb got = shown.pixel(spot);
        EXPECT_NEAR(qRed(got), qRed(want), 2) << (light ? "light" : "night");
        EXPECT_NEAR(qGreen(got), qGreen(want), 2);
        EXPECT_NEAR(qBlue(got), qBlue(want), 2);
        delete bg->window()->findChild<QWidget *>(QStringLiteral("favoryCardTap"));
        drain();
    }
}

TEST_F(FavoryCardTest, AThemePictureGivesAFrostedGlassPanelOverIt)
{
    theme->setEnableAnimatedLevel(MyAnimatedLevel_e::High, false);
    useWall(true);
    for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
        useTheme(idx);
        const bool light = idx == MyThemeIndex_e::tavrelLight;
        SCOPED_TRACE(light ? "light" : "night");
        auto *behind = new WallWidget(wallPicture(), root.get());
        behind->setGeometry(root->rect());
        behind->show();
        FavoryBackground *bg = placeCard(behind);
        ASSERT_NE(bg, nullptr);
        EXPECT_TRUE(bg->isGlass());
        EXPECT_FALSE(bg->isMoving());
        EXPECT_FALSE(MyTicker_c::to().isWatching(bg));
        QImage shot(root->size(), QImage::Format_RGB32);
        root->render(&shot);
        // The picture's red (220, 30, 30) shows through the frost: milky in the light theme,
        // dimmed in the night theme; no gradient was drawn.
        const QRgb px = shot.pixel(bg->mapTo(root.get(), backgroundSpot(bg)));
        EXPECT_GT(qRed(px), qGreen(px) + 40) << qRed(px) << "," << qGreen(px) << "," << qBlue(px);
        EXPECT_GT(qRed(px), qBlue(px) + 40);
        if (light) {
            EXPECT_GT(qGreen(px), 90);
        } else {
            EXPECT_LT(qRed(px), 200);
        }
        EXPECT_EQ(bg->meshDraws(), 0);
        delete behind;
        drain();
    }
    // Without the picture: the gradient again.
    useWall(false);
    FavoryBackground *bg = placeCard(root.get());
    EXPECT_FALSE(bg->isGlass());
    EXPECT_TRUE(bg->isMoving());
}

TEST_F(FavoryCardTest, RendersOfTheCardWithTheGradientAndTheGlass)
{
    for (const QSize size : {QSize(400, 400), QSize(960, 540), QSize(1920, 1080)}) {
        const QString sfx = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        renderRoot(QStringLiteral("favourites_card_mesh") + sfx, [&] { placeCard(root.get()); }, size);
        useWall(true);
        renderRoot(QStringLiteral("favourites_card_glass") + sfx, [&] {
            auto *behind = new WallWidget(wallPicture(), root.get());
            behind->setGeometry(root->rect());
            behind->show();
            placeCard(behind);
        }, size);
        useWall(false);
    }
}

} // namespace

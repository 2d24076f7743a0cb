#include "kit_fixture.h"
#include "kit/decoration.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

class ThemeTest : public KitTest
{
};

TEST_F(ThemeTest, FocusedItemIsTheSameInEveryTheme)
{
    for (auto data : {MyTheme_c::getBaseTheme(), MyTheme_c::tavrelLight(), MyTheme_c::tavrelNight()}) {
        const MyBoxDecoration_c d = data->ext->focusListItemStyle();
        EXPECT_EQ(d.color->rgba(), 0x3366CCFFu);
        EXPECT_DOUBLE_EQ(d.borderRadius.topLeft(), MyRadius{30}.px());
    }
}

TEST_F(ThemeTest, CoverAndVideoBuilders)
{
    const MyBoxDecoration_c big = MyThemeIconDecoration_c::defLightPhotoCircleDecoration(300);
    EXPECT_DOUBLE_EQ(big.borderRadius.topLeft(), 150);
    ASSERT_EQ(big.boxShadow.size(), 3);
    EXPECT_EQ(big.boxShadow[0].offset(), QPointF(18.75, 18.75));
    EXPECT_DOUBLE_EQ(big.boxShadow[0].blurRadius(), 25);
    EXPECT_EQ(big.boxShadow[2].offset(), QPointF(-2, -2));
    const MyBoxDecoration_c small = MyThemeIconDecoration_c::defLightPhotoCircleDecoration(100);
    EXPECT_EQ(small.boxShadow[2].offset(), QPointF(-1.5, -1.5));

    EXPECT_EQ(MyThemeIconDecoration_c::defNightVideoDecoration(1000, 1).boxShadow[2].offset(), QPointF(-4, -4));
    EXPECT_EQ(MyThemeIconDecoration_c::defNightVideoDecoration(100, 1).boxShadow[2].offset(), QPointF(-1, -1));
    // Design-unit shadows convert when read.
    const MyBoxDecoration_c rect = MyThemeIconDecoration_c::defLightPhotoRectDecoration(MyBorderRadius::pixels(10), 300);
    EXPECT_EQ(rect.boxShadow[0].offset(), QPointF(r(35), r(35)));
    EXPECT_DOUBLE_EQ(rect.boxShadow[0].blurRadius(), r(60));
}

TEST_F(ThemeTest, SecondaryTextColoursAreBlended)
{
    EXPECT_EQ(MyTheme_c::tavrelLight()->ext->textCrossColor.rgba(), 0xFF888888u);
    EXPECT_EQ(MyTheme_c::tavrelNight()->ext->textCrossColor.rgba(), 0xFF757D8Au);
}

TEST_F(ThemeTest, RaisedButtonDecorationFollowsBackgroundImage)
{
    useTheme(MyThemeIndex_e::tavrelLight);
    const MyTheme_c &t = MyKit_c::theme();
    auto d = t.btnShadowDecoration(120, 0, MyBoxShape_e::rectangle, false);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->color->rgba(), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(d->borderRadius.topLeft(), 30);
    EXPECT_EQ(d->boxShadow.size(), 3);

    store->lightBackground.img = QStringLiteral("/tmp/bg.png");
    d = t.btnShadowDecoration(120, 0, MyBoxShape_e::rectangle, false);
    EXPECT_EQ(d->color->rgba(), 0xB3FFFFFFu);
    ASSERT_EQ(d->boxShadow.size(), 1);
    EXPECT_EQ(d->boxShadow[0].offset(), QPointF(0, r(20)));

    // A round button has no corner radius: the circle carries the look.
    d = t.btnShadowDecoration(120, 0, MyBoxShape_e::circle, false);
    EXPECT_TRUE(d->borderRadius.isZero());
    EXPECT_EQ(d->shape, MyBoxShape_e::circle);
    // In a content block: no shadows.
    EXPECT_TRUE(t.btnShadowDecoration(120, 0, MyBoxShape_e::rectangle, true)->boxShadow.isEmpty());
}

TEST_F(ThemeTest, ImageShadowsOfTheLightPreset)
{
    const auto light = MyTheme_c::tavrelLight();
    auto s300 = light->ext->imageStyle.shadows(300);
    EXPECT_NEAR(s300[0].offset().x(), 21.43, 0.01);
    EXPECT_EQ(s300[2].offset(), QPointF(-2.5, -2.5));
    auto s600 = light->ext->imageStyle.shadows(600);
    EXPECT_EQ(s600[2].offset(), QPointF(-3, -3));
}

TEST_F(ThemeTest, LerpInterpolatesPlainColours)
{
    const auto a = MyTheme_c::tavrelLight()->ext;
    const auto b = MyTheme_c::tavrelNight()->ext;
    EXPECT_EQ(a->lerp(nullptr, 0.5).textMainColor, a->textMainColor);
    EXPECT_EQ(a->lerp(b.get(), 1.0).textMainColor, b->textMainColor);
    EXPECT_EQ(a->lerp(b.get(), 0.0).blockColor, a->blockColor);
}

TEST_F(ThemeTest, DecorationPainterDrawsFillAndShadow)
{
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    MyBoxDecoration_c d;
    d.color = QColor(Qt::red);
    d.borderRadius = MyBorderRadius::pixels(20);
    d.boxShadow = {MyBoxShadow::plain(QColor(Qt::black), {10, 10}, 8)};
    MyDecorationPainter::paint(p, QRectF(40, 40, 100, 100), d);
    p.end();
    EXPECT_EQ(QColor(img.pixel(90, 90)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(41, 41)), QColor(Qt::white)); // rounded corner
    EXPECT_LT(QColor(img.pixel(145, 145)).lightness(), 250);  // shadow below right
}

// A shadow larger than the room around its box is shrunk until it fades out inside the view's
// edges (it still shows, softer); one that fits is kept as it is.
TEST_F(ThemeTest, ShadowsWithinFadeOutInsideTheirBounds)
{
    const QRectF view(0, 0, 120, 120);
    const QRectF box = view.adjusted(10, 10, -10, -10);
    MyBoxDecoration_c d = MyThemeIconDecoration_c::defNightPhotoCircleDecoration(box.width());
    d.shape = MyBoxShape_e::circle;
    const MyBoxDecoration_c fitted = MyDecorationPainter::shadowsWithin(d, box, view);
    ASSERT_EQ(fitted.boxShadow.size(), d.boxShadow.size());
    auto paintAlone = [&](const MyBoxDecoration_c &dec) {
        QImage img(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        MyDecorationPainter::paint(p, box, dec);
        return img;
    };
    auto edgeAlpha = [](const QImage &img) {
        int worst = 0;
        for (int i = 0; i < img.width(); ++i)
            for (const QPoint at : {QPoint(i, 0), QPoint(i, img.height() - 1), QPoint(0, i), QPoint(img.width() - 1, i)})
                worst = std::max(worst, qAlpha(img.pixel(at)));
        return worst;
    };
    EXPECT_GT(edgeAlpha(paintAlone(d)), 40);  // as drawn before: cut hard at the view's edge
    const QImage after = paintAlone(fitted);
    EXPECT_LE(edgeAlpha(after), 3);
    EXPECT_GT(qAlpha(after.pixel(60, 112)), 20);  // the shadow below is still there

    MyBoxDecoration_c small;
    small.boxShadow = {MyBoxShadow::plain(Qt::black, {2, 2}, 2)};
    const MyBoxDecoration_c same = MyDecorationPainter::shadowsWithin(small, box, view);
    ASSERT_EQ(same.boxShadow.size(), 1);
    EXPECT_EQ(same.boxShadow[0].offset(), QPointF(2, 2));
    EXPECT_EQ(same.boxShadow[0].blurRadius(), 2);
    // No room at all: the shadow is left out.
    EXPECT_TRUE(MyDecorationPainter::shadowsWithin(small, view, view).boxShadow.isEmpty());
}

namespace {
// The shadows' blur done the plain way: each of three passes averages every channel over the
// window around each pixel (edges repeated), first along the rows, then down the columns.
QImage plainShadowBlur(QImage img, double sigma)
{
    const int radius = std::max(1, int(std::round(sigma * 0.9)));
    const int n = 2 * radius + 1;
    const int w = img.width(), h = img.height();
    auto channel = [](QRgb c, int k) { return k == 0 ? qAlpha(c) : k == 1 ? qRed(c) : k == 2 ? qGreen(c) : qBlue(c); };
    for (int pass = 0; pass < 3; ++pass) {
        for (const bool rows : {true, false}) {
            const QImage src = img.copy();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int d = -radius; d <= radius; ++d) {
                        const QRgb c = rows ? src.pixel(std::clamp(x + d, 0, w - 1), y) : src.pixel(x, std::clamp(y + d, 0, h - 1));
                        for (int k = 0; k < 4; ++k)
                            sum[k] += channel(c, k);
                    }
                    reinterpret_cast<QRgb *>(img.scanLine(y))[x] = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
                }
        }
    }
    return img;
}
} // namespace

// The shadow blur gives, byte for byte, the plain three-pass box blur: shapes of several colours
// and sizes (one pixel wide or high, narrower than the window, wide), blurs of several sizes.
TEST_F(ThemeTest, ShadowBlurIsThePlainThreePassBoxBlur)
{
    for (const QSize size : {QSize(1, 1), QSize(1, 9), QSize(7, 1), QSize(5, 4), QSize(61, 23), QSize(300, 40), QSize(900, 30)})
        for (const double sigma : {0.4, 0.6, 1.7, 4.0, 8.0}) {
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(20, 30, 200, 90));
                p.drawRoundedRect(QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.6, size.height() * 0.6), 3, 3);
                p.setBrush(QColor(250, 3, 0));
                p.drawEllipse(QRectF(size.width() * 0.1, size.height() * 0.5, size.width() * 0.3 + 1, size.height() * 0.4 + 1));
            }
            const QImage expected = sigma < 0.5 ? img : plainShadowBlur(img, sigma);
            MyDecorationPainter::blurShadowImage(img, sigma);
            EXPECT_EQ(img, expected) << size.width() << "x" << size.height() << " sigma " << sigma;
        }
}

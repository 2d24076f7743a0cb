/*
 * Exercises the kit's icon, animation, load-policy and text code on fixed inputs and compares
 * colours, sizes, call counts and pixels. The test classes derive from KitTest, whose bound theme
 * store supplies the state: a test picks a theme, a switch or an animation level, then reads what
 * the kit computes from it. Drawing is checked off screen, by painting into an image and reading
 * single pixels or comparing whole images. Many expected sizes are built with r() and sp(), so
 * they follow the scale and not a fixed pixel count.
 */
#include "kit_fixture.h"

#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/text_views.h"
#include "support/run_task.h"

#include <QVBoxLayout>

using sonvia::test::runTask;

namespace {
// The halves are whole numbers, so a 48 x 48 image is probed at pixel (24, 24). An icon checked
// this way needs ink there.
QColor centre(const QImage &img) { return img.pixelColor(img.width() / 2, img.height() / 2); }

// Paints the named icon on a cleared 48 x 48 canvas. A missing tint becomes MySvg::defColor, so
// tinted and untinted calls take the same path through MySvg::paint.
QImage paintSvg(const QString &name, std::optional<QColor> tint)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    MySvg::paint(p, QRectF(0, 0, 48, 48), name, tint.value_or(MySvg::defColor));
    return img;
}
} // namespace

class IconsTest : public KitTest
{
};

TEST_F(IconsTest, TintedIconUsesTheDefaultColour)
{
    // circle_dot has a filled centre: drawn in the tint only.
    const QImage img = paintSvg(QStringLiteral("circle_dot"), std::nullopt);
    // rgb() reports full alpha on both sides, so only red, green and blue are compared.
    EXPECT_EQ(centre(img).rgb(), QColor::fromRgba(0xFFA3B4CE).rgb());
    const QImage red = paintSvg(QStringLiteral("circle_dot"), QColor(Qt::red));
    EXPECT_EQ(centre(red).rgb(), QColor(Qt::red).rgb());
    for (const char *name : {"help", "speed", "subtract", "subtract_circle", "add_circle_d", "addtion", "pointRight", "right",
                             "circle_dot", "circleDashed", "select", "eye_d", "eye_l"})
        EXPECT_TRUE(MySvg::exists(QString::fromUtf8(name))) << name;
    // The second call runs only when the first answers true. The check therefore fails only if two
    // different base folders are accepted one after the other.
    EXPECT_FALSE(MySvg::setSvgBaseDir(QStringLiteral(":/kit/icons")) && MySvg::setSvgBaseDir(QStringLiteral(":/other")));
}

// dimColor weighs the theme, the store's switch and the caller's optional wish. The light theme
// gives no colour even for a wish of true. In the night theme true gives a colour with the switch
// off, false gives none with the switch on, and no wish follows the switch.
TEST_F(IconsTest, PictureDimmingRules)
{
    useTheme(MyThemeIndex_e::tavrelLight);
    store->enableNightImageForegroundColor = true;
    EXPECT_FALSE(MySvgImage::dimColor(std::nullopt)); // never dimmed in the light theme
    EXPECT_FALSE(MySvgImage::dimColor(true));
    useTheme(MyThemeIndex_e::tavrelNight);
    store->enableNightImageForegroundColor = false;
    EXPECT_FALSE(MySvgImage::dimColor(std::nullopt));
    EXPECT_EQ(MySvgImage::dimColor(true)->rgba(), 0x80000000u); // black at 50 %
    store->enableNightImageForegroundColor = true;
    store->nightImageForegroundColor = QColor::fromRgba(0x40102030);
    EXPECT_EQ(MySvgImage::dimColor(std::nullopt)->rgba(), 0x40102030u);
    EXPECT_FALSE(MySvgImage::dimColor(false));

    // Drawn: dimming darkens the picture but leaves its transparent parts alone.
    auto draw = [](std::optional<bool> dim) {
        QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        MySvgImage::paint(p, QRectF(0, 0, 48, 48), QStringLiteral("sample"), MyBoxFit_e::contain, dim);
        return img;
    };
    // Both pictures are drawn in the state left by the steps above, night theme with the switch
    // on, so the wish passed in is the only difference between them.
    const QImage plain = draw(false), dimmed = draw(true);
    // The probes depend on the sample picture: (40, 8) must lie on a visible part that is not
    // black, and (0, 0) on a transparent one. Another picture needs other points.
    EXPECT_LT(dimmed.pixelColor(40, 8).lightness(), plain.pixelColor(40, 8).lightness());
    EXPECT_EQ(dimmed.pixelColor(0, 0).alpha(), 0);
}

// The simple builder takes the level an animation demands and runs only when the current level
// reaches it. The switch builder picks by the current level: the child itself at Disable, the
// reduced form at Medium, the full one at High.
TEST_F(IconsTest, AnimationGates)
{
    // The sums tell which builder ran. A child of 1 comes back as 101 from build, as 11 from
    // reduced, and as 1 when neither touched it.
    std::function<int(int)> build = [](int c) { return c + 100; };
    std::function<int(int)> reduced = [](int c) { return c + 10; };
    setLevel(MyAnimatedLevel_e::Disable);
    EXPECT_EQ(MyAnimated::MyAnimatedSimpleBuilder(build, 1, MyAnimatedLevel_e::Low), 1);
    EXPECT_EQ(MyAnimated::MyAnimatedSwitchBuilder(1, build, reduced), 1);
    setLevel(MyAnimatedLevel_e::Medium);
    EXPECT_EQ(MyAnimated::MyAnimatedSimpleBuilder(build, 1, MyAnimatedLevel_e::High), 1);
    EXPECT_EQ(MyAnimated::MyAnimatedSimpleBuilder(build, 1, MyAnimatedLevel_e::Low), 101);
    // A demand of Disable leaves the child alone although the current level is higher. Merely
    // comparing the two levels would give 101 here.
    EXPECT_EQ(MyAnimated::MyAnimatedSimpleBuilder(build, 1, MyAnimatedLevel_e::Disable), 1);
    EXPECT_EQ(MyAnimated::MyAnimatedSwitchBuilder(1, build, reduced), 11);
    setLevel(MyAnimatedLevel_e::High);
    EXPECT_EQ(MyAnimated::MyAnimatedSwitchBuilder(1, build, reduced), 101);
}

// Counts the calls to a fake cache and a fake network loader under different policies. The answers
// are variables captured by reference, so each step changes one or two of them and runs again;
// steps depend on the values left by earlier ones.
TEST_F(IconsTest, LoadPolicies)
{
    int cacheCalls = 0, netCalls = 0;
    bool cacheAnswer = false;
    MyLoadPlainNetResult_e netAnswer = MyLoadPlainNetResult_e::Success;
    bool setHolder = false;
    bool sawHolder = false;
    // A coroutine lambda reads its captures through the closure object, not from a copy in its
    // frame. cache and net are therefore named locals that outlive the tasks started from them.
    auto cache = [&]() -> QCoro::Task<bool> {
        ++cacheCalls;
        co_return cacheAnswer;
    };
    // The holder is how a loader that fails can still permit the cache: it sets the flag and
    // returns its result as usual. The pointer may be null, so it is tested before the write.
    auto net = [&](bool *holder) -> QCoro::Task<MyLoadPlainNetResult_e> {
        ++netCalls;
        sawHolder = holder != nullptr;
        if (holder && setHolder)
            *holder = true;
        co_return netAnswer;
    };
    // Both counters restart with every run, so the counts checked after it belong to that run
    // alone. sawHolder is not reset; it keeps the value of the last run that reached the network.
    auto run = [&](MyLoadPlain_e plain) {
        cacheCalls = netCalls = 0;
        return runTask(MyLoadPlain_c::inline_load(cache, net, plain));
    };
    cacheAnswer = true;
    EXPECT_TRUE(run(MyLoadPlain_e::CacheOrNet));
    EXPECT_EQ(netCalls, 0); // never asks the network when the cache has it
    netAnswer = MyLoadPlainNetResult_e::UseCache;
    // Under OnlyNet an answer of UseCache counts as a failure: the cache is not asked, although it
    // would have said true, and the loader gets a null holder.
    EXPECT_FALSE(run(MyLoadPlain_e::OnlyNet));
    EXPECT_EQ(cacheCalls, 0);
    EXPECT_FALSE(sawHolder);
    EXPECT_TRUE(run(MyLoadPlain_e::NetOrCache)); // UseCache: the cache's flag
    EXPECT_TRUE(sawHolder);
    netAnswer = MyLoadPlainNetResult_e::Faild;
    EXPECT_FALSE(run(MyLoadPlain_e::NetOrCache));
    EXPECT_EQ(cacheCalls, 0); // failed without the holder set: cache not read
    setHolder = true;
    EXPECT_TRUE(run(MyLoadPlain_e::NetOrCache)); // the loader allowed the cache
    cacheAnswer = false;
    EXPECT_FALSE(run(MyLoadPlain_e::OnlyCache));
    EXPECT_EQ(MyLoadPlain_c::toText(MyLoadPlainNetResult_e::Faild), QStringLiteral("MyLoadPlainNetResult_e.Faild"));
}

// The line is given a box from x 50 to 350 and sits at its lower edge. One pixel on the line and
// one near the top show that it is drawn, and only there.
TEST_F(IconsTest, UnderlinePainter)
{
    useTheme(MyThemeIndex_e::tavrelNight);
    QImage img(400, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    MyLinePainter::paint(p, QRectF(50, 0, 300, 100));
    p.end();
    // This row lies 16 units above the bottom of the box, and x 200 is the middle of its width, so
    // the probe stays clear of the line's ends.
    const int y = int(100 - r(16));
    EXPECT_NE(img.pixelColor(200, y), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(200, 5), QColor(Qt::black)); // 40 units thick around the line only
}

class TextTest : public KitTest
{
};

// Colour and size are worked out when asked for, not stored at construction, so the same style
// object can answer differently after its fields or the theme change.
TEST_F(TextTest, StyleColoursAndSizes)
{
    useTheme(MyThemeIndex_e::tavrelNight);
    EXPECT_EQ(MyTextStyle::main(std::nullopt, QColor(Qt::red)).color(), QColor(Qt::red));
    EXPECT_EQ(MyTextStyle::maskMain().color(), MyKit_c::theme().textMaskMainColor); // a given colour is ignored
    // Setting the field directly must fail to change the colour just as passing a colour does, so
    // a mask style keeps the theme's mask colour either way.
    MyTextStyle mm = MyTextStyle::maskMain();
    mm.givenColor = QColor(Qt::red);
    EXPECT_EQ(mm.color(), MyKit_c::theme().textMaskMainColor);
    EXPECT_EQ(MyTextStyle::cross().color().rgba(), 0xFF757D8Au);
    MyTextStyle s = MyTextStyle::cross(45);
    // A size passed to the factory wins over basePx: with 45 given and basePx set to 99, the font
    // size stays sp(45).
    s.basePx = 99;
    EXPECT_DOUBLE_EQ(s.fontSize(), sp(45));
    EXPECT_DOUBLE_EQ(MyTextStyle::main().fontSize(), MyTextMain::defFontSize());
    EXPECT_DOUBLE_EQ(MyTextStyle::cross().fontSize(), sp(42));
    EXPECT_DOUBLE_EQ(MyTextStyle::innerLine().fontSize(), sp(60));
    // A copy made without a colour must keep its kind's weight, 400 for cross and 700 for main.
    EXPECT_EQ(MyTextStyle::cross().copy(std::nullopt).weight(), 400);
    EXPECT_EQ(MyTextStyle::main().copy(std::nullopt).weight(), 700);
    EXPECT_EQ(MyTextStyle::main().font().family(), QStringLiteral("HarmonyOS_Sans"));
    // The style follows a theme switch without being rebuilt.
    const MyTextStyle plain = MyTextStyle::main();
    useTheme(MyThemeIndex_e::tavrelLight);
    EXPECT_EQ(plain.color().rgba(), 0xFF3C3C3Cu);
}

// The codes are not consecutive, 20 and 21 being valid and 2 unknown, so toEnum answers an
// optional. None is a real style with a name, yet it has no shadow to draw.
TEST_F(TextTest, ShadowStyleCodes)
{
    EXPECT_EQ(MyTextShadowStyle_c::toEnum(20), MyTextShadowStyle_e::LightShimmer);
    EXPECT_EQ(MyTextShadowStyle_c::toEnum(21), MyTextShadowStyle_e::LightShadow);
    EXPECT_EQ(MyTextShadowStyle_c::toEnum(2), std::nullopt);
    EXPECT_EQ(MyTextShadowStyle_c::toName(MyTextShadowStyle_e::None), QStringLiteral(" 无 "));
    EXPECT_EQ(MyTextShadowStyle_c::toShadow(MyTextShadowStyle_e::BlackShadow)->color.rgba(), 0xB3000000u);
    EXPECT_FALSE(MyTextShadowStyle_c::toShadow(MyTextShadowStyle_e::None));
}

// The gap after a tag's icon exists only to part it from the text, so an empty text brings it to 0
// while the tag's margin stays.
TEST_F(TextTest, TagGapAndEmptyPlaceholder)
{
    std::unique_ptr<MyTag> withText(MyTag::leadSvg(QStringLiteral("music"), QStringLiteral("标签")));
    std::unique_ptr<MyTag> empty(MyTag::leadSvg(QStringLiteral("music"), QString()));
    EXPECT_DOUBLE_EQ(withText->leadingGap(), r(7));
    EXPECT_DOUBLE_EQ(empty->leadingGap(), 0);
    EXPECT_EQ(empty->effectiveMargin(), (MyEdgeInsets{0, 7, 0, 0}));
    // The placeholder is built without a parent, so the test has to own it; its child goes with
    // it.
    std::unique_ptr<QWidget> placeholder(MyTextCross::buildDefEmpty());
    auto *box = qobject_cast<MySizedBox *>(placeholder.get());
    ASSERT_TRUE(box);
    // Size hints are whole pixels, so the scaled 400 units are rounded before the comparison.
    EXPECT_EQ(box->sizeHint().height(), int(std::round(r(400))));
    EXPECT_EQ(static_cast<MyText *>(box->child())->text, QStringLiteral("『空空如也』"));
}

// offsetAt is a function of elapsed milliseconds alone, so the timing is checked without running a
// clock. One round is a 1 s wait, a run at 100 units per second and a pause.
TEST_F(TextTest, MarqueeTiming)
{
    MyTextMarquee defaults(QString(60, QChar(u'字')));
    defaults.resize(100, 40);
    EXPECT_TRUE(defaults.needsScroll());
    EXPECT_EQ(defaults.offsetAt(500), 0);   // 1 s before the first move
    EXPECT_GT(defaults.offsetAt(1500), 0);
    // 100 units per second.
    EXPECT_NEAR(defaults.offsetAt(2000), r(100), 0.01);
    // A round moves the text plus ten spaces, the gap before the text comes round again. Dividing
    // this distance by the speed gives the length of the run in milliseconds.
    const double distance = QFontMetricsF(defaults.effectiveStyle().font()).horizontalAdvance(defaults.text + QString(10, u' '));
    const qint64 runMs = qint64(distance / r(100) * 1000);
    // The moment is 1.5 s after the run ends, halfway through the 3 s pause, where the offset is
    // back at 0.
    EXPECT_EQ(defaults.offsetAt(1000 + runMs + 1500), 0); // pausing 3 s between rounds

    MyTextMarquee noPause(defaults.text, Qt::AlignLeft, std::nullopt, std::nullopt, 0);
    noPause.resize(100, 40);
    // At this same moment the marquee with a pause of 0 is already 1.5 s into its next run.
    EXPECT_GT(noPause.offsetAt(1000 + runMs + 1500), 0); // no pause: it keeps running

    MyTextMarquee shortText(QStringLiteral("ab"));
    shortText.resize(400, 40);
    EXPECT_FALSE(shortText.needsScroll());
}

// The content is as wide as the text plus the extra given to the constructor, here 20 units, and
// starts at the left edge by default. A picture adds 70 units more.
TEST_F(TextTest, InnerLineLayout)
{
    MyTextInnerLine line(QStringLiteral("标题"), 20);
    const QRectF c = line.contentRect(QRectF(0, 0, 1000, 100));
    EXPECT_DOUBLE_EQ(c.left(), 0);
    EXPECT_NEAR(c.width(), MyTextPainter::measure(QStringLiteral("标题"), MyTextStyle::innerLine()).width() + r(20), 0.01);
    MyTextInnerLine withImg(QStringLiteral("标题"), 20, Qt::AlignLeft, std::nullopt, QStringLiteral("sample"));
    EXPECT_NEAR(withImg.contentRect(QRectF(0, 0, 1000, 100)).width(), c.width() + r(70), 0.01);
}

TEST_F(TextTest, InnerLineUnderlineIsDrawnWholeAtItsSize)
{
    // A blank title shows the underline alone: 40 units high, none of it cut by the widget's edge.
    MyTextInnerLine line(QStringLiteral("    "), 20);
    // The size hint is used as it stands, because the question is whether the hint leaves room for
    // the whole underline.
    line.resize(line.sizeHint());
    QImage img(line.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the image transparent where the widget paints
    // nothing, so alpha above 0 marks the underline.
    line.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const int x = img.width() / 2;
    int rows = 0;
    for (int y = 0; y < img.height(); ++y)
        rows += qAlpha(img.pixel(x, y)) > 0;
    // The underline's edges may fall between pixel rows, so the count of inked rows may be one
    // short or a few over the scaled 40 units.
    EXPECT_GE(rows, int(r(40)) - 1);
    EXPECT_LE(rows, int(std::ceil(r(40))) + 2);
}

TEST_F(TextTest, AWrappingTextGetsTheHeightOfItsLinesBesideOthers)
{
    // A wrapping text in a column beside a button and a stretch, laid out at several widths: it
    // always gets the height its lines need at the width it got, never the height of an earlier width.
    const QString words = QStringLiteral("• 用阿里云盘APP扫码，或者跳转浏览器访问，非大促期间可领取专属优惠券开通阿里云盘会员。");
    // The widths go up and down, and each one gets a fresh tree owned by the box on the stack.
    for (const int width : {300, 540, 900, 420}) {
        QWidget box;
        auto *col = new QVBoxLayout(&box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addStretch(1);
        auto *text = new MyTextMain(words);
        // With maxLines at 0 the text wraps to as many lines as it needs, so its height depends on
        // its width.
        text->maxLines = 0;
        col->addWidget(text);
        col->addWidget(new QWidget);
        col->addStretch(1);
        box.resize(width, 800);
        box.show();
        // Height-for-width reaches the layout through posted events, so a few turns are needed
        // before the geometry is final.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(text->width(), width);
        EXPECT_EQ(text->height(), text->heightForWidth(width)) << width;
        // Guards the test itself: if the words fitted the same number of lines at 300 and 900, the
        // height check above would prove little.
        EXPECT_GT(text->heightForWidth(300), text->heightForWidth(900));
    }
}

TEST_F(TextTest, AOneLineTextDrawsAsThePaintersOwnTextAndAgainFromWhatIsKept)
{
    // The kept shaping of a line draws the same pixels as QPainter::drawText in every alignment,
    // in a box it fits and one it overflows (clipped to the box), on devices of two resolutions,
    // and a second paint of the same text draws the same again.
    const QString texts[] = {QStringLiteral("标题 Title"), QStringLiteral("a  spaced   line "), QStringLiteral("『括号』与 emoji 🎵"),
                             QStringLiteral("line\nbreak")};
    const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter,
                                    Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop,
                                    Qt::AlignRight | Qt::AlignBottom};
    // The fractional corners catch a painter that rounds its position differently from drawText.
    // The second box is the one the texts overflow.
    const QRectF boxes[] = {QRectF(3.25, 2.5, 300, 40), QRectF(1.5, 0.75, 37, 12)};
    const QColor ink(20, 30, 40);
    const MyTextStyle style = MyTextStyle::main(std::nullopt, ink);
    // In dots per inch these are about 96 and 192, since 3780 x 0.0254 is 96.
    for (const int dpm : {3780, 7560}) {
        for (const QString &text : texts) {
            for (const Qt::Alignment align : aligns) {
                for (const QRectF &box : boxes) {
                    SCOPED_TRACE(text.toStdString() + " " + std::to_string(int(align)) + " " +
                                 std::to_string(box.width()) + " " + std::to_string(dpm));
                    auto canvas = [&] {
                        QImage img(320, 48, QImage::Format_ARGB32_Premultiplied);
                        img.setDotsPerMeterX(dpm);
                        img.setDotsPerMeterY(dpm);
                        img.fill(Qt::white);
                        return img;
                    };
                    QImage expected = canvas();
                    {
                        QPainter p(&expected);
                        p.setFont(style.font());
                        p.setPen(ink);
                        // TextSingleLine treats the line break in the last text as a space, and
                        // drawText clips to the box unless told otherwise; the kit's painter must
                        // match both.
                        p.drawText(box, int(align) | Qt::TextSingleLine, text);
                    }
                    // The second pass starts from a new canvas, so a difference comes from the
                    // text kept after the first pass and not from ink left behind.
                    for (int pass = 0; pass < 2; ++pass) {
                        QImage drawn = canvas();
                        {
                            QPainter p(&drawn);
                            MyTextPainter::paint(p, box, text, style, align, 1, false);
                        }
                        EXPECT_EQ(drawn, expected) << pass;
                    }
                }
            }
        }
    }
}

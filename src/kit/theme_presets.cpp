// The two finished themes. Builders that depend on a page background image ask the theme store
// each time they run, so they follow an image change at the next paint.
#include "kit/theme.h"

#include "kit/kit_env.h"
#include "kit/theme_store_base.h"

#include <algorithm>
#include <cmath>

namespace {


// False when there is no store, so builders can run without one and take their plain look. With a
// store, the answer concerns the side in use, light or night, since getBackgroundImg() picks by
// the current theme.
bool withImage()
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s && s->getBackgroundImg().has_value();
}

// Corner radius of a quarter of s, cut to a whole number: s = 50 gives 12.5, so 12. A circle gets
// the default radius, as the callers set the shape itself on the decoration.
MyBorderRadius quarter(double s, MyBoxShape_e shape)
{
    return shape == MyBoxShape_e::circle ? MyBorderRadius() : MyBorderRadius::pixels(std::trunc(s / 4));
}

// Leaves d.shape at its default; builders that are handed a shape must set it on the result
// themselves.
MyBoxDecoration_c box(QColor color, MyBorderRadius radius, QList<MyBoxShadow> shadows = {})
{
    MyBoxDecoration_c d;
    d.color = color;
    d.borderRadius = radius;
    d.boxShadow = std::move(shadows);
    return d;
}

// A selected button: the accent colour (see-through over a background image), shaped as asked,
// with the shadows for either case.
MyTheme_c::BtnDecorationBuilder selectedBtn(QList<MyBoxShadow> overImage, QList<MyBoxShadow> plainShadows)
{
    // Both shadow lists are captured by value because the builder is kept in the theme and runs
    // after the arguments are gone. The last argument, named inContent in the btnShadowDecoration
    // builders, is ignored here.
    return [overImage, plainShadows](double s, double, MyBoxShape_e shape, bool) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        // withImage() is read once into img so that colour and shadows agree. The top byte is
        // alpha: 0xB3 is 179 of 255, about 70%.
        MyBoxDecoration_c d = box(img ? snvRgba(0xB366CCFF) : snvRgba(0xFF66CCFF), quarter(s, shape), img ? overImage : plainShadows);
        d.shape = shape;
        return d;
    };
}

// A list or grid item's box where the style asks for one: filled, rounded, with a soft glow.
MyTheme_c::ItemStyleBuilder itemBox(QColor fill, int radius, QColor glow, double blur)
{
    return [fill, radius, glow, blur](bool flag) -> std::optional<MyBoxDecoration_c> {
        if (!flag)
            return std::nullopt;
        return box(fill, MyBorderRadius::circular({radius}), {MyBoxShadow::unitsBlur(glow, {0, 0}, blur)});
    };
}

} // namespace

// Builds a new data object and theme on each call. Plain colours are fixed here; the lambdas run
// later, and those that call withImage() can change their result without the theme being built
// again.
std::shared_ptr<const MyThemeData_c> MyTheme_c::tavrelLight()
{
    auto data = std::make_shared<MyThemeData_c>();
    data->dark = false;
    data->appBarBackground = snvRgba(0xFFFAFAFA);
    data->appBarIconColor = snvRgba(0xFF323232);
    // Alpha 0x01 makes the colour all but invisible while keeping the page background's RGB.
    data->systemBarColor = snvRgba(0x01FAFAFA);
    data->systemBarLightIcons = false;
    data->cursorColor = snvRgba(0xFF3C3C3C);
    data->selectionColor = snvRgba(0x333C3C3C);
    data->selectionHandleColor = snvRgba(0xFF66CCFF);

    auto t = std::make_shared<MyTheme_c>();
    t->backgroundColor = snvRgba(0xFFFAFAFA);
    t->textMainColor = snvRgba(0xFF3C3C3C);
    // 0x99 is 153 of 255, or 60% alpha. The second argument repeats backgroundColor, so the two
    // must change together; textMaskCrossColor keeps its alpha instead of being blended.
    t->textCrossColor = myBlendOver(snvRgba(0x993C3C3C), snvRgba(0xFFFAFAFA));
    t->textMaskMainColor = snvRgba(0xFF3C3C3C);
    t->textMaskCrossColor = snvRgba(0x993C3C3C);
    t->textInnerLineColor = snvRgba(0xFF3C3C3C);
    t->innerLineColor = snvRgba(0x1A646464);
    t->btnShadowColor = snvRgba(0xFF323232);
    t->btnColor = snvRgba(0xFF323232);
    t->btnSelectedColor = snvRgba(0xFFFFFFFF);
    t->btnDisableColor = snvRgba(0xFFEBC2CE);
    t->blockColor = snvRgba(0xFFFAFAFA);
    t->innerBlockColor = snvRgba(0xFFFFFFFF);
    t->barrierColor = snvRgba(0xB3656D78);
    t->bottomSheetColor = snvRgba(0xFFFAFAFA);
    t->errorTextColor = snvRgba(0xFFEBC2CE);
    t->waveColor = snvRgba(0xB3FFFFFF);
    t->accentColor = snvRgba(0xFF66CCFF);
    t->shimmerBaseColor = snvRgba(0x80000000);
    t->shimmerHighlightColor = snvRgba(0x33000000);
    t->shimmerItemColor = snvRgba(0x4D000000);
    t->loadingStyle = MyLoadingStyle_e::light;
    t->focusListItemStyle = MyTheme_c::defFocusListItemStyle;

    // Filled by position, as is contentDecoration. The entries are all colours, so a swapped pair
    // still compiles; check the order against the struct's fields.
    t->switchDecoration = {snvRgba(0xFFF5F5F5), snvRgba(0xFFFFFFFF), snvRgba(0xFFFAFAFA), snvRgba(0xFFFAFAFA), snvRgba(0xFFFFFFFF), snvRgba(0xFFFAFAFA)};
    t->contentDecoration = {snvRgba(0xFFFFFFFF), snvRgba(0xFFFFFFFF), snvRgba(0x4DFFFFFF), snvRgba(0xFFFFFFFF),
                            snvRgba(0xFFFAFAFA), snvRgba(0xFFF5F5F5), snvRgba(0xFFFAFAFA)};
    // The reset must come before iconColor is set, or it would wipe that colour.
    t->iconDecoration = MyThemeIconDecoration_c();
    t->iconDecoration.iconColor = snvRgba(0xFFF0F0F7);
    t->imageStyle.borderColor = snvRgba(0xFFFAFAFA);
    t->imageStyle.backgroundColor = snvRgba(0xFFFCFDFE);
    t->imageStyle.circleTrackColor = snvRgba(0xFFE6E6E6);
    t->imageStyle.shadows = [](double s) {
        // The offset d grows with the size, while the edge offset b is held between 1.5 and 3: s =
        // 140 gives d = 10 and b = 1.5 (from 1.17), s = 420 gives d = 30 and b = 3 (from 3.5).
        const double d = s / 14, b = std::clamp(s / 120, 1.5, 3.0);
        // A dark shadow at (d, d) and a light one at (-d, -d) make the picture look raised and lit
        // from the top left; the third, with no blur, draws a thin bright edge on the lit side.
        // Over an image the light shadow drops to 30% white (0x4D is 77 of 255).
        return QList<MyBoxShadow>{MyBoxShadow::unitsBlur(snvRgba(0x333C3C3C), {d, d}, 60),
                                  MyBoxShadow::unitsBlur(withImage() ? snvRgba(0x4DFFFFFF) : snvRgba(0xFFFBFCFD), {-d, -d}, 30, 10),
                                  MyBoxShadow::plain(snvRgba(0xFFFFFFFF), {-b, -b}, 0)};
    };
    t->imageStyle.indexIconBorder = [](double) { return MyBorder_c{snvRgba(0xFFFAFAFA), r(8)}; };
    t->imageStyle.indexIconDecoration = [](double) {
        MyBoxDecoration_c d;
        d.shape = MyBoxShape_e::circle;
        d.color = snvRgba(0xFFFAFAFA);
        d.boxShadow = {MyBoxShadow::units(snvRgba(0x33000000), {18, 18}, 75), MyBoxShadow::units(snvRgba(0x80FAFCFF), {-18, -18}, 24),
                       MyBoxShadow::plain(snvRgba(0xFFFFFFFF), {-1, -1}, 0)};
        return d;
    };
    t->musicWarp.backgroundColor = snvRgba(0xFFD4E5F7);
    t->musicWarp.backgroundGradient.colors = {snvRgba(0xFFD2E6FA), snvRgba(0xFFF0F0FA)};
    t->progress = MyThemeProgress_c::defLight();

    // Inside content the button is a flat, solid fill with no shadow, image or not. Outside it, an
    // image brings a 70% white fill with one pale shadow below, and a plain page gets the dark,
    // light and edge shadows of a raised button.
    t->btnShadowDecoration = [](double s, double, MyBoxShape_e shape, bool inContent) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        MyBoxDecoration_c d = box(inContent ? snvRgba(0xFFF5F5F5) : (img ? snvRgba(0xB3FFFFFF) : snvRgba(0xFFFFFFFF)), quarter(s, shape));
        d.shape = shape;
        if (!inContent) {
            if (img)
                d.boxShadow = {MyBoxShadow::units(snvRgba(0xB3F5FAFF), {0, 20}, 40)};
            else
                d.boxShadow = {MyBoxShadow::units(snvRgba(0x3332465A), {12, 12}, 50), MyBoxShadow::units(snvRgba(0xFFFBFCFD), {-16, -16}, 20),
                               MyBoxShadow::plain(snvRgba(0xFFFFFFFF), {-1, -1}, 0)};
        }
        return d;
    };
    // The first list is used over a background image, the second without one.
    t->btnSelectedDecoration = selectedBtn({MyBoxShadow::units(snvRgba(0x4D646464), {0, 20}, 40)},
                                           {MyBoxShadow::plain(snvRgba(0x8066CCFF), {2, 2}, 10, 2), MyBoxShadow::plain(snvRgba(0xB3FFFFFF), {-2, -2}, 10, 2)});
    t->inputDecoration = [](double s, bool inContent) -> std::optional<MyBoxDecoration_c> {
        // The radius is a sixth of s cut to a whole number: s = 100 gives 16. The fill stays the
        // same over an image; just the shadows differ, and inside content there are none.
        MyBoxDecoration_c d = box(snvRgba(0xFFF5F5F5), MyBorderRadius::pixels(std::trunc(s / 6)));
        if (!inContent) {
            if (withImage())
                d.boxShadow = {MyBoxShadow::unitsBlur(snvRgba(0x80E6F0FF), {3, 3}, 20), MyBoxShadow::unitsBlur(snvRgba(0xCCFCFCFF), {-3, -3}, 20)};
            else
                d.boxShadow = {MyBoxShadow::unitsBlur(snvRgba(0xFFF7FAFF), {0, 0}, 20)};
        }
        return d;
    };
    t->listBoxItemStyle = itemBox(snvRgba(0xFFFFFFFF), 40, snvRgba(0xFFF7FAFF), 20);
    t->gridBoxItemStyle = itemBox(snvRgba(0xFFFFFFFF), 50, snvRgba(0xB3FFFFFF), 20);
    t->favoryListDecoration.decoration = [] {
        return box(snvRgba(0xFFF2F2F9), MyBorderRadius::circular({30}), {MyBoxShadow::unitsBlur(snvRgba(0x33323746), {0, 0}, 60)});
    };
    // MyThemeStoreBase::theme() dereferences ext without a test, so the data must not be returned
    // before ext is set.
    data->ext = t;
    return data;
}

// Put together like tavrelLight(), but it also sets card, primary, scaffold, bottom navigation and
// shadow colours, which the light theme leaves at their defaults.
std::shared_ptr<const MyThemeData_c> MyTheme_c::tavrelNight()
{
    auto data = std::make_shared<MyThemeData_c>();
    data->dark = true;
    data->cardColor = snvRgba(0xFF000000);
    data->primaryColor = snvRgba(0xFF66CCFF);
    data->scaffoldBackgroundColor = snvRgba(0xFF2F363E);
    data->appBarBackground = snvRgba(0xFF2F363E);
    data->appBarIconColor = snvRgba(0xFFDDE8FC);
    data->systemBarColor = snvRgba(0x012F363E);
    data->systemBarLightIcons = true;
    data->cursorColor = snvRgba(0xFFDDE8FC);
    data->selectionColor = snvRgba(0x33DDE8FC);
    data->selectionHandleColor = snvRgba(0xFF000000);
    data->bottomNavBackground = snvRgba(0xFF2F363E);
    data->bottomNavSelected = snvRgba(0xFF66CCFF);
    data->bottomNavUnselected = snvRgba(0xFFA3B4CE);
    data->shadowColor = snvRgba(0xFFA3B4CE);

    auto t = std::make_shared<MyTheme_c>();
    t->backgroundColor = snvRgba(0xFF2F363E);
    t->textMainColor = snvRgba(0xFFDDE8FC);
    // Night uses 40% alpha (0x66 is 102 of 255) over its own backgroundColor, which has to stay
    // equal to the second argument.
    t->textCrossColor = myBlendOver(snvRgba(0x66DDE8FC), snvRgba(0xFF2F363E));
    t->textMaskMainColor = snvRgba(0xFFFFFFFF);
    t->textMaskCrossColor = snvRgba(0x99FFFFFF);
    t->textInnerLineColor = snvRgba(0xFFDDE8FC);
    t->innerLineColor = snvRgba(0x1ADDE8FC);
    t->btnShadowColor = snvRgba(0xFFDDE8FC);
    t->btnColor = snvRgba(0xFFDDE8FC);
    t->btnSelectedColor = snvRgba(0xFFFFFFFF);
    t->btnDisableColor = snvRgba(0xFF000000);
    t->blockColor = snvRgba(0xFF2F363E);
    t->innerBlockColor = snvRgba(0xFF000000);
    t->barrierColor = snvRgba(0xB3000000);
    t->bottomSheetColor = snvRgba(0xFF2F363E);
    t->errorTextColor = snvRgba(0xFFEBC2CE);
    t->waveColor = snvRgba(0x33BAE2F4);
    t->accentColor = snvRgba(0xFF66CCFF);
    t->shimmerBaseColor = snvRgba(0xFFBAE2F4);
    t->shimmerHighlightColor = snvRgba(0xFFA3B4CE);
    t->shimmerItemColor = snvRgba(0x4D000000);
    t->loadingStyle = MyLoadingStyle_e::dark;
    t->focusListItemStyle = MyTheme_c::defFocusListItemStyle;

    t->switchDecoration = {snvRgba(0xFF23282D), snvRgba(0xFF2F363E), snvRgba(0xFF23282D), snvRgba(0xFF23282D), snvRgba(0xFF2A3138), snvRgba(0xFF23282D)};
    // The content button takes the colour of the rows inside a block (innerListColor), so a card
    // in a block reads as one of its rows rather than a black hole.
    t->contentDecoration = {snvRgba(0xFF2F363E), snvRgba(0xFF2A3138), snvRgba(0x802A3138), snvRgba(0xFF2A3138),
                            snvRgba(0xFF2F363E), snvRgba(0xFF23282D), snvRgba(0xFF23282D)};
    t->iconDecoration.photoCircleDecoration = MyThemeIconDecoration_c::defNightPhotoCircleDecoration;
    t->iconDecoration.photoRectDecoration = MyThemeIconDecoration_c::defNightPhotoRectDecoration;
    t->iconDecoration.videoDecoration = MyThemeIconDecoration_c::defNightVideoDecoration;
    t->iconDecoration.iconColor = snvRgba(0xFF353B45);
    t->imageStyle.borderColor = snvRgba(0xFF3C414B);
    t->imageStyle.backgroundColor = snvRgba(0xFF28373C);
    t->imageStyle.circleTrackColor = snvRgba(0xFF1E231E);
    // The dark shadow reaches about twice as far as the light one: s = 180 gives offsets of 10 and
    // about -5.1. The edge stays at -1 whatever the size, and nothing here depends on the image.
    t->imageStyle.shadows = [](double s) {
        return QList<MyBoxShadow>{MyBoxShadow::unitsBlur(snvRgba(0xFF19191E), {s / 18, s / 18}, 60),
                                  MyBoxShadow::unitsBlur(snvRgba(0xFF3F4451), {-s / 35, -s / 35}, 50),
                                  MyBoxShadow::plain(snvRgba(0xFF4B4B55), {-1, -1}, 0)};
    };
    t->imageStyle.indexIconBorder = [](double) { return MyBorder_c{snvRgba(0xFF353B45), r(8)}; };
    t->imageStyle.indexIconDecoration = [](double) {
        MyBoxDecoration_c d;
        d.shape = MyBoxShape_e::circle;
        d.color = snvRgba(0xFF2F363E);
        // Over an image both shadows fall straight down, without the light upper-left glow used on
        // a plain page.
        if (withImage())
            d.boxShadow = {MyBoxShadow::units(snvRgba(0x80000000), {0, 20}, 60), MyBoxShadow::units(snvRgba(0xFF1E1E1E), {0, 20}, 60)};
        else
            d.boxShadow = {MyBoxShadow::units(snvRgba(0xFF19191E), {12, 12}, 50, 16), MyBoxShadow::units(snvRgba(0xFF3F4451), {-24, -24}, 30),
                           MyBoxShadow::plain(snvRgba(0xFF4B4B55), {-1, -1}, 0)};
        return d;
    };
    t->musicWarp.backgroundColor = snvRgba(0xFF2F363E);
    t->musicWarp.backgroundGradient.colors = {snvRgba(0xFF323C55), snvRgba(0xFF323746), snvRgba(0xFF2F363E)};
    // Single fields are set on top of MyThemeProgress_c's own defaults, where the light theme
    // takes a whole preset from defLight().
    t->progress.glowColor = snvRgba(0xFF282832);
    // Both stops have the same colour, so the gradient shows as a flat fill.
    t->progress.gradient = MyLinearGradient_c{{0, 0.5}, {1, 0.5}, {snvRgba(0xFF1E231E), snvRgba(0xFF1E231E)}};
    t->progress.trackDecoration = [] {
        return box(snvRgba(0xFF2F363E), MyBorderRadius::circular({35}),
                   {MyBoxShadow::plain(snvRgba(0xFF19191E), {3, 3}, 10, 1.5), MyBoxShadow::plain(snvRgba(0xFF3F4451), {-3, -3}, 8, 1),
                    MyBoxShadow::plain(snvRgba(0xFF4B4B55), {-1, -1}, 0)});
    };
    // Carries a border and no fill colour. Its radius has to equal the track's 35, or the outline
    // would leave the rounded corners.
    t->progress.foregroundDecoration = [] {
        MyBoxDecoration_c d;
        d.border = MyBorder_c{snvRgba(0xFF353B45), r(8)};
        d.borderRadius = MyBorderRadius::circular({35});
        return d;
    };

    t->btnShadowDecoration = [](double s, double, MyBoxShape_e shape, bool inContent) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        // Two flags give four colours. Unlike in the light theme, a button inside content also
        // turns see-through over an image: 0xFF373C46 becomes 0xB3373C46.
        QColor color = inContent ? (img ? snvRgba(0xB3373C46) : snvRgba(0xFF373C46)) : (img ? snvRgba(0xB3282D32) : snvRgba(0xFF1E2328));
        MyBoxDecoration_c d = box(color, quarter(s, shape));
        d.shape = shape;
        if (!inContent)
            d.boxShadow = {MyBoxShadow::units(img ? snvRgba(0xB30F0F0F) : snvRgba(0xB3191E23), {0, 20}, 40)};
        return d;
    };
    t->btnSelectedDecoration = selectedBtn({MyBoxShadow::units(snvRgba(0xB3141414), {0, 20}, 40)},
                                           {MyBoxShadow::units(snvRgba(0xFF19191E), {20, 20}, 35), MyBoxShadow::units(snvRgba(0xFF434653), {-20, -20}, 25),
                                            MyBoxShadow::plain(snvRgba(0xFF4B4B55), {-1, -1}, 0)});
    t->inputDecoration = [](double s, bool inContent) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        // The fill changes with the image here, and the shadow needs both a plain page and a place
        // outside content, so over an image the field stays flat.
        MyBoxDecoration_c d = box(img ? snvRgba(0xFF282D32) : snvRgba(0xFF23282D), MyBorderRadius::pixels(std::trunc(s / 6)));
        if (!inContent && !img)
            d.boxShadow = {MyBoxShadow::unitsBlur(snvRgba(0xFF1E2328), {0, 0}, 20)};
        return d;
    };
    t->listBoxItemStyle = itemBox(snvRgba(0xFF23282D), 40, snvRgba(0xFF1E2328), 20);
    t->gridBoxItemStyle = itemBox(snvRgba(0xFF23282D), 50, snvRgba(0xFF1E2328), 30);
    t->favoryListDecoration.decoration = [] {
        // Unlike the light version, this one asks for the image: the even glow gives way to a
        // half-transparent shadow (0x80 is 128 of 255) moved down by 20, on the same solid fill.
        if (withImage())
            return box(snvRgba(0xFF2F363E), MyBorderRadius::circular({30}), {MyBoxShadow::units(snvRgba(0x80141414), {0, 20}, 60)});
        return box(snvRgba(0xFF2F363E), MyBorderRadius::circular({30}), {MyBoxShadow::unitsBlur(snvRgba(0xFF191E23), {0, 0}, 50)});
    };
    data->ext = t;
    return data;
}

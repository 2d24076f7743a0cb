// The two finished themes. Builders that depend on a page background image ask the theme store
// each time they run, so they follow an image change at the next paint.
#include "kit/theme.h"

#include "kit/kit_env.h"
#include "kit/theme_store_base.h"

#include <algorithm>
#include <cmath>

namespace {

QColor c(QRgb v) { return QColor::fromRgba(v); }

bool withImage()
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s && s->getBackgroundImg().has_value();
}

MyBorderRadius quarter(double s, MyBoxShape_e shape)
{
    return shape == MyBoxShape_e::circle ? MyBorderRadius() : MyBorderRadius::pixels(std::trunc(s / 4));
}

MyBoxDecoration_c box(QColor color, MyBorderRadius radius, QList<MyBoxShadow> shadows = {})
{
    MyBoxDecoration_c d;
    d.color = color;
    d.borderRadius = radius;
    d.boxShadow = std::move(shadows);
    return d;
}

} // namespace

std::shared_ptr<const MyThemeData_c> MyTheme_c::tavrelLight()
{
    auto data = std::make_shared<MyThemeData_c>();
    data->dark = false;
    data->appBarBackground = c(0xFFFAFAFA);
    data->appBarIconColor = c(0xFF323232);
    data->systemBarColor = c(0x01FAFAFA);
    data->systemBarLightIcons = false;
    data->cursorColor = c(0xFF3C3C3C);
    data->selectionColor = c(0x333C3C3C);
    data->selectionHandleColor = c(0xFF66CCFF);

    auto t = std::make_shared<MyTheme_c>();
    t->backgroundColor = c(0xFFFAFAFA);
    t->textMainColor = c(0xFF3C3C3C);
    t->textCrossColor = myBlendOver(c(0x993C3C3C), c(0xFFFAFAFA));
    t->textMaskMainColor = c(0xFF3C3C3C);
    t->textMaskCrossColor = c(0x993C3C3C);
    t->textInnerLineColor = c(0xFF3C3C3C);
    t->innerLineColor = c(0x1A646464);
    t->btnShadowColor = c(0xFF323232);
    t->btnColor = c(0xFF323232);
    t->btnSelectedColor = c(0xFFFFFFFF);
    t->btnDisableColor = c(0xFFEBC2CE);
    t->blockColor = c(0xFFFAFAFA);
    t->innerBlockColor = c(0xFFFFFFFF);
    t->barrierColor = c(0xB3656D78);
    t->bottomSheetColor = c(0xFFFAFAFA);
    t->errorTextColor = c(0xFFEBC2CE);
    t->waveColor = c(0xB3FFFFFF);
    t->accentColor = c(0xFF66CCFF);
    t->shimmerBaseColor = c(0x80000000);
    t->shimmerHighlightColor = c(0x33000000);
    t->shimmerItemColor = c(0x4D000000);
    t->loadingStyle = MyLoadingStyle_e::light;
    t->focusListItemStyle = MyTheme_c::defFocusListItemStyle;

    t->switchDecoration = {c(0xFFF5F5F5), c(0xFFFFFFFF), c(0xFFFAFAFA), c(0xFFFAFAFA), c(0xFFFFFFFF), c(0xFFFAFAFA)};
    t->contentDecoration = {c(0xFFFFFFFF), c(0xFFFFFFFF), c(0x4DFFFFFF), c(0xFFFFFFFF),
                            c(0xFFFAFAFA), c(0xFFF5F5F5), c(0xFFFAFAFA)};
    t->iconDecoration = MyThemeIconDecoration_c();
    t->iconDecoration.iconColor = c(0xFFF0F0F7);
    t->imageStyle.borderColor = c(0xFFFAFAFA);
    t->imageStyle.backgroundColor = c(0xFFFCFDFE);
    t->imageStyle.circleTrackColor = c(0xFFE6E6E6);
    t->imageStyle.shadows = [](double s) {
        const double d = s / 14, b = std::clamp(s / 120, 1.5, 3.0);
        return QList<MyBoxShadow>{MyBoxShadow::unitsBlur(c(0x333C3C3C), {d, d}, 60),
                                  MyBoxShadow::unitsBlur(withImage() ? c(0x4DFFFFFF) : c(0xFFFBFCFD), {-d, -d}, 30, 10),
                                  MyBoxShadow::plain(c(0xFFFFFFFF), {-b, -b}, 0)};
    };
    t->imageStyle.indexIconBorder = [](double) { return MyBorder_c{c(0xFFFAFAFA), r(8)}; };
    t->imageStyle.indexIconDecoration = [](double) {
        MyBoxDecoration_c d;
        d.shape = MyBoxShape_e::circle;
        d.color = c(0xFFFAFAFA);
        d.boxShadow = {MyBoxShadow::units(c(0x33000000), {18, 18}, 75), MyBoxShadow::units(c(0x80FAFCFF), {-18, -18}, 24),
                       MyBoxShadow::plain(c(0xFFFFFFFF), {-1, -1}, 0)};
        return d;
    };
    t->musicWarp.backgroundColor = c(0xFFD4E5F7);
    t->musicWarp.backgroundGradient.colors = {c(0xFFD2E6FA), c(0xFFF0F0FA)};
    t->progress = MyThemeProgress_c::defLight();

    t->btnShadowDecoration = [](double s, double, MyBoxShape_e shape, bool inContent) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        MyBoxDecoration_c d = box(inContent ? c(0xFFF5F5F5) : (img ? c(0xB3FFFFFF) : c(0xFFFFFFFF)), quarter(s, shape));
        d.shape = shape;
        if (!inContent) {
            if (img)
                d.boxShadow = {MyBoxShadow::units(c(0xB3F5FAFF), {0, 20}, 40)};
            else
                d.boxShadow = {MyBoxShadow::units(c(0x3332465A), {12, 12}, 50), MyBoxShadow::units(c(0xFFFBFCFD), {-16, -16}, 20),
                               MyBoxShadow::plain(c(0xFFFFFFFF), {-1, -1}, 0)};
        }
        return d;
    };
    t->btnSelectedDecoration = [](double s, double, MyBoxShape_e shape, bool) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        MyBoxDecoration_c d = box(img ? c(0xB366CCFF) : c(0xFF66CCFF), quarter(s, shape));
        d.shape = shape;
        if (img)
            d.boxShadow = {MyBoxShadow::units(c(0x4D646464), {0, 20}, 40)};
        else
            d.boxShadow = {MyBoxShadow::plain(c(0x8066CCFF), {2, 2}, 10, 2), MyBoxShadow::plain(c(0xB3FFFFFF), {-2, -2}, 10, 2)};
        return d;
    };
    t->inputDecoration = [](double s, bool inContent) -> std::optional<MyBoxDecoration_c> {
        MyBoxDecoration_c d = box(c(0xFFF5F5F5), MyBorderRadius::pixels(std::trunc(s / 6)));
        if (!inContent) {
            if (withImage())
                d.boxShadow = {MyBoxShadow::unitsBlur(c(0x80E6F0FF), {3, 3}, 20), MyBoxShadow::unitsBlur(c(0xCCFCFCFF), {-3, -3}, 20)};
            else
                d.boxShadow = {MyBoxShadow::unitsBlur(c(0xFFF7FAFF), {0, 0}, 20)};
        }
        return d;
    };
    t->listBoxItemStyle = [](bool flag) -> std::optional<MyBoxDecoration_c> {
        if (!flag)
            return std::nullopt;
        return box(c(0xFFFFFFFF), MyBorderRadius::circular({40}), {MyBoxShadow::unitsBlur(c(0xFFF7FAFF), {0, 0}, 20)});
    };
    t->gridBoxItemStyle = [](bool flag) -> std::optional<MyBoxDecoration_c> {
        if (!flag)
            return std::nullopt;
        return box(c(0xFFFFFFFF), MyBorderRadius::circular({50}), {MyBoxShadow::unitsBlur(c(0xB3FFFFFF), {0, 0}, 20)});
    };
    t->favoryListDecoration.decoration = [] {
        return box(c(0xFFF2F2F9), MyBorderRadius::circular({30}), {MyBoxShadow::unitsBlur(c(0x33323746), {0, 0}, 60)});
    };
    data->ext = t;
    return data;
}

std::shared_ptr<const MyThemeData_c> MyTheme_c::tavrelNight()
{
    auto data = std::make_shared<MyThemeData_c>();
    data->dark = true;
    data->cardColor = c(0xFF000000);
    data->primaryColor = c(0xFF66CCFF);
    data->scaffoldBackgroundColor = c(0xFF2F363E);
    data->appBarBackground = c(0xFF2F363E);
    data->appBarIconColor = c(0xFFDDE8FC);
    data->systemBarColor = c(0x012F363E);
    data->systemBarLightIcons = true;
    data->cursorColor = c(0xFFDDE8FC);
    data->selectionColor = c(0x33DDE8FC);
    data->selectionHandleColor = c(0xFF000000);
    data->bottomNavBackground = c(0xFF2F363E);
    data->bottomNavSelected = c(0xFF66CCFF);
    data->bottomNavUnselected = c(0xFFA3B4CE);
    data->shadowColor = c(0xFFA3B4CE);

    auto t = std::make_shared<MyTheme_c>();
    t->backgroundColor = c(0xFF2F363E);
    t->textMainColor = c(0xFFDDE8FC);
    t->textCrossColor = myBlendOver(c(0x66DDE8FC), c(0xFF2F363E));
    t->textMaskMainColor = c(0xFFFFFFFF);
    t->textMaskCrossColor = c(0x99FFFFFF);
    t->textInnerLineColor = c(0xFFDDE8FC);
    t->innerLineColor = c(0x1ADDE8FC);
    t->btnShadowColor = c(0xFFDDE8FC);
    t->btnColor = c(0xFFDDE8FC);
    t->btnSelectedColor = c(0xFFFFFFFF);
    t->btnDisableColor = c(0xFF000000);
    t->blockColor = c(0xFF2F363E);
    t->innerBlockColor = c(0xFF000000);
    t->barrierColor = c(0xB3000000);
    t->bottomSheetColor = c(0xFF2F363E);
    t->errorTextColor = c(0xFFEBC2CE);
    t->waveColor = c(0x33BAE2F4);
    t->accentColor = c(0xFF66CCFF);
    t->shimmerBaseColor = c(0xFFBAE2F4);
    t->shimmerHighlightColor = c(0xFFA3B4CE);
    t->shimmerItemColor = c(0x4D000000);
    t->loadingStyle = MyLoadingStyle_e::dark;
    t->focusListItemStyle = MyTheme_c::defFocusListItemStyle;

    t->switchDecoration = {c(0xFF23282D), c(0xFF2F363E), c(0xFF23282D), c(0xFF23282D), c(0xFF2A3138), c(0xFF23282D)};
    t->contentDecoration = {c(0xFF000000), c(0xFF2A3138), c(0x802A3138), c(0xFF2A3138),
                            c(0xFF2F363E), c(0xFF23282D), c(0xFF23282D)};
    t->iconDecoration.photoCircleDecoration = MyThemeIconDecoration_c::defNightPhotoCircleDecoration;
    t->iconDecoration.photoRectDecoration = MyThemeIconDecoration_c::defNightPhotoRectDecoration;
    t->iconDecoration.videoDecoration = MyThemeIconDecoration_c::defNightVideoDecoration;
    t->iconDecoration.iconColor = c(0xFF353B45);
    t->imageStyle.borderColor = c(0xFF3C414B);
    t->imageStyle.backgroundColor = c(0xFF28373C);
    t->imageStyle.circleTrackColor = c(0xFF1E231E);
    t->imageStyle.shadows = [](double s) {
        return QList<MyBoxShadow>{MyBoxShadow::unitsBlur(c(0xFF19191E), {s / 18, s / 18}, 60),
                                  MyBoxShadow::unitsBlur(c(0xFF3F4451), {-s / 35, -s / 35}, 50),
                                  MyBoxShadow::plain(c(0xFF4B4B55), {-1, -1}, 0)};
    };
    t->imageStyle.indexIconBorder = [](double) { return MyBorder_c{c(0xFF353B45), r(8)}; };
    t->imageStyle.indexIconDecoration = [](double) {
        MyBoxDecoration_c d;
        d.shape = MyBoxShape_e::circle;
        d.color = c(0xFF2F363E);
        if (withImage())
            d.boxShadow = {MyBoxShadow::units(c(0x80000000), {0, 20}, 60), MyBoxShadow::units(c(0xFF1E1E1E), {0, 20}, 60)};
        else
            d.boxShadow = {MyBoxShadow::units(c(0xFF19191E), {12, 12}, 50, 16), MyBoxShadow::units(c(0xFF3F4451), {-24, -24}, 30),
                           MyBoxShadow::plain(c(0xFF4B4B55), {-1, -1}, 0)};
        return d;
    };
    t->musicWarp.backgroundColor = c(0xFF2F363E);
    t->musicWarp.backgroundGradient.colors = {c(0xFF323C55), c(0xFF323746), c(0xFF2F363E)};
    t->progress.glowColor = c(0xFF282832);
    t->progress.gradient = MyLinearGradient_c{{0, 0.5}, {1, 0.5}, {c(0xFF1E231E), c(0xFF1E231E)}};
    t->progress.trackDecoration = [] {
        return box(c(0xFF2F363E), MyBorderRadius::circular({35}),
                   {MyBoxShadow::plain(c(0xFF19191E), {3, 3}, 10, 1.5), MyBoxShadow::plain(c(0xFF3F4451), {-3, -3}, 8, 1),
                    MyBoxShadow::plain(c(0xFF4B4B55), {-1, -1}, 0)});
    };
    t->progress.foregroundDecoration = [] {
        MyBoxDecoration_c d;
        d.border = MyBorder_c{c(0xFF353B45), r(8)};
        d.borderRadius = MyBorderRadius::circular({35});
        return d;
    };

    t->btnShadowDecoration = [](double s, double, MyBoxShape_e shape, bool inContent) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        QColor color = inContent ? (img ? c(0xB3373C46) : c(0xFF373C46)) : (img ? c(0xB3282D32) : c(0xFF1E2328));
        MyBoxDecoration_c d = box(color, quarter(s, shape));
        d.shape = shape;
        if (!inContent)
            d.boxShadow = {MyBoxShadow::units(img ? c(0xB30F0F0F) : c(0xB3191E23), {0, 20}, 40)};
        return d;
    };
    t->btnSelectedDecoration = [](double s, double, MyBoxShape_e shape, bool) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        MyBoxDecoration_c d = box(img ? c(0xB366CCFF) : c(0xFF66CCFF), quarter(s, shape));
        d.shape = shape;
        if (img)
            d.boxShadow = {MyBoxShadow::units(c(0xB3141414), {0, 20}, 40)};
        else
            d.boxShadow = {MyBoxShadow::units(c(0xFF19191E), {20, 20}, 35), MyBoxShadow::units(c(0xFF434653), {-20, -20}, 25),
                           MyBoxShadow::plain(c(0xFF4B4B55), {-1, -1}, 0)};
        return d;
    };
    t->inputDecoration = [](double s, bool inContent) -> std::optional<MyBoxDecoration_c> {
        const bool img = withImage();
        MyBoxDecoration_c d = box(img ? c(0xFF282D32) : c(0xFF23282D), MyBorderRadius::pixels(std::trunc(s / 6)));
        if (!inContent && !img)
            d.boxShadow = {MyBoxShadow::unitsBlur(c(0xFF1E2328), {0, 0}, 20)};
        return d;
    };
    t->listBoxItemStyle = [](bool flag) -> std::optional<MyBoxDecoration_c> {
        if (!flag)
            return std::nullopt;
        return box(c(0xFF23282D), MyBorderRadius::circular({40}), {MyBoxShadow::unitsBlur(c(0xFF1E2328), {0, 0}, 20)});
    };
    t->gridBoxItemStyle = [](bool flag) -> std::optional<MyBoxDecoration_c> {
        if (!flag)
            return std::nullopt;
        return box(c(0xFF23282D), MyBorderRadius::circular({50}), {MyBoxShadow::unitsBlur(c(0xFF1E2328), {0, 0}, 30)});
    };
    t->favoryListDecoration.decoration = [] {
        if (withImage())
            return box(c(0xFF2F363E), MyBorderRadius::circular({30}), {MyBoxShadow::units(c(0x80141414), {0, 20}, 60)});
        return box(c(0xFF2F363E), MyBorderRadius::circular({30}), {MyBoxShadow::unitsBlur(c(0xFF191E23), {0, 0}, 50)});
    };
    data->ext = t;
    return data;
}

/*
 * Defines the theme as plain values: colours with light defaults, plus std::function builders that
 * turn a size into a decoration when something is drawn. Small classes group the settings by use,
 * MyTheme_c gathers them, and MyThemeData_c adds the toolkit settings and points to a MyTheme_c
 * through `ext`. A preset therefore overrides just the fields that differ from the defaults.
 * Finished themes are handed out as shared pointers to const, so a change means building a new
 * object rather than editing the one in use.
 */
#pragma once
// The theme model: MyTheme_c carries every colour and decoration builder of the interface; the
// theme data (MyThemeData_c) is the toolkit-level theme that carries it. Presets: theme_presets.cpp.
// Readers take the current one from the theme store at paint time (MyKit_c::theme()).

#include "kit/decoration.h"
#include "kit/theme_enums.h"

#include <QColor>
#include <QList>
#include <QPalette>

#include <functional>
#include <memory>
#include <optional>

// The two types refer to each other: MyTheme_c returns pointers to the theme data, and the theme
// data creates a MyTheme_c. The declaration is enough for the first, while the second needs
// MyTheme_c complete, which fixes the order of the definitions.
struct MyThemeData_c;

// A colour from a 0xAARRGGBB literal.
inline QColor snvRgba(QRgb v) { return QColor::fromRgba(v); }

class MyThemeSwitchDecoration_c
{
public:
    QColor boolTrackColor = QColor::fromRgba(0xFFF5F5F5);
    QColor boolOffIndicatorColor = QColor::fromRgba(0xFFFFFFFF);
    QColor textTrackColor = QColor::fromRgba(0xFFFAFAFA);
    QColor dropdownColor = QColor::fromRgba(0xFFFAFAFA);
    QColor dropdownMenuColor = QColor::fromRgba(0xFFFFFFFF);
    QColor dropdownItemColor = QColor::fromRgba(0xFFFAFAFA);

    // Border width of rolling switches that give none: r(10).
    static double defBorderWidth() { return r(10); }
};

class MyThemeContentDecoration_c
{
public:
    QColor contentBtnColor = QColor::fromRgba(0xFFFFFFFF);
    QColor blockColor = QColor::fromRgba(0xFFFFFFFF);
    // Alpha 0x4D is 77 of 255, about 30 %, so what lies behind the block shows through, unlike the
    // opaque colours around it.
    QColor maskBlockColor = QColor::fromRgba(0x4DFFFFFF);
    QColor listColor = QColor::fromRgba(0xFFFFFFFF);
    QColor innerListColor = QColor::fromRgba(0xFFFAFAFA);
    QColor innerListSelectedColor = QColor::fromRgba(0xFFF5F5F5);
    QColor listSelectedColor = QColor::fromRgba(0xFFFAFAFA);
};

// The three builders start with the light versions. A dark theme has to replace each one it wants
// dark, since nothing here follows MyThemeData_c::dark.
class MyThemeIconDecoration_c
{
public:
    std::function<MyBoxDecoration_c(double v)> photoCircleDecoration = defLightPhotoCircleDecoration;
    // `v` is a size that the night default uses for its shadow offsets and the light default
    // ignores, so callers must pass a real value either way.
    std::function<MyBoxDecoration_c(const MyBorderRadius &radius, double v)> photoRectDecoration = defLightPhotoRectDecoration;
    QColor iconColor = QColor::fromRgba(0xFFF0F0F7);
    // Both the light and the night default derive their shadows from `w` alone.
    std::function<MyBoxDecoration_c(double w, double h)> videoDecoration = defLightVideoDecoration;

    static MyBoxDecoration_c defLightPhotoCircleDecoration(double v);
    static MyBoxDecoration_c defLightPhotoRectDecoration(const MyBorderRadius &radius, double v);
    static MyBoxDecoration_c defLightVideoDecoration(double w, double h);
    static MyBoxDecoration_c defNightPhotoCircleDecoration(double v);
    static MyBoxDecoration_c defNightPhotoRectDecoration(const MyBorderRadius &radius, double v);
    static MyBoxDecoration_c defNightVideoDecoration(double w, double h);
};

class MyThemeProgress_c
{
public:
    // Unset means that the theme gives no glow colour; defLight leaves this and the gradient
    // unset.
    std::optional<QColor> glowColor;
    std::optional<MyLinearGradient_c> gradient;
    std::function<MyBoxDecoration_c()> trackDecoration = defBoxDecoration;
    // Empty by default, and calling an empty std::function throws std::bad_function_call, so test
    // it first. trackDecoration has a default and can be called directly unless a theme clears it.
    std::function<MyBoxDecoration_c()> foregroundDecoration; // optional

    // A default-constructed decoration, which lets the track builder be called even in a theme
    // that styles nothing.
    static MyBoxDecoration_c defBoxDecoration() { return {}; }
    static MyThemeProgress_c defLight();
};

// The defaults here are the night ones, unlike those of MyThemeIconDecoration_c, so a light theme
// that sets nothing still gets dark borders and halos.
class MyThemeImageStyle_c
{
public:
    QColor borderColor = QColor::fromRgba(0xFF2F363E);
    QColor backgroundColor = QColor::fromRgba(0xFF000000);
    QColor circleTrackColor = QColor::fromRgba(0xFF141E18);
    // Returns just the shadows, for use with a shape of the caller's own;
    // defNightIndexIconDecoration puts the same list on a disc.
    std::function<QList<MyBoxShadow>(double size)> shadows = defNight;
    std::function<MyBorder_c(double size)> indexIconBorder = defNightIndexIconBorder;
    std::function<MyBoxDecoration_c(double size)> indexIconDecoration = defNightIndexIconDecoration;

    static QList<MyBoxShadow> defNight(double v);
    static MyBoxDecoration_c defNightIndexIconDecoration(double v);
    static MyBorder_c defNightIndexIconBorder(double v);
};

class MyThemeMusicWarp_c
{
public:
    QColor backgroundColor = QColor::fromRgba(0xFFD4E5F7);
    // From top left to bottom centre.
    MyLinearGradient_c backgroundGradient{{0, 0}, {0.5, 1}, {QColor::fromRgba(0xFFD2E6FA), QColor::fromRgba(0xFFF0F0FA)}};
};

class MyThemeFavoryListDecoration_c
{
public:
    // Empty unless a theme sets it, so test it before the call.
    std::function<MyBoxDecoration_c()> decoration; // optional
};

enum class MyLoadingStyle_e { light, dark };

// A plain value type: copying it copies the colours and the builders, which is how lerp gets its
// starting point.
class MyTheme_c
{
public:
    using BtnDecorationBuilder =
        std::function<std::optional<MyBoxDecoration_c>(double size, double width, MyBoxShape_e shape, bool isInContentBlock)>;
    using InputDecorationBuilder = std::function<std::optional<MyBoxDecoration_c>(double size, bool isInContentBlock)>;
    using ItemStyleBuilder = std::function<std::optional<MyBoxDecoration_c>(bool flag)>;

    MyThemeSwitchDecoration_c switchDecoration;
    MyThemeContentDecoration_c contentDecoration;
    MyThemeIconDecoration_c iconDecoration;
    MyThemeProgress_c progress;
    MyThemeFavoryListDecoration_c favoryListDecoration;
    MyThemeImageStyle_c imageStyle;
    MyThemeMusicWarp_c musicWarp;
    // The five builders from here to gridBoxItemStyle start empty and return an optional. A reader
    // has to handle both cases: no builder at all, and a builder that returns nothing for the
    // given size, shape or flag.
    BtnDecorationBuilder btnShadowDecoration;
    BtnDecorationBuilder btnSelectedDecoration;
    InputDecorationBuilder inputDecoration;
    ItemStyleBuilder listBoxItemStyle;
    ItemStyleBuilder gridBoxItemStyle;
    // Set from the start and returning a plain decoration, so it needs neither of the two tests
    // above.
    std::function<MyBoxDecoration_c()> focusListItemStyle = defFocusListItemStyle;
    // Not blended by lerp: it keeps the value of the theme that lerp was called on.
    MyLoadingStyle_e loadingStyle = MyLoadingStyle_e::light;
    // lerp names each colour from here to innerLineColor on a line of its own. A colour added to
    // this class needs such a line too, or it stays at the old value during a blend.
    QColor shimmerBaseColor = QColor::fromRgba(0x80000000);
    QColor shimmerHighlightColor = QColor::fromRgba(0x33000000);
    QColor shimmerItemColor = QColor::fromRgba(0x4D000000);
    QColor backgroundColor = QColor::fromRgba(0xFFF7F8FC);
    QColor btnShadowColor = QColor::fromRgba(0xFFA3B4CE);
    QColor btnColor = QColor::fromRgba(0xFFA3B4CE);
    QColor btnSelectedColor = QColor::fromRgba(0xFFFFFFFF);
    QColor btnDisableColor = QColor::fromRgba(0xFFEBC2CE);
    QColor blockColor = QColor::fromRgba(0xFFF2F2F9);
    QColor innerBlockColor = QColor::fromRgba(0xFFFFFFFF);
    QColor barrierColor = QColor::fromRgba(0xB3656D78);
    QColor bottomSheetColor = QColor::fromRgba(0xFFFAFAFA);
    QColor errorTextColor = QColor::fromRgba(0xFFEBC2CE);
    QColor waveColor = QColor::fromRgba(0xB3FFFFFF);
    QColor accentColor = QColor::fromRgba(0xFF66CCFF);
    QColor textMainColor = QColor::fromRgba(0xFF3C3C3C);
    QColor textCrossColor = QColor::fromRgba(0xFF888888);
    QColor textMaskMainColor = QColor::fromRgba(0xFF3C3C3C);
    // The same grey as textMaskMainColor at alpha 0x99, 153 of 255 or 60 %, so the secondary text
    // takes on some of what is behind it.
    QColor textMaskCrossColor = QColor::fromRgba(0x993C3C3C);
    QColor textInnerLineColor = QColor::fromRgba(0xFF3C3C3C);
    QColor innerLineColor = QColor::fromRgba(0x33C8C8D2);

    static MyBoxDecoration_c defFocusListItemStyle();

    // Theme data with every field of a fresh MyTheme_c (the start-up theme).
    static std::shared_ptr<const MyThemeData_c> getBaseTheme();
    static std::shared_ptr<const MyThemeData_c> tavrelLight();
    static std::shared_ptr<const MyThemeData_c> tavrelNight();
    // The preset shown for a theme index (None: the start-up theme).
    static std::shared_ptr<const MyThemeData_c> ofIndex(MyThemeIndex_e index);

    // This theme with its plain colours interpolated toward `other` (t in 0..1).
    MyTheme_c lerp(const MyTheme_c *other, double t) const;
};

// The toolkit-level theme data: the settings that native widgets and bars read, and the extension.
struct MyThemeData_c
{
    // A flag for readers: setting it changes no colour, and palette() does not look at it.
    bool dark = false; // brightness
    QColor cardColor = QColor::fromRgba(0xFFFFFFFF);
    QColor primaryColor = QColor::fromRgba(0xFF66CCFF);
    QColor primaryColorLight = QColor::fromRgba(0xFFA3B4CE);
    QColor primaryColorDark = QColor::fromRgba(0xFF656D78);
    QColor focusColor = QColor::fromRgba(0xFFFFFFFF);
    QColor highlightColor = QColor::fromRgba(0xFF66CCFF);
    QColor disabledColor = QColor::fromRgba(0xFFA3B4CE);
    // Starts equal to MyTheme_c::backgroundColor but is stored separately. palette() uses this one
    // for the window, so a theme that changes its background has to set both.
    QColor scaffoldBackgroundColor = QColor::fromRgba(0xFFF7F8FC);
    QColor secondaryHeaderColor = QColor::fromRgba(0xFFFFFFFF);
    QColor shadowColor = QColor::fromRgba(0xFFFFFFFF);
    QColor iconColor = QColor::fromRgba(0xFF323232);
    // App bar
    QColor appBarBackground = QColor::fromRgba(0xFFFAFAFA);
    QColor appBarIconColor = QColor::fromRgba(0xFF323232);
    // Alpha 1 of 255: practically transparent, yet not the fully transparent value.
    QColor systemBarColor = QColor::fromRgba(0x01FAFAFA);
    bool systemBarLightIcons = false;
    // Text selection
    QColor cursorColor = QColor::fromRgba(0xFF3C3C3C);
    // Alpha 0x33 is 20 %, so the selection tints the text instead of covering it. palette() uses
    // it as the highlight colour.
    QColor selectionColor = QColor::fromRgba(0x333C3C3C);
    QColor selectionHandleColor = QColor::fromRgba(0xFF66CCFF);
    // Bottom navigation bar
    QColor bottomNavBackground = QColor::fromRgba(0xFFFAFAFA);
    QColor bottomNavSelected = QColor::fromRgba(0xFF66CCFF);
    QColor bottomNavUnselected = QColor::fromRgba(0xFFA3B4CE);
    // Button theme
    double buttonMinWidth = 88;
    // Plain numbers, not passed through r() as the border widths are.
    double buttonHeight = 36;

    // Copies of the theme data share this object, and the const keeps one of them from changing
    // the others. To alter a theme, copy the MyTheme_c, edit the copy and store a new pointer,
    // which must not be null because palette() dereferences it.
    std::shared_ptr<const MyTheme_c> ext = std::make_shared<MyTheme_c>();

    // A palette for native widgets (text fields, menus) in these colours.
    QPalette palette() const;
};

// Blends `fg` over `bg` per channel on 0..1, rounded to 8 bits, alpha 1.
QColor myBlendOver(QColor fg, QColor bg);

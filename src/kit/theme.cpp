/*
 * Builds the decorations, base themes, colour mixes and widget palette behind the theme model. The
 * decoration builders take a size at call time and return a fresh value, mostly a flat fill with a
 * dark shadow towards the bottom right, a lighter one towards the top left and a thin hard rim.
 * MyTheme_c holds such builders as replaceable functions, and MyThemeData_c wraps a MyTheme_c in
 * `ext`. A theme index leads to shared, constant theme data, from which palette() derives the
 * colours for native widgets. Nothing here keeps state between calls.
 */
#include "kit/theme.h"

#include <algorithm>
#include <cmath>

QColor myBlendOver(QColor fg, QColor bg)
{
    // Only the alpha of `fg` counts: `bg` is taken as opaque whatever its own alpha. Black at
    // alpha 0x80 over white gives a = 128/255, so each channel becomes 127.
    const double a = fg.alphaF();
    auto ch = [a](int f, int b) { return int(std::lround((f / 255.0 * a + b / 255.0 * (1 - a)) * 255.0)); };
    return QColor(ch(fg.red(), bg.red()), ch(fg.green(), bg.green()), ch(fg.blue(), bg.blue()), 255);
}

MyBoxDecoration_c MyThemeIconDecoration_c::defLightPhotoCircleDecoration(double v)
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0xFFF2F2F9);
    // Half the size, cut to a whole number, rounds a square of side v into a circle: v = 75 gives
    // 37.
    d.borderRadius = MyBorderRadius::pixels(std::trunc(v / 2));
    // The rim offset follows the size between fixed ends: 1.5 up to v = 225, 2 at v = 300, 3 from
    // v = 450 on.
    const double b = std::clamp(v / 150, 1.5, 3.0);
    d.boxShadow = {MyBoxShadow::plain(snvRgba(0x26000F1E), {v / 16, v / 16}, v / 12),
                   MyBoxShadow::plain(snvRgba(0xFFFAFCFD), {-v / 20, -v / 20}, v / 16),
                   MyBoxShadow::plain(snvRgba(0xFFFFFFFF), {-b, -b}, 0)};
    return d;
}

// The size is left unnamed because these shadows are constants. The parameter stays so that the
// function fits the photoRectDecoration signature, which the night builder shares and does use.
MyBoxDecoration_c MyThemeIconDecoration_c::defLightPhotoRectDecoration(const MyBorderRadius &radius, double)
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0xFFF2F2F9);
    d.borderRadius = radius;
    d.boxShadow = {MyBoxShadow::units(snvRgba(0x33000000), {35, 35}, 60), MyBoxShadow::units(snvRgba(0xB3FAFAFA), {-45, -45}, 50),
                   MyBoxShadow::units(snvRgba(0xFFFFFFFF), {-4, -4}, 0)};
    return d;
}

MyBoxDecoration_c MyThemeIconDecoration_c::defLightVideoDecoration(double w, double)
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0xFFF2F2F9);
    d.borderRadius = MyBorderRadius::circular({20});
    // The rim offset is at least 1, so that it does not vanish on small pictures: w = 500 gives 2,
    // anything up to 250 gives 1. The height plays no part.
    const double e = std::max(w / 250, 1.0);
    d.boxShadow = {MyBoxShadow::plain(snvRgba(0x4D000000), {w / 16, w / 16}, w / 16),
                   MyBoxShadow::plain(snvRgba(0xCCFFFFFF), {-w / 16, -w / 16}, w / 16),
                   MyBoxShadow::plain(snvRgba(0xFFFFFFFF), {-e, -e}, 0)};
    return d;
}

MyBoxDecoration_c MyThemeIconDecoration_c::defNightPhotoCircleDecoration(double v)
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0xFF2F363E);
    d.borderRadius = MyBorderRadius::pixels(std::trunc(v / 2));
    // Unlike the light circle, this rim has a floor but no ceiling: v = 900 gives 4.5.
    const double b = std::max(v / 200, 1.0);
    d.boxShadow = {MyBoxShadow::unitsBlur(snvRgba(0xFF232328), {v / 16, v / 16}, 60),
                   MyBoxShadow::unitsBlur(snvRgba(0xFF41465A), {-v / 20, -v / 20}, 60),
                   MyBoxShadow::plain(snvRgba(0xFF505055), {-b, -b}, 0)};
    return d;
}

MyBoxDecoration_c MyThemeIconDecoration_c::defNightPhotoRectDecoration(const MyBorderRadius &radius, double v)
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0xFF2F363E);
    d.borderRadius = radius;
    // The two wide shadows move with the size (v = 300 puts them at 18.75 and -10), while the rim
    // offset is constant.
    d.boxShadow = {MyBoxShadow::unitsBlur(snvRgba(0xFF19191E), {v / 16, v / 16}, 60),
                   MyBoxShadow::unitsBlur(snvRgba(0xFF3F4451), {-v / 30, -v / 30}, 60),
                   MyBoxShadow::units(snvRgba(0x1ADDE8FC), {-4, -4}, 0)};
    return d;
}

MyBoxDecoration_c MyThemeIconDecoration_c::defNightVideoDecoration(double w, double)
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0xFF2F363E);
    d.borderRadius = MyBorderRadius::circular({20});
    const double e = std::max(w / 250, 1.0);
    d.boxShadow = {MyBoxShadow::unitsBlur(snvRgba(0xFF19191E), {w / 20, w / 20}, 60),
                   MyBoxShadow::unitsBlur(snvRgba(0xFF3F4451), {-w / 30, -w / 30}, 50),
                   MyBoxShadow::plain(snvRgba(0xFF4B4B55), {-e, -e}, 0)};
    return d;
}

MyThemeProgress_c MyThemeProgress_c::defLight()
{
    MyThemeProgress_c p;
    // The lambdas capture nothing and run on each call, so r(8) below is evaluated when the
    // decoration is asked for, not when the theme is built.
    p.trackDecoration = [] {
        MyBoxDecoration_c d;
        d.color = snvRgba(0xFFF2F2F9);
        d.borderRadius = MyBorderRadius::circular({35});
        d.boxShadow = {MyBoxShadow::plain(snvRgba(0x26000000), {3, 3}, 12, 1), MyBoxShadow::plain(snvRgba(0xFFFBFCFD), {-2, -2}, 8, 1),
                       MyBoxShadow::plain(snvRgba(0xFFFFFFFF), {-1, -1}, 0)};
        return d;
    };
    p.foregroundDecoration = [] {
        MyBoxDecoration_c d;
        // The foreground sets just a border and corners, with the same corner value as the track
        // so that the two outlines coincide.
        d.border = MyBorder_c{snvRgba(0xFFF7F8FC), r(8)};
        d.borderRadius = MyBorderRadius::circular({35});
        return d;
    };
    return p;
}

QList<MyBoxShadow> MyThemeImageStyle_c::defNight(double v)
{
    // With no offset the halo is even on all sides. At v = 300 the last two arguments are 15 and
    // 10.
    return {MyBoxShadow::plain(snvRgba(0xB32F363E), {0, 0}, v / 20, v / 30)};
}

MyBoxDecoration_c MyThemeImageStyle_c::defNightIndexIconDecoration(double v)
{
    MyBoxDecoration_c d;
    d.shape = MyBoxShape_e::circle;
    d.color = snvRgba(0xFF2F363E);
    d.boxShadow = defNight(v);
    return d;
}

// The same colour as the fill of defNightIndexIconDecoration, so border and disc read as one
// surface. The width does not depend on the size.
MyBorder_c MyThemeImageStyle_c::defNightIndexIconBorder(double) { return {snvRgba(0xFF2F363E), r(7)}; }

MyBoxDecoration_c MyTheme_c::defFocusListItemStyle()
{
    MyBoxDecoration_c d;
    d.color = snvRgba(0x3366CCFF);
    d.borderRadius = MyBorderRadius::circular({30});
    return d;
}

// Each call makes a new object, so two results are equal in content but differ as pointers. It is
// defined here because MyThemeData_c is still incomplete where the header declares it.
std::shared_ptr<const MyThemeData_c> MyTheme_c::getBaseTheme() { return std::make_shared<MyThemeData_c>(); }

std::shared_ptr<const MyThemeData_c> MyTheme_c::ofIndex(MyThemeIndex_e index)
{
    switch (index) {
    case MyThemeIndex_e::tavrelNight: return tavrelNight();
    case MyThemeIndex_e::tavrelLight: return tavrelLight();
    case MyThemeIndex_e::None: break;
    }
    // Reached for None and for a value without a case, so the result is never null on this path.
    return getBaseTheme();
}

MyTheme_c MyTheme_c::lerp(const MyTheme_c *other, double t) const
{
    // Without a target there is nothing to blend towards, and the theme comes back as an unchanged
    // copy.
    if (!other)
        return *this;
    // Blends red, green, blue and alpha separately, without premultiplying. Alpha 0x80 towards
    // 0x33 at t = 0.5 is 128 - 38.5 = 89.5, rounded to 90. t is not clamped, so the caller keeps
    // it in 0..1.
    auto l = [t](QColor a, QColor b) {
        auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
        return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()), m(a.alpha(), b.alpha()));
    };
    // Starting from a copy keeps the decorations, builders and loadingStyle of this theme, even at
    // t = 1. To end exactly on `other`, the caller must switch to it after the blend.
    MyTheme_c out = *this;
    out.shimmerBaseColor = l(shimmerBaseColor, other->shimmerBaseColor);
    out.shimmerHighlightColor = l(shimmerHighlightColor, other->shimmerHighlightColor);
    out.shimmerItemColor = l(shimmerItemColor, other->shimmerItemColor);
    out.backgroundColor = l(backgroundColor, other->backgroundColor);
    out.btnShadowColor = l(btnShadowColor, other->btnShadowColor);
    out.btnColor = l(btnColor, other->btnColor);
    out.btnSelectedColor = l(btnSelectedColor, other->btnSelectedColor);
    out.btnDisableColor = l(btnDisableColor, other->btnDisableColor);
    out.blockColor = l(blockColor, other->blockColor);
    out.innerBlockColor = l(innerBlockColor, other->innerBlockColor);
    out.barrierColor = l(barrierColor, other->barrierColor);
    out.bottomSheetColor = l(bottomSheetColor, other->bottomSheetColor);
    out.errorTextColor = l(errorTextColor, other->errorTextColor);
    out.waveColor = l(waveColor, other->waveColor);
    out.accentColor = l(accentColor, other->accentColor);
    out.textMainColor = l(textMainColor, other->textMainColor);
    out.textCrossColor = l(textCrossColor, other->textCrossColor);
    out.textMaskMainColor = l(textMaskMainColor, other->textMaskMainColor);
    out.textMaskCrossColor = l(textMaskCrossColor, other->textMaskCrossColor);
    out.textInnerLineColor = l(textInnerLineColor, other->textInnerLineColor);
    out.innerLineColor = l(innerLineColor, other->innerLineColor);
    return out;
}

QPalette MyThemeData_c::palette() const
{
    QPalette p;
    // `ext` is dereferenced without a test, so it must not be null.
    const MyTheme_c &t = *ext;
    // The window and highlight colours come from the theme data itself, the others from `ext`.
    // setColor without a group sets the active, inactive and disabled groups alike.
    p.setColor(QPalette::Window, scaffoldBackgroundColor);
    p.setColor(QPalette::Base, t.blockColor);
    p.setColor(QPalette::AlternateBase, t.innerBlockColor);
    p.setColor(QPalette::Text, t.textMainColor);
    p.setColor(QPalette::WindowText, t.textMainColor);
    p.setColor(QPalette::ButtonText, t.textMainColor);
    p.setColor(QPalette::PlaceholderText, t.textCrossColor);
    p.setColor(QPalette::Highlight, selectionColor);
    // Selected text keeps the normal text colour, which stays readable because the default
    // selection colour is a faint tint.
    p.setColor(QPalette::HighlightedText, t.textMainColor);
    p.setColor(QPalette::Button, t.blockColor);
    p.setColor(QPalette::ToolTipBase, t.bottomSheetColor);
    p.setColor(QPalette::ToolTipText, t.textMainColor);
    return p;
}

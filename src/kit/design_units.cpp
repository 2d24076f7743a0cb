/*
 * Keeps the window size and scale in two file-level variables and derives from them one
 * pixels-per-design-unit factor. The setters replace unusable input, so the scale functions never
 * divide by zero or meet NaN. Until they run, 1920 by 1080 at scale 1 applies. The ratio test
 * prefers the theme store's window size and falls back to the one kept here; the remaining helpers
 * build radii and constraints, map codes and fit rectangles without stored state.
 */
#include "kit/design_units.h"

#include "kit/theme_store_base.h"
#include "kit/kit_env.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QSizeF g_window{1920, 1080};
double g_scale = 1.0;
} // namespace

void MyScreen_c::setWindowSize(const QSizeF &logical)
{
    const double w = std::isfinite(logical.width()) ? std::max(0.0, logical.width()) : 0.0;
    const double h = std::isfinite(logical.height()) ? std::max(0.0, logical.height()) : 0.0;
    g_window = {w, h};
}

QSizeF MyScreen_c::windowSize() { return g_window; }

void MyScreen_c::setWindowScale(double s) { g_scale = (std::isfinite(s) && s > 0) ? s : 1.0; }

double MyScreen_c::windowScale() { return g_scale; }

double MyScreen_c::scaleWidth() { return g_window.width() / (1080.0 * g_scale); }

// Heights below 700 count as 700, so a low window stops shrinking the content: 500 high at scale 1
// still gives 700 / 1920 = 0.365.
double MyScreen_c::scaleHeight() { return std::max(g_window.height(), 700.0) / (1920.0 * g_scale); }

double MyScreen_c::factor()
{
    // Tested here because the 700 floor would otherwise hide a zero height. A 1920 by 1080 window
    // at scale 1 gives min(1.778, 0.5625) = 0.5625.
    if (g_window.width() <= 0 || g_window.height() <= 0)
        return 0;
    return std::min(scaleWidth(), scaleHeight());
}

// Pixels back to whole design units, rounded toward zero: at factor 0.5625, 10 pixels give 17.8,
// so 17. A zero factor yields 0 instead of a division by zero.
int MyNumber::shiftRadius(double pixels)
{
    const double f = MyScreen_c::factor();
    if (f <= 0 || !std::isfinite(pixels))
        return 0;
    return static_cast<int>(std::trunc(pixels / f));
}

MyBorderRadius MyBorderRadius::circular(MyRadius radius) { return all(radius, radius, radius, radius); }

MyBorderRadius MyBorderRadius::all(MyRadius tl, MyRadius tr, MyRadius br, MyRadius bl)
{
    MyBorderRadius b;
    b.m_units = true;
    b.m_tl = tl.n;
    b.m_tr = tr.n;
    b.m_br = br.n;
    b.m_bl = bl.n;
    return b;
}

// Converted and cut to whole pixels at the call, so the result does not follow later window
// changes.
MyBorderRadius MyBorderRadius::circularRInt(int n) { return pixels(std::trunc(r(n))); }

MyBorderRadius MyBorderRadius::pixels(double px)
{
    MyBorderRadius b;
    b.m_tl = b.m_tr = b.m_br = b.m_bl = px;
    return b;
}

MyBoxConstraints MyBoxConstraints::tight(std::optional<double> width, std::optional<double> height)
{
    MyBoxConstraints c;
    if (width)
        c.minWidth = c.maxWidth = *width;
    if (height)
        c.minHeight = c.maxHeight = *height;
    return c;
}

const MyScaleBreakpoints MyScaleBreakpoints::column{std::nullopt, 1.0};
const MyScaleBreakpoints MyScaleBreakpoints::row{1.0, std::nullopt};

// The range is half open: a square window, ratio 1.0, conforms to row and not to column. 0 / 0
// conforms to nothing.
bool MyScaleBreakpoints::isConform(std::optional<double> width, std::optional<double> height) const
{
    const MyThemeStoreBase *store = MyKit_c::themeStoreOrNull();
    const double w = width ? *width : (store ? store->windowWidth() : MyScreen_c::windowSize().width());
    const double h = height ? *height : (store ? store->windowHeight() : MyScreen_c::windowSize().height());
    const double ratio = w / h;
    if (std::isnan(ratio))
        return false;
    if (begin && !(*begin <= ratio))
        return false;
    if (end && !(ratio < *end))
        return false;
    return true;
}

int MyDirection_c::toCode(MyDirection_e d) { return static_cast<int>(d) + 1; }

MyDirection_e MyDirection_c::fromCode(std::optional<int> code)
{
    // Codes are the enum values plus one, so reordering the enum changes what existing codes mean.
    if (code && *code >= 1 && *code <= 4)
        return static_cast<MyDirection_e>(*code - 1);
    return MyDirection_e::LeftToRight;
}

QString MyBoxFit_c::toName(MyBoxFit_e fit)
{
    switch (fit) {
    case MyBoxFit_e::fill: return u"拉伸"_s;
    case MyBoxFit_e::contain: return u"自适应"_s;
    case MyBoxFit_e::cover: return u"充满"_s;
    case MyBoxFit_e::fitWidth: return u"填充宽度"_s;
    case MyBoxFit_e::fitHeight: return u"填充高度"_s;
    case MyBoxFit_e::none: return u"无"_s;
    case MyBoxFit_e::scaleDown: return u"缩放"_s;
    }
    return {};
}

QRectF MyBoxFit_c::apply(MyBoxFit_e fit, const QSizeF &source, const QRectF &box)
{
    // Also keeps the divisions by the source's sides below from meeting zero.
    if (source.isEmpty() || box.isEmpty())
        return box;
    QSizeF s = source;
    switch (fit) {
    case MyBoxFit_e::fill: return box;
    case MyBoxFit_e::contain: s = source.scaled(box.size(), Qt::KeepAspectRatio); break;
    case MyBoxFit_e::cover: s = source.scaled(box.size(), Qt::KeepAspectRatioByExpanding); break;
    case MyBoxFit_e::fitWidth: s = {box.width(), source.height() * box.width() / source.width()}; break;
    case MyBoxFit_e::fitHeight: s = {source.width() * box.height() / source.height(), box.height()}; break;
    case MyBoxFit_e::none: break;
    case MyBoxFit_e::scaleDown:
        if (source.width() > box.width() || source.height() > box.height())
            s = source.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    }
    // Centred, and possibly larger than the box: 200 by 100 covering 100 by 100 starts 50 left of
    // it.
    return QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
}

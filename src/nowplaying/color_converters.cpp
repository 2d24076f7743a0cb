/*
 * Re-expresses a colour in a basis of three reference colours: each reference is linearised into
 * one column of a matrix, the matrix is inverted and applied to the linearised input, and the
 * product is scaled into range and encoded again. A subclass changes the mapping by overriding
 * references(); the arithmetic in convert() is shared, and an empty input gives an empty result.
 */
#include "nowplaying/color_converters.h"

#include <cmath>

namespace {

using ConvMat3 = std::array<std::array<double, 3>, 3>;

// Inverts in place; a singular matrix is left unchanged.
void convInvert(ConvMat3 &m)
{
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    // Cofactors of the first row: they give the determinant and are reused as the first column of
    // the inverse.
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    if (det == 0.0)
        return;
    const double inv = 1.0 / det;
    m = {{{A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv},
          {B * inv, (a * i - c * g) * inv, -(a * f - c * d) * inv},
          {C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv}}};
}

int convEncode(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    if (c <= 0.0031308)
        return int(std::lround(c * 12.92 * 255)) & 0xFF;
    return int((1.055 * std::pow(c, 1.0 / 2.4) - 0.055) * 255) & 0xFF;
}

} // namespace

std::array<QRgb, 3> BaseColorConverter::references() const { return {0xFF370A05, 0xFF143C00, 0xFF0A0037}; }

std::array<QRgb, 3> DarkColorConverter::references() const { return {0xFFFF96C8, 0xFFDCFF64, 0xFF96C8FF}; }

const DarkColorConverter &DarkColorConverter::ins()
{
    static const DarkColorConverter c;
    return c;
}

const LightColorConverter &LightColorConverter::ins()
{
    static const LightColorConverter c;
    return c;
}

BaseColorConverter::Vec3 BaseColorConverter::_linearizeColor(const QColor &color)
{
    auto lin = [](int ch) {
        const double c = ch / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return {lin(color.red()), lin(color.green()), lin(color.blue())};
}

// Dividing by the largest component keeps the ratios, so (2, 1, 0.5) becomes (1, 0.5, 0.25).
// Negative components pass through and are cut to 0 in convEncode.
BaseColorConverter::Vec3 BaseColorConverter::_clampVector(const Vec3 &v)
{
    const double m = std::max({v[0], v[1], v[2]});
    if (m > 1.0)
        return {v[0] / m, v[1] / m, v[2] / m};
    return v;
}

QColor BaseColorConverter::_delinearizeVector(const Vec3 &v)
{
    return QColor(convEncode(v[0]), convEncode(v[1]), convEncode(v[2]));
}

std::optional<QColor> BaseColorConverter::convert(const std::optional<QColor> &color) const
{
    if (!color)
        return std::nullopt;
    const auto refs = references();
    ConvMat3 m{};
    for (int col = 0; col < 3; ++col) {
        const Vec3 l = _linearizeColor(QColor::fromRgba(refs[col]));
        // A reference fills a column, not a row: the inverse then takes reference 0 to (1, 0, 0)
        // and reference 1 to (0, 1, 0).
        for (int row = 0; row < 3; ++row)
            m[row][col] = l[row];
    }
    convInvert(m);
    const Vec3 x = _linearizeColor(*color);
    Vec3 v{};
    for (int row = 0; row < 3; ++row)
        v[row] = m[row][0] * x[0] + m[row][1] * x[1] + m[row][2] * x[2];
    return _delinearizeVector(_clampVector(v));
}

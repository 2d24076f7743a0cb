#pragma once
// The colour converters of the colourful mask: a change of primaries in linear light, defined by
// three reference colours that map to pure red, green and blue.

#include <QColor>

#include <array>
#include <optional>

class BaseColorConverter
{
public:
    using Vec3 = std::array<double, 3>;
    virtual ~BaseColorConverter() = default;

    std::optional<QColor> convert(const std::optional<QColor> &color) const;
    static Vec3 _linearizeColor(const QColor &color);
    static Vec3 _clampVector(const Vec3 &v);
    static QColor _delinearizeVector(const Vec3 &v);

protected:
    virtual std::array<QRgb, 3> references() const;
};

class DarkColorConverter : public BaseColorConverter
{
public:
    static const DarkColorConverter &ins();

protected:
    std::array<QRgb, 3> references() const override;
};

class LightColorConverter : public BaseColorConverter
{
public:
    static const LightColorConverter &ins();
};

// The screen mask's configuration: its JSON row, the opacity bounds and rows that do not read.

#include "overlay/screen_mask_config.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One stored text and the four values it should read as; name is printed on failure to tell the
// rows apart.
struct MaskRowCase_c
{
    const char *name;
    QString text;
    bool enable;
    QRgb color;
    double opacity;
    bool showNotifyButton;
};

TEST(ScreenMaskConfig, RowsReadWithTheirDefaultsAndBounds)
{
    // A wrong type drops the whole row: with enable "yes", the valid opacity 0.2 is lost too and
    // 0.5 comes back. A colour that does not parse costs only the colour. Unlike the lyric styles,
    // a whole number is accepted for opacity; 1 is read and then limited to 0.7.
    const QList<MaskRowCase_c> cases{
        {"empty object: defaults", u"{}"_s, false, 0xFF000000u, 0.5, true},
        {"eight digits", u"{\"enable\":true,\"color\":\"#80102030\",\"opacity\":0.3,\"showNotifyButton\":false}"_s, true,
         0x80102030u, 0.3, false},
        {"six digits are opaque", u"{\"color\":\"#102030\"}"_s, false, 0xFF102030u, 0.5, true},
        {"colour that does not read is black", u"{\"color\":\"blue\"}"_s, false, 0xFF000000u, 0.5, true},
        {"opacity above 0.7", u"{\"opacity\":0.95}"_s, false, 0xFF000000u, 0.7, true},
        {"opacity below 0", u"{\"opacity\":-2.0}"_s, false, 0xFF000000u, 0.0, true},
        {"opacity as a whole number", u"{\"opacity\":1}"_s, false, 0xFF000000u, 0.7, true},
        {"wrong type: the default config", u"{\"enable\":\"yes\",\"opacity\":0.2}"_s, false, 0xFF000000u, 0.5, true},
        {"not JSON: the default config", u"enable=true"_s, false, 0xFF000000u, 0.5, true},
        {"a list: the default config", u"[1,2]"_s, false, 0xFF000000u, 0.5, true},
    };
    for (const auto &c : cases) {
        const ScreenMaskConfig_c m = ScreenMaskConfig_c::fromJsonStr(c.text);
        EXPECT_EQ(m.enable, c.enable) << c.name;
        // rgba() includes alpha, so this also checks that six digits come out opaque.
        EXPECT_EQ(m.color.rgba(), c.color) << c.name;
        EXPECT_DOUBLE_EQ(m.opacity, c.opacity) << c.name;
        EXPECT_EQ(m.showNotifyButton, c.showNotifyButton) << c.name;
    }
}

TEST(ScreenMaskConfig, WritesItsRowAndReadsItBack)
{
    ScreenMaskConfig_c m;
    m.enable = true;
    m.color = QColor::fromRgba(0xFF102030u);
    // Ordered comparisons with NaN are false, so a plain min/max clamp can let it through;
    // setOpacity turns it into 0.0.
    m.setOpacity(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(m.opacity, 0.0);
    m.setOpacity(0.45);
    // The colour is written with alpha first and with all eight digits, even when it is opaque.
    EXPECT_EQ(m.toJsonStr(), u"{\"enable\":true,\"color\":\"#ff102030\",\"opacity\":0.45,\"showNotifyButton\":true}"_s);
    EXPECT_EQ(ScreenMaskConfig_c::fromJsonStr(m.toJsonStr()), m);
}

} // namespace

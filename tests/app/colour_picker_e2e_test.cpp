// The real program on a display of its own, with the screen-mask plugin installed: the home tab's
// "屏幕遮罩" entry, the page's "颜色" row, and the colour sheet it opens. A user picks a primary
// swatch and one of its shades under "推荐", then a hue on the wheel, a shade in its square and an
// opacity under "自定义"; every pick reaches the mask at once, with the sheet still open (there is
// no confirm step).

#include "app_process.h"
#include "installed_plugins.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QColor>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ColourPickerEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        const QString home = dir.path() + u"/home"_s;
        appFirstRunDone(home);
        appInstallPlugins(home, {{4, u"屏幕遮罩"_s, 2}});
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    }

    // The mask's colour as the program holds it, asked until `ok` holds (at most 10 s); the last
    // colour either way (invalid when none was told).
    QColor maskColour(UserHand &hand, const std::function<bool(QColor)> &ok)
    {
        QElapsedTimer t;
        t.start();
        QColor last;
        while (t.elapsed() < 10000) {
            const QString line = hand.ask(u"overlay mask state"_s, u"overlay mask "_s);
            const qsizetype at = line.indexOf(u"color="_s);
            last = at < 0 ? QColor() : QColor::fromString(line.mid(at + 6).trimmed());
            if (last.isValid() && ok(last))
                return last;
            QThread::msleep(150);
        }
        return last;
    }

    // Turns the wheel over the sheet (`steps` a turn, negative: up) until the widget named `role`
    // shows whole.
    bool revealRole(UserHand &hand, const QString &role, int steps = 2)
    {
        for (int turn = 0; turn < 12; ++turn) {
            if (hand.findRoleWhole(role, 400))
                return true;
            const auto over = hand.findRole(u"colorPicker"_s, 2000);
            if (!over)
                return false;
            hand.wheel(*over, steps);
            QThread::msleep(300);
        }
        return hand.findRoleWhole(role, 1000);
    }
};

double hueGap(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST_F(ColourPickerEndToEnd, SwatchesShadesWheelAndOpacitySetTheMaskColourAtOnce)
{
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕遮罩"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/screenMask"_s), u"route /plugins/screenMask"_s);
    ASSERT_TRUE(userReveal(hand, u"颜色"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"颜色"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"选择颜色"_s)) << hand.texts().toStdString();

    // The two kinds, labelled in the kit's texts; black is no swatch, so the wheel shows first.
    ASSERT_TRUE(hand.findWhole(u"推荐"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findWhole(u"自定义"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"确定"_s) || hand.shows(u"确 定"_s)) << "no confirm step: " << hand.texts().toStdString();

    // 推荐: a primary swatch, then one of its shades.
    ASSERT_TRUE(userClick(hand, u"推荐"_s)) << hand.texts().toStdString();
    struct SwatchPick
    {
        QString role;
        QRgb want;
    };
    for (const SwatchPick &p : {SwatchPick{u"colorPrimary#3f51b5"_s, 0xFF3F51B5}, SwatchPick{u"colorShade#1a237e"_s, 0xFF1A237E},
                                SwatchPick{u"colorPrimary#4caf50"_s, 0xFF4CAF50}, SwatchPick{u"colorShade#a5d6a7"_s, 0xFFA5D6A7}}) {
        SCOPED_TRACE(p.role.toStdString());
        ASSERT_TRUE(revealRole(hand, p.role)) << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, p.role)) << hand.texts().toStdString();
        const QColor got = maskColour(hand, [&](QColor c) { return c.rgba() == p.want; });
        EXPECT_EQ(got.rgba(), p.want) << got.name(QColor::HexArgb).toStdString();
        EXPECT_TRUE(hand.shows(u"选择颜色"_s)) << "the sheet stays open";
    }

    // 自定义: a hue on the ring, then a shade of it in the square.
    ASSERT_TRUE(revealRole(hand, u"colorKinds"_s, -2)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"自定义"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(revealRole(hand, u"colorWheel"_s)) << hand.texts().toStdString();
    const QRect wheel = userRoleRect(hand, u"colorWheel"_s);
    ASSERT_FALSE(wheel.isEmpty());
    const QPointF centre(wheel.x() + wheel.width() / 2.0, wheel.y() + wheel.height() / 2.0);
    const double ringMid = 95 - 8; // the wheel's 190 px ring, 16 px wide
    const double hue = 200;
    const double rad = hue * std::numbers::pi / 180.0;
    ASSERT_TRUE(hand.clickAt(QPoint(int(std::round(centre.x() + std::cos(rad) * ringMid)),
                                    int(std::round(centre.y() - std::sin(rad) * ringMid)))));
    QColor got = maskColour(hand, [&](QColor c) { return hueGap(c.hsvHueF() * 360.0, hue) < 6; });
    EXPECT_LT(hueGap(got.hsvHueF() * 360.0, hue), 6.0) << got.name(QColor::HexArgb).toStdString();
    // The square inside the ring: its middle is half saturation, half value.
    ASSERT_TRUE(hand.clickAt(centre.toPoint()));
    got = maskColour(hand, [](QColor c) { return std::abs(c.hsvSaturationF() - 0.5) < 0.08 && std::abs(c.valueF() - 0.5) < 0.08; });
    EXPECT_NEAR(got.hsvSaturationF(), 0.5, 0.08) << got.name(QColor::HexArgb).toStdString();
    EXPECT_NEAR(got.valueF(), 0.5, 0.08);
    EXPECT_LT(hueGap(got.hsvHueF() * 360.0, hue), 6.0) << "the square keeps the hue";
    const QRgb shade = got.rgb();

    // The opacity: a press a quarter along the bar.
    ASSERT_TRUE(revealRole(hand, u"colorOpacity"_s)) << hand.texts().toStdString();
    const QRect bar = userRoleRect(hand, u"colorOpacity"_s);
    ASSERT_FALSE(bar.isEmpty());
    ASSERT_TRUE(hand.clickAt(QPoint(bar.x() + bar.width() / 4, bar.y() + bar.height() / 2)));
    got = maskColour(hand, [](QColor c) { return c.alpha() < 120; });
    EXPECT_NEAR(got.alpha(), 64, 20) << got.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(got.rgb(), shade) << "the opacity leaves the colour";
    EXPECT_TRUE(hand.shows(u"选择颜色"_s));
}

} // namespace

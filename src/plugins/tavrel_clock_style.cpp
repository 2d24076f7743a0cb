/*
 * Builds the two fixed looks of the clock and turns a point in time into hand angles and display
 * text. Both style functions fill a fresh value object by passing literal colours and shadow sizes
 * through the same small helpers, so the light and night looks differ in numbers and not in
 * structure. The time functions depend on nothing but their argument. They know nothing of the
 * styles, and neither half keeps changing state, so calls may come in any order.
 */
#include "plugins/tavrel_clock_style.h"

#include "kit/design_units.h"

#include <algorithm>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// One number serves both axes: 28 moves a shadow 28 right and 28 down, and -20 moves it 20 left
// and 20 up. Braced literals follow the field order, spread before blur, while MyBoxShadow::units
// takes blur first, so swapping either order silently changes the look.
struct ClockShadowSpec_c
{
    QColor color;
    int offset;
    double spread;
    double blur;
};

// The raised look: a dark shadow down-right, a light one up-left and a one-pixel rim at (-1, -1).
QList<MyBoxShadow> clockRaised(ClockShadowSpec_c dark, ClockShadowSpec_c light, QColor rim)
{
    return {MyBoxShadow::units(dark.color, MyOffset{dark.offset, dark.offset}, dark.blur, dark.spread),
            MyBoxShadow::units(light.color, MyOffset{light.offset, light.offset}, light.blur, light.spread),
            MyBoxShadow::plain(rim, QPointF(-1, -1), 0)};
}

// The four-argument constructor is needed because QColor ignores the alpha of a single 0xAARRGGBB
// value. The alpha works out as int(25.5) = 25.
QColor clockFaintDark() { return QColor(40, 40, 40, int(0.1 * 255)); }

MyBoxDecoration_c clockCircle(QColor base, std::optional<QColor> border, QList<QColor> gradient, QList<MyBoxShadow> shadows)
{
    MyBoxDecoration_c d;
    d.color = base;
    d.shape = MyBoxShape_e::circle;
    // Without a border or with an empty gradient list the matching field stays untouched, which is
    // how the faces get a flat base colour.
    if (border)
        d.border = MyBorder_c{*border, r(20)};
    // The gradient runs from the top left corner to the bottom right one, the same diagonal as the
    // shadows.
    if (!gradient.isEmpty())
        d.gradient = MyLinearGradient_c{QPointF(0, 0), QPointF(1, 1), gradient};
    d.boxShadow = std::move(shadows);
    return d;
}

MyBoxDecoration_c clockChip(QColor base, QColor border, QList<QColor> gradient, QList<MyBoxShadow> shadows)
{
    // Starts from the circle and then overrides its shape, so a change to clockCircle also reaches
    // the time chip.
    MyBoxDecoration_c d = clockCircle(base, border, std::move(gradient), std::move(shadows));
    d.shape = MyBoxShape_e::rectangle;
    d.borderRadius = MyBorderRadius::circular(MyRadius{100});
    return d;
}

} // namespace

MyTavrelClockStyle_c MyTavrelClockStyle_c::defNightStyle()
{
    const QColor dark(0xFF232323), light(0xFF3C3C4B), rim(0xFF4B4B55);
    MyTavrelClockStyle_c s;
    s.pageColor = QColor(0xFF2F363E);
    s.markColor = QColor(0xFF4B505A);
    s.dialDecoration = clockCircle(QColor(0xFF2A323A), QColor(0xFF283237),
                                   {QColor(0xFF1E231E), QColor(0xFF2A3138), QColor(0xFF373C41)},
                                   clockRaised({dark, 28, 8, 40}, {light, -20, 10, 36}, rim));
    s.faceDecoration = clockCircle(QColor(0xFF2A323A), std::nullopt, {},
                                   clockRaised({dark, 30, 10, 36}, {light, -16, 8, 36}, rim));
    s.timeDecoration = clockChip(QColor(0xFF2A323A), QColor(0xFF283237),
                                 {QColor(0xFF1E231E), QColor(0xFF2A3138), QColor(0xFF2A3138), QColor(0xFF373C41)},
                                 clockRaised({dark, 24, 8, 36}, {light, -20, 10, 30}, rim));
    s.textColor = QColor(0xFFDDE8FC);
    s.isLight = false;
    return s;
}

MyTavrelClockStyle_c MyTavrelClockStyle_c::defLightStyle()
{
    const QColor dark = clockFaintDark(), white(Qt::white);
    MyTavrelClockStyle_c s;
    s.pageColor = QColor(0xFFE1EBF5);
    s.markColor = QColor(0xFFCDDAE3);
    s.dialDecoration = clockCircle(QColor(0xFFEBF2FA), QColor(0xFFEBF5FC),
                                   {QColor(0xFFDCE6EB), QColor(0xFFEBF2F7), QColor(0xFFFAFCFF)},
                                   clockRaised({dark, 30, 14, 36}, {QColor(0xFFF5FAFF), -24, 16, 40}, white));
    s.faceDecoration = clockCircle(QColor(0xFFF1F5FA), std::nullopt, {},
                                   clockRaised({dark, 24, 12, 30}, {QColor(0xFFF5FAFF), -24, 12, 30}, white));
    s.timeDecoration = clockChip(QColor(0xFFEAEDF1), QColor(0xFFEBF5FC),
                                 {QColor(0xFFDCE6EB), QColor(0xFFEBF2F7), QColor(0xFFF3F4FA), QColor(0xFFFAFCFF)},
                                 clockRaised({dark, 24, 12, 30}, {QColor(0xFFFAFBFE), -20, 10, 36}, white));
    s.textColor = QColor(0xFF464646);
    s.isLight = true;
    return s;
}

QString TavrelClockTime_c::twoDigits(int v)
{
    return v < 10 ? u"0"_s + QString::number(v) : QString::number(v);
}

QString TavrelClockTime_c::formatTimeStr(const QDateTime &time)
{
    return twoDigits(time.time().hour()) + u" : "_s + twoDigits(time.time().minute());
}

QString TavrelClockTime_c::dateLine(const QDate &date)
{
    static const QString days[] = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    // QDate gives 1 for Monday to 7 for Sunday, but 0 for an invalid date. The clamp keeps the
    // index below within 0 to 6.
    const int dow = std::clamp(date.dayOfWeek(), 1, 7);
    return QString::number(date.month()) + u"月"_s + QString::number(date.day()) + u"日  周"_s + days[dow - 1];
}

double TavrelClockTime_c::hourAngle(const QDateTime &time)
{
    // The hour is not reduced to 12: 15:40 gives 1.25 turns, or 2.5π, which points at 3 just as
    // 0.25 turns does.
    return time.time().hour() / 12.0 * 2 * std::numbers::pi;
}

double TavrelClockTime_c::minuteAngle(const QDateTime &time)
{
    return time.time().minute() / 60.0 * 2 * std::numbers::pi;
}

double TavrelClockTime_c::secondTurns(const QDateTime &time)
{
    // Second 59 gives 0.983 turns and second 60 gives 1.0, so there is no jump back to 0 at the
    // full minute.
    return double(time.toSecsSinceEpoch()) / 60.0;
}

// The real program's main screen at its default size in the night theme (the program's default):
// the drawer and search buttons of the navigation column sit in a row as high as the buttons, so
// their shadows have little room; the shadows fade out inside each button's view instead of ending
// in a hard band along its edges and square corners.

#include "user_app_test.h"
#include "user_steps.h"

#include <QImage>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ButtonShadowEndToEnd = UserAppTest;

std::optional<QRect> shadowViewRect(UserHand &hand, const QString &role)
{
    const QStringList w = hand.ask(u"ui rect "_s + role, u"ui "_s).split(u' ');
    if (w.size() < 6 || w[1] != u"rect"_s)
        return std::nullopt;
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// The largest colour-channel step between the view's outermost pixels and the page 2 pixels
// outside them: at the middle of the left and right sides and diagonally at each corner (the
// face itself meets the top and bottom of a row as high as the button).
QList<int> edgeSteps(UserHand &hand, const QRect &r)
{
    const int m = 4;
    const QImage img = hand.look(r.adjusted(-m, -m, m, m)).convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return {};
    auto step = [&img](QPoint a, QPoint b) {
        const QRgb x = img.pixel(a), y = img.pixel(b);
        return std::max({std::abs(qRed(x) - qRed(y)), std::abs(qGreen(x) - qGreen(y)), std::abs(qBlue(x) - qBlue(y))});
    };
    const int l = m, t = m, rt = m + r.width() - 1, b = m + r.height() - 1;
    const int cy = m + r.height() / 2;
    return {step({l, cy}, {l - 2, cy}), step({rt, cy}, {rt + 2, cy}),       step({l, t}, {l - 2, t - 2}),
            step({rt, t}, {rt + 2, t - 2}), step({l, b}, {l - 2, b + 2}), step({rt, b}, {rt + 2, b + 2})};
}

QString shadowStepsText(const QList<int> &v)
{
    QStringList s;
    for (int i : v)
        s << QString::number(i);
    return s.join(u' ');
}

TEST_F(ButtonShadowEndToEnd, NavigationButtonShadowsFadeOutInsideTheirViews)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"歌单"_s, false, 20000)) << hand.texts().toStdString();
    for (const QString &role : {u"drawerBtn"_s, u"searchBtn"_s}) {
        // At rest once two looks agree.
        std::optional<QRect> r;
        for (int i = 0; i < 40; ++i) {
            const auto now = shadowViewRect(hand, role);
            if (now && r && *now == *r)
                break;
            r = now;
            QThread::msleep(250);
        }
        ASSERT_TRUE(r) << role.toStdString() << " not shown; " << hand.texts().toStdString();
        const QList<int> steps = edgeSteps(hand, *r);
        ASSERT_EQ(steps.size(), 6) << role.toStdString();
        for (int s : steps)
            EXPECT_LE(s, 3) << role.toStdString() << ": the view's edge differs from the page beside it (left, right, then "
                            << "the corners: " << shadowStepsText(steps).toStdString() << ")";
    }
}

} // namespace

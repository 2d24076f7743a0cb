// The round avatar in the night theme (the program's default), on the home page's user row and in
// the side drawer, at the default window size and the smallest: the corners of its square show
// the page under it, not a dark square of its shadow cut at the view's edge.

#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using AvatarCornersEndToEnd = UserAppTest;

// The avatar's place on screen ("ui rect MyUserIcon" of the newest one shown).
std::optional<QRect> avatarRect(UserHand &hand)
{
    const QStringList w = hand.ask(u"ui rect MyUserIcon"_s, u"ui "_s).split(u' ');
    if (w.size() < 6 || w[1] != u"rect"_s)
        return std::nullopt;
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// For each corner of `r`: the largest difference of a colour channel between the pixel just
// inside the corner and the page just outside it, diagonally.
QList<int> cornerSteps(UserHand &hand, const QRect &r)
{
    const QImage img = hand.look(r.adjusted(-4, -4, 4, 4)).convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return {};
    auto step = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    const int w = img.width(), h = img.height();
    // Inside: a tenth of the side in from the corner along the diagonal (still outside the
    // circle, which leaves 14.6 % there); outside: 2 pixels past the corner.
    const int in = 4 + std::max(2, r.width() / 10);
    return {step(img.pixel(in, in), img.pixel(1, 1)), step(img.pixel(w - 1 - in, in), img.pixel(w - 2, 1)),
            step(img.pixel(in, h - 1 - in), img.pixel(1, h - 2)), step(img.pixel(w - 1 - in, h - 1 - in), img.pixel(w - 2, h - 2))};
}

QString avatarStepsText(const QList<int> &v)
{
    QStringList s;
    for (int i : v)
        s << QString::number(i);
    return s.join(u' ');
}

void expectCornersShowThePage(UserHand &hand, const char *where)
{
    // The avatar is at rest once two looks agree.
    std::optional<QRect> r;
    for (int i = 0; i < 40; ++i) {
        const auto now = avatarRect(hand);
        if (now && r && *now == *r)
            break;
        r = now;
        QThread::msleep(250);
    }
    ASSERT_TRUE(r) << where << ": no avatar shown; " << hand.texts().toStdString();
    const QList<int> steps = cornerSteps(hand, *r);
    ASSERT_EQ(steps.size(), 4) << where;
    for (int s : steps)
        EXPECT_LE(s, 4) << where << ": a corner of the avatar's square differs from the page beside it (steps "
                        << avatarStepsText(steps).toStdString() << ")";
}

TEST_F(AvatarCornersEndToEnd, AvatarCornersShowThePageUnderItInTheNightTheme)
{
    MakerServerStub maker;
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    SnvDataBase::closeForTests();

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"点击登录账号"_s)) << hand.texts().toStdString();
    expectCornersShowThePage(hand, "home 960x540");

    ASSERT_TRUE(userResizeWindow(hand, u"点击登录账号"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"点击登录账号"_s)) << hand.texts().toStdString();
    expectCornersShowThePage(hand, "home 400x400");

    ASSERT_TRUE(userResizeWindow(hand, u"点击登录账号"_s, 960, 540)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"全屏显示"_s)) << hand.texts().toStdString();
    expectCornersShowThePage(hand, "drawer 960x540");
}

} // namespace

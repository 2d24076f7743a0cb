// The favourites card on the playlists tab of the real program, as a user sees it on the screen:
// its background moves at animation level Medium and stands still at Low, and with a theme
// background picture it is a frosted-glass panel through which the picture shows.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using FavoryCardBackgroundEndToEnd = UserAppTest;

// First run done, the server at `prefix`, the light theme fixed, the animation level `level`
// (its stored code) and, when given, `picture` as the page background of both themes.
void favoryBgPrepare(const QString &home, const QString &prefix, int level, const QString &picture = {})
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    QList<std::pair<qint64, QString>> rows{{1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))},
                                           {1200006, QString::number(level)},
                                           {1210000, u"1"_s}};
    if (!picture.isEmpty()) {
        const QJsonObject bg{{u"img"_s, picture}, {u"musicWarpImg"_s, QJsonValue::Null}};
        const QString text = QString::fromUtf8(QJsonDocument(bg).toJson(QJsonDocument::Compact));
        rows.append({1210030, text});
        rows.append({1210031, text});
    }
    QCoro::waitFor([](QList<std::pair<qint64, QString>> rows) -> QCoro::Task<> {
        for (const auto &[key, value] : rows)
            co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    }(rows));
    SnvDataBase::closeForTests();
}

// A band of the card that only its background paints: under the title, above the card's edge.
std::optional<QRect> favoryBand(UserHand &hand)
{
    if (!userClick(hand, u"歌单"_s))
        return std::nullopt;
    const auto title = userStill(hand, u"我喜欢的音乐"_s);
    const auto menu = hand.findRole(u"favoryMenu"_s);
    if (!title || !menu || menu->x() - title->x() < 100)
        return std::nullopt;
    return QRect(title->x() - 50, title->y() + 20, 100, 5);
}

// How many pixels of two looks differ by more than a few steps in a channel.
int changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 || std::abs(qBlue(p) - qBlue(q)) > 3)
                ++n;
        }
    return n;
}

TEST_F(FavoryCardBackgroundEndToEnd, TheBackgroundMovesAtMediumLevel)
{
    MakerServerStub maker;
    favoryBgPrepare(dir.path() + u"/home"_s, maker.prefix(), 30);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto band = favoryBand(hand);
    ASSERT_TRUE(band) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(band->bottomLeft() + QPoint(0, 400)));
    const QImage first = hand.look(*band);
    ASSERT_FALSE(first.isNull());
    // The gradient drifts slowly, two frames a second: within a few seconds a good part of the
    // band has changed.
    QElapsedTimer t;
    t.start();
    int changed = 0;
    while (t.elapsed() < 30000 && changed < first.width() * first.height() / 10) {
        QThread::msleep(500);
        changed = changedPixels(first, hand.look(*band));
    }
    EXPECT_GE(changed, first.width() * first.height() / 10) << "the card's background stands still";
}

TEST_F(FavoryCardBackgroundEndToEnd, TheBackgroundStandsStillBelowMediumLevel)
{
    MakerServerStub maker;
    favoryBgPrepare(dir.path() + u"/home"_s, maker.prefix(), 20);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto band = favoryBand(hand);
    ASSERT_TRUE(band) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(band->bottomLeft() + QPoint(0, 400)));
    const QImage first = hand.look(*band);
    ASSERT_FALSE(first.isNull());
    // Longer than the moving one takes to show a change: nothing moves.
    QThread::msleep(6000);
    EXPECT_EQ(changedPixels(first, hand.look(*band)), 0);
}

TEST_F(FavoryCardBackgroundEndToEnd, AThemePictureShowsThroughAFrostedGlassCard)
{
    QImage red(640, 360, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    const QString picture = dir.path() + u"/wall.png"_s;
    ASSERT_TRUE(red.save(picture));
    MakerServerStub maker;
    favoryBgPrepare(dir.path() + u"/home"_s, maker.prefix(), 30, picture);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto band = favoryBand(hand);
    ASSERT_TRUE(band) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(band->bottomLeft() + QPoint(0, 400)));
    const QImage look = hand.look(*band);
    ASSERT_FALSE(look.isNull());
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x) {
            r += qRed(look.pixel(x, y));
            g += qGreen(look.pixel(x, y));
            b += qBlue(look.pixel(x, y));
        }
    const double n = look.width() * look.height();
    r /= n, g /= n, b /= n;
    // The red picture behind a milky veil: red, lighter than the picture, no gradient colours.
    EXPECT_GT(r, g + 40) << r << "," << g << "," << b;
    EXPECT_GT(r, b + 40) << r << "," << g << "," << b;
    EXPECT_GT(g, 50) << r << "," << g << "," << b;
    // Glass does not move.
    QThread::msleep(1500);
    EXPECT_EQ(changedPixels(look, hand.look(*band)), 0);
}

} // namespace

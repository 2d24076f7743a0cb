// The real program turning a song's cover picture on the now-playing screen: each frame of the turn
// repaints only the disc inside the cover's ring (the ring, the layer round it and the moving
// background are drawn at their own pace), and the screen shows the picture turning.

#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/render_file.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingTurningCoverEndToEnd = UserAppTest;

// -1 when the widget is not shown (or the program did not answer).
qint64 turnPaintsOf(UserHand &hand, const QString &name)
{
    const QString line = hand.ask(u"ui paints "_s + name, u"ui "_s);
    return line.startsWith(u"ui paints "_s + name + u' ') ? line.section(u' ', -1).toLongLong() : -1;
}

int turnBackgroundDrawn(UserHand &hand)
{
    static const QRegularExpression drawn(u"^nowplaying background shown=1 moving=1 frames=\\d+ drawn=(\\d+)$"_s);
    const auto m = drawn.match(hand.ask(u"nowplaying background"_s, u"nowplaying background"_s));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::optional<QRect> discRectOf(UserHand &hand, const QString &name)
{
    const QStringList w = hand.ask(u"ui rect "_s + name, u"ui "_s).split(u' ');
    if (w.size() != 6 || w[1] != u"rect"_s)
        return std::nullopt;
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

TEST_F(NowplayingTurningCoverEndToEnd, EachFrameOfTheTurnRepaintsOnlyTheDisc)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    // Two halves, red and blue: wherever the turn has them, the disc shows one of the two.
    QImage face(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            face.setPixel(x, y, x < 150 ? qRgb(220, 30, 30) : qRgb(30, 40, 220));
    const QString picture = dir.filePath(u"halves.png"_s);
    ASSERT_TRUE(face.save(picture));
    MediaSpec spec{u"turn.mp3"_s, 120.0, 440};
    spec.coverImage = picture;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    // The moving colourful background (row 12000031 = 4).
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(4), 12000031);
    SnvDataBase::closeForTests();
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QElapsedTimer t;
    t.start();
    while (!hand.ask(u"player"_s, u"player "_s).contains(u"state=Play"_s) && t.elapsed() < 40000)
        QThread::msleep(200);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);

    // The picture is read a moment after the song starts: the turn shows once it is, and the
    // middle of the cover changes from one look to the next.
    ASSERT_EQ(turnPaintsOf(hand, u"WarpCoverLayer"_s), 0) << hand.texts().toStdString();
    const std::optional<QRect> cover = discRectOf(hand, u"WarpCoverLayer"_s);
    ASSERT_TRUE(cover) << hand.texts().toStdString();
    const QRect middle(cover->center() - QPoint(cover->width() / 4, cover->height() / 4), cover->size() / 2);
    bool turning = false;
    t.restart();
    for (QImage last = hand.look(middle); !turning && t.elapsed() < 40000;) {
        QThread::msleep(500);
        const QImage now = hand.look(middle);
        turning = !now.isNull() && !last.isNull() && now != last;
        last = now;
    }
    ASSERT_TRUE(turning) << "the cover never turned: " << hand.texts().toStdString();
    // While the screen still settles (the cover grows into its place), the layer turns the
    // picture itself; the disc takes the turn once it is shown where the cover stays.
    std::optional<QRect> settled;
    t.restart();
    for (std::optional<QRect> last; !settled && t.elapsed() < 20000;) {
        QThread::msleep(500);
        const std::optional<QRect> now = discRectOf(hand, u"WarpCoverDisc"_s);
        if (now && last && *now == *last)
            settled = now;
        last = now;
    }
    ASSERT_TRUE(settled) << "the disc never showed still: " << hand.texts().toStdString();

    // A busy program answers late: the upper bounds count over the span from before the first
    // looks to after the last, the lower bound over the span between them.
    QElapsedTimer outer;
    outer.start();
    const qint64 layer0 = turnPaintsOf(hand, u"WarpCoverLayer"_s), disc0 = turnPaintsOf(hand, u"WarpCoverDisc"_s);
    const int drawn0 = turnBackgroundDrawn(hand);
    ASSERT_GE(disc0, 0) << "the disc is not shown";
    EXPECT_GE(drawn0, 0) << "the background does not say how often it drew";
    QElapsedTimer span;
    span.start();
    QThread::sleep(4);
    const double s = span.elapsed() / 1000.0;
    const qint64 layer1 = turnPaintsOf(hand, u"WarpCoverLayer"_s), disc1 = turnPaintsOf(hand, u"WarpCoverDisc"_s);
    const int drawn1 = turnBackgroundDrawn(hand);
    const double whole = outer.elapsed() / 1000.0;
    const double layerRate = (layer1 - layer0) / whole;
    const double discRate = (disc1 - disc0) / s;
    const double drawnRate = (drawn1 - drawn0) / whole;
    // The disc repaints with each frame of the turn (one every 33 ms; how many a busy program
    // keeps is for the benchmarks): it turns through the span.
    EXPECT_GE(disc1 - disc0, 8) << discRate << " disc paints a second";
    // The layer round the disc repaints with the mesh's frames (at most 9 a second) and now and
    // then for something else, not with each frame of the turn.
    EXPECT_LT(layerRate, 20) << layerRate << " layer paints a second against " << discRate << " of the disc";
    // The background draws with the mesh's frames (at most 8 a second) and where the progress
    // bar under the cover steps (once a position report, at most 10 a second), not each frame of
    // the turn.
    EXPECT_LT(drawnRate, 24) << drawnRate << " background paints a second against " << discRate << " of the disc";

    // On screen: inside the disc only the picture's two colours, and the turn moves them.
    const std::optional<QRect> at = discRectOf(hand, u"WarpCoverDisc"_s);
    ASSERT_TRUE(at) << hand.texts().toStdString();
    const auto look = [&] { return hand.look(*at); };
    const QImage first = look();
    ASSERT_FALSE(first.isNull());
    QThread::msleep(1500);
    const QImage second = look();
    ASSERT_EQ(second.size(), first.size());
    const QString shots = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app"_s;
    QDir().mkpath(shots);
    sonvia::test::saveRender(second, shots + u"/nowplaying_turning_cover.png"_s);
    sonvia::test::saveRender(
        hand.look(cover->adjusted(-cover->width() / 4, -cover->height() / 4, cover->width() / 4, cover->height() / 4)),
        shots + u"/nowplaying_turning_cover_around.png"_s);
    const QPointF c(first.width() / 2.0, first.height() / 2.0);
    const double inside = std::min(first.width(), first.height()) / 2.0 * 0.85;
    int pixels = 0, pictureColours = 0, moved = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > inside)
                continue;
            ++pixels;
            const QColor p = second.pixelColor(x, y);
            const bool red = p.red() > 180 && p.green() < 80 && p.blue() < 80;
            const bool blue = p.blue() > 180 && p.red() < 80 && p.green() < 90;
            pictureColours += red || blue;
            moved += first.pixel(x, y) != second.pixel(x, y);
        }
    ASSERT_GT(pixels, 1000);
    // The dividing line through the middle is a blend of the two.
    EXPECT_GT(pictureColours, pixels * 9 / 10) << pictureColours << " of " << pixels;
    EXPECT_GT(moved, pixels / 50) << "the picture did not turn";
    appQuit(app);
}

} // namespace

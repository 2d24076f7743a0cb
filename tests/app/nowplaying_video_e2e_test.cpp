// The real program on a user's desktop: a video file given on the command line plays, the
// now-playing screen opened from the play bar shows its frames (libmpv renders through OpenGL),
// Enter there opens the full-screen video page, which takes over the frames, and Escape brings the
// screen back; the keys come through the window system.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void npvPrepareDatabase(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto rows = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
        // Video playback on.
        co_await SnvDataBase::setSingle(SnvSingleValue(true), 1130017);
    };
    QCoro::waitFor(rows());
    SnvDataBase::closeForTests();
}

struct NpvState
{
    QString route;
    bool video = false;
    bool drawing = false;
    int frames = 0;
    QRect rect;
};

NpvState npvAsk(UserHand &hand)
{
    const QString line = hand.ask(u"nowplaying state"_s, u"nowplaying route="_s);
    static const QRegularExpression re(
        u"route=(\\S*) show=(\\w+) views=(\\d+) drawing=(\\d) frames=(\\d+) rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+)"_s);
    const auto m = re.match(line);
    NpvState s;
    if (!m.hasMatch())
        return s;
    s.route = m.captured(1);
    s.video = m.captured(2) == u"Video"_s;
    s.drawing = m.captured(4) == u"1"_s;
    s.frames = m.captured(5).toInt();
    s.rect = QRect(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt());
    return s;
}

// Waits until the screen on `route` draws video frames (more than `minFrames` of its view).
NpvState npvWaitDrawing(UserHand &hand, const QString &route, int minFrames = 2, int ms = 40000)
{
    QElapsedTimer t;
    t.start();
    NpvState s;
    while (t.elapsed() < ms) {
        s = npvAsk(hand);
        if (s.route == route && s.video && s.drawing && s.frames > minFrames && s.rect.width() > 0)
            return s;
        QThread::msleep(300);
    }
    return s;
}

// The share of pixels inside `rect` of a screenshot that are clearly not black.
double npvLitShare(UserHand &hand, const QString &path, const QRect &rect)
{
    if (hand.ask(u"nowplaying shot "_s + path, u"shot "_s) != u"shot ok"_s)
        return -1;
    const QImage img = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QRect r = rect.intersected(img.rect());
    if (r.isEmpty())
        return -1;
    qint64 lit = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            lit += qGray(img.pixel(x, y)) > 40 ? 1 : 0;
    return double(lit) / (qint64(r.width()) * r.height());
}

// The lit share once the page shows the video: a grab taken while a page still opens (its route
// transition, its first black frame) can hold no picture yet, so a few shots are taken.
double npvSettledLitShare(UserHand &hand, const QString &path, const QRect &rect)
{
    double lit = 0;
    for (int shot = 0; shot < 10 && lit <= 0.2; ++shot) {
        if (shot > 0)
            QThread::msleep(500);
        lit = npvLitShare(hand, path, rect);
    }
    return lit;
}

class NowplayingVideoEndToEnd : public UserAppTest
{
};

TEST_F(NowplayingVideoEndToEnd, VideoShowsOnTheScreenAndFullScreenAndBack)
{
    ASSERT_TRUE(haveFfmpeg());
    npvPrepareDatabase(dir.path() + u"/home"_s);
    MediaSpec spec;
    spec.fileName = u"clip.mp4"_s;
    spec.seconds = 20;
    spec.video = true;
    const QString clip = makeMedia(dir.path(), spec);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {clip})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    ASSERT_TRUE(userOpenNowPlaying(hand)) << hand.texts().toStdString();
    const NpvState screen = npvWaitDrawing(hand, u"/musicWarp"_s);
    ASSERT_TRUE(screen.drawing) << "route " << screen.route.toStdString() << " video " << screen.video << " frames "
                                << screen.frames;
    EXPECT_GT(npvLitShare(hand, dir.filePath(u"screen.png"_s), screen.rect), 0.2);

    ASSERT_TRUE(hand.key(u"Return"_s));
    const NpvState full = npvWaitDrawing(hand, u"/musicWarp/fullScreenVideo"_s);
    ASSERT_TRUE(full.drawing) << "route " << full.route.toStdString() << " video " << full.video << " frames "
                              << full.frames;
    EXPECT_GE(full.rect.width(), screen.rect.width());
    EXPECT_GT(npvSettledLitShare(hand, dir.filePath(u"full.png"_s), full.rect), 0.2);

    ASSERT_TRUE(hand.key(u"Escape"_s));
    const NpvState returned = npvWaitDrawing(hand, u"/musicWarp"_s);
    // The screen's view counted frames before the full-screen page: wait for new ones.
    const NpvState back = npvWaitDrawing(hand, u"/musicWarp"_s, returned.frames + 1);
    EXPECT_TRUE(back.drawing);
    EXPECT_GT(npvSettledLitShare(hand, dir.filePath(u"back.png"_s), back.rect), 0.2);
}

} // namespace

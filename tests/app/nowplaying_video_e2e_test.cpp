// The real program under the X server of the test run: a video file given on the command line
// plays, the now-playing screen shows its frames (libmpv renders through OpenGL), the full-screen
// video page takes over the frames and Escape brings the screen back.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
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

NpvState npvAsk(QProcess &app)
{
    app.write("nowplaying state\n");
    const QString line = waitLine(app, u"nowplaying route="_s, 10000);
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
NpvState npvWaitDrawing(QProcess &app, const QString &route, int minFrames = 2, int ms = 40000)
{
    QElapsedTimer t;
    t.start();
    NpvState s;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        s = npvAsk(app);
        if (s.route == route && s.video && s.drawing && s.frames > minFrames && s.rect.width() > 0)
            return s;
        QThread::msleep(300);
    }
    return s;
}

// The share of pixels inside `rect` of a screenshot that are clearly not black.
double npvLitShare(QProcess &app, const QString &path, const QRect &rect)
{
    app.write(QStringLiteral("nowplaying shot %1\n").arg(path).toUtf8());
    if (waitLine(app, u"shot "_s, 10000) != u"shot ok"_s)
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

TEST(NowplayingVideoEndToEnd, VideoShowsOnTheScreenAndFullScreenAndBack)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the test suite runs under Xvfb)";
    ASSERT_TRUE(haveFfmpeg());
    TempDataDir dir;
    npvPrepareDatabase(dir.path() + u"/home"_s);
    MediaSpec spec;
    spec.fileName = u"clip.mp4"_s;
    spec.seconds = 20;
    spec.video = true;
    const QString clip = makeMedia(dir.path(), spec);
    ASSERT_FALSE(clip.isEmpty());

    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"LIBGL_ALWAYS_SOFTWARE"_s, u"1"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.start(QString::fromUtf8(SONVIA_EXE), {clip});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();

    app.write("nowplaying open\n");
    const NpvState screen = npvWaitDrawing(app, u"/musicWarp"_s);
    ASSERT_TRUE(screen.drawing) << "route " << screen.route.toStdString() << " video " << screen.video << " frames "
                                << screen.frames << "\n"
                                << app.readAllStandardError().toStdString();
    EXPECT_GT(npvLitShare(app, dir.filePath(u"screen.png"_s), screen.rect), 0.2);

    app.write("nowplaying key Enter\n");
    const NpvState full = npvWaitDrawing(app, u"/musicWarp/fullScreenVideo"_s);
    ASSERT_TRUE(full.drawing) << "route " << full.route.toStdString() << " video " << full.video << " frames "
                              << full.frames << "\n"
                              << app.readAllStandardError().toStdString();
    EXPECT_GE(full.rect.width(), screen.rect.width());
    EXPECT_GT(npvLitShare(app, dir.filePath(u"full.png"_s), full.rect), 0.2);

    app.write("nowplaying key Escape\n");
    const NpvState returned = npvWaitDrawing(app, u"/musicWarp"_s);
    // The screen's view counted frames before the full-screen page: wait for new ones.
    const NpvState back = npvWaitDrawing(app, u"/musicWarp"_s, returned.frames + 1);
    EXPECT_TRUE(back.drawing);
    // A grab right after the switch back can still hold the page's first, black frame: the video
    // must show again within a few shots.
    double backLit = 0;
    for (int shot = 0; shot < 10 && backLit <= 0.2; ++shot) {
        if (shot > 0)
            QThread::msleep(500);
        backLit = npvLitShare(app, dir.filePath(u"back.png"_s), back.rect);
    }
    EXPECT_GT(backLit, 0.2);

    app.kill();
    app.waitForFinished(5000);
}

} // namespace

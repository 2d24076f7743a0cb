// The real program plays a video whose file holds a subtitle track: on the now-playing screen the
// subtitle shows over the video as a user sees it on the screen (a screen grab): white text on a
// translucent black box, centred, a little above the bottom edge of the video.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/render_file.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using VideoSubtitleEndToEnd = UserAppTest;

// A grey picture with a tone and one subtitle that lasts the whole clip.
QString subtitleClip(const QString &folder)
{
    const QString srt = folder + u"/subs.srt"_s;
    QFile f(srt);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("1\n00:00:00,000 --> 00:01:00,000\nHHHH MMMM HHHH\n\n");
    f.close();
    const QString out = folder + u"/subbed.mkv"_s;
    QProcess p;
    p.start(u"ffmpeg"_s, {u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=c=0x808080:s=640x360:r=10:d=60"_s,
                          u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=60"_s, u"-i"_s, srt, u"-map"_s, u"0:v"_s,
                          u"-map"_s, u"1:a"_s, u"-map"_s, u"2:s"_s, u"-c:v"_s, u"mpeg4"_s, u"-q:v"_s, u"2"_s, u"-c:s"_s, u"srt"_s, u"-disposition:s:0"_s, u"default"_s,
                          out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return out;
}

void videoPlaybackOn(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    QCoro::waitFor([]() -> QCoro::Task<> { co_await SnvDataBase::setSingle(SnvSingleValue(true), 1130017); }());
    SnvDataBase::closeForTests();
}

// The drawing video view's place in the window, once it shows frames and the screen has settled
// (the same place in two answers in a row).
QRect drawingVideoRect(UserHand &hand)
{
    static const QRegularExpression re(u"drawing=1 frames=(\\d+) rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+)"_s);
    QRect last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40000) {
        const auto m = re.match(hand.ask(u"nowplaying state"_s, u"nowplaying route="_s));
        if (m.hasMatch() && m.captured(1).toInt() > 5 && m.captured(4).toInt() > 0) {
            const QRect r(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
            if (r == last)
                return r;
            last = r;
        }
        QThread::msleep(300);
    }
    return {};
}

QImage screenGrab(const UserDisplay &display, const QRect &r, const QString &file)
{
    QProcess g;
    g.start(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"x11grab"_s, u"-video_size"_s,
                          u"%1x%2"_s.arg(r.width()).arg(r.height()), u"-i"_s,
                          u"%1+%2,%3"_s.arg(display.name()).arg(r.x()).arg(r.y()), u"-frames:v"_s, u"1"_s, file});
    if (!g.waitForFinished(30000) || g.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// What a grab of the video shows: the white text and the dark box around it.
struct SubtitleLook
{
    int white = 0;     // text pixels
    int box = 0;       // pixels of the translucent black over the grey picture
    QRect text;        // bounds of the text pixels
    QRect boxRect;     // bounds of the box pixels
};

SubtitleLook subtitleLook(const QImage &img)
{
    SubtitleLook look;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int g = qGray(c);
            const bool grey = std::abs(qRed(c) - qGreen(c)) < 16 && std::abs(qGreen(c) - qBlue(c)) < 16;
            if (grey && g > 225) {
                ++look.white;
                look.text |= QRect(x, y, 1, 1);
            } else if (grey && g >= 25 && g <= 62) {
                // 0x80 grey under black at 0xAA/0xFF: about 43.
                ++look.box;
                look.boxRect |= QRect(x, y, 1, 1);
            }
        }
    }
    return look;
}

TEST_F(VideoSubtitleEndToEnd, TheSubtitleTrackShowsWhiteOnADarkBoxAboveTheBottom)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString clip = subtitleClip(dir.path());
    ASSERT_FALSE(clip.isEmpty());
    videoPlaybackOn(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {clip}, {u"LIBGL_ALWAYS_SOFTWARE=1"_s}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);

    // The grab may come before the first subtitle frame is drawn, or while the screen still
    // settles (a frame drawn for the view's earlier size, the page or the window still moving): the
    // video's place is read again for each grab, until two grabs in a row show the video in the
    // same place and the subtitle in the same place in it.
    SubtitleLook look;
    QImage img;
    QRect onScreen, lastText, lastBox;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        const QRect inWindow = drawingVideoRect(hand);
        ASSERT_FALSE(inWindow.isEmpty()) << hand.ask(u"nowplaying state"_s, u"nowplaying route="_s).toStdString();
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
        ASSERT_GE(w.size(), 6);
        const QRect place = inWindow.translated(w[2].toInt(), w[3].toInt());
        img = screenGrab(display, place, dir.filePath(u"video.png"_s));
        ASSERT_FALSE(img.isNull());
        look = subtitleLook(img);
        if (look.white > 40 && look.box > 40) {
            if (place == onScreen && look.text == lastText && look.boxRect == lastBox)
                break;
            lastText = look.text;
            lastBox = look.boxRect;
        }
        onScreen = place;
        QThread::msleep(500);
    }
    // For review: the video as the user saw it.
    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/video_subtitle.png"_s;
    QDir().mkpath(QFileInfo(shot).path());
    sonvia::test::saveRender(img, shot);
    ASSERT_GT(look.white, 40) << "no white subtitle text on the video";
    ASSERT_GT(look.box, 40) << "no dark box behind the subtitle";
    // The box holds the text.
    EXPECT_TRUE(look.boxRect.adjusted(-2, -2, 2, 2).contains(look.text)) << look.boxRect.x() << "," << look.boxRect.y()
                                                                        << " " << look.boxRect.width() << "x"
                                                                        << look.boxRect.height();
    // Centred across the video.
    EXPECT_LE(std::abs(look.text.center().x() - img.width() / 2), img.width() / 20);
    // In the lower part, with room under the box (24 pixels free at the bottom, the box's own
    // padding taken off).
    const int free = img.height() - 1 - look.text.bottom();
    EXPECT_GE(free, 16) << "text " << look.text.bottom() << " of " << img.height();
    EXPECT_LE(free, 60) << "text " << look.text.bottom() << " of " << img.height();
    // Capital letters of a 32-pixel font.
    EXPECT_GE(look.text.height(), 18);
    EXPECT_LE(look.text.height(), 32);
}

} // namespace

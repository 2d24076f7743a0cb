// The round cover on the main tabs of the real program while a song plays: a picture turns, so it
// is drawn many times a second; the placeholder (rings about the centre of a plain disc) looks the
// same at every angle, so it is drawn still and the icon is painted only when something on it
// changes (the progress ring once a second).

#include "app_process.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using MainTabCoverFramesEndToEnd = UserAppTest;

// Paints of the main tabs' round icon so far (the first ask starts the count at 0).
qint64 iconPaints(UserHand &hand)
{
    const QString line = hand.ask(u"ui paints MyIndexMediaIcon"_s, u"ui paints MyIndexMediaIcon "_s);
    return line.isEmpty() ? -1 : line.section(u' ', -1).toLongLong();
}

TEST_F(MainTabCoverFramesEndToEnd, OnlyAPictureTakesTheFramesOfTheTurn)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    QImage face(256, 256, QImage::Format_RGB32);
    face.fill(QColor(0, 160, 220));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            face.setPixel(x, y, qRgb(230, 60, 40)); // a corner of another colour: the turn shows
    const QString picture = dir.filePath(u"cover.png"_s);
    ASSERT_TRUE(face.save(picture));

    struct Row
    {
        const char *name;
        bool picture;
    };
    for (const Row &row : {Row{"no picture: the placeholder stands still", false}, Row{"a picture turns", true}}) {
        SCOPED_TRACE(row.name);
        const QString data = dir.filePath(QString::fromLatin1(row.picture ? "withPicture" : "plain"));
        appFirstRunDone(data + u"/home"_s);
        // Long enough that a second of it moves the progress ring by less than a pixel: the ring then
        // steps without an animation and paints the icon once a second.
        MediaSpec spec{u"song.mp3"_s, 600.0, 440};
        if (row.picture)
            spec.coverImage = picture;
        const QString song = makeMedia(data, spec);
        ASSERT_FALSE(song.isEmpty());
        QProcess app;
        // A home of the row's own: the fixture's environment points at the shared one.
        ASSERT_TRUE(appStartOn(app, data, display, {song}, {u"HOME="_s + data + u"/home"_s}))
            << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        QElapsedTimer t;
        t.start();
        while (!hand.ask(u"player"_s, u"player "_s).contains(u"state=Play"_s) && t.elapsed() < 40000)
            QThread::msleep(200);
        ASSERT_LT(t.elapsed(), 40000) << hand.texts().toStdString();
        ASSERT_EQ(iconPaints(hand), 0) << hand.texts().toStdString();
        // Paints a second over windows of 3 s: the picture is read from the file a moment after
        // the song starts, so its row looks until the turn shows (or 40 s pass); the placeholder's
        // row looks at the seconds after its picture would have come.
        double perSecond = 0;
        qint64 before = 0;
        do {
            QElapsedTimer span;
            span.start();
            QThread::sleep(3);
            const qint64 now = iconPaints(hand);
            perSecond = (now - before) * 1000.0 / double(span.elapsed());
            before = now;
        } while (t.elapsed() < 40000 && (row.picture ? perSecond <= 10 : t.elapsed() < 9000));
        if (row.picture)
            EXPECT_GT(perSecond, 10);
        else
            EXPECT_LT(perSecond, 5);
        appQuit(app);
    }
}

} // namespace

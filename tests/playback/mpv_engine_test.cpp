/*
 * Drives a real libmpv engine with good, broken and stalled files and checks what it reports
 * through its signals and properties. Each test has its own engine and a temporary directory with
 * a three-second tone. Reports are awaited with QTest::qWaitFor, which keeps the Qt event loop
 * running until the condition holds or the limit passes, so spies are attached before the load
 * they watch. The engine starts paused, and a test that needs playback sets pause to "no" itself.
 */
#include "playback/mk_property.h"
#include "playback/mpv_engine.h"
#include "support/media_files.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using sonvia::test::MediaSpec;
using sonvia::test::makeMedia;

namespace {

// The null output needs no sound device but still keeps time, so playing a tone takes about as
// long as its length.
const MpvEngine::OptionList kTestOptions{{u"ao"_s, u"null"_s}};

class MpvEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on song
        // being a real file.
        ASSERT_TRUE(dir.isValid());
        song = makeMedia(dir.path(), MediaSpec{u"tone.mp3"_s, 3.0});
        ASSERT_FALSE(song.isEmpty());
    }
    QTemporaryDir dir;
    QString song;
};

TEST_F(MpvEngineTest, AcceptsEveryCreationOption)
{
    MpvEngine engine(kTestOptions);
    ASSERT_TRUE(engine.isValid());
    // Nothing is refused, so a start writes no option error to the log.
    EXPECT_EQ(engine.rejectedOptions(), QStringList{});
    // These values come from the engine's own creation options, as the test passes only "ao".
    // 33554432 bytes are 32 MiB.
    EXPECT_EQ(engine.getPropertyString(u"vid"_s), u"no"_s);
    EXPECT_TRUE(engine.getFlag(u"pause"_s));
    EXPECT_EQ(engine.getPropertyString(u"demuxer-max-bytes"_s), u"33554432"_s);
}

TEST_F(MpvEngineTest, PlaysPausesSeeksAndCompletes)
{
    MpvEngine engine(kTestOptions);
    QSignalSpy duration(&engine, &MpvEngine::durationChanged);
    QSignalSpy paused(&engine, &MpvEngine::pausedChanged);
    QSignalSpy completed(&engine, &MpvEngine::completed);
    QSignalSpy position(&engine, &MpvEngine::positionChanged);
    QSignalSpy errors(&engine, &MpvEngine::errorReported);
    ASSERT_EQ(engine.loadFile(song), 0);
    // The duration may be reported more than once, so the last report counts. It is in
    // milliseconds, and 2900 leaves some slack for a 3 s tone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !duration.isEmpty() && duration.last().at(0).toLongLong() > 2900; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isBuffering(); }, 5000));

    // The property takes seconds while the signal carries milliseconds. The seek happens during
    // the pause, and 1400 allows it to land slightly early.
    engine.setProperty(u"time-pos"_s, u"1.5"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !position.isEmpty() && position.last().at(0).toLongLong() >= 1400; }, 5000));

    engine.setProperty(u"pause"_s, u"no"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paused.isEmpty() && !paused.last().at(0).toBool(); }, 5000));
    // About 1.5 s are left to play after the seek, well within the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completed.isEmpty(); }, 8000));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MpvEngineTest, ReportsOneErrorPerBrokenFile)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty: missing file
    };
    const QString m4a = makeMedia(dir.path(), MediaSpec{u"tone.m4a"_s, 2.0});
    QFile g(m4a);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const Case cases[] = {
        {"missing", {}},
        {"truncated m4a", g.readAll().left(3000)},
        {"junk", QByteArray(5000, 'x')},
    };
    // One engine serves all the cases, so state left behind by one broken file would show up in
    // the next.
    MpvEngine engine(kTestOptions);
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name).replace(u' ', u'_') + u".bin"_s);
        if (!c.bytes.isEmpty()) {
            // The inner scope closes the file and so writes out its buffer before loadFile opens
            // it.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        QSignalSpy errors(&engine, &MpvEngine::errorReported);
        QSignalSpy ended(&engine, &MpvEngine::fileEnded);
        engine.loadFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 5000)) << c.name;
        // Gives a second report time to arrive after the end; without this wait a duplicate error
        // could be missed.
        QTest::qWait(50);
        EXPECT_EQ(errors.size(), 1) << c.name;
        EXPECT_FALSE(engine.isBuffering()) << c.name;
    }
}

// Every filter text the player builds is accepted by this libmpv while a file plays.
TEST_F(MpvEngineTest, AcceptsEveryFilterText)
{
    MpvEngine engine(kTestOptions);
    QSignalSpy errors(&engine, &MpvEngine::errorReported);
    engine.loadFile(song);
    engine.setProperty(u"pause"_s, u"no"_s);
    // Lets playback get going, so that the filters are set on a running audio chain.
    QTest::qWait(200);
    QStringList texts;
    for (int code : {1, 2, 3, 6, 7})
        texts << MyAudioFilters::effectEntry(code)->second;
    // The two factors lie on either side of 1, so both a raised and a lowered pitch are tried.
    texts << *MyAudioFilters::pitchText(1.08) << *MyAudioFilters::pitchText(0.92)
          << MyAudioFilters::equalizerText({{1000, -3.5}, {60, 2}});
    for (const QString &text : texts) {
        EXPECT_EQ(engine.setProperty(u"af"_s, text), 0) << text.toStdString();
        // Reading the property back shows that the filter is really in place, beyond the call
        // returning 0.
        EXPECT_FALSE(engine.getPropertyString(u"af"_s).isEmpty()) << text.toStdString();
    }
    // An empty text removes the filters again.
    EXPECT_EQ(engine.setProperty(u"af"_s, QString()), 0);
    EXPECT_TRUE(engine.getPropertyString(u"af"_s).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// libmpv hands out a garbage file's log line after its end: that line must not be charged to the
// file loaded in answer to the first error.
TEST_F(MpvEngineTest, ErrorsOfAFileNoLongerCurrentAreDropped)
{
    const QString junk = dir.filePath(u"junk.mp3"_s);
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(5000, 'x'));
    // The file object stays in scope for the whole test, so it has to be closed by hand to get its
    // bytes to disk before the load.
    out.close();

    MpvEngine engine(kTestOptions);
    QSignalSpy errors(&engine, &MpvEngine::errorReported);
    QSignalSpy loaded(&engine, &MpvEngine::fileLoaded);
    QSignalSpy completed(&engine, &MpvEngine::completed);
    // As the player does: the next song is loaded straight from the error report.
    QObject::connect(&engine, &MpvEngine::errorReported, &engine, [&] { engine.loadFile(song); },
                     Qt::SingleShotConnection);
    ASSERT_GE(engine.loadFile(junk), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 5000));
    engine.setProperty(u"pause"_s, u"no"_s);
    // Playing the whole tone leaves ample time for a late log line of the junk file to turn up and
    // be counted wrongly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completed.isEmpty(); }, 8000));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(MpvEngineTest, OpeningThatTakesTooLongIsStoppedAndReported)
{
    // Nothing ever writes to this pipe, so opening it as a media file cannot finish by itself.
    const QString fifo = dir.filePath(u"pipe.mp3"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    MpvEngine engine(kTestOptions);
    EXPECT_EQ(engine.openTimeLimit(), std::chrono::seconds(20));
    // Shortens the default of 20 s so that the test does not have to sit it out.
    engine.setOpenTimeLimit(std::chrono::milliseconds(400));
    QSignalSpy errors(&engine, &MpvEngine::errorReported);
    QSignalSpy loaded(&engine, &MpvEngine::fileLoaded);
    ASSERT_GE(engine.loadFile(fifo), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
    EXPECT_EQ(errors.first().at(0).toString(), u"file: opening timed out"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isBuffering(); }, 5000));

    // The next file is not hit by the stop or the limit.
    ASSERT_GE(engine.loadFile(song), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 5000));
    // Longer than the 400 ms limit, so a timer still running from either load would fire within
    // this wait and raise the error count.
    QTest::qWait(600);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_GT(engine.getDouble(u"duration"_s), 2.5);
}

} // namespace

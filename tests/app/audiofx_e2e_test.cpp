// The real program through the equaliser page: with a song playing, the page opens with the
// stored presets, the switch turns the equaliser on, a preset picked in the preset sheet changes
// the player's audio filter at once, and after a restart the same preset is still applied.

#include "app_process.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Two presets: a flat one and one with two bands.
const QString audioFxPresets =
    u"[{\"name\":\"平直\",\"depict\":\"\",\"list\":\"[{\\\"centerFrequency\\\":31.0,\\\"gain\\\":0.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"}]\"},"
    "{\"name\":\"人声\",\"depict\":\"\",\"list\":\"[{\\\"centerFrequency\\\":1000.0,\\\"gain\\\":6.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"},"
    "{\\\"centerFrequency\\\":4000.0,\\\"gain\\\":-3.0,\\\"width\\\":200.0,\\\"width_type\\\":\\\"h\\\"}]\"}]"_s;
const QString audioFxWantAf = u"audiofx af equalizer=f=1000.00:g=6.00,equalizer=f=4000.00:g=-3.00"_s;

QString audioFxSend(QProcess &app, const QString &command, const QString &prefix)
{
    app.write((command + u'\n').toUtf8());
    return waitLine(app, prefix, 10000);
}

// Asks until the answer is `want`; answers the last answer (a poll that runs out fails the caller).
QString audioFxPoll(QProcess &app, const QString &command, const QString &prefix, const QString &want, int ms = 20000)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        last = audioFxSend(app, command, prefix);
        if (last == want)
            return last;
        QTest::qWait(200);
    }
    return last;
}

// Waits until the file given at start plays (nothing presses play).
bool audioFxPlaying(QProcess &app)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && app.state() == QProcess::Running) {
        const QString p = audioFxSend(app, u"player"_s, u"player "_s);
        if (p.startsWith(u"player state=Play"_s) && !p.contains(u"pos=0 "_s))
            return true;
        QTest::qWait(300);
    }
    return false;
}

} // namespace

TEST(AudioFxEndToEnd, PresetPickedOnTheEqualiserPageIsAppliedNowAndAfterARestart)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the test suite runs under Xvfb)";
    ASSERT_TRUE(haveFfmpeg());
    TempDataDir dir;
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(audioFxPresets), 1130014);
    SnvDataBase::closeForTests();
    MediaSpec spec;
    spec.fileName = u"tone.mp3"_s;
    spec.seconds = 120;
    const QString tone = makeMedia(dir.path(), spec);
    ASSERT_FALSE(tone.isEmpty());

    {
        QProcess app;
        ASSERT_TRUE(appStart(app, dir.path(), {tone})) << app.readAllStandardError().toStdString();
        ASSERT_TRUE(audioFxPlaying(app));
        EXPECT_EQ(audioFxSend(app, u"audiofx af"_s, u"audiofx af"_s), u"audiofx af"_s);

        EXPECT_EQ(audioFxSend(app, u"shell open /setting/musicplay/eq"_s, u"shell "_s), u"shell ok open /setting/musicplay/eq"_s);
        ASSERT_EQ(audioFxPoll(app, u"audiofx eq"_s, u"audiofx eq"_s, u"audiofx eq loaded=1 index=0 presets=2 switch=0 name=平直"_s),
                  u"audiofx eq loaded=1 index=0 presets=2 switch=0 name=平直"_s);
        EXPECT_EQ(audioFxSend(app, u"audiofx eq-switch 1"_s, u"audiofx "_s), u"audiofx ok eq-switch 1"_s);
        ASSERT_EQ(audioFxPoll(app, u"audiofx eq"_s, u"audiofx eq"_s, u"audiofx eq loaded=1 index=0 presets=2 switch=1 name=平直"_s),
                  u"audiofx eq loaded=1 index=0 presets=2 switch=1 name=平直"_s);

        EXPECT_EQ(audioFxSend(app, u"audiofx eq-pick 1"_s, u"audiofx "_s), u"audiofx ok eq-pick 1"_s);
        ASSERT_EQ(audioFxPoll(app, u"audiofx eq"_s, u"audiofx eq"_s, u"audiofx eq loaded=1 index=1 presets=2 switch=1 name=人声"_s),
                  u"audiofx eq loaded=1 index=1 presets=2 switch=1 name=人声"_s);
        // The filter changes while the song plays.
        EXPECT_EQ(audioFxPoll(app, u"audiofx af"_s, u"audiofx af"_s, audioFxWantAf), audioFxWantAf);
        EXPECT_TRUE(audioFxSend(app, u"player"_s, u"player "_s).startsWith(u"player state=Play"_s));
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/audiofx_eq.png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(audioFxSend(app, u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
        appQuit(app);
    }

    // After a restart the stored bands play again, and the page shows the same preset.
    {
        QProcess app;
        ASSERT_TRUE(appStart(app, dir.path(), {tone})) << app.readAllStandardError().toStdString();
        ASSERT_TRUE(audioFxPlaying(app));
        EXPECT_EQ(audioFxPoll(app, u"audiofx af"_s, u"audiofx af"_s, audioFxWantAf), audioFxWantAf);
        EXPECT_EQ(audioFxSend(app, u"shell open /setting/musicplay/eq"_s, u"shell "_s), u"shell ok open /setting/musicplay/eq"_s);
        EXPECT_EQ(audioFxPoll(app, u"audiofx eq"_s, u"audiofx eq"_s, u"audiofx eq loaded=1 index=1 presets=2 switch=1 name=人声"_s),
                  u"audiofx eq loaded=1 index=1 presets=2 switch=1 name=人声"_s);
        appQuit(app);
    }
}

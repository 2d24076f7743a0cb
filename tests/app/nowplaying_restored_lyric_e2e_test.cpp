// The real program quit while a song with a lyric file beside it plays, and started again: the
// song comes back paused at its position, and the narrow cover page shows the lyric line of that
// position before anything is played.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingRestoredLyricEndToEnd = UserAppTest;

const char kRestoredLyric[] = "[00:00.50]晨光 第一行\n[00:03.00]午后 第二行\n[00:40.00]夜色 第三行\n[00:50.00]尾声 第四行\n";

// The player's position in ms, -1 when it does not answer.
qint64 restoredPosition(UserHand &hand, QString *state = nullptr)
{
    static const QRegularExpression re(u"^player state=(\\S*) pos=(-?\\d+)"_s);
    const auto m = re.match(hand.ask(u"player"_s, u"player "_s));
    if (!m.hasMatch())
        return -1;
    if (state)
        *state = m.captured(1);
    return m.captured(2).toLongLong();
}

TEST_F(NowplayingRestoredLyricEndToEnd, APausedRestoredSongShowsTheLineOfItsPosition)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"restored.mp3"_s;
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    QFile lrc(dir.filePath(u"restored.lrc"_s));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write(kRestoredLyric);
    lrc.close();
    // A narrow window (the size the window had when the program last ran).
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    QCoro::waitFor([]() -> QCoro::Task<> {
        co_await SnvDataBase::setSingle(u"{\"width\":400,\"height\":600}"_s, 1300009);
        co_await SnvDataBase::setSingle(u"{\"dx\":0,\"dy\":0}"_s, 1300010);
    }());
    SnvDataBase::closeForTests();

    // First run: the song plays past the second line, then the program quits.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && restoredPosition(hand) < 5000)
            QThread::msleep(200);
        ASSERT_GE(restoredPosition(hand), 5000);
        // The kept position is written at most once a second.
        QThread::msleep(1500);
    }
    appQuit(app);
    ASSERT_EQ(app.state(), QProcess::NotRunning);

    // Second run: the song is back, paused past 3 s.
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QString state;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && restoredPosition(hand, &state) < 3000)
        QThread::msleep(200);
    ASSERT_GE(restoredPosition(hand, &state), 3000);
    ASSERT_NE(state.toStdString(), "Play");
    ASSERT_TRUE(userClickRole(hand, u"MyIndexMediaIcon"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    for (int i = 0; i < 3 && !hand.findRole(u"WarpIcon"_s, 3000); ++i)
        ASSERT_TRUE(userClickRole(hand, u"warpTitle"_s));
    ASSERT_TRUE(hand.findRole(u"WarpIcon"_s, 3000)) << hand.texts().toStdString();
    // The line of the restored position, under the cover, while the song stays paused.
    EXPECT_TRUE(hand.find(u"午后 第二行"_s, 20000)) << hand.texts().toStdString();
    EXPECT_NE(hand.ask(u"player"_s, u"player "_s).section(u' ', 1, 1).toStdString(), "state=Play");
}

} // namespace

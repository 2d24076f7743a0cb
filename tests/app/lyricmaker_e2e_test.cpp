// The real program plays a generated song, signed in against the maker's server stub: the lyric
// maker gets three lines, stamps them by key as the song plays and saves them as a new lyric of
// the user; bound to the song, the lyric shows the made lines at their times, the page "/lyrics"
// lists it, and an edit saved again is shown at once without reading the lyric anew.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyric_edits.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kLyricMakerPassword = u"lovelace_1815"_s;

void lmPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// First run done, the server at the stub, playback starting on its own.
void lmPrepare(const QString &home, const QString &prefix)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    lmPutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    lmPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    lmPutRow(1200010, u"true"_s);
    SnvDataBase::closeForTests();
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the matching line,
// or "" when the time ran out.
QString lmPoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        const QString line = waitLine(app, prefix, 3000);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(200);
    }
    return QString();
}

qint64 lmPosition(QProcess &app)
{
    const QString line = lmPoll(app, u"player"_s, u"player "_s, QRegularExpression(u"^player state=Play pos=\\d+"_s));
    const QRegularExpressionMatch m = QRegularExpression(u"pos=(\\d+)"_s).match(line);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The line times of an answer's "lines=mm:ss.xx=text|..." part, in seconds.
QList<double> lmTimes(const QString &line)
{
    QList<double> out;
    const QString lines = line.section(u"lines="_s, 1);
    static const QRegularExpression stamp(u"(\\d+):(\\d+\\.\\d+)="_s);
    auto it = stamp.globalMatch(lines);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out << m.captured(1).toInt() * 60 + m.captured(2).toDouble();
    }
    return out;
}

QList<double> lmSrcTimes(const QByteArray &src)
{
    QList<double> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(src).object().value(u"lrc"_s).toArray())
        out << v.toObject().value(u"time"_s).toDouble();
    return out;
}

class LyricMakerEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(haveFfmpeg());
        maker.addAccount({.uid = 31, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kLyricMakerPassword});
        lyrics.authorized = [this](const StubRequest &r) { return maker.signedInUid(r).has_value(); };
        lyrics.nextId = 701;
        installLyricRoutes(maker.http(), lyrics);
        installLyricEditRoutes(maker.http(), lyrics, edits);
        lmPrepare(dir.path() + u"/home"_s, maker.prefix());
        const QString tone = makeMedia(dir.path() + u"/music"_s, {.fileName = u"tone.mp3"_s, .seconds = 120, .frequency = 440});
        ASSERT_FALSE(tone.isEmpty());

        const QString runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
        env.insert(u"SONVIA_TESTING"_s, u"1"_s);
        app.setProcessEnvironment(env);
        app.start(QString::fromUtf8(SONVIA_EXE), {tone});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    void signIn()
    {
        ASSERT_FALSE(lmPoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
        app.write("user signin ada\n");
        app.write(kLyricMakerPassword.toUtf8() + '\n');
        ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    // Stamps the current line by Enter once the song has moved on; the state answer.
    QString stampAfter(qint64 position)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && lmPosition(app) < position + 400)
            QThread::msleep(100);
        app.write("lyricmaker key enter\n");
        return waitLine(app, u"lyricmaker page="_s, 10000);
    }

    TempDataDir dir;
    MakerServerStub maker;
    MakerLyricsState lyrics;
    MakerLyricEditsState edits;
    QProcess app;
};

TEST_F(LyricMakerEndToEnd, LinesStampedWhilePlayingBecomeTheSongsLyric)
{
    signIn();
    // The song given on the command line plays.
    const QString loaded = lmPoll(app, u"player"_s, u"player "_s, QRegularExpression(u"^player state=Play pos=\\d+ src=.*tone\\.mp3"_s));
    ASSERT_FALSE(loaded.isEmpty()) << app.readAllStandardError().toStdString();

    app.write("lyricmaker open\n");
    ASSERT_EQ(waitLine(app, u"lyricmaker open"_s, 5000), u"lyricmaker open ok"_s);
    ASSERT_FALSE(lmPoll(app, u"lyricmaker state"_s, u"lyricmaker page="_s, QRegularExpression(u"^lyricmaker page=1 "_s)).isEmpty());
    app.write("lyricmaker add 第一行|第二行|第三行\n");
    EXPECT_EQ(waitLine(app, u"lyricmaker page="_s, 10000),
              u"lyricmaker page=1 lrcid=-1 index=0 changed=1 lines=00:00.00=第一行|00:00.00=第二行|00:00.00=第三行"_s);
    const qint64 start = lmPosition(app);
    ASSERT_GE(start, 0) << "the song does not play";
    app.write("lyricmaker name 自制歌词\n");
    ASSERT_EQ(waitLine(app, u"lyricmaker name="_s, 5000), u"lyricmaker name=自制歌词"_s);

    // Each line stamped a little later in the song.
    QString state;
    qint64 at = start;
    for (int i = 0; i < 3; ++i) {
        state = stampAfter(at);
        ASSERT_TRUE(state.contains(u" index=%1 "_s.arg(i + 1))) << state.toStdString();
        at = lmPosition(app);
    }
    const QList<double> made = lmTimes(state);
    ASSERT_EQ(made.size(), 3) << state.toStdString();
    EXPECT_GT(made[0], start / 1000.0);
    EXPECT_LT(made[0], made[1]);
    EXPECT_LT(made[1], made[2]);

    app.write("lyricmaker save\n");
    ASSERT_EQ(waitLine(app, u"lyricmaker saved="_s, 20000), u"lyricmaker saved=1 lrcid=701"_s) << app.readAllStandardError().toStdString();
    const QList<MakerStubCreatedLyric> created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().query.value(u"name"_s), u"自制歌词"_s);
    const QList<double> stored = lmSrcTimes(created.first().src);
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(stored[i], made[i], 0.0101);
    // The page closed after the save.
    ASSERT_FALSE(lmPoll(app, u"lyricmaker state"_s, u"lyricmaker page="_s, QRegularExpression(u"^lyricmaker page=0$"_s)).isEmpty());

    // Chosen for the playing song, the lyric shows the made lines at their times.
    // The song's own lyric lookup, started when playback began, may end after the bind and
    // replace the lyric: bound again until it stays.
    auto bindAndSettle = [this] {
        QString bound;
        for (int attempt = 0; attempt < 4; ++attempt) {
            app.write("lyricmaker bind 701\n");
            bound = waitLine(app, u"lyricmaker current"_s, 20000);
            QThread::msleep(1500);
            app.write("lyricmaker current\n");
            if (waitLine(app, u"lyricmaker current"_s, 5000) == bound)
                break;
        }
        return bound;
    };
    const QString current = bindAndSettle();
    ASSERT_TRUE(current.startsWith(u"lyricmaker current lrcid=701 lines="_s)) << current.toStdString();
    EXPECT_TRUE(current.contains(u"=第一行|"_s) && current.contains(u"=第三行"_s)) << current.toStdString();
    const QList<double> shown = lmTimes(current);
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(shown[i], made[i], 0.0101);

    // The user's lyrics page lists it.
    app.write("shell open /lyrics\n");
    ASSERT_EQ(waitLine(app, u"shell "_s, 5000), u"shell ok open /lyrics"_s);
    EXPECT_EQ(lmPoll(app, u"lyrics"_s, u"lyrics "_s, QRegularExpression(u"^lyrics page=1 shimmer=0 .*count=1 "_s)),
              u"lyrics page=1 shimmer=0 edit=1 count=1 names=自制歌词"_s);

    // Edited again: the first line stamped anew; the shown lyric follows without a new read.
    app.write("lyricmaker open 701\n");
    ASSERT_EQ(waitLine(app, u"lyricmaker open"_s, 5000), u"lyricmaker open ok"_s);
    const QString opened = lmPoll(app, u"lyricmaker state"_s, u"lyricmaker page="_s,
                                  QRegularExpression(u"^lyricmaker page=1 lrcid=701 index=0 changed=0 lines=.*第三行$"_s));
    ASSERT_FALSE(opened.isEmpty());
    const QString restamped = stampAfter(lmPosition(app));
    ASSERT_TRUE(restamped.contains(u" index=1 "_s)) << restamped.toStdString();
    const double newFirst = lmTimes(restamped).value(0);
    EXPECT_GT(newFirst, made[2]);
    // Still the song's lyric when the edit is saved.
    ASSERT_TRUE(bindAndSettle().startsWith(u"lyricmaker current lrcid=701 "_s));
    const int readsBeforeSave = maker.http().requestCount(u"/api/lyric/get/src"_s);
    app.write("lyricmaker save\n");
    ASSERT_EQ(waitLine(app, u"lyricmaker saved="_s, 20000), u"lyricmaker saved=1 lrcid=701"_s);
    app.write("lyricmaker current\n");
    const QString after = waitLine(app, u"lyricmaker current"_s, 5000);
    EXPECT_NEAR(lmTimes(after).value(0), newFirst, 0.0101) << after.toStdString();
    EXPECT_EQ(maker.http().requestCount(u"/api/lyric/get/src"_s), readsBeforeSave);
    EXPECT_EQ(lyrics.createdNow().size(), 1);
    EXPECT_NEAR(lmSrcTimes(lyrics.createdNow().first().src).value(0), newFirst, 0.0101);
}

} // namespace

// The real program: a local song with an ".lrc" file beside it plays, its lyric is found and the
// current line follows the position; the global offset shifts it.

#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct LyricE2eLine
{
    qint64 kind = -1;
    int lines = -1;
    int index = -2;
    qint64 pos = -1;
};

void lyricE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

void lyricE2ePrepare(const QString &home, const SongEntity_c &song)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    lyricE2ePutRow(1200010, u"true"_s); // start playing the restored song
    QCoro::waitFor([]() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    }());
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
    list.setSongs(QList<SongEntity_c>{song});
    lyricE2ePutRow(1100002, list.toJsonStr_noSong());
    lyricE2ePutRow(1120001, song.toJsonStr());
    SongEntityDB songs = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song);
    SnvDataBase::song->setSync(songs);
    SnvDataBase::closeForTests();
}

// The "lyric" line together with the player's position just before it.
LyricE2eLine lyricE2eAsk(QProcess &app)
{
    LyricE2eLine out;
    app.write("player\n");
    static const QRegularExpression playerRe(u"^player state=(\\S*) pos=(-?\\d+)"_s);
    const auto p = playerRe.match(waitLine(app, u"player "_s, 3000));
    if (p.hasMatch())
        out.pos = p.captured(2).toLongLong();
    app.write("lyric\n");
    static const QRegularExpression re(u"^lyric kind=(-?\\d+) lines=(\\d+) index=(-?\\d+)"_s);
    const auto m = re.match(waitLine(app, u"lyric "_s, 3000));
    if (m.hasMatch()) {
        out.kind = m.captured(1).toLongLong();
        out.lines = m.captured(2).toInt();
        out.index = m.captured(3).toInt();
    }
    return out;
}

} // namespace

TEST(LyricEndToEnd, SideCarLyricIsFoundAndFollowsThePlayer)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString audio = makeMedia(dir.path() + u"/music"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 440});
    ASSERT_FALSE(audio.isEmpty());
    // One line a second from 1 s.
    QString lrc = u"[ti:夜曲]\n"_s;
    for (int i = 0; i < 18; ++i)
        lrc += u"[00:%1.00]第%2行\n"_s.arg(i + 1, 2, 10, QLatin1Char('0')).arg(i);
    QFile f(dir.path() + u"/music/夜曲.lrc"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lrc.toUtf8());
    f.close();
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    const SongEntity_c song(u"夜曲"_s, u"歌手"_s, {MySrc_c(audio, info)}, 7);
    lyricE2ePrepare(dir.path() + u"/home"_s, song);

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();

    // The side-car lyric becomes current (kind Out = 2) and the line follows the position.
    LyricE2eLine last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        last = lyricE2eAsk(app);
        if (last.lines == 18 && last.pos >= 3500)
            break;
        QThread::msleep(200);
    }
    ASSERT_EQ(last.lines, 18) << "pos " << last.pos;
    EXPECT_EQ(last.kind, 2);
    // Line i starts at i + 1 s; the position read just before may trail by a tick.
    const int expected = int(last.pos / 1000) - 1;
    EXPECT_GE(last.index, expected - 1) << last.pos;
    EXPECT_LE(last.index, expected + 1) << last.pos;

    // A global offset of +5 s moves the line ahead by five.
    app.write("lyric-offset 5\n");
    waitLine(app, u"lyric "_s, 3000);
    QThread::msleep(600);
    const LyricE2eLine shifted = lyricE2eAsk(app);
    const int shiftedExpected = int((shifted.pos + 5000) / 1000) - 1;
    EXPECT_GE(shifted.index, shiftedExpected - 1) << shifted.pos;
    EXPECT_LE(shifted.index, std::min(17, shiftedExpected + 1)) << shifted.pos;

    app.write("lyric-offset 0\n");
    waitLine(app, u"lyric "_s, 3000);
    app.kill();
    app.waitForFinished(5000);
}

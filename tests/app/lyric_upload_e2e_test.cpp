// The real program, signed in against the maker's server stub: one dropped ".lrc" file is uploaded
// as a created lyric, reported as the song's lyric and bound to the playing song, whose lyric then
// comes from the server; several dropped files go up one by one under the loading overlay and a
// file that cannot be read is listed in the summary.

#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "support/maker_server_stub.h"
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
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kLyricUpPassword = u"lovelace_1815"_s;

void lyricUpPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// First run done, the server at the stub, `song` current and playing.
void lyricUpPrepare(const QString &home, const QString &prefix, const SongEntity_c &song)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    lyricUpPutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    lyricUpPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    lyricUpPutRow(1200010, u"true"_s);
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
    list.setSongs(QList<SongEntity_c>{song});
    lyricUpPutRow(1100002, list.toJsonStr_noSong());
    lyricUpPutRow(1120001, song.toJsonStr());
    SongEntityDB songs = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song);
    SnvDataBase::song->setSync(songs);
    SnvDataBase::closeForTests();
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString lyricUpPoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 3000);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(200);
    }
    return line;
}

QString lyricUpDropLine(const QStringList &paths)
{
    QString line = u"drop"_s;
    for (const QString &p : paths)
        line += u' ' + QString::fromUtf8(QUrl::fromLocalFile(p).toEncoded());
    return line + u'\n';
}

class LyricUploadEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kLyricUpPassword});
        lyrics.authorized = [this](const StubRequest &r) { return maker.signedInUid(r).has_value(); };
        installLyricRoutes(maker.http(), lyrics);
        const QString audio = makeMedia(dir.path() + u"/music"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 30, .frequency = 440});
        ASSERT_FALSE(audio.isEmpty());
        // The side-car lyric the lookup finds first (three lines).
        dir.writeFile(u"music/夜曲.lrc"_s, "[00:01.00]one\n[00:02.00]two\n[00:03.00]three\n");
        const SongEntity_c song(u"夜曲"_s, u"歌手"_s, {MySrc_c(audio, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local))}, 7);
        lyricUpPrepare(dir.path() + u"/home"_s, maker.prefix(), song);

        const QString runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
        app.setProcessEnvironment(env);
        app.start(QString::fromUtf8(SONVIA_EXE), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();

        // The lookup of the restored song has run (its side-car lyric is current) before any drop.
        const QString found = lyricUpPoll(app, u"lyric"_s, u"lyric "_s, QRegularExpression(u"^lyric kind=2 lines=3 "_s), 30000);
        ASSERT_TRUE(found.startsWith(u"lyric kind=2 lines=3"_s)) << found.toStdString();
        ASSERT_FALSE(lyricUpPoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
        app.write("user signin ada\n");
        app.write(kLyricUpPassword.toUtf8() + '\n');
        ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    // Waits for the top alert titled `title`; answers its "lyric-popup" line.
    QString waitAlert(const QString &title, int ms = 20000)
    {
        return lyricUpPoll(app, u"lyric-popup"_s, u"lyric-popup "_s,
                           QRegularExpression(u"^lyric-popup alert="_s + QRegularExpression::escape(title) + u" "_s), ms);
    }

    TempDataDir dir;
    MakerServerStub maker;
    MakerLyricsState lyrics;
    QProcess app;
};

TEST_F(LyricUploadEndToEnd, ADroppedLyricIsUploadedAndBoundToThePlayingSong)
{
    const QString lrc = dir.writeFile(u"drop/words.LRC"_s,
                                      "[ti:夜曲]\n[00:01.00]a\n[00:02.00]b\n[00:03.00]c\n[00:04.00]d\n[00:05.00]e\n");
    app.write(lyricUpDropLine({lrc}).toUtf8());
    ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
    const QString ask = waitAlert(u"绑定歌词到当前歌曲"_s);
    ASSERT_TRUE(ask.contains(u"words.LRC"_s) && ask.contains(u"夜曲"_s)) << ask.toStdString();
    app.write("lyric-popup confirm\n");
    ASSERT_EQ(waitLine(app, u"lyric-popup tapped"_s, 5000), u"lyric-popup tapped confirm"_s);

    // The server's new lyric (id 501) becomes the current lyric, read back from the server.
    const QString bound = lyricUpPoll(app, u"lyric"_s, u"lyric "_s, QRegularExpression(u"^lyric kind=3 lines=5 "_s));
    EXPECT_TRUE(bound.startsWith(u"lyric kind=3 lines=5"_s)) << bound.toStdString();
    const QList<MakerStubCreatedLyric> created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().query.value(u"name"_s), u"夜曲"_s) << "named after the song";
    EXPECT_EQ(created.first().query.value(u"from_action"_s), u"101"_s);
    // The song's use of it is reported, and the server was asked for its text.
    const QList<QMap<QString, QString>> uses = lyrics.usesNow();
    ASSERT_EQ(uses.size(), 1);
    EXPECT_TRUE(uses.first().value(u"lyric_src"_s).contains(u"501"_s)) << uses.first().value(u"lyric_src"_s).toStdString();
    EXPECT_GE(maker.http().requestCount(u"/api/lyric/get/src"_s), 1);
    // The alert closed.
    const QString after = lyricUpPoll(app, u"lyric-popup"_s, u"lyric-popup "_s, QRegularExpression(u"^lyric-popup alert= "_s), 5000);
    EXPECT_TRUE(after.startsWith(u"lyric-popup alert= "_s)) << after.toStdString();
}

TEST_F(LyricUploadEndToEnd, SeveralDroppedLyricsUploadOneByOneWithASummary)
{
    const QString good1 = dir.writeFile(u"drop/first.lrc"_s, "[00:01.00]x\n[00:02.00]y\n");
    const QString bad = dir.path() + u"/drop/missing.lrc"_s; // cannot be read
    const QString good2 = dir.writeFile(u"drop/second.lrc"_s, "[ti:第二]\n[ar:某人]\n[00:01.00]z\n");
    {
        // Slow answers keep the progress overlay up long enough to be seen on a busy machine.
        QMutexLocker lock(&lyrics.mutex);
        lyrics.createDelayMs = 2000;
    }
    app.write(lyricUpDropLine({good1, bad, good2}).toUtf8());
    ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
    const QString ask = waitAlert(u"即将上传本地歌词"_s);
    ASSERT_TRUE(ask.contains(u"拖入了3个歌词文件"_s)) << ask.toStdString();
    app.write("lyric-popup confirm\n");
    ASSERT_EQ(waitLine(app, u"lyric-popup tapped"_s, 5000), u"lyric-popup tapped confirm"_s);

    // The loading overlay counts the files; the summary lists the unreadable one.
    const QString progress = lyricUpPoll(app, u"lyric-popup"_s, u"lyric-popup "_s, QRegularExpression(u"info=\\d/3"_s), 10000);
    EXPECT_TRUE(progress.contains(u"toast=正在上传歌词..."_s)) << progress.toStdString();
    const QString summary = waitAlert(u"上传完成"_s);
    EXPECT_TRUE(summary.contains(u"共3个歌词，上传成功2个，失败1个：|"_s + bad)) << summary.toStdString();
    const QList<MakerStubCreatedLyric> created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[0].query.value(u"name"_s), u"first"_s) << "the file name without its extension";
    EXPECT_EQ(created[1].query.value(u"name"_s), u"第二 - 某人"_s);
    EXPECT_TRUE(lyrics.usesNow().isEmpty()) << "files uploaded without a song report no use";
    app.write("lyric-popup cancel\n");
    EXPECT_EQ(waitLine(app, u"lyric-popup tapped"_s, 5000), u"lyric-popup tapped cancel"_s);
}

} // namespace

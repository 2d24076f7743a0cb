// The real program, signed in against the maker's server stub by mouse and keys: one ".lrc" file
// dropped from a file manager (XDND) is uploaded as a created lyric, reported as the song's lyric
// and bound to the playing song, whose lyric then comes from the server; several dropped files go
// up one by one under the loading overlay and a file that cannot be read is listed in the summary.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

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
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    accountPutServerRow(prefix);
    lyricUpPutRow(1200010, u"true"_s);
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
    list.setSongs(QList<SongEntity_c>{song});
    lyricUpPutRow(1100002, list.toJsonStr_noSong());
    lyricUpPutRow(1120001, song.toJsonStr());
    SongEntityDB songs = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song);
    SnvDataBase::song->setSync(songs);
    SnvDataBase::closeForTests();
}

// Asks `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString lyricUpPoll(UserHand &hand, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(command, prefix);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(200);
    }
    return line;
}

class LyricUploadEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        if (!haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
        lyrics.authorized = [this](const StubRequest &r) { return maker.signedInUid(r).has_value(); };
        installLyricRoutes(maker.http(), lyrics);
        const QString audio = makeMedia(dir.path() + u"/music"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 30, .frequency = 440});
        ASSERT_FALSE(audio.isEmpty());
        // The side-car lyric the lookup finds first (three lines).
        dir.writeFile(u"music/夜曲.lrc"_s, "[00:01.00]one\n[00:02.00]two\n[00:03.00]three\n");
        const SongEntity_c song(u"夜曲"_s, u"歌手"_s, {MySrc_c(audio, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local))}, 7);
        lyricUpPrepare(dir.path() + u"/home"_s, maker.prefix(), song);

        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
        // The lookup of the restored song has run (its side-car lyric is current) before any drop.
        const QString found = lyricUpPoll(*hand, u"lyric"_s, u"lyric "_s, QRegularExpression(u"^lyric kind=2 lines=3 "_s), 30000);
        ASSERT_TRUE(found.startsWith(u"lyric kind=2 lines=3"_s)) << found.toStdString();
        ASSERT_TRUE(userSignIn(*hand, u"ada"_s, kAccountPassword)) << hand->texts().toStdString();
    }
    // Drops `paths` from a file manager onto the middle of the program's window.
    void dropOnWindow(const QStringList &paths)
    {
        const QStringList w = hand->ask(u"ui window"_s, u"ui window "_s, kUserAnswerMs).split(u' ');
        ASSERT_GE(w.size(), 6);
        const QPoint middle(w[2].toInt() + w[4].toInt() / 2, w[3].toInt() + w[5].toInt() / 2);
        ASSERT_EQ(hand->dropUris(paths, middle), u"copy"_s);
    }

    MakerServerStub maker;
    MakerLyricsState lyrics;
    std::unique_ptr<UserHand> hand;
};

TEST_F(LyricUploadEndToEnd, ADroppedLyricIsUploadedAndBoundToThePlayingSong)
{
    const QString lrc = dir.writeFile(u"drop/words.LRC"_s,
                                      "[ti:夜曲]\n[00:01.00]a\n[00:02.00]b\n[00:03.00]c\n[00:04.00]d\n[00:05.00]e\n");
    dropOnWindow({lrc});
    ASSERT_TRUE(hand->staysShown(u"绑定歌词到当前歌曲"_s, 500, 20000)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(u"words.LRC"_s) && hand->find(u"夜曲"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClickRole(*hand, u"alertConfirm"_s)) << hand->texts().toStdString();

    // The server's new lyric (id 501) becomes the current lyric, read back from the server.
    const QString bound = lyricUpPoll(*hand, u"lyric"_s, u"lyric "_s, QRegularExpression(u"^lyric kind=3 lines=5 "_s));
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
    EXPECT_TRUE(hand->staysGone(u"绑定歌词到当前歌曲"_s)) << hand->texts().toStdString();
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
    dropOnWindow({good1, bad, good2});
    ASSERT_TRUE(hand->staysShown(u"即将上传本地歌词"_s, 500, 20000)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(u"拖入了3个歌词文件"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClickRole(*hand, u"alertConfirm"_s)) << hand->texts().toStdString();

    // The loading overlay counts the files; the summary lists the unreadable one.
    EXPECT_TRUE(hand->find(u"正在上传歌词..."_s)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(u"/3"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(hand->staysShown(u"上传完成"_s, 500, 30000)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(u"共3个歌词，上传成功2个，失败1个："_s)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->find(bad)) << hand->texts().toStdString();
    const QList<MakerStubCreatedLyric> created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[0].query.value(u"name"_s), u"first"_s) << "the file name without its extension";
    EXPECT_EQ(created[1].query.value(u"name"_s), u"第二 - 某人"_s);
    EXPECT_TRUE(lyrics.usesNow().isEmpty()) << "files uploaded without a song report no use";
    // Its close button closes it.
    ASSERT_TRUE(userClickRole(*hand, u"alertCancel"_s)) << hand->texts().toStdString();
    EXPECT_TRUE(hand->staysGone(u"上传完成"_s)) << hand->texts().toStdString();
}

} // namespace

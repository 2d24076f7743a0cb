// The real program on a user's desktop: a local song with an ".lrc" file beside it plays, its
// lyric is found and the current line follows the position; the global offset, stepped up on the
// lyric settings page, shifts it.

#include "data/db_managers.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QElapsedTimer>
#include <QFile>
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
LyricE2eLine lyricE2eAsk(UserHand &hand)
{
    LyricE2eLine out;
    static const QRegularExpression playerRe(u"^player state=(\\S*) pos=(-?\\d+)"_s);
    const auto p = playerRe.match(hand.ask(u"player"_s, u"player "_s));
    if (p.hasMatch())
        out.pos = p.captured(2).toLongLong();
    static const QRegularExpression re(u"^lyric kind=(-?\\d+) lines=(\\d+) index=(-?\\d+)"_s);
    const auto m = re.match(hand.ask(u"lyric"_s, u"lyric "_s));
    if (m.hasMatch()) {
        out.kind = m.captured(1).toLongLong();
        out.lines = m.captured(2).toInt();
        out.index = m.captured(3).toInt();
    }
    return out;
}

class LyricEndToEnd : public UserAppTest
{
};

constexpr int kLyricLines = 50;

TEST_F(LyricEndToEnd, SideCarLyricIsFoundAndFollowsThePlayer)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString audio = makeMedia(dir.path() + u"/music"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 55, .frequency = 440});
    ASSERT_FALSE(audio.isEmpty());
    // One line a second from 1 s.
    QString lrc = u"[ti:夜曲]\n"_s;
    for (int i = 0; i < kLyricLines; ++i)
        lrc += u"[00:%1.00]第%2行\n"_s.arg(i + 1, 2, 10, QLatin1Char('0')).arg(i);
    QFile f(dir.path() + u"/music/夜曲.lrc"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lrc.toUtf8());
    f.close();
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    const SongEntity_c song(u"夜曲"_s, u"歌手"_s, {MySrc_c(audio, info)}, 7);
    lyricE2ePrepare(dir.path() + u"/home"_s, song);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The side-car lyric becomes current (kind Out = 2) and the line follows the position.
    LyricE2eLine last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        last = lyricE2eAsk(hand);
        if (last.lines == kLyricLines && last.pos >= 3500)
            break;
        QThread::msleep(200);
    }
    ASSERT_EQ(last.lines, kLyricLines) << "pos " << last.pos;
    EXPECT_EQ(last.kind, 2);
    // Line i starts at i + 1 s; the position read just before may trail by a tick.
    const int expected = int(last.pos / 1000) - 1;
    EXPECT_GE(last.index, expected - 1) << last.pos;
    EXPECT_LE(last.index, expected + 1) << last.pos;

    // Five steps of a second up on the lyric settings page's offset: the line moves ahead by five.
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"歌词"_s) && userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric"_s), u"route /setting/lyric"_s);
    ASSERT_TRUE(userReveal(hand, u"歌词偏移时间"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"0.0 秒"_s)) << hand.texts().toStdString();
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(userClickRole(hand, u"addtion"_s)) << i;
        ASSERT_TRUE(hand.staysShown(u"%1.0 秒"_s.arg(i), 300)) << i << hand.texts().toStdString();
    }
    const LyricE2eLine shifted = lyricE2eAsk(hand);
    const int shiftedExpected = int((shifted.pos + 5000) / 1000) - 1;
    EXPECT_GE(shifted.index, shiftedExpected - 1) << shifted.pos;
    EXPECT_LE(shifted.index, std::min(kLyricLines - 1, shiftedExpected + 1)) << shifted.pos;
    EXPECT_LT(shiftedExpected, kLyricLines - 1) << "the song ran past its lyric before the offset was set";
}

} // namespace

namespace {

// The song of a one-song list plays again from its start: its lyric stays shown the whole time
// (no new read, decode or layout of it) and the current line follows the new start.
TEST_F(LyricEndToEnd, TheSameSongStartingAgainKeepsItsLyricShown)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const int lines = 5;
    const QString audio = makeMedia(dir.path() + u"/music"_s, {.fileName = u"again.mp3"_s, .seconds = 6});
    ASSERT_FALSE(audio.isEmpty());
    QString lrc;
    for (int i = 0; i < lines; ++i)
        lrc += u"[00:0%1.00]又一遍第%2句\n"_s.arg(i + 1).arg(i);
    QFile f(dir.path() + u"/music/again.lrc"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lrc.toUtf8());
    f.close();
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    LyricE2eLine last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && !(last.lines == lines && last.pos >= 4500)) {
        last = lyricE2eAsk(hand);
        QThread::msleep(50);
    }
    ASSERT_EQ(last.lines, lines) << "pos " << last.pos;
    ASSERT_GE(last.index, 2) << last.pos;

    // Across the end and the new start, and until the line of 2 s is current again, every answer
    // holds the whole lyric.
    qint64 before = last.pos;
    bool restarted = false;
    t.restart();
    while (t.elapsed() < 20000) {
        last = lyricE2eAsk(hand);
        ASSERT_EQ(last.lines, lines) << "the lyric went at pos " << last.pos << (restarted ? " after the new start" : "");
        const QString shown = hand.texts();
        ASSERT_TRUE(shown.contains(u"又一遍第"_s)) << "no line shown at pos " << last.pos << ": " << shown.toStdString();
        if (last.pos >= 0 && last.pos < before - 2000)
            restarted = true;
        if (last.pos >= 0)
            before = std::max(before, last.pos);
        if (restarted && last.pos >= 2200)
            break;
        QThread::msleep(30);
    }
    ASSERT_TRUE(restarted) << "the song did not start again (pos " << last.pos << ")";
    EXPECT_EQ(last.kind, 2);
    EXPECT_GE(last.index, 1) << last.pos;
    EXPECT_LE(last.index, 2) << last.pos;
    EXPECT_TRUE(hand.shows(u"又一遍第1句"_s)) << hand.texts().toStdString();
}

} // namespace

// The real program's local songs page and its index strip (the tags at the list's right edge): an
// empty library shows no strip at all, and a library of songs shows the songs' own initials
// without a press, not placeholder tags for songs that are not there.

#include "app_process.h"
#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/src_infos.h"
#include "support/media_files.h"

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using IndexStripEndToEnd = UserAppTest;

// Whether the strip shows `tag` now: the best match of "ui find" is a text of the strip itself.
bool stripShows(UserHand &hand, const QString &tag)
{
    return hand.ask(u"ui find "_s + tag, u"ui "_s).contains(u"widget=MyIndexBar"_s);
}

// Whether the strip shows every one of `tags` before `ms` pass.
bool stripShowsAll(UserHand &hand, const QStringList &tags, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    do {
        bool all = true;
        for (const QString &tag : tags)
            all = all && stripShows(hand, tag);
        if (all)
            return true;
        QThread::msleep(200);
    } while (t.elapsed() < ms);
    return false;
}

// A one-second song file under `dir` named `name` in its tags, as a library entry.
SongEntity_c indexStripSong(const QString &dir, const QString &name, int id)
{
    MediaSpec spec;
    spec.fileName = u"strip%1.mp3"_s.arg(id);
    spec.seconds = 1.0;
    spec.frequency = 300 + 40 * id;
    spec.tags = {{u"title"_s, name}, {u"artist"_s, u"Strip Band"_s}};
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->duration = 1000;
    return SongEntity_c(name, u"Strip Band"_s, {MySrc_c(makeMedia(dir, spec), info)}, id);
}

TEST_F(IndexStripEndToEnd, AnEmptyLibraryShowsNoIndexStrip)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"扫描本地歌曲"_s, false, 20000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.findRole(u"MyIndexBar"_s, 2000)) << hand.texts().toStdString();
    for (const QString &tag : {u"?"_s, u"*"_s, u"7"_s, u"#"_s})
        EXPECT_FALSE(stripShows(hand, tag)) << tag.toStdString() << "\n" << hand.texts().toStdString();
}

TEST_F(IndexStripEndToEnd, ALibraryOfSongsShowsTheirInitials)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    const QList<SongEntity_c> songs{indexStripSong(music, u"Alpha Road"_s, 1), indexStripSong(music, u"Beta Lane"_s, 2),
                                    indexStripSong(music, u"晴天"_s, 3), indexStripSong(music, u"Zeta Way"_s, 4)};
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, songs, u"空歌单"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"Alpha Road"_s, false, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"MyIndexBar"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(stripShowsAll(hand, {u"A"_s, u"B"_s, u"Q"_s, u"Z"_s})) << hand.texts().toStdString();
    // No song starts with a digit or a sign, and the categories are known: no such tags.
    for (const QString &tag : {u"*"_s, u"7"_s, u"#"_s})
        EXPECT_FALSE(stripShows(hand, tag)) << tag.toStdString() << "\n" << hand.texts().toStdString();
}

} // namespace

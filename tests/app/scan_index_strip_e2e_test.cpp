// The real program's index strip (the tags at the local songs list's right edge) after scans of
// more songs than the strip sorts on the spot: once a scan has ended, each tag leads to the first
// song of its initial in the list as it now is, also after a second scan that added songs of a
// new initial.

#include "linked_tracks.h"
#include "user_app_test.h"
#include "library_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ScanIndexStripEndToEnd = UserAppTest;

// The strip's tag of each run leads to the run's first song; no tag of another initial is shown.
void expectTagsLeadToFirstSongs(UserHand &hand, const QList<NamedRun> &runs)
{
    for (const NamedRun &run : runs) {
        const QString tag = run.word.left(1);
        const auto at = userStripTag(hand, tag);
        ASSERT_TRUE(at) << tag.toStdString() << "\n" << hand.texts().toStdString();
        ASSERT_TRUE(hand.clickAt(*at));
        const QString first = u"%1 %2"_s.arg(run.word).arg(run.first, 4, 10, QChar(u'0'));
        EXPECT_TRUE(hand.findWhole(first, 20000)) << tag.toStdString() << " → " << first.toStdString() << "\n"
                                                  << hand.texts().toStdString();
    }
    for (const QString &tag : {u"*"_s, u"7"_s, u"T"_s})
        EXPECT_FALSE(userStripTag(hand, tag, 0)) << tag.toStdString() << "\n" << hand.texts().toStdString();
}

} // namespace

TEST_F(ScanIndexStripEndToEnd, AfterALargeScanAndARescanThatAddsSongsEachTagLeadsToItsFirstSong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    const QList<NamedRun> first{{u"Apple"_s, 1, 500}, {u"Berry"_s, 501, 400}, {u"Cherry"_s, 901, 300}};
    ASSERT_TRUE(makeNamedTracks(music, first));
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"Apple 0001"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"后台读取歌曲封面...(1200)"_s, 120000)) << hand.texts().toStdString();
    ASSERT_TRUE(listsLocalSongs(hand, 1200)) << listedLocalSongs(hand);
    expectTagsLeadToFirstSongs(hand, first);

    // Songs of a new initial, between the others in name order, found by the next scan.
    const QList<NamedRun> added{{u"Banana"_s, 1201, 300}};
    ASSERT_TRUE(makeNamedTracks(music, added));
    ASSERT_TRUE(hand.gone(u"后台读取歌曲封面...(1200)"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickRole(u"rescan"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"增量扫描"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"后台读取歌曲封面...(300)"_s, 120000)) << hand.texts().toStdString();
    ASSERT_TRUE(listsLocalSongs(hand, 1500)) << listedLocalSongs(hand);
    // "B" now leads to Banana, the first of its initial in name order.
    expectTagsLeadToFirstSongs(hand, {{u"Apple"_s, 1, 500}, {u"Banana"_s, 1201, 300}, {u"Cherry"_s, 901, 300}});
}

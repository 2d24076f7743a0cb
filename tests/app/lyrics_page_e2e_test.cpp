// The real program against the maker's server stub that holds three lyrics of the user, by mouse
// and keys: signed in, the home tab's "歌词" tile opens the page that lists them in the user's
// order, and its list menu's search finds them by name and by artist in the search sheet; signed
// out, the page shows none and asks the server nothing.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyrics.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kLyricsPagePassword = u"hopper_1906"_s;

// Asks `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString lyricsPagePoll(UserHand &hand, const QString &command, const QString &prefix, const QRegularExpression &re,
                       int ms = 20000)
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

// The same answer `want` on every ask for `forMs` once it came: the settled answer, else the last.
QString lyricsPageSettled(UserHand &hand, const QString &command, const QString &prefix, const QString &want,
                          int forMs = 1000)
{
    QString line = lyricsPagePoll(hand, command, prefix, QRegularExpression(u"^"_s + QRegularExpression::escape(want) + u"$"_s));
    QElapsedTimer t;
    t.start();
    while (line == want && t.elapsed() < forMs) {
        QThread::msleep(200);
        line = hand.ask(command, prefix);
    }
    return line;
}

MakerStubCreatedLyric lyricsPageRecord(qint64 id, const QString &name, const QString &artist, int timeType)
{
    MakerStubCreatedLyric c;
    c.lrcid = id;
    c.query = {{u"name"_s, name}, {u"artist"_s, artist}, {u"timeType"_s, QString::number(timeType)}};
    c.src = "{}";
    return c;
}

class LyricsPageEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        maker.addAccount({.uid = 21, .name = u"grace"_s, .email = u"grace@example.org"_s, .password = kLyricsPagePassword});
        lyrics.authorized = [this](const StubRequest &r) { return maker.signedInUid(r).has_value(); };
        // Oldest first, as the server lists them.
        lyrics.created = {lyricsPageRecord(501, u"晴天"_s, u"周某"_s, 2), lyricsPageRecord(502, u"夜曲"_s, QString(), 1),
                          lyricsPageRecord(503, u"Hello"_s, u"Adele"_s, 2)};
        lyrics.nextId = 504;
        installLyricRoutes(maker.http(), lyrics);
        const QString home = dir.path() + u"/home"_s;
        accountServerHome(home, maker.prefix(), true);
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
    }
    // The home tab's lyrics tile.
    void openPage()
    {
        ASSERT_TRUE(userClick(*hand, u"主页"_s)) << hand->texts().toStdString();
        ASSERT_TRUE(userClick(*hand, u"歌词"_s)) << hand->texts().toStdString();
        ASSERT_EQ(userRoute(*hand, u"/lyrics"_s), u"route /lyrics"_s) << hand->texts().toStdString();
    }

    MakerServerStub maker;
    MakerLyricsState lyrics;
    std::unique_ptr<UserHand> hand;
};

TEST_F(LyricsPageEndToEnd, ThePageListsTheUsersLyricsAndItsSearchFindsThem)
{
    ASSERT_TRUE(userSignIn(*hand, u"grace"_s, kLyricsPagePassword)) << hand->texts().toStdString();
    openPage();
    EXPECT_EQ(lyricsPageSettled(*hand, u"lyrics"_s, u"lyrics "_s, u"lyrics page=1 shimmer=0 edit=1 count=3 names=Hello,夜曲,晴天"_s),
              u"lyrics page=1 shimmer=0 edit=1 count=3 names=Hello,夜曲,晴天"_s);
    EXPECT_TRUE(hand->staysShown(u"晴天"_s)) << hand->texts().toStdString();
    EXPECT_GE(maker.http().requestCount(u"/api/lyric/get/create/info"_s), 1);

    // The list menu's search row opens the search sheet.
    ASSERT_TRUE(userClickRole(*hand, u"menu"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"众里寻她千百度，蓦然回首"_s)) << hand->texts().toStdString();
    // Its first load (every created lyric) ends before a search replaces it.
    ASSERT_FALSE(lyricsPagePoll(*hand, u"lyrics search"_s, u"lyrics-search "_s,
                                QRegularExpression(u"^lyrics-search sheet=1 shimmer=0 count=3 "_s)).isEmpty());

    // By name, and by artist with another case; a keyword that matches nothing finds nothing.
    struct Case
    {
        QString keyword;
        QString answer;
    };
    const QList<Case> cases{{u"晴"_s, u"lyrics-search sheet=1 shimmer=0 count=1 names=晴天"_s},
                            {u"adele"_s, u"lyrics-search sheet=1 shimmer=0 count=1 names=Hello"_s},
                            {u"无此歌"_s, u"lyrics-search sheet=1 shimmer=0 count=0 names="_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        ASSERT_TRUE(userClickRole(*hand, u"searchInput"_s)) << hand->texts().toStdString();
        ASSERT_TRUE(hand->key(u"ctrl+a"_s) && hand->type(c.keyword) && hand->key(u"Return"_s));
        EXPECT_EQ(lyricsPageSettled(*hand, u"lyrics search"_s, u"lyrics-search "_s, c.answer), c.answer);
    }
}

TEST_F(LyricsPageEndToEnd, SignedOutThePageShowsNoLyricsAndAsksNothing)
{
    openPage();
    EXPECT_EQ(lyricsPageSettled(*hand, u"lyrics"_s, u"lyrics "_s, u"lyrics page=1 shimmer=0 edit=0 count=0 names="_s),
              u"lyrics page=1 shimmer=0 edit=0 count=0 names="_s);
    EXPECT_EQ(maker.http().requestCount(u"/api/lyric/get/create"_s), 0);
}

} // namespace

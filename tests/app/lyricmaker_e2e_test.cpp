// The real program plays a generated song, signed in against the maker's server stub, by mouse
// and keys: the lyric maker (the lyrics page's add button) gets three lines typed on its text
// page and a name, stamps them by Enter as the song plays and saves them by its button as a new
// lyric of the user; the lyrics page lists it, and the lyric tapped there opens in the maker, whose
// first line stamped anew is saved to the same lyric.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyric_edits.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Asks `command` until its answer line (starting with `prefix`) matches `re`; the matching line,
// or "" when the time ran out.
QString lmPoll(UserHand &hand, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const QString line = hand.ask(command, prefix);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(200);
    }
    return QString();
}

qint64 lmPosition(UserHand &hand)
{
    const QString line = lmPoll(hand, u"player"_s, u"player "_s, QRegularExpression(u"^player state=Play pos=\\d+"_s));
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

class LyricMakerEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(haveFfmpeg());
        maker.addAccount({.uid = 31, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
        lyrics.authorized = [this](const StubRequest &r) { return maker.signedInUid(r).has_value(); };
        lyrics.nextId = 701;
        installLyricRoutes(maker.http(), lyrics);
        installLyricEditRoutes(maker.http(), lyrics, edits);
        const QString home = dir.path() + u"/home"_s;
        accountServerHome(home, maker.prefix(), true);
        const QString tone = makeMedia(dir.path() + u"/music"_s, {.fileName = u"tone.mp3"_s, .seconds = 120, .frequency = 440});
        ASSERT_FALSE(tone.isEmpty());
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {tone}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
    }
    // Clicks the maker's line list where no line is (its lower edge), so that its keys reach it.
    void focusLines()
    {
        ASSERT_TRUE(userStill(*hand, u"lyricListArea"_s, true)) << hand->texts().toStdString();
        const QRect area = userRoleRect(*hand, u"lyricListArea"_s);
        ASSERT_TRUE(area.isValid());
        ASSERT_TRUE(hand->clickAt(QPoint(area.center().x(), area.bottom() - 10)));
        // Keys go to the lines once the click has moved the focus from the name field to them.
        static const QRegularExpression onLines(u" (lyricListArea|lyricSrcEditList)$"_s);
        const QString focus = userAskUntil(*hand, u"ui focus"_s, u"ui focus "_s,
                                           [](const QString &line) { return onLines.match(line).hasMatch(); }, 10000);
        ASSERT_TRUE(onLines.match(focus).hasMatch()) << focus.toStdString();
    }
    // Presses Enter once the song has moved on from `position`; the maker's state answer after it.
    QString stampAfter(qint64 position, int index)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && lmPosition(*hand) < position + 400)
            QThread::msleep(100);
        if (!hand->key(u"Return"_s))
            return QString();
        return lmPoll(*hand, u"lyricmaker state"_s, u"lyricmaker page="_s, QRegularExpression(u" index=%1 "_s.arg(index)), 10000);
    }

    MakerServerStub maker;
    MakerLyricsState lyrics;
    MakerLyricEditsState edits;
    std::unique_ptr<UserHand> hand;
};

TEST_F(LyricMakerEndToEnd, LinesStampedWhilePlayingBecomeTheUsersLyric)
{
    ASSERT_TRUE(userSignIn(*hand, u"ada"_s, kAccountPassword)) << hand->texts().toStdString();
    // The song given on the command line plays.
    ASSERT_FALSE(lmPoll(*hand, u"player"_s, u"player "_s, QRegularExpression(u"^player state=Play pos=\\d+ src=.*tone\\.mp3"_s)).isEmpty());

    // The lyrics page's add button opens the maker; its text page takes three lines.
    ASSERT_TRUE(userClick(*hand, u"主页"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"歌词"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/lyrics"_s), u"route /lyrics"_s) << hand->texts().toStdString();
    ASSERT_TRUE(userClickRole(*hand, u"add"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/lyric/srcEditList"_s), u"route /lyric/srcEditList"_s) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"添加歌词内容"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/global/textInput"_s), u"route /global/textInput"_s) << hand->texts().toStdString();
    ASSERT_TRUE(userClickRole(*hand, u"QPlainTextEdit"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(hand->type(u"第一行"_s) && hand->key(u"Return"_s) && hand->type(u"第二行"_s) && hand->key(u"Return"_s)
                && hand->type(u"第三行"_s));
    ASSERT_TRUE(userClick(*hand, u"确定"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/lyric/srcEditList"_s), u"route /lyric/srcEditList"_s) << hand->texts().toStdString();
    EXPECT_EQ(lmPoll(*hand, u"lyricmaker state"_s, u"lyricmaker page="_s, QRegularExpression(u"lines=.*第三行$"_s)).toStdString(),
              "lyricmaker page=1 lrcid=-1 index=0 changed=1 lines=00:00.00=第一行|00:00.00=第二行|00:00.00=第三行");
    ASSERT_TRUE(userClickInput(*hand, u"lyricNameInput"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(hand->type(u"自制歌词"_s));

    // Each line stamped by Enter a little later in the song.
    ASSERT_NO_FATAL_FAILURE(focusLines());
    const qint64 start = lmPosition(*hand);
    ASSERT_GE(start, 0) << "the song does not play";
    QString state;
    qint64 at = start;
    for (int i = 0; i < 3; ++i) {
        state = stampAfter(at, i + 1);
        ASSERT_FALSE(state.isEmpty()) << hand->ask(u"lyricmaker state"_s, u"lyricmaker page="_s).toStdString() << "\n"
                                       << hand->ask(u"ui focus"_s, u"ui focus"_s).toStdString();
        at = lmPosition(*hand);
    }
    const QList<double> made = lmTimes(state);
    ASSERT_EQ(made.size(), 3) << state.toStdString();
    EXPECT_GT(made[0], start / 1000.0);
    EXPECT_LT(made[0], made[1]);
    EXPECT_LT(made[1], made[2]);

    // The save button sends it as a new lyric of the user and closes the maker.
    ASSERT_TRUE(userClickRole(*hand, u"saveBtn"_s)) << hand->texts().toStdString();
    ASSERT_FALSE(lmPoll(*hand, u"lyricmaker state"_s, u"lyricmaker page="_s, QRegularExpression(u"^lyricmaker page=0$"_s), 30000).isEmpty());
    const QList<MakerStubCreatedLyric> created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().lrcid, 701);
    EXPECT_EQ(created.first().query.value(u"name"_s), u"自制歌词"_s);
    const QList<double> stored = lmSrcTimes(created.first().src);
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(stored[i], made[i], 0.0101);

    // The lyrics page lists it; tapped, it opens in the maker.
    ASSERT_EQ(userRoute(*hand, u"/lyrics"_s), u"route /lyrics"_s) << hand->texts().toStdString();
    EXPECT_EQ(lmPoll(*hand, u"lyrics"_s, u"lyrics "_s, QRegularExpression(u"^lyrics page=1 shimmer=0 .*count=1 "_s)).toStdString(),
              "lyrics page=1 shimmer=0 edit=1 count=1 names=自制歌词");
    ASSERT_TRUE(userClick(*hand, u"自制歌词"_s)) << hand->texts().toStdString();
    ASSERT_FALSE(lmPoll(*hand, u"lyricmaker state"_s, u"lyricmaker page="_s,
                        QRegularExpression(u"^lyricmaker page=1 lrcid=701 index=0 changed=0 lines=.*第三行$"_s))
                     .isEmpty())
        << hand->ask(u"lyricmaker state"_s, u"lyricmaker page="_s).toStdString();

    // Edited again: the first line stamped anew and saved to the same lyric.
    ASSERT_NO_FATAL_FAILURE(focusLines());
    const QString restamped = stampAfter(lmPosition(*hand), 1);
    ASSERT_FALSE(restamped.isEmpty()) << hand->ask(u"lyricmaker state"_s, u"lyricmaker page="_s).toStdString();
    const double newFirst = lmTimes(restamped).value(0);
    EXPECT_GT(newFirst, made[2]);
    ASSERT_TRUE(userClickRole(*hand, u"saveBtn"_s)) << hand->texts().toStdString();
    ASSERT_FALSE(lmPoll(*hand, u"lyricmaker state"_s, u"lyricmaker page="_s, QRegularExpression(u"^lyricmaker page=0$"_s), 30000).isEmpty());
    EXPECT_EQ(lyrics.createdNow().size(), 1);
    EXPECT_NEAR(lmSrcTimes(lyrics.createdNow().first().src).value(0), newFirst, 0.0101);

    // Chosen for the playing song on the now-playing screen (its menu, then the lyric choice's
    // own lyrics), it shows there at once, without reading its text from the server again.
    const auto srcReads = [this] {
        const QList<StubRequest> all = maker.http().requests();
        return std::count_if(all.begin(), all.end(), [](const StubRequest &r) { return r.path.endsWith(u"/api/lyric/get/src"_s); });
    };
    const auto readsBefore = srcReads();
    ASSERT_TRUE(userBackTo(*hand, u"/"_s)) << hand->ask(u"route"_s, u"route "_s).toStdString();
    ASSERT_TRUE(userClickRole(*hand, u"circleMediaProgress"_s)) << hand->texts().toStdString();
    ASSERT_EQ(userRoute(*hand, u"/musicWarp"_s), u"route /musicWarp"_s) << hand->texts().toStdString();
    // The menu is the first of the control bar's five buttons.
    ASSERT_TRUE(userStill(*hand, u"warpCtrlBar"_s, true)) << hand->texts().toStdString();
    const QRect bar = userRoleRect(*hand, u"warpCtrlBar"_s);
    ASSERT_TRUE(bar.isValid());
    ASSERT_TRUE(hand->clickAt(QPoint(bar.left() + bar.width() / 10, bar.center().y())));
    ASSERT_TRUE(userClick(*hand, u"选择歌词"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"我的"_s)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"自制歌词"_s)) << hand->texts().toStdString();
    // The sheet's confirm button lies below its list: the wheel brings it into view.
    ASSERT_TRUE(userReveal(*hand, u"确定"_s, 5, 8)) << hand->texts().toStdString();
    ASSERT_TRUE(userClick(*hand, u"确定"_s)) << hand->texts().toStdString();
    EXPECT_FALSE(lmPoll(*hand, u"lyric"_s, u"lyric "_s, QRegularExpression(u"^lyric kind=\\d+ lines=3 "_s)).isEmpty())
        << hand->ask(u"lyric"_s, u"lyric "_s).toStdString();
    EXPECT_TRUE(hand->staysShown(u"第一行"_s, 1000, 20000)) << hand->texts().toStdString();
    EXPECT_EQ(srcReads(), readsBefore);
}

} // namespace

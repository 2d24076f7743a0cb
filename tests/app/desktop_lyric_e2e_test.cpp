// The real program and its real overlay process on a user's desktop: a song with a side-car lyric
// plays and the user opens the lyric overlay with the side drawer's switch, the desktop lyric
// chosen. With "允许换行" off a current line that does not fit runs sideways; an overlay opened
// while a line is current shows that line highlighted at once; the default small window with
// translations and the song line shows the current line and its translation whole.

#include "app_process.h"
#include "data/snv_database.h"
#include "overlay/barrage_msg.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay_steps.h"
#include "support/media_files.h"
#include "support/render_file.h"
#include "user_app_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// What `display` shows inside `r` now, as a user's eye would see it (a screen grab).
QImage desktopLyricGrab(const UserDisplay &display, const QRect &r, const QString &file)
{
    QDir().mkpath(QFileInfo(file).path());
    QProcess g;
    g.start(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"x11grab"_s, u"-video_size"_s,
                          u"%1x%2"_s.arg(r.width()).arg(r.height()), u"-i"_s,
                          u"%1+%2,%3"_s.arg(display.name()).arg(r.x()).arg(r.y()), u"-frames:v"_s, u"1"_s, file});
    if (!g.waitForFinished(30000) || g.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QString desktopLyricLong(const QString &head)
{
    QString s = head;
    while (s.size() < 300)
        s += u" 很长很长的一句歌词 a lyric line far wider than the desktop lyric"_s;
    return s;
}

// A song of `spec` in `music` with `lrc` beside it under the same name; empty when the song
// could not be made.
QString desktopLyricSong(const QString &music, const MediaSpec &spec, const QByteArray &lrc)
{
    const QString audio = makeMedia(music, spec);
    if (audio.isEmpty())
        return {};
    QFile f(music + u'/' + QFileInfo(spec.fileName).completeBaseName() + u".lrc"_s);
    if (!f.open(QIODevice::WriteOnly) || f.write(lrc) != lrc.size())
        return {};
    return audio;
}

// Polls the program's lyric state until it matches `re`; the last answer.
QString desktopLyricWaitState(UserHand &hand, const QRegularExpression &re, int ms)
{
    QString lyric;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !re.match(lyric).hasMatch()) {
        lyric = hand.ask(u"lyric"_s, u"lyric "_s);
        QThread::msleep(250);
    }
    return lyric;
}

} // namespace

class DesktopLyricEndToEnd : public UserAppTest
{
};

TEST_F(DesktopLyricEndToEnd, LongCurrentLineRunsSidewaysWithWrappingOff)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"long line.mp3"_s;
    spec.seconds = 60;
    const QString audio = desktopLyricSong(music, spec,
                                           (u"[00:08.00]"_s + desktopLyricLong(u"第一行"_s) + u"\n[00:50.00]"_s +
                                            desktopLyricLong(u"第二行"_s) + u"\n[00:55.00]短句\n"_s)
                                               .toUtf8());
    ASSERT_FALSE(audio.isEmpty());

    // The user chose the desktop lyric and switched "允许换行" off on its style page before.
    MyLyricDesktopStyle_c style;
    style.enableMuiltLine = false;
    overlayLyricChosen(dir.path() + u"/home"_s, style);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The drawer's switch opens the overlay while the song plays its first seconds.
    const std::optional<QRect> window = userOpensLyricOverlay(app, hand);
    ASSERT_TRUE(window) << "the overlay did not open: " << hand.texts().toStdString();

    // The long first line becomes current.
    static const QRegularExpression firstLine(u"^lyric kind=2 lines=3 index=0"_s);
    const QString lyric = desktopLyricWaitState(hand, firstLine, 60000);
    ASSERT_TRUE(firstLine.match(lyric).hasMatch()) << lyric.toStdString();

    // Grabs of the overlay while the first line stays current: it moves between them.
    const QString renders = QStringLiteral(SONVIA_BINARY_DIR "/renders");
    QImage first;
    QImage later;
    bool moved = false;
    QElapsedTimer t;
    t.start();
    QThread::msleep(1500);
    first = desktopLyricGrab(display, *window, renders + u"/desktop_lyric_one_line_a.png"_s);
    ASSERT_FALSE(first.isNull());
    while (t.elapsed() < 20000 && !moved) {
        QThread::msleep(700);
        later = desktopLyricGrab(display, *window, renders + u"/desktop_lyric_one_line_b.png"_s);
        ASSERT_FALSE(later.isNull());
        moved = later != first;
    }
    EXPECT_TRUE(hand.ask(u"lyric"_s, u"lyric "_s).startsWith(u"lyric kind=2 lines=3 index=0"_s));
    EXPECT_TRUE(moved) << "the long current line stood still";
}

TEST_F(DesktopLyricEndToEnd, OverlayOpenedDuringALineShowsThatLineAtOnce)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"mid line.mp3"_s;
    spec.seconds = 90;
    // Short lines around one long line that stays current for a minute.
    const QString audio = desktopLyricSong(
        music, spec,
        u"[00:01.00]一\n[00:02.00]这一行是现在唱到的句子 the current line\n[01:10.00]三\n[01:12.00]四\n[01:14.00]五\n"_s.toUtf8());
    ASSERT_FALSE(audio.isEmpty());

    // Desktop lyric, highlighted line pure red and the other lines green, without shadows.
    MyLyricDesktopStyle_c style;
    style.fontSize = 30;
    style.selectFontColor = 0xFFFF0000u;
    style.fontColor = 0xFF00C000u;
    style.textShadowStyle = MyTextShadowStyle_e::None;
    style.hWidth = 0.9;
    style.hHeight = 0.5;
    overlayLyricChosen(dir.path() + u"/home"_s, style);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The long line is current before the user opens the overlay.
    static const QRegularExpression secondLine(u"^lyric kind=2 lines=5 index=1"_s);
    QString lyric = desktopLyricWaitState(hand, secondLine, 60000);
    ASSERT_TRUE(secondLine.match(lyric).hasMatch()) << lyric.toStdString();

    const std::optional<QRect> window = userOpensLyricOverlay(app, hand);
    ASSERT_TRUE(window) << "the overlay did not open: " << hand.texts().toStdString();

    // Within seconds, while the long line is still current, it shows highlighted: a red run far
    // wider than a one-character line.
    const QString shot = QStringLiteral(SONVIA_BINARY_DIR "/renders/desktop_lyric_opened_mid_line.png");
    QRect red;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && red.width() < 6 * 30) {
        QThread::msleep(500);
        const QImage grab = desktopLyricGrab(display, *window, shot);
        ASSERT_FALSE(grab.isNull());
        red = overlayRedBox(grab);
    }
    lyric = hand.ask(u"lyric"_s, u"lyric "_s);
    EXPECT_TRUE(secondLine.match(lyric).hasMatch()) << "the line changed meanwhile: " << lyric.toStdString();
    EXPECT_GE(red.width(), 6 * 30) << "no highlighted current line in the overlay (red box " << red.width() << "x"
                                   << red.height() << ")";
}

// The default desktop lyric window with translations and the song line: a lyric, and how many
// text lines the current line shows (wrapped, its translation included) while it is current from
// 3 s on.
struct DesktopLyricSmallCase_c
{
    const char *name;
    const char *lrc;
    int currentTextLines;
};

class DesktopLyricSmallWindowEndToEnd : public UserAppTest, public ::testing::WithParamInterface<DesktopLyricSmallCase_c>
{
};

TEST_P(DesktopLyricSmallWindowEndToEnd, TheCurrentLineShowsWholeAboveTheSongLine)
{
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"translated.mp3"_s;
    spec.seconds = 90;
    spec.tags = {{u"title"_s, u"Translated Song"_s}, {u"artist"_s, u"Some Singer"_s}};
    const QString audio = desktopLyricSong(music, spec, GetParam().lrc);
    ASSERT_FALSE(audio.isEmpty());

    // The default desktop lyric (a fifth of the screen each way, translations shown) with the
    // song line on; the highlighted line pure red, the other lines green, no shadows.
    MyLyricDesktopStyle_c style;
    style.showAppendInfo = true;
    style.selectFontColor = 0xFFFF0000u;
    style.fontColor = 0xFF00C000u;
    style.textShadowStyle = MyTextShadowStyle_e::None;
    ASSERT_DOUBLE_EQ(style.hWidth, 0.2);
    ASSERT_DOUBLE_EQ(style.hHeight, 0.2);
    ASSERT_TRUE(style.showTranslate);
    overlayLyricChosen(dir.path() + u"/home"_s, style);

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const std::optional<QRect> window = userOpensLyricOverlay(app, hand);
    ASSERT_TRUE(window) << "the overlay did not open: " << hand.texts().toStdString();

    // Past 3 s, where the current line stays for more than a minute.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        static const QRegularExpression at(u"^player state=Play pos=(\\d+)"_s);
        const auto m = at.match(hand.ask(u"player"_s, u"player "_s));
        if (m.hasMatch() && m.captured(1).toLongLong() > 3500)
            break;
        QThread::msleep(250);
    }

    // The settled look: the current line (with its translation) in red, whole inside the window
    // and above the song line.
    const QString shot = QStringLiteral(SONVIA_BINARY_DIR "/renders/desktop_lyric_small_%1.png").arg(QString::fromUtf8(GetParam().name));
    QRect red;
    QRect last;
    int same = 0;
    t.restart();
    while (t.elapsed() < 20000 && same < 3) {
        QThread::msleep(400);
        const QImage grab = hand.look(*window);
        ASSERT_FALSE(grab.isNull());
        sonvia::test::saveRender(grab, shot);
        red = overlayRedBox(grab);
        same = (!red.isEmpty() && red == last) ? same + 1 : 0;
        last = red;
    }
    const double line = window->height() / 216.0 * 30; // the font's pixel size on this screen
    EXPECT_GE(red.height(), (GetParam().currentTextLines - 0.5) * line)
        << "the current line does not show whole (red box " << red.width() << "x" << red.height() << " at " << red.y() << ")";
    EXPECT_GT(red.top(), 0) << "the current line is cut at the window's top";
    EXPECT_LT(red.bottom(), window->height() - 1 - int(line / 1.5)) << "the current line runs into the song line";
}

INSTANTIATE_TEST_SUITE_P(
    Lyrics, DesktopLyricSmallWindowEndToEnd,
    ::testing::Values(
        DesktopLyricSmallCase_c{"TranslatedAfterALongLine",
                                "[00:01.00]a long line before the current one that wraps over several lines\n"
                                "[00:01.00]当前这一行之前的一句很长很长的歌词会换好几行\n"
                                "[00:03.00]third line\n[00:03.00]第三行\n[01:20.00]fourth line\n[01:20.00]第四行\n",
                                2},
        DesktopLyricSmallCase_c{"UntranslatedAfterALongTranslation",
                                "[00:01.00]first line\n[00:01.00]第一行之后的翻译很长很长很长会换好几行才能放下\n"
                                "[00:03.00]a line without translation\n[01:20.00]fourth line\n[01:20.00]第四行\n",
                                2}),
    [](const auto &info) { return std::string(info.param.name); });

// What the overlay is fed while a song plays with the desktop lyric shown: the play position
// follows every lyric it is sent; the player's position ticks come only for a lyric with word
// times (their sweep), none for a line-timed one.
struct DesktopLyricFeedCase_c
{
    const char *name;
    const char *lrc;
    bool ticks;
};

class DesktopLyricFeedEndToEnd : public UserAppTest, public ::testing::WithParamInterface<DesktopLyricFeedCase_c>
{
};

TEST_P(DesktopLyricFeedEndToEnd, PositionTicksGoOverTheLinkOnlyForWordTimes)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    MediaSpec spec;
    spec.fileName = u"fed.mp3"_s;
    spec.seconds = 60;
    const QString audio = desktopLyricSong(music, spec, GetParam().lrc);
    ASSERT_FALSE(audio.isEmpty());
    overlayLyricChosen(dir.path() + u"/home"_s, MyLyricDesktopStyle_c());

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {audio})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpensLyricOverlay(app, hand)) << "the overlay did not open: " << hand.texts().toStdString();
    ASSERT_TRUE(overlayAskUntil(hand, u"player"_s, u"player "_s, u"player state=Play"_s).startsWith(u"player state=Play"_s));

    // Three seconds of playing.
    QList<int> cmds;
    overlayLines(app, 3000, nullptr, &cmds);
    int ticks = 0;
    for (qsizetype i = 0; i < cmds.size(); ++i) {
        if (cmds[i] == BarrageCmd_c::LyricSrc)
            EXPECT_TRUE(i + 1 < cmds.size() && cmds[i + 1] == BarrageCmd_c::Position) << "a lyric without the position after it";
        else if (cmds[i] == BarrageCmd_c::Position && (i == 0 || cmds[i - 1] != BarrageCmd_c::LyricSrc))
            ++ticks;
    }
    if (GetParam().ticks)
        EXPECT_GE(ticks, 10) << "the word sweep is not fed the position";
    else
        EXPECT_EQ(ticks, 0) << "position ticks for a lyric without word times";
}

INSTANTIATE_TEST_SUITE_P(
    Lyrics, DesktopLyricFeedEndToEnd,
    ::testing::Values(
        DesktopLyricFeedCase_c{"LineTimed", "[00:00.50]one\n[00:01.50]two\n[00:02.50]three\n[00:03.50]four\n[00:30.00]five\n",
                               false},
        DesktopLyricFeedCase_c{"WordTimed",
                               "[00:00.50]<00:00.50>one <00:01.00>two<00:01.50>\n[00:01.50]<00:01.50>three <00:02.00>four<00:02.50>\n"
                               "[00:02.50]<00:02.50>five <00:03.00>six<00:03.50>\n[00:30.00]<00:30.00>seven <00:31.00>eight<00:32.00>\n",
                               true}),
    [](const auto &info) { return std::string(info.param.name); });

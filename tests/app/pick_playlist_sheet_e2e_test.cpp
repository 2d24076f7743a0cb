// The real program's pick-a-playlist sheet as a user meets it from a song's menu ("添加到其他歌单")
// with no playlist yet: the empty list offers to create one of the kind shown, a search shows in
// the history row under the field, the kind switch highlights the kind chosen (the online
// form it leads to names who may open the list), and a playlist created from the sheet is listed
// there to be picked. Its title, which opens with "『", has its ink on the sheet's centre, where
// the other sheets' titles are, at the default window size and in the smallest window.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QImage>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using PickPlaylistSheetEndToEnd = UserAppTest;

// The mean grey of a screen area.
double meanGrey(const UserDisplay &display, const QRect &r, const QString &file)
{
    QProcess g;
    g.start(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"x11grab"_s, u"-video_size"_s,
                          u"%1x%2"_s.arg(r.width()).arg(r.height()), u"-i"_s,
                          u"%1+%2,%3"_s.arg(display.name()).arg(r.x()).arg(r.y()), u"-frames:v"_s, u"1"_s, file});
    if (!g.waitForFinished(30000) || g.exitCode() != 0)
        return -1;
    const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qGray(img.pixel(x, y));
    return img.isNull() ? -1 : sum / (img.width() * img.height());
}

// A widget's place on screen ("ui rect <name>").
std::optional<QRect> sheetPartRect(UserHand &hand, const QString &name)
{
    const QStringList w = hand.ask(u"ui rect "_s + name, u"ui "_s).split(u' ');
    if (w.size() < 6 || w[1] != u"rect"_s)
        return std::nullopt;
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// The horizontal middle of the text's ink in `area` (pixels far from the area's corner colour;
// the title's underline is near it), or -1.
double inkMiddle(UserHand &hand, const QRect &area)
{
    const QImage img = hand.look(area).convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return -1;
    const int bg = qGray(img.pixel(0, 0));
    int left = -1, right = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (std::abs(qGray(img.pixel(x, y)) - bg) > 70) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return left < 0 ? -1 : area.x() + (left + right + 1) / 2.0;
}

// The band of a button around its label's centre.
QRect around(QPoint p) { return QRect(p.x() - 40, p.y() - 12, 80, 24); }

TEST_F(PickPlaylistSheetEndToEnd, AnEmptyPickSheetCreatesSearchesAndSwitchesKinds)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music, scannableSong(u"pick.mp3"_s, {{u"title"_s, u"PickSong"_s}})).isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"PickSong"_s)) << hand.texts().toStdString();

    // The song's menu opens the sheet over the (empty) local playlists.
    const auto song = userStill(hand, u"PickSong"_s);
    ASSERT_TRUE(song) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*song, 3));
    ASSERT_TRUE(userClick(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"『1首』添加到歌单"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"创建本地歌单"_s)) << hand.texts().toStdString();

    // A search shows in the history row.
    ASSERT_TRUE(userClick(hand, u"请输入搜索内容"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"qwerty"_s));
    ASSERT_TRUE(hand.key(u"Return"_s));
    EXPECT_TRUE(hand.findRole(u"historyItem"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"qwerty"_s)) << hand.texts().toStdString();

    // The kind switch: the chosen kind takes the highlight, the other one loses it.
    const auto local = userStill(hand, u"本地歌单"_s);
    const auto mine = userStill(hand, u"创建的歌单"_s);
    ASSERT_TRUE(local && mine) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(*local + QPoint(0, 300)));
    QThread::msleep(500);
    const double localBefore = meanGrey(display, around(*local), dir.filePath(u"l0.png"_s));
    const double mineBefore = meanGrey(display, around(*mine), dir.filePath(u"m0.png"_s));
    ASSERT_GT(std::abs(localBefore - mineBefore), 8) << "the shown kind is not highlighted";
    ASSERT_TRUE(hand.clickAt(*mine));
    // The created lists are empty too: their button creates an online playlist.
    EXPECT_TRUE(hand.find(u"创建在线歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(*local + QPoint(0, 300)));
    QThread::msleep(800);
    const double localAfter = meanGrey(display, around(*local), dir.filePath(u"l1.png"_s));
    const double mineAfter = meanGrey(display, around(*mine), dir.filePath(u"m1.png"_s));
    // The two buttons' looks change places: the lighter one before is the darker one after.
    EXPECT_LT((localBefore - mineBefore) * (localAfter - mineAfter), 0) << localBefore << " " << mineBefore << " -> "
                                                                        << localAfter << " " << mineAfter;
    EXPECT_GT(std::abs(localAfter - mineAfter), 8) << "the chosen kind is not highlighted";

    // The online form names who may open the list for each access.
    ASSERT_TRUE(userClick(hand, u"创建在线歌单"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"所有人都可以访问"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"保护"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"他人访问时需要验证密码"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"私密"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"只有自己可以访问"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"backBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"访问权限"_s)) << hand.texts().toStdString();

    // Back to the local kind; its empty list's button creates a local playlist, listed then.
    ASSERT_TRUE(hand.clickAt(*local));
    ASSERT_TRUE(userClick(hand, u"创建本地歌单"_s)) << hand.texts().toStdString();
    // The form's own name for a new list is kept.
    ASSERT_TRUE(hand.find(u"* 歌单名称"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"皇帝的新歌单"_s, 15000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"创建本地歌单"_s)) << hand.texts().toStdString();
}

TEST_F(PickPlaylistSheetEndToEnd, TheTitleIsOnTheSheetsCentreInEveryWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music, scannableSong(u"centre.mp3"_s, {{u"title"_s, u"CentreSong"_s}})).isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"CentreSong"_s)) << hand.texts().toStdString();
    const auto song = userStill(hand, u"CentreSong"_s);
    ASSERT_TRUE(song) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*song, 3));
    ASSERT_TRUE(userClick(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
    const QString title = u"『1首』添加到歌单"_s;
    for (const QSize window : {QSize(960, 540), QSize(400, 400)}) {
        if (window != QSize(960, 540)) {
            ASSERT_TRUE(userResizeWindow(hand, title, window.width(), window.height()));
        }
        ASSERT_TRUE(userStill(hand, title)) << hand.texts().toStdString();
        const auto card = sheetPartRect(hand, u"sheetCard"_s);
        const auto box = sheetPartRect(hand, u"sheetTitle"_s);
        ASSERT_TRUE(card && box) << hand.texts().toStdString();
        const double ink = inkMiddle(hand, *box);
        ASSERT_GT(ink, 0) << "no title ink in " << box->x() << "," << box->y();
        const double centre = card->x() + card->width() / 2.0;
        EXPECT_NEAR(ink, centre, 1.5) << window.width() << "x" << window.height() << ": the title's ink is " << ink - centre
                                      << " px off the sheet's centre";
    }
}

} // namespace

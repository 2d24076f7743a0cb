// The real program: a song's menu (a selection sheet) is titled with the song's name; a long name wraps onto
// more lines of the sheet's header instead of ending in "…", in the default window and after the
// user narrows the window to its minimum with the sheet open.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SheetTitleEndToEnd : public UserAppTest
{
protected:
    // A song named `name` scanned into the library and its menu opened by a right click.
    void openSongMenu(const QString &name)
    {
        const QString music = dir.path() + u"/music"_s;
        ASSERT_FALSE(makeMedia(music, scannableSong(u"long.mp3"_s, {{u"title"_s, name}})).isEmpty());
        appFirstRunDone(dir.path() + u"/home"_s);
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(userScanLibrary(hand, music, name)) << hand.texts().toStdString();
        const auto song = userStill(hand, name);
        ASSERT_TRUE(song) << hand.texts().toStdString();
        ASSERT_TRUE(hand.clickAt(*song, 3));
        ASSERT_TRUE(userStill(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
    }
};

// A widget's place on screen ("ui rect <name>").
std::optional<QRect> partRect(UserHand &hand, const QString &name)
{
    const QStringList w = hand.ask(u"ui rect "_s + name, u"ui "_s).split(u' ');
    if (w.size() < 6 || w[1] != u"rect"_s)
        return std::nullopt;
    return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
}

// The horizontal middle of each line of text ink in `area`, top to bottom: bands of rows with
// pixels far from the area's corner colour (the title's underline is near it).
QList<double> lineInkMiddles(UserHand &hand, const QRect &area)
{
    const QImage img = hand.look(area).convertToFormat(QImage::Format_RGB32);
    QList<double> out;
    if (img.isNull())
        return out;
    const int bg = qGray(img.pixel(0, 0));
    int left = -1, right = -1;
    for (int y = 0; y <= img.height(); ++y) {
        int rowLeft = -1, rowRight = -1;
        for (int x = 0; y < img.height() && x < img.width(); ++x)
            if (std::abs(qGray(img.pixel(x, y)) - bg) > 70) {
                if (rowLeft < 0)
                    rowLeft = x;
                rowRight = x;
            }
        if (rowLeft >= 0) {
            left = left < 0 ? rowLeft : std::min(left, rowLeft);
            right = std::max(right, rowRight);
        } else if (left >= 0) {
            out << area.x() + (left + right + 1) / 2.0;
            left = right = -1;
        }
    }
    return out;
}

TEST_F(SheetTitleEndToEnd, SongMenuTitleWrapsWholeInTheDefaultAndTheMinimumWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString name = u"一首名字很长很长的歌曲它的标题在菜单里也要完整地显示出来而不是被省略号截断 Long Title"_s;
    openSongMenu(name);
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findWhole(name)) << hand.cutTexts().toStdString();

    ASSERT_TRUE(userResizeWindow(hand, u"添加到其他歌单"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"selectTitle"_s, true)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(name)) << hand.cutTexts().toStdString();
    // The rows under the taller header are still reached and work.
    EXPECT_TRUE(userReveal(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
}

// In the smallest window the title takes three lines; each is centred on the sheet, as a one-line
// title is.
TEST_F(SheetTitleEndToEnd, WrappedMenuTitleCentresEachLineOnTheSheet)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString name = u"一首名字很长很长的歌曲它的标题在菜单里也要完整地显示出来 Short End"_s;
    openSongMenu(name);
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userResizeWindow(hand, u"添加到其他歌单"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"selectTitle"_s, true)) << hand.texts().toStdString();
    const auto card = partRect(hand, u"sheetCard"_s);
    const auto title = partRect(hand, u"selectTitle"_s);
    ASSERT_TRUE(card && title) << hand.texts().toStdString();
    const QList<double> lines = lineInkMiddles(hand, *title);
    ASSERT_GE(lines.size(), 2) << "title at " << title->x() << "," << title->y() << " " << title->width() << "x" << title->height();
    const double centre = card->x() + card->width() / 2.0;
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i], centre, 3) << "line " << i + 1 << " of " << lines.size() << " is " << lines[i] - centre
                                         << " px off the sheet's centre";
}

} // namespace

// The real program: folders dropped on the window are walked without holding the window up; a
// folder without media says so, and a folder with media says how many files it found and plays.

#include "app_process.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class FolderDropEndToEnd : public UserAppTest
{
protected:
    // The folder dragged from a file manager onto the middle of the main window.
    static QString dropFolder(UserHand &hand, const QString &folder)
    {
        return hand.dropUris({folder}, userWindowRect(hand).center());
    }
    // A toast lets the pointer through, so it counts as shown even where the page is under it.
    static bool toastShown(UserHand &hand, const QString &text)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            if (hand.shows(text))
                return true;
            QThread::msleep(100);
        }
        return false;
    }
};

TEST_F(FolderDropEndToEnd, FolderWithoutMediaSaysSoAndFolderWithMediaSaysWhatItFound)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString empty = dir.path() + u"/no media"_s;
    QDir().mkpath(empty + u"/deeper"_s);
    dir.writeFile(u"no media/notes.txt"_s, "not a song");
    const QString album = dir.path() + u"/album"_s;
    QDir().mkpath(album + u"/cd2"_s);
    const QString first = makeMedia(album, {.fileName = u"01 first.mp3"_s});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(makeMedia(album + u"/cd2"_s, {.fileName = u"02 second.mp3"_s, .frequency = 550}).isEmpty());
    dir.writeFile(u"album/cover.txt"_s, "not a song");
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();

    ASSERT_EQ(dropFolder(hand, empty), u"copy"_s);
    EXPECT_TRUE(toastShown(hand, u"拖入的文件(1)均不支持播放"_s)) << hand.texts().toStdString();

    ASSERT_EQ(dropFolder(hand, album), u"copy"_s);
    EXPECT_TRUE(toastShown(hand, u"找到 2 个媒体文件"_s)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    QString player;
    while (t.elapsed() < 20000 && !player.contains(u"01 first.mp3"_s)) {
        player = hand.ask(u"player"_s, u"player "_s);
        QThread::msleep(200);
    }
    EXPECT_TRUE(player.contains(u"01 first.mp3"_s)) << player.toStdString();
}

} // namespace

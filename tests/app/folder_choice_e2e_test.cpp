// The real program's folder choice of the library scan ("选择文件夹"), its 手动输入路径 way: the
// shared text input page "添加路径" refuses an empty text and a missing folder with a toast and
// stays; an existing folder closes the page and is listed where the choice was opened from (the
// scan sheet's folders, which then scan, and the ignore sheet's places).

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class FolderChoiceEndToEnd : public UserAppTest
{
protected:
    // The program started on a fresh home, the library page and its empty list's scan sheet.
    void openScanSheet()
    {
        appFirstRunDone(dir.path() + u"/home"_s);
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"扫描本地歌曲"_s, 20000)) << hand.texts().toStdString();
    }
};

struct FolderChoiceCase
{
    const char *name;
    // From the scan sheet to the sheet whose 添加目录 opens the choice.
    QString sheetRow;
    QString addRole;
    // Shown once the folder is taken (the row of the scan sheet's ignore count, or none).
    QString taken;
    bool scans;
};

void PrintTo(const FolderChoiceCase &c, std::ostream *os) { *os << c.name; }

class FolderChoiceTyped : public FolderChoiceEndToEnd, public ::testing::WithParamInterface<FolderChoiceCase>
{
};

TEST_P(FolderChoiceTyped, RefusesEmptyAndMissingFoldersAndTakesAnExistingOne)
{
    const FolderChoiceCase &c = GetParam();
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music, scannableSong(u"typed.mp3"_s, {{u"title"_s, u"Typed Tune"_s}})).isEmpty());
    openScanSheet();
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    if (!c.sheetRow.isEmpty()) {
        ASSERT_TRUE(userClick(hand, c.sheetRow)) << hand.texts().toStdString();
    }
    ASSERT_TRUE(userClickRole(hand, c.addRole)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"手动输入路径"_s)) << hand.texts().toStdString();

    // The choice sheet closed; the text input page is up with the field empty and the caret in it.
    ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"选择文件夹"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userFieldFocused(hand)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString();

    // Empty: the toast repeats the tip, the page stays.
    const int tips = userShownCount(hand, u"请输入文件夹路径"_s);
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"请输入文件夹路径"_s)) << hand.texts().toStdString();
    for (int i = 0; i < 20 && userShownCount(hand, u"请输入文件夹路径"_s) == tips; ++i)
        QThread::msleep(100);
    EXPECT_EQ(userShownCount(hand, u"请输入文件夹路径"_s), tips + 1) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/global/textInput"_s, 1500), u"route /global/textInput"_s);

    // A folder that does not exist: its toast, the page stays with the text.
    const QString missing = dir.path() + u"/nowhere"_s;
    ASSERT_TRUE(userFieldFocused(hand)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString();
    ASSERT_TRUE(hand.type(missing));
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"该文件夹不存在"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(missing)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/global/textInput"_s, 1500), u"route /global/textInput"_s);

    // The existing folder typed over it: the page closes and the folder is listed.
    ASSERT_TRUE(userFieldFocused(hand)) << hand.ask(u"ui focus"_s, u"ui "_s).toStdString();
    ASSERT_TRUE(hand.key(u"ctrl+a"_s) && hand.type(music));
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(missing)) << hand.texts().toStdString();
    EXPECT_NE(userRoute(hand, u"/global/textInput"_s, 1500), u"route /global/textInput"_s);
    ASSERT_TRUE(hand.staysShown(music)) << hand.texts().toStdString();
    if (!c.taken.isEmpty()) {
        // The ignore sheet closed by a tap above it: the scan sheet counts the place.
        const QRect window = userWindowRect(hand);
        ASSERT_TRUE(hand.clickAt(QPoint(window.center().x(), window.top() + 15)));
        EXPECT_TRUE(hand.staysShown(c.taken)) << hand.texts().toStdString();
    }
    if (c.scans) {
        ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.find(u"Typed Tune"_s, 60000)) << hand.texts().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, FolderChoiceTyped,
                         ::testing::Values(FolderChoiceCase{"ScanFolders", QString(), u"addDir"_s, QString(), true},
                                           FolderChoiceCase{"IgnoredPlaces", u"忽略扫描的位置（0）"_s, u"addIgnore"_s,
                                                            u"忽略扫描的位置（1）"_s, false}),
                         [](const ::testing::TestParamInfo<FolderChoiceCase> &i) { return std::string(i.param.name); });

// A path whose test fails (a link to itself: too many levels of links) is logged and taken.
TEST_F(FolderChoiceEndToEnd, APathThatCannotBeTestedIsLoggedAndTaken)
{
    const QString loop = dir.path() + u"/loop"_s;
    ASSERT_TRUE(QFile::link(loop, loop));
    openScanSheet();
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"addDir"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userTypeFolder(hand, loop)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"该文件夹不存在"_s)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (!appErrorLog(dir.path()).contains(u"手动输入文件夹检测存在失败"_s) && t.elapsed() < 5000)
        QThread::msleep(100);
    const QString log = appErrorLog(dir.path());
    EXPECT_TRUE(log.contains(u"手动输入文件夹检测存在失败"_s) && log.contains(loop)) << log.toStdString();
}

} // namespace

// The real program's built-in folder picker (the scan sheet's "Sonvia内置文件选择") in small
// windows: the folder list above "选择当前目录" has the room for whole rows, so a folder's name
// is not cut at the list's bottom.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/render_file.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Runs the picker test once for each window size. Before the program starts, a run makes three
// folders under a test home and stores the window's size and offset in the program's database. It
// then walks by clicks from the home page to the scan sheet, into the built-in picker and down to
// the folder holding those three. At the end it saves a picture of the window and checks that the
// first row and the button below the list are shown whole.
class FolderPickerFitEndToEnd : public UserAppTest, public ::testing::WithParamInterface<QSize>
{
};

TEST_P(FolderPickerFitEndToEnd, TheFoldersOfTheOpenedFolderShowWhole)
{
    const QSize size = GetParam();
    const QString home = dir.path() + u"/home"_s;
    for (const QString &name : {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s})
        ASSERT_TRUE(QDir().mkpath(home + u"/PickerRoom/"_s + name));
    appFirstRunDone(home);
    // The test process writes these rows itself, so it must do so before the program starts and
    // close the database again afterwards. For the first size the row reads
    // {"width":960,"height":540}.
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QString sizeRow = u"{\"width\":%1,\"height\":%2}"_s.arg(size.width()).arg(size.height());
    QCoro::waitFor([](QString sizeRow) -> QCoro::Task<> {
        co_await SnvDataBase::setSingle(sizeRow, 1300009);
        co_await SnvDataBase::setSingle(u"{\"dx\":0,\"dy\":0}"_s, 1300010);
    }(sizeRow));
    SnvDataBase::closeForTests();
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"添加目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"Sonvia内置文件选择"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Sonvia内置文件选择"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"home"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"home"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"PickerRoom"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"PickerRoom"_s)) << hand.texts().toStdString();

    // The first row of the opened folder, and the button under the list, both whole.
    ASSERT_TRUE(hand.find(u"Alpha"_s, 15000)) << hand.texts().toStdString();
    // Split at spaces, the answer has "ui" and "window" at 0 and 1 and the rectangle's x, y, width
    // and height at 2 to 5, hence at least six parts.
    const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
    ASSERT_GE(w.size(), 6);
    const QImage shot = hand.look(QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt()));
    // Saved ahead of the two checks below, so a failed run still leaves its picture.
    QDir().mkpath(QStringLiteral(SONVIA_BINARY_DIR "/renders/app"));
    sonvia::test::saveRender(
        shot, QStringLiteral(SONVIA_BINARY_DIR "/renders/app/folder_picker_%1x%2.png").arg(size.width()).arg(size.height()));
    EXPECT_TRUE(hand.findWhole(u"Alpha"_s, 15000)) << hand.ask(u"ui find Alpha"_s, u"ui "_s).toStdString();
    EXPECT_TRUE(hand.findWhole(u"选择当前目录"_s)) << hand.texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FolderPickerFitEndToEnd, ::testing::Values(QSize(960, 540), QSize(400, 400)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             // Test name suffixes must be unique and may hold letters and digits,
                             // so the sizes become "960x540" and "400x400".
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace

// A custom background picked on a fresh profile in the real program on a private X server: the
// theme page's row, the picture sheet, the file dialog (path typed into its name field), the
// crop page's confirm; the picture is saved into the program's folder, the theme row is written
// and the page says it is chosen.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

std::optional<QString> themeBgRow(const QString &home, qint64 key)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const auto r = SnvDataBase::singletion->getSync(key);
    std::optional<QString> out;
    if (r)
        out = r->info.data.value_or(QString());
    SnvDataBase::closeForTests();
    return out;
}

class ThemeBackgroundEndToEnd : public UserAppTest
{
protected:
};

TEST_F(ThemeBackgroundEndToEnd, ACustomBackgroundIsSavedOnAFreshProfile)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    const QString sonapp = home + u"/Documents/sonapp"_s;
    ASSERT_FALSE(QFileInfo::exists(sonapp));
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    const QString png = dir.path() + u"/wall.png"_s;
    ASSERT_TRUE(picture.save(png));

    // Qt's own file dialog, whatever desktop the test runs under.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"QT_QPA_PLATFORMTHEME=generic"_s}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主题"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/theme"_s), u"route /setting/theme"_s);
    ASSERT_TRUE(userClick(hand, u"自定义背景图"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地图片（推荐）"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"fileNameEdit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(png));
    ASSERT_TRUE(hand.key(u"Return"_s));
    ASSERT_EQ(userRoute(hand, u"/global/editImage"_s), u"route /global/editImage"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/theme"_s), u"route /setting/theme"_s) << hand.texts().toStdString();

    // Chosen: the page says so (after the 500 ms swap), and the toast of a failed save never came.
    EXPECT_TRUE(hand.find(u"已选择"_s, 15000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"图片保存失败"_s));
    appQuit(app);

    // The light or the night page background, whichever row the pointer met: its file holds the
    // cropped picture and the theme's row names it.
    int chosen = 0;
    for (const auto &[key, file] : QList<QPair<qint64, QString>>{{1210030, u"lightBackgroundImg"_s}, {1210031, u"nightBackgroundImg"_s}}) {
        const QString path = sonapp + u'/' + file;
        const std::optional<QString> row = themeBgRow(home, key);
        if (!QFileInfo::exists(path))
            continue;
        ++chosen;
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        ASSERT_TRUE(row.has_value()) << key;
        EXPECT_TRUE(row->contains(file)) << row->toStdString();
    }
    EXPECT_EQ(chosen, 1);
}

} // namespace

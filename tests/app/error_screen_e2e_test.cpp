// The real program: when a start step fails, the fatal error screen shows the error and the stack
// of the place that raised it.

#include "app_process.h"
#include "support/process_lines.h"
#include "support/render_file.h"
#include "support/temp_dir.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "support/process_end.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ErrorScreenEndToEnd = UserAppTest;

// HOME/Documents/sonvia is a file: the database folder cannot be made.
TEST_F(ErrorScreenEndToEnd, TheStackBlockShowsWhereTheErrorWasRaised)
{
    dir.writeFile(u"home/Documents/sonvia"_s, "not a folder");
    ASSERT_TRUE(appLaunchOn(app, dir.path(), display));
    ASSERT_EQ(waitLine(app, u"error "_s, 60000), u"error _runMain"_s) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto title = hand.find(u"异常(Error)-_runMain"_s, 20000);
    ASSERT_TRUE(title) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"cannot create the database folder"_s, 5000)) << hand.texts().toStdString();
    // The stack block: numbered frames from the function that threw, outwards.
    const auto frame = hand.find(u"SnvDataBase::initDataBaseSync"_s, 5000);
    EXPECT_TRUE(frame) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"#0 "_s, 1000)) << hand.texts().toStdString();

    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/error_screen.png"_s;
    QDir().mkpath(QFileInfo(shot).path());
    // The screen is a 960 x 540 window in the middle of the 1920 x 1080 display.
    const QImage seen = hand.look(QRect(480, 270, 960, 540));
    EXPECT_TRUE(!seen.isNull() && sonvia::test::saveRender(seen, shot));
    // Closing the screen ends the process.
    ASSERT_TRUE(hand.closeWindowAt(*title));
    EXPECT_TRUE(sonvia::test::ended(app, 20000));
}

} // namespace

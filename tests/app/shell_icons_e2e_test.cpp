// The real program around its main screen (home and music tabs, the drawer, the greeting page and
// the interface, theme and window size pages): every icon and picture it draws has its file.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Sends a shell command and waits for its answer.
QString shellIconsSend(QProcess &app, const QString &command)
{
    app.write((u"shell "_s + command + u'\n').toUtf8());
    return waitLine(app, u"shell "_s, 10000);
}

} // namespace

TEST(ShellIconsEndToEnd, MainScreenDrawerAndPagesDrawNoMissingIcon)
{
    TempDataDir dir;
    // The first run is over (no greeting page over the main screen).
    SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
    auto put = []() -> QCoro::Task<> {
        auto set = SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(u"done"_s, 1200000));
        co_await std::move(set);
    };
    QCoro::waitFor(put());
    SnvDataBase::closeForTests();

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir.path() + u"/home"_s);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();

    // A window tall enough for every row of the drawer.
    const QStringList steps{u"window 1600 1000"_s, u"tab 0"_s,         u"drawer 1"_s,
                            u"drawer 0"_s,         u"tab 1"_s,         u"open /hello"_s,
                            u"open /setting/ui"_s, u"open /setting/theme"_s, u"open /setting/ui/windowPadding"_s};
    for (const QString &step : steps) {
        EXPECT_EQ(shellIconsSend(app, step), u"shell ok "_s + step);
        // Time to lay out and paint the new view.
        QTest::qWait(800);
        if (step == u"drawer 1"_s) {
            // The drawer as the user sees it, for review.
            const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/shell_drawer_open.png"_s;
            QDir().mkpath(QFileInfo(shot).path());
            EXPECT_EQ(shellIconsSend(app, u"grab "_s + shot), u"shell grabbed "_s + shot);
        }
    }
    const QString icons = shellIconsSend(app, u"icons"_s);
    EXPECT_EQ(icons, u"shell icons missing=0"_s) << icons.toStdString();

    app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
    if (!app.waitForFinished(15000))
        app.kill();
}

// The real program under the display server: a folder of generated songs is scanned from the scan
// sheet, the library list shows them with its index bar, a tap plays one, a search narrows them.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// First run done, so the program opens on its start page.
void listsE2ePrepareDatabase(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto rows = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    };
    QCoro::waitFor(rows());
    SnvDataBase::closeForTests();
}

bool listsE2eStart(QProcess &app, const TempDataDir &dir)
{
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under the display server when there is one (ctest runs under Xvfb), else offscreen.
    env.insert(u"QT_QPA_PLATFORM"_s, qEnvironmentVariableIsEmpty("DISPLAY") ? u"offscreen"_s : u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    if (!app.waitForStarted(10000))
        return false;
    return !waitLine(app, u"ready "_s, 60000).isEmpty();
}

void listsE2eStop(QProcess &app)
{
    app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
    if (!app.waitForFinished(15000)) {
        app.kill();
        app.waitForFinished(5000);
    }
}

} // namespace

TEST(ListsEndToEnd, ScanSheetFillsTheLibraryListThatPlaysAndSearches)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    listsE2ePrepareDatabase(dir.path() + u"/home"_s);
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    // Above the scan's 500 KB floor.
    const QStringList titles{u"Apple Song"_s, u"Banana Song"_s, u"晴天"_s};
    for (int i = 0; i < titles.size(); ++i) {
        MediaSpec spec{u"song%1.mp3"_s.arg(i), 16.0, 300 + 100 * i};
        spec.tags = {{u"title"_s, titles[i]}, {u"artist"_s, u"E2E Band"_s}};
        spec.extraArgs = {u"-b:a"_s, u"320k"_s};
        ASSERT_FALSE(makeMedia(music, spec).isEmpty());
    }

    QProcess app;
    ASSERT_TRUE(listsE2eStart(app, dir)) << app.readAllStandardError().toStdString();

    app.write("lists-library\n");
    const QString opened = waitLine(app, u"lists-library"_s, 20000);
    EXPECT_TRUE(opened.startsWith(u"lists-library count=0"_s)) << opened.toStdString();

    app.write(QString(u"lists-scan "_s + music + u"\n"_s).toUtf8());
    const QString scanned = waitLine(app, u"lists-scanned"_s, 90000);
    EXPECT_EQ(scanned, u"lists-scanned count=3"_s);

    app.write("lists-library\n");
    const QString shown = waitLine(app, u"lists-library"_s, 20000);
    EXPECT_EQ(shown, u"lists-library count=3 bar=1"_s);

    app.write("lists-tap 1\n");
    const QString tapped = waitLine(app, u"lists-tapped"_s, 10000);
    EXPECT_TRUE(tapped.startsWith(u"lists-tapped "_s)) << tapped.toStdString();
    const QString tappedName = tapped.mid(QStringLiteral("lists-tapped ").size());
    QString player;
    for (int i = 0; i < 60; ++i) {
        app.write("player\n");
        player = waitLine(app, u"player "_s, 5000);
        if (player.contains(u"state=Play"_s))
            break;
        QThread::msleep(250);
    }
    EXPECT_TRUE(player.contains(u"state=Play"_s)) << player.toStdString();
    EXPECT_TRUE(player.contains(u"song"_s)) << player.toStdString();

    app.write("lists-search banana\n");
    const QString searched = waitLine(app, u"lists-search"_s, 20000);
    EXPECT_EQ(searched, u"lists-search count=1"_s);

    listsE2eStop(app);
    EXPECT_FALSE(tappedName.isEmpty());
}

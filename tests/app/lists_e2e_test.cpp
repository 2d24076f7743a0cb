// The real program under the display server: a folder of generated songs is scanned from the scan
// sheet, the library list shows them with its index bar, a tap plays one, a search narrows them.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "app_process.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

TEST(ListsEndToEnd, ScanSheetFillsTheLibraryListThatPlaysAndSearches)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    const QStringList titles{u"Apple Song"_s, u"Banana Song"_s, u"晴天"_s};
    for (int i = 0; i < titles.size(); ++i)
        ASSERT_FALSE(makeMedia(music, scannableSong(u"song%1.mp3"_s.arg(i),
                                                    {{u"title"_s, titles[i]}, {u"artist"_s, u"E2E Band"_s}}, 300 + 100 * i))
                         .isEmpty());

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();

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

    appQuit(app, 15000);
    EXPECT_FALSE(tappedName.isEmpty());
}

#include "shell/desktop_entry.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QString desktopQueryDefault(const QString &type)
{
    QProcess p;
    p.start(u"xdg-mime"_s, {u"query"_s, u"default"_s, type});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(DesktopEntry, MimeTypesCoverTheMediaExtensionsAndTheScheme)
{
    const QStringList types = SnvDesktopEntry_c::mimeTypes();
    for (const QString &t : {u"audio/mpeg"_s, u"audio/flac"_s, u"video/mp4"_s, u"video/x-matroska"_s,
                            u"x-scheme-handler/sonvia"_s})
        EXPECT_TRUE(types.contains(t)) << t.toStdString();
    EXPECT_FALSE(types.contains(u"application/octet-stream"_s));
    EXPECT_EQ(types.size(), QSet<QString>(types.begin(), types.end()).size());
    const QString text = SnvDesktopEntry_c::entryText(u"/opt/my app/sonvia"_s);
    EXPECT_TRUE(text.contains(u"Exec=\"/opt/my app/sonvia\" %U\n"_s));
    EXPECT_TRUE(text.contains(u"x-scheme-handler/sonvia;"_s));
}

TEST(DesktopEntry, InstalledEntryIsTheDefaultForMp3AndTheScheme)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty()) << "xdg-utils missing (scripts/deps.sh)";
    TempDataDir dir;
    ASSERT_TRUE(runTask(SnvDesktopEntry_c::install(u"/usr/bin/true"_s)));
    const QString file = SnvDesktopEntry_c::applicationsDir() + u"/sonvia.desktop"_s;
    ASSERT_TRUE(file.startsWith(dir.path()));
    ASSERT_TRUE(QFile::exists(file));
    if (const QString validate = QStandardPaths::findExecutable(u"desktop-file-validate"_s); !validate.isEmpty()) {
        QProcess v;
        v.start(validate, {file});
        ASSERT_TRUE(v.waitForFinished(30000));
        EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(desktopQueryDefault(u"audio/mpeg"_s), u"sonvia.desktop"_s);
    EXPECT_EQ(desktopQueryDefault(u"x-scheme-handler/sonvia"_s), u"sonvia.desktop"_s);
}

} // namespace

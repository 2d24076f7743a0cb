/*
 * Checks the desktop entry and the list of media defaults on two levels. The first tests run the
 * text functions on literal input and compare whole strings. The last one installs into a
 * temporary data directory and reads the result back from disk and through xdg-mime, plus
 * desktop-file-validate where it is found. That last test is one ordered sequence: install, switch
 * the media defaults on, switch them off, with each step judged by what the step before left in
 * the list.
 */
#include "shell/desktop_entry.h"
#include "shell/media_defaults.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/process_end.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Asks xdg-mime in a child process, so the answer does not come from the code under test. A
// process that fails to start or runs past 30 seconds gives a null string, which fails an
// EXPECT_EQ on the entry's name but satisfies an EXPECT_NE. The text/x-patch checks therefore need
// the equality checks beside them to show that the tool answered.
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
    // A set drops duplicates, so equal sizes mean that no type is listed twice.
    EXPECT_EQ(types.size(), QSet<QString>(types.begin(), types.end()).size());
    const QString text = SnvDesktopEntry_c::entryText(u"/opt/my app/sonvia"_s);
    // The path holds a space to show that the program is quoted; %U is the field code that stands
    // for a list of URLs.
    EXPECT_TRUE(text.contains(u"Exec=\"/opt/my app/sonvia\" %U\n"_s));
    EXPECT_TRUE(text.contains(u"x-scheme-handler/sonvia;"_s));
}

TEST(DesktopEntry, MimeTypesHoldNoTextTypes)
{
    const QStringList types = SnvDesktopEntry_c::mimeTypes();
    EXPECT_FALSE(types.contains(u"text/x-patch"_s));
    for (const QString &t : types)
        EXPECT_FALSE(t.startsWith(u"text/"_s)) << t.toStdString();
    for (const QString &t : SnvMediaDefaults_c::mediaTypes())
        EXPECT_TRUE(t.startsWith(u"audio/"_s) || t.startsWith(u"video/"_s)) << t.toStdString();
    // The loop above would also pass on an empty list, so one known type has to be present.
    EXPECT_TRUE(SnvMediaDefaults_c::mediaTypes().contains(u"audio/mpeg"_s));
}

TEST(DesktopEntry, DefaultListEditsOnlyTheDefaultsSection)
{
    const QString me = u"sonvia.desktop"_s;
    const QStringList types{u"audio/mpeg"_s, u"video/mp4"_s};
    struct Case
    {
        const char *name;
        QString before;
        bool on;
        QString after;
    };
    // Switching on puts our entry in front: "vlc.desktop;" becomes "sonvia.desktop;vlc.desktop;",
    // and a type without a line gets one at the end of the section, ahead of the blank line that
    // closes it. Switching off removes only our name, so vlc comes back, and a type left with no
    // entry loses its whole line.
    const QList<Case> cases{
        {"empty file, on", QString(), true, u"[Default Applications]\naudio/mpeg=sonvia.desktop;\nvideo/mp4=sonvia.desktop;\n"_s},
        {"empty file, off", QString(), false, QString()},
        {"other defaults stay after ours",
         u"[Default Applications]\naudio/mpeg=vlc.desktop;\ntext/x-patch=meld.desktop\n"_s, true,
         u"[Default Applications]\naudio/mpeg=sonvia.desktop;vlc.desktop;\ntext/x-patch=meld.desktop\nvideo/mp4=sonvia.desktop;\n"_s},
        {"off gives the old default back",
         u"[Default Applications]\naudio/mpeg=sonvia.desktop;vlc.desktop;\nvideo/mp4=sonvia.desktop;\ntext/x-patch=meld.desktop\n"_s,
         false, u"[Default Applications]\naudio/mpeg=vlc.desktop;\ntext/x-patch=meld.desktop\n"_s},
        {"other sections untouched",
         u"[Added Associations]\naudio/mpeg=sonvia.desktop;\n\n[Default Applications]\nimage/png=eog.desktop\n\n[Removed Associations]\n"_s,
         true,
         u"[Added Associations]\naudio/mpeg=sonvia.desktop;\n\n[Default Applications]\nimage/png=eog.desktop\naudio/mpeg=sonvia.desktop;\nvideo/mp4=sonvia.desktop;\n\n[Removed Associations]\n"_s},
        {"off leaves other sections",
         u"[Added Associations]\naudio/mpeg=sonvia.desktop;\n"_s, false, u"[Added Associations]\naudio/mpeg=sonvia.desktop;\n"_s},
    };
    for (const Case &c : cases) {
        const QString after = SnvMediaDefaults_c::withDefault(c.before, types, me, c.on);
        EXPECT_EQ(after, c.after) << c.name;
        // In the last case our name still stands under Added Associations, yet the answer must be
        // false: only the defaults section counts.
        EXPECT_EQ(SnvMediaDefaults_c::isDefaultIn(after, types, me), c.on) << c.name;
        // Applying the same setting to its own result must change nothing, so switching on twice
        // does not list the name twice.
        EXPECT_EQ(SnvMediaDefaults_c::withDefault(after, types, me, c.on), after) << c.name << " (twice)";
    }
}

TEST(DesktopEntry, InstalledEntryHandlesTheSchemeButTakesNoMediaDefaults)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty()) << "xdg-utils missing (scripts/deps.sh)";
    // Has to exist before the install, which writes below the data directory.
    TempDataDir dir;
    ASSERT_TRUE(runTask(SnvDesktopEntry_c::install(u"/usr/bin/true"_s)));
    const QString file = SnvDesktopEntry_c::applicationsDir() + u"/sonvia.desktop"_s;
    // Ends the test before the media defaults are switched if the entry's directory lies outside
    // the temporary one.
    ASSERT_TRUE(file.startsWith(dir.path()));
    ASSERT_TRUE(QFile::exists(file));
    // The entry names the program's icon by a path that holds it (an uninstalled build has no
    // icon in the theme).
    {
        QFile entry(file);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The leading newline ties the match to a key at the start of a line.
        const qsizetype at = text.indexOf(u"\nIcon="_s);
        ASSERT_GE(at, 0) << text.toStdString();
        // "\nIcon=" is 6 characters long, so the value starts at at + 6 and runs to the next
        // newline. With at = 10 and that newline at 30, it is the 14 characters from 16 to 29.
        const QString icon = text.mid(at + 6, text.indexOf(u'\n', at + 1) - at - 6);
        EXPECT_TRUE(QFileInfo(icon).isAbsolute()) << icon.toStdString();
        EXPECT_TRUE(icon.startsWith(dir.path())) << icon.toStdString();
        QFile svg(icon);
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << icon.toStdString();
        EXPECT_TRUE(svg.readAll().contains("<svg"));
        EXPECT_TRUE(text.contains(u"\nStartupWMClass=sonvia\n"_s));
    }
    // The validator is optional: without it this block is skipped, while a missing xdg-mime fails
    // the test at its start.
    if (const QString validate = QStandardPaths::findExecutable(u"desktop-file-validate"_s); !validate.isEmpty()) {
        QProcess v;
        v.start(validate, {file});
        ASSERT_TRUE(sonvia::test::ended(v, 30000));
        EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().toStdString();
    }
    // Offered as a handler only: the user's defaults list names it for its scheme alone.
    const auto defaultsList = [] {
        // Opens the list anew on each call, so it shows the state after the latest change. A file
        // that cannot be opened gives a null string, which fails the comparisons below.
        QFile f(SnvMediaDefaults_c::listFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_EQ(defaultsList(), u"[Default Applications]\nx-scheme-handler/sonvia=sonvia.desktop;\n"_s);
    EXPECT_NE(desktopQueryDefault(u"text/x-patch"_s), u"sonvia.desktop"_s);
    EXPECT_EQ(desktopQueryDefault(u"x-scheme-handler/sonvia"_s), u"sonvia.desktop"_s);
    EXPECT_FALSE(SnvMediaDefaults_c::isMediaDefault());

    ASSERT_TRUE(SnvMediaDefaults_c::setMediaDefault(true));
    EXPECT_EQ(desktopQueryDefault(u"audio/mpeg"_s), u"sonvia.desktop"_s);
    EXPECT_EQ(desktopQueryDefault(u"video/mp4"_s), u"sonvia.desktop"_s);
    EXPECT_NE(desktopQueryDefault(u"text/x-patch"_s), u"sonvia.desktop"_s);
    EXPECT_TRUE(SnvMediaDefaults_c::isMediaDefault());
    ASSERT_TRUE(SnvMediaDefaults_c::setMediaDefault(false));
    // Switching off has to restore exactly the text the install left, with the scheme's line still
    // in place.
    EXPECT_EQ(defaultsList(), u"[Default Applications]\nx-scheme-handler/sonvia=sonvia.desktop;\n"_s);
    EXPECT_FALSE(SnvMediaDefaults_c::isMediaDefault());
}

} // namespace

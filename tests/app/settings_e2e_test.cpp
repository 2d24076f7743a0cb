// The real program through the setting pages: the settings index shows its eight rows, its about
// row opens the about page, the licence row there opens the licence page with the packaged text,
// and back returns through the about page to the index.

#include "app_process.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Sends a command and waits for the answer that starts with `prefix`.
QString settingsE2eSend(QProcess &app, const QString &command, const QString &prefix)
{
    app.write((command + u'\n').toUtf8());
    return waitLine(app, prefix, 10000);
}

// Asks for the top route until it is `want` (or the time is up); answers the last one.
QString settingsE2eRoute(QProcess &app, const QString &want)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000 && app.state() == QProcess::Running) {
        last = settingsE2eSend(app, u"route"_s, u"route "_s);
        if (last == u"route "_s + want)
            return last;
        QTest::qWait(200);
    }
    return last;
}

void settingsE2eGrab(QProcess &app, const QString &name)
{
    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/"_s + name + u".png"_s;
    QDir().mkpath(QFileInfo(shot).path());
    EXPECT_EQ(settingsE2eSend(app, u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
}

} // namespace

TEST(SettingsEndToEnd, IndexAboutLicenceAndBack)
{
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    EXPECT_EQ(settingsE2eSend(app, u"shell window 1280 800"_s, u"shell "_s), u"shell ok window 1280 800"_s);

    EXPECT_EQ(settingsE2eSend(app, u"shell open /setting"_s, u"shell "_s), u"shell ok open /setting"_s);
    ASSERT_EQ(settingsE2eRoute(app, u"/setting"_s), u"route /setting"_s);
    EXPECT_EQ(settingsE2eSend(app, u"settings rows"_s, u"settings rows"_s),
              u"settings rows route=/setting 插件|界面|主题|音视频播放|歌词|缓存 & 下载|系统权限|关于"_s);
    QTest::qWait(500);
    settingsE2eGrab(app, u"settings_index"_s);

    EXPECT_EQ(settingsE2eSend(app, u"settings tap 关于"_s, u"settings "_s), u"settings tapped 关于"_s);
    ASSERT_EQ(settingsE2eRoute(app, u"/setting/about"_s), u"route /setting/about"_s);
    const QString aboutRows = settingsE2eSend(app, u"settings rows"_s, u"settings rows"_s);
    // Rows whose address this build has none for (help, agreement, privacy) are not shown.
    EXPECT_TRUE(aboutRows.contains(u"检查更新|更新日志|Sonvia开源计划|开源许可"_s)) << aboutRows.toStdString();
    EXPECT_FALSE(aboutRows.contains(u"用户协议"_s)) << aboutRows.toStdString();
    QTest::qWait(500);
    settingsE2eGrab(app, u"settings_about"_s);

    EXPECT_EQ(settingsE2eSend(app, u"settings tap 开源许可"_s, u"settings "_s), u"settings tapped 开源许可"_s);
    ASSERT_EQ(settingsE2eRoute(app, u"/setting/openSourceLicense"_s), u"route /setting/openSourceLicense"_s);
    const QString licence = settingsE2eSend(app, u"settings licence"_s, u"settings licence"_s);
    EXPECT_TRUE(licence.startsWith(u"settings licence loaded=1 chars="_s)) << licence.toStdString();
    QTest::qWait(500);
    settingsE2eGrab(app, u"settings_licence"_s);

    EXPECT_EQ(settingsE2eSend(app, u"settings back"_s, u"settings "_s), u"settings ok back"_s);
    EXPECT_EQ(settingsE2eRoute(app, u"/setting/about"_s), u"route /setting/about"_s);
    EXPECT_EQ(settingsE2eSend(app, u"settings back"_s, u"settings "_s), u"settings ok back"_s);
    EXPECT_EQ(settingsE2eRoute(app, u"/setting"_s), u"route /setting"_s);

    appQuit(app);
}

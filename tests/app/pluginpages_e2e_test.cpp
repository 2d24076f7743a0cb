// The real program: the clock's settings page switches the song picture on, the clock opens with
// it and ticks, and after a restart the stored switch holds; the weather background page changes
// the light and night weather sets and the now-playing background's weather follows them; the
// rows on disk hold the new values.

#include "app_process.h"
#include "installed_plugins.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

constexpr qint64 pagesE2eClockIconRow = 1230001;
constexpr qint64 pagesE2eLightRow = 1210028;
constexpr qint64 pagesE2eNightRow = 1210029;
constexpr qint64 pagesE2eBackgroundRow = 12000031;

// The clock and weather plugins installed; the now-playing background is the weather.
void pagesE2ePrepare(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(3), pagesE2eBackgroundRow);
    SnvDataBase::closeForTests();
    appInstallPlugins(home, {{9, u"拟物时钟"_s}, {13, u"天气背景"_s}});
}

std::optional<QString> pagesE2eRow(const QString &home, qint64 key)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const auto r = SnvDataBase::singletion->getSync(key);
    std::optional<QString> out;
    if (r)
        out = r->info.data.value_or(QString());
    SnvDataBase::closeForTests();
    return out;
}

void pagesE2eOpen(QProcess &app, const QString &route)
{
    app.write("shell open " + route.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"shell ok open"_s, 10000).isEmpty()) << route.toStdString();
    app.write("route\n");
    ASSERT_EQ(waitLine(app, u"route "_s, 10000), u"route "_s + route);
    // Until the page's entry transition has ended.
    QElapsedTimer t;
    t.start();
    QString still;
    while (still != u"ui still 1"_s && t.elapsed() < 20000 && app.state() == QProcess::Running) {
        app.write("ui still\n");
        still = waitLine(app, u"ui still"_s, 5000);
    }
    ASSERT_EQ(still, u"ui still 1"_s) << route.toStdString();
}

// Taps a row of a visible list; the rows may still be building (the weather sets load first).
QString pagesE2eTap(QProcess &app, const QString &list, int row)
{
    const QString want = u"pluginpages tapped %1 %2"_s.arg(list).arg(row);
    QString last;
    for (int i = 0; i < 40 && app.state() == QProcess::Running; ++i) {
        app.write(u"pluginpages tap %1 %2\n"_s.arg(list).arg(row).toUtf8());
        last = waitLine(app, u"pluginpages tap"_s, 5000);
        if (last == want)
            return last;
        QProcess::execute(u"sleep"_s, {u"0.25"_s});
    }
    return last;
}

QString pagesE2eAsk(QProcess &app, const QByteArray &command, const QString &prefix)
{
    app.write(command + '\n');
    return waitLine(app, prefix, 10000);
}

TEST(PluginPagesEndToEnd, TheClockSettingHoldsAcrossARestartAndTheWeatherPageSetsTheBackground)
{
    TempDataDir dir;
    const QString home = dir.path() + u"/home"_s;
    pagesE2ePrepare(home);
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/plugins"_s;
    QDir().mkpath(renders);
    qputenv("SONVIA_TESTING", "1");
    {
        QProcess app;
        ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();

        // The settings page switches the song picture on.
        pagesE2eOpen(app, u"/plugins/tavrelClock/setting"_s);
        ASSERT_EQ(pagesE2eTap(app, u"tavrelClockSettingList"_s, 0), u"pluginpages tapped tavrelClockSettingList 0"_s);
        EXPECT_EQ(pagesE2eAsk(app, "pluginpages clock", u"pluginpages clock "_s),
                  u"pluginpages clock icon=1 feedback=1 tick=0 page=0"_s);

        // The clock opens and ticks.
        pagesE2eOpen(app, u"/plugins/tavrelClock"_s);
        EXPECT_EQ(pagesE2eAsk(app, "pluginpages clock", u"pluginpages clock "_s),
                  u"pluginpages clock icon=1 feedback=1 tick=1 page=1"_s);
        const QString grab = renders + u"/tavrel_clock_app.png"_s;
        QFile::remove(grab);
        app.write("shell grab " + grab.toUtf8() + '\n');
        ASSERT_EQ(waitLine(app, u"shell grab"_s, 10000), u"shell grabbed "_s + grab);
        EXPECT_FALSE(QImage(grab).isNull());

        // The weather page: light [11] -> [10], night [22] -> [23]; a new weather follows them.
        pagesE2eOpen(app, u"/plugins/musicBgWeather"_s);
        ASSERT_EQ(pagesE2eTap(app, u"weatherLightList"_s, 0), u"pluginpages tapped weatherLightList 0"_s);
        ASSERT_EQ(pagesE2eTap(app, u"weatherLightList"_s, 1), u"pluginpages tapped weatherLightList 1"_s);
        ASSERT_EQ(pagesE2eTap(app, u"weatherNightList"_s, 3), u"pluginpages tapped weatherNightList 3"_s);
        ASSERT_EQ(pagesE2eTap(app, u"weatherNightList"_s, 2), u"pluginpages tapped weatherNightList 2"_s);
        const QString weather = pagesE2eAsk(app, "pluginpages weather pick", u"pluginpages weather "_s);
        const bool light = weather.contains(u"theme=light"_s);
        EXPECT_EQ(weather, u"pluginpages weather light=10 night=23 theme=%1 current=%2"_s.arg(light ? u"light"_s : u"night"_s)
                               .arg(light ? 10 : 23));
        const QString grabWeather = renders + u"/music_bg_weather_app.png"_s;
        QFile::remove(grabWeather);
        app.write("shell grab " + grabWeather.toUtf8() + '\n');
        ASSERT_EQ(waitLine(app, u"shell grab"_s, 10000), u"shell grabbed "_s + grabWeather);
        appQuit(app);
    }
    EXPECT_EQ(pagesE2eRow(home, pagesE2eClockIconRow), u"true"_s);
    EXPECT_EQ(pagesE2eRow(home, pagesE2eLightRow), u"[10]"_s);
    EXPECT_EQ(pagesE2eRow(home, pagesE2eNightRow), u"[23]"_s);
    {
        // After a restart: the weather sets are back at start, the clock's switch when it opens.
        QProcess app;
        ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
        QString weather;
        for (int i = 0; i < 40 && !weather.contains(u"light=10 night=23"_s); ++i) {
            weather = pagesE2eAsk(app, "pluginpages weather", u"pluginpages weather "_s);
            if (!weather.contains(u"light=10 night=23"_s))
                QProcess::execute(u"sleep"_s, {u"0.25"_s});
        }
        EXPECT_TRUE(weather.startsWith(u"pluginpages weather light=10 night=23 "_s)) << weather.toStdString();
        pagesE2eOpen(app, u"/plugins/tavrelClock"_s);
        EXPECT_EQ(pagesE2eAsk(app, "pluginpages clock", u"pluginpages clock "_s),
                  u"pluginpages clock icon=1 feedback=1 tick=1 page=1"_s);
        appQuit(app);
    }
    qunsetenv("SONVIA_TESTING");
}

} // namespace

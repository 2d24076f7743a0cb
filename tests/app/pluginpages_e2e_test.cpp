// The real program, acted on as a user: the clock opens from the home and ticks, its settings page
// (from the button on the clock's row) switches the song picture on, the clock shows it, and after
// a restart the stored switch holds; the weather background page's rows change the light and night
// weather sets, and after a restart the now-playing background's weather is one of them; the rows
// on disk hold the new values.

#include "drive_steps.h"
#include "installed_plugins.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "plugins/tavrel_clock_style.h"

#include <QDate>
#include <QDir>
#include <QImage>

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

// Polls "pluginpages <what>" until its line starts with `want`; the last line.
QString pagesE2eAsk(UserHand &hand, const QString &what, const QString &want = QString(), int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString last;
    do {
        last = hand.ask(u"pluginpages "_s + what, u"pluginpages "_s);
        if (last.startsWith(want))
            return last;
        QThread::msleep(200);
    } while (t.elapsed() < ms);
    return last;
}

// Taps row `index` of the `count` rows (all of one height) of the setting list `list` (two lists
// show the same names: the row is found by its place in the list), the list wheeled until the row
// is in the window's middle, away from the page's title and the player bar.
bool pagesE2eTapRow(UserHand &hand, const QString &list, int count, int index)
{
    for (int turn = 0; turn < 20 && count > 0; ++turn) {
        if (!userStill(hand, list, true))
            return false;
        const QRect all = userRoleRect(hand, list);
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s, kUserAnswerMs).split(u' ');
        if (all.isEmpty() || w.size() < 6)
            return false;
        const QRect window(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
        const QPoint row(all.left() + all.width() / 3, all.top() + int(all.height() * (index + 0.5) / count));
        const int band = window.height() / 4;
        if (row.y() >= window.top() + band && row.y() <= window.bottom() - band)
            return hand.clickAt(row);
        // Over the list: a wide page scrolls its two columns apart.
        hand.wheel(QPoint(row.x(), window.center().y()), row.y() < window.top() + band ? -1 : 1);
    }
    return false;
}

// On the clock's face: a tap shows its row, with the back button at its left end and the
// settings button at its right end. The row's date lies as far below the face's top as either
// button lies in from the face's edges.
bool pagesE2eClockRowTap(UserHand &hand, bool setting)
{
    const QRect face = userRoleRect(hand, u"TavrelClockFace"_s);
    if (face.isEmpty() || !hand.clickAt(face.center()))
        return false;
    const auto date = userStill(hand, TavrelClockTime_c::dateLine(QDate::currentDate()));
    if (!date)
        return false;
    const int unit = date->y() - face.top();
    // The back button at the left end of the row, which takes the right half in a wide window.
    const int left = face.left() + face.width() / 2 + unit;
    return hand.clickAt(QPoint(setting ? face.right() - unit : left, date->y()));
}

class PluginPagesEndToEnd : public UserAppTest
{
};

TEST_F(PluginPagesEndToEnd, TheClockSettingHoldsAcrossARestartAndTheWeatherPageSetsTheBackground)
{
    const QString home = dir.path() + u"/home"_s;
    pagesE2ePrepare(home);
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/plugins"_s;
    QDir().mkpath(renders);
    const QString clockOpen = u"pluginpages clock icon=1 feedback=1 tick=1 page=1"_s;
    {
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        // The clock opens from the home and ticks; its settings switch the song picture on.
        ASSERT_TRUE(driveOpenFromHome(hand, u"拟物时钟"_s, u"/plugins/tavrelClock"_s)) << hand.texts().toStdString();
        EXPECT_EQ(pagesE2eAsk(hand, u"clock"_s, u"pluginpages clock icon=0 feedback=1 tick=1 page=1"_s),
                  u"pluginpages clock icon=0 feedback=1 tick=1 page=1"_s);
        ASSERT_TRUE(pagesE2eClockRowTap(hand, true)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/plugins/tavrelClock/setting"_s), u"route /plugins/tavrelClock/setting"_s);
        ASSERT_TRUE(userClick(hand, u"显示歌曲图"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(pagesE2eAsk(hand, u"clock"_s, u"pluginpages clock icon=1 feedback=1 "_s)
                        .startsWith(u"pluginpages clock icon=1 feedback=1 "_s));

        // Back on the clock, with the picture.
        ASSERT_TRUE(userBackTo(hand, u"/plugins/tavrelClock"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
        EXPECT_EQ(pagesE2eAsk(hand, u"clock"_s, clockOpen), clockOpen);
        const QString grab = renders + u"/tavrel_clock_app.png"_s;
        QFile::remove(grab);
        ASSERT_EQ(hand.ask(u"shell grab "_s + grab, u"shell gr"_s), u"shell grabbed "_s + grab);
        EXPECT_FALSE(QImage(grab).isNull());

        // The weather page: light [11] -> [10], night [22] -> [23].
        ASSERT_TRUE(pagesE2eClockRowTap(hand, false)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/"_s), u"route /"_s);
        ASSERT_TRUE(driveOpenFromHome(hand, u"天气背景"_s, u"/plugins/musicBgWeather"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"夜间 • 启用天气类型"_s, false, 20000)) << hand.texts().toStdString();
        ASSERT_TRUE(pagesE2eTapRow(hand, u"weatherLightList"_s, 9, 0)) << hand.texts().toStdString();
        ASSERT_TRUE(pagesE2eTapRow(hand, u"weatherLightList"_s, 9, 1)) << hand.texts().toStdString();
        ASSERT_TRUE(pagesE2eTapRow(hand, u"weatherNightList"_s, 8, 3)) << hand.texts().toStdString();
        ASSERT_TRUE(pagesE2eTapRow(hand, u"weatherNightList"_s, 8, 2)) << hand.texts().toStdString();
        const QString weather = pagesE2eAsk(hand, u"weather"_s);
        EXPECT_TRUE(weather.startsWith(u"pluginpages weather light=10 night=23 "_s)) << weather.toStdString();
        const QString grabWeather = renders + u"/music_bg_weather_app.png"_s;
        QFile::remove(grabWeather);
        ASSERT_EQ(hand.ask(u"shell grab "_s + grabWeather, u"shell gr"_s), u"shell grabbed "_s + grabWeather);
        appQuit(app);
    }
    EXPECT_EQ(pagesE2eRow(home, pagesE2eClockIconRow), u"true"_s);
    EXPECT_EQ(pagesE2eRow(home, pagesE2eLightRow), u"[10]"_s);
    EXPECT_EQ(pagesE2eRow(home, pagesE2eNightRow), u"[23]"_s);

    // After a restart: the weather sets are back at start and the weather picked for the
    // background is one of them; the clock has its switch when it opens.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QString weather;
    for (int i = 0; i < 80 && !weather.contains(u"light=10 night=23"_s); ++i) {
        weather = pagesE2eAsk(hand, u"weather"_s);
        if (!weather.contains(u"light=10 night=23"_s))
            QThread::msleep(250);
    }
    const bool light = weather.contains(u"theme=light"_s);
    EXPECT_EQ(weather, u"pluginpages weather light=10 night=23 theme=%1 current=%2"_s.arg(light ? u"light"_s : u"night"_s)
                           .arg(light ? 10 : 23));
    ASSERT_TRUE(driveOpenFromHome(hand, u"拟物时钟"_s, u"/plugins/tavrelClock"_s)) << hand.texts().toStdString();
    EXPECT_EQ(pagesE2eAsk(hand, u"clock"_s, clockOpen), clockOpen);
}

} // namespace

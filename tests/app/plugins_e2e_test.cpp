// The real program: the plugin manager opened from the home's row shows the catalogue that the
// maker's server stub describes, a tap on its install button enables a plugin (the home lists it),
// the registry row is stored, and after a restart the plugin is started again.

#include "core/i18n/snv_langs.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "support/stub_http_server.h"
#include "drive_steps.h"
#include "installed_plugins.h"
#include "user_app_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

void pluginsE2ePrepare(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))),
                               1200007);
    SnvDataBase::closeForTests();
}

std::optional<QString> pluginsE2eRow(const QString &home, int tag)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const auto row = SnvDataBase::plugins->getSync(tag);
    SnvDataBase::closeForTests();
    if (!row)
        return std::nullopt;
    return row->info.data.value_or(QString());
}

// The catalogue as the server describes it: the built-in items, the clock's summary its own.
QByteArray pluginsE2eCatalogue()
{
    QJsonArray items;
    for (int tag : PluginsStore::supportPluginTags()) {
        QJsonObject o = QJsonDocument::fromJson(PluginCatalogue_c::baseInit(tag)->toJson().toJsonText().toUtf8()).object();
        if (tag == 9)
            o[u"info"_s] = u"• 服务器描述的时钟"_s;
        items.append(o);
    }
    return QJsonDocument(QJsonObject{{u"code"_s, 2000}, {u"data"_s, items}, {u"tip"_s, QString()}}).toJson(QJsonDocument::Compact);
}

// Polls "plugins <what>" until its line holds `want`; the last line, marked "(last)" when it never did.
QString pluginsE2eAsk(UserHand &hand, const QString &what, const QString &want, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms) {
        last = hand.ask(u"plugins "_s + what, u"plugins "_s);
        if (last.contains(want))
            return last;
        QThread::msleep(200);
    }
    return u"(last) "_s + last;
}

using PluginsEndToEnd = UserAppTest;

TEST_F(PluginsEndToEnd, InstallFromTheManagerAndStillEnabledAfterARestart)
{
    QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
    StubHttpServer server;
    server.on(u"/api/plugins/get/pluginList"_s, StubResponse::json(pluginsE2eCatalogue()));
    const QString home = dir.path() + u"/home"_s;
    pluginsE2ePrepare(home, u"http://127.0.0.1:%1"_s.arg(server.port()));
    const QString clock = SnvTranslationExtension::xtr(u"plugin_tavrelClock"_s);
    const QString open = u" "_s + SnvTranslationExtension::xtr(u"btn_plugin_open"_s) + u" "_s;

    {
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        EXPECT_EQ(pluginsE2eAsk(hand, u"state"_s, u"installed= "_s), u"plugins installed= flags="_s);

        // The home's plugin row opens the manager with the server's catalogue.
        ASSERT_TRUE(driveOpenFromHome(hand, SnvTranslationExtension::xtr(u"plugin_manager"_s), u"/plugins/manager"_s))
            << hand.texts().toStdString();
        const QString rows = pluginsE2eAsk(hand, u"rows"_s, u"9:NotInstall"_s);
        EXPECT_TRUE(rows.startsWith(u"plugins rows 1:NotInstall|15:NotInstall"_s)) << rows.toStdString();
        EXPECT_GE(server.requestCount(u"/api/plugins/get/pluginList"_s), 1);

        // The clock's install button, with the server's summary beside it; the rebuilt row
        // offers to open the clock's page.
        ASSERT_TRUE(driveRoleWhole(hand, u"pluginState_9"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.find(u"• 服务器描述的时钟"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, u"pluginState_9"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(pluginsE2eAsk(hand, u"state"_s, u"enableTavrelClock"_s).startsWith(u"plugins installed=9 "_s));
        EXPECT_FALSE(pluginsE2eAsk(hand, u"rows"_s, u"9:Installed"_s).startsWith(u"(last)"_s));
        // The sheet that says so, closed as a user closes a sheet.
        const QString done = u"『"_s + clock + u"』"_s + SnvTranslationExtension::xtr(u"tip_plugin_installSuccess"_s);
        EXPECT_TRUE(hand.staysShown(done)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(done)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.roleStaysShown(u"pluginState_9"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.staysShown(open)) << hand.texts().toStdString();

        const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/plugins"_s;
        QDir().mkpath(renders);
        const QString grab = renders + u"/plugins_manager_app.png"_s;
        QFile::remove(grab);
        EXPECT_EQ(hand.ask(u"shell grab "_s + grab, u"shell gr"_s), u"shell grabbed "_s + grab);
        EXPECT_FALSE(QImage(grab).isNull());

        // The home lists the clock now.
        ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
        EXPECT_TRUE(userReveal(hand, clock)) << hand.texts().toStdString();
        appQuit(app);
    }

    const std::optional<QString> row = pluginsE2eRow(home, 9);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->startsWith(uR"({"tag":9,)"_s)) << row->toStdString();
    EXPECT_TRUE(row->contains(u"服务器描述的时钟"_s)) << "the server's item is the one installed";
    EXPECT_TRUE(row->contains(u"\"isInstalled\":true"_s));

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    EXPECT_EQ(pluginsE2eAsk(hand, u"state"_s, u"enableTavrelClock"_s), u"plugins installed=9 flags=enableTavrelClock"_s);
    EXPECT_TRUE(userClick(hand, u"主页"_s, 20000) && userReveal(hand, clock)) << hand.texts().toStdString();
    appQuit(app);
    SnvViewStr_e::resetForTest();
}

} // namespace

// An installed plugin without a page of its own offers its removal as a red button: the fill
// under the label's side is red, not the accent colour of the other buttons.
TEST_F(PluginsEndToEnd, AnInstalledPluginWithoutAPageOffersARedRemoveButton)
{
    QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
    StubHttpServer server;
    server.on(u"/api/plugins/get/pluginList"_s, StubResponse::json(pluginsE2eCatalogue()));
    const QString home = dir.path() + u"/home"_s;
    pluginsE2ePrepare(home, u"http://127.0.0.1:%1"_s.arg(server.port()));
    appInstallPlugins(home, {{5, SnvTranslationExtension::xtr(u"plugin_script"_s), 3}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveOpenFromHome(hand, SnvTranslationExtension::xtr(u"plugin_manager"_s), u"/plugins/manager"_s))
        << hand.texts().toStdString();
    ASSERT_TRUE(driveRoleWhole(hand, u"pluginState_5"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(SnvTranslationExtension::xtr(u"btn_plugin_uninstall"_s))) << hand.texts().toStdString();

    const QRect btn = userRoleRect(hand, u"pluginState_5"_s);
    const QRect window = userWindowRect(hand);
    ASSERT_FALSE(btn.isEmpty());
    ASSERT_FALSE(window.isEmpty());
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/plugins"_s;
    QDir().mkpath(renders);
    const QString grab = renders + u"/plugins_manager_remove.png"_s;
    QFile::remove(grab);
    ASSERT_EQ(hand.ask(u"shell grab "_s + grab, u"shell gr"_s), u"shell grabbed "_s + grab);
    const QImage shot(grab);
    ASSERT_FALSE(shot.isNull());
    // Beside the label, a fifth of the way in, at mid height.
    const QPoint at(btn.left() - window.left() + btn.width() / 5, btn.center().y() - window.top());
    const QColor fill = shot.pixelColor(at);
    EXPECT_GT(fill.red(), 180) << fill.name().toStdString();
    EXPECT_LT(fill.green(), 120) << fill.name().toStdString();
    EXPECT_LT(fill.blue(), 120) << fill.name().toStdString();
}

// The drive plugins installed one after the other in the manager are on the home page when the user
// goes back to it, without a restart.
TEST_F(PluginsEndToEnd, InstalledDrivesAreOnTheHomePageAtOnce)
{
    QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
    StubHttpServer server;
    server.on(u"/api/plugins/get/pluginList"_s, StubResponse::json(pluginsE2eCatalogue()));
    const QString home = dir.path() + u"/home"_s;
    pluginsE2ePrepare(home, u"http://127.0.0.1:%1"_s.arg(server.port()));
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveOpenFromHome(hand, SnvTranslationExtension::xtr(u"plugin_manager"_s), u"/plugins/manager"_s))
        << hand.texts().toStdString();

    const struct
    {
        int tag;
        const char *tile;
    } drives[] = {// in the manager's order
                  {15, "plugin_115Drive"}, {7, "plugin_aliDrive"}, {10, "plugin_baiduPan"}, {2, "plugin_musicCloud"}, {3, "plugin_webdav"}};
    for (const auto &d : drives) {
        const QString state = u"pluginState_%1"_s.arg(d.tag);
        const QString done = u"『"_s + PluginCatalogue_c::baseInit(d.tag)->name + u"』"_s
            + SnvTranslationExtension::xtr(u"tip_plugin_installSuccess"_s);
        ASSERT_TRUE(driveRoleWhole(hand, state)) << d.tile << ": " << hand.texts().toStdString();
        ASSERT_TRUE(userClickRole(hand, state)) << d.tile;
        ASSERT_TRUE(hand.find(done, 15000)) << d.tile << ": " << hand.texts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(done)) << d.tile << ": " << hand.texts().toStdString();
    }
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    for (const auto &d : drives) {
        const QString tile = SnvTranslationExtension::xtr(QString::fromLatin1(d.tile));
        EXPECT_TRUE(userReveal(hand, tile)) << tile.toStdString() << ": " << hand.texts().toStdString();
    }
    appQuit(app);
    SnvViewStr_e::resetForTest();
}

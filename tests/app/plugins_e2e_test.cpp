// The real program: the plugin manager opened by its route shows the catalogue that the maker's
// server stub describes, its install button enables a plugin, the registry row is stored, and
// after a restart the plugin is started again.

#include "core/i18n/snv_langs.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "plugins/plugin_item.h"
#include "plugins/plugins_store.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "app_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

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

// Asks `command` until a line starting with `prefix` holds `want` (empty when it never does).
QString pluginsE2eAsk(QProcess &app, const QByteArray &command, const QString &prefix, const QString &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        last = waitLine(app, prefix, 5000);
        if (last.contains(want))
            return last;
        QProcess::execute(u"sleep"_s, {u"0.2"_s});
    }
    return u"(last) "_s + last;
}

TEST(PluginsEndToEnd, InstallFromTheManagerAndStillEnabledAfterARestart)
{
    QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
    StubHttpServer server;
    server.on(u"/api/plugins/get/pluginList"_s, StubResponse::json(pluginsE2eCatalogue()));
    TempDataDir dir;
    const QString home = dir.path() + u"/home"_s;
    pluginsE2ePrepare(home, u"http://127.0.0.1:%1"_s.arg(server.port()));

    {
        QProcess app;
        ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
        EXPECT_EQ(pluginsE2eAsk(app, "plugins state", u"plugins "_s, u"installed= "_s, 20000),
                  u"plugins installed= flags="_s);

        app.write("shell open /plugins/manager\n");
        ASSERT_FALSE(waitLine(app, u"shell ok open"_s, 10000).isEmpty());
        const QString rows = pluginsE2eAsk(app, "plugins rows", u"plugins rows"_s, u"9:NotInstall"_s, 20000);
        EXPECT_TRUE(rows.startsWith(u"plugins rows 1:NotInstall|15:NotInstall"_s)) << rows.toStdString();
        EXPECT_GE(server.requestCount(u"/api/plugins/get/pluginList"_s), 1);

        app.write("plugins tap 9\n");
        EXPECT_EQ(waitLine(app, u"plugins tap"_s, 10000), u"plugins tapped 9"_s);
        EXPECT_TRUE(pluginsE2eAsk(app, "plugins state", u"plugins "_s, u"enableTavrelClock"_s, 20000)
                        .startsWith(u"plugins installed=9 "_s));
        // The rebuilt row offers to open the clock's page.
        EXPECT_FALSE(pluginsE2eAsk(app, "plugins rows", u"plugins rows"_s, u"9:Installed"_s, 20000).startsWith(u"(last)"_s));

        const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/plugins"_s;
        QDir().mkpath(renders);
        const QString grab = renders + u"/plugins_manager_app.png"_s;
        QFile::remove(grab);
        QProcess::execute(u"sleep"_s, {u"1"_s});
        app.write("shell grab " + grab.toUtf8() + '\n');
        EXPECT_EQ(waitLine(app, u"shell grab"_s, 10000), u"shell grabbed "_s + grab);
        EXPECT_FALSE(QImage(grab).isNull());
        appQuit(app);
    }

    const std::optional<QString> row = pluginsE2eRow(home, 9);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->startsWith(uR"({"tag":9,)"_s)) << row->toStdString();
    EXPECT_TRUE(row->contains(u"服务器描述的时钟"_s)) << "the server's item is the one installed";
    EXPECT_TRUE(row->contains(u"\"isInstalled\":true"_s));

    {
        QProcess app;
        ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
        EXPECT_EQ(pluginsE2eAsk(app, "plugins state", u"plugins "_s, u"enableTavrelClock"_s, 20000),
                  u"plugins installed=9 flags=enableTavrelClock"_s);
        appQuit(app);
    }
    SnvViewStr_e::resetForTest();
}

} // namespace

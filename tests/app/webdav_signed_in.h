#pragma once
// The real program signed in on its login page to the maker's server stub, whose account holds the WebDAV
// connection "NAS" (user kBrowserDavUser, password kBrowserDavPassword) to a server of the
// test's; past its first run, with the WebDAV plugin (and, when asked, the LAN plugin) installed.
//
//   class MyEndToEnd : public WebdavSignedInTest {};
//   startSignedIn(server.url().toString());

#include "app_process.h"
#include "drive_steps.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_webdav.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <functional>

namespace sonvia::test {

using namespace Qt::StringLiterals;


inline const QString kBrowserPassword = u"lovelace_1815"_s;
inline const QString kBrowserDavUser = u"dav-user"_s;
inline const QString kBrowserDavPassword = u"dav-pass-9"_s;

inline void browserPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// A home past its first run, on the stub's server, with the WebDAV plugin installed (and the
// LAN plugin with `lan`) and the settings `rows` the user chose before.
inline void browserPrepare(const QString &home, const QString &serverPrefix, bool lan = false,
                           const QList<std::pair<qint64, QString>> &rows = {})
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    browserPutRow(1200000, u"done"_s);
    for (const auto &[key, value] : rows)
        browserPutRow(key, value);
    const QJsonObject server{{u"prefix"_s, serverPrefix}, {u"referer"_s, QString(serverPrefix + u'/')},
                             {u"origin"_s, serverPrefix}, {u"host"_s, u"127.0.0.1"_s}};
    browserPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(u"tag"_s, 3);
    plugin.insert(u"name"_s, u"WebDAV"_s);
    plugin.insert(u"version"_s, 10000);
    plugin.insert(u"isInstalled"_s, true);
    auto store = [](JsonNode_c item, qint64 tag) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, tag));
    };
    QCoro::waitFor(store(plugin, 3));
    if (lan) {
        JsonNode_c lanPlugin = JsonNode_c::object();
        lanPlugin.insert(u"tag"_s, 11);
        lanPlugin.insert(u"name"_s, u"共享与控制"_s);
        lanPlugin.insert(u"version"_s, 10000);
        lanPlugin.insert(u"isInstalled"_s, true);
        QCoro::waitFor(store(lanPlugin, 11));
    }
    SnvDataBase::closeForTests();
}

inline bool browserUntil(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done())
            return true;
        QThread::msleep(150);
    }
    return done();
}

// Opens the menu of the only row whose menu button is newest on screen after `row` shows.
inline bool browserItemMenu(UserHand &hand, const QString &row)
{
    return userStill(hand, row) && userClickRole(hand, u"itemMenu"_s);
}

// Types `text` over the text input page's field and confirms.
inline bool browserTypeAndConfirm(UserHand &hand, const QString &field, const QString &text)
{
    return userClick(hand, field) && hand.key(u"ctrl+a"_s) && hand.type(text) && userClick(hand, u"  确定  "_s);
}

class WebdavSignedInTest : public UserAppTest
{
protected:
    // The maker's server holds the connection "NAS" to `link`; the program runs signed in, with
    // `env` added to its environment (and the LAN plugin with `lan`).
    void startSignedIn(const QString &link, const QStringList &env = {}, bool lan = false)
    {
        MakerStubAccount ada;
        ada.uid = 12;
        ada.name = u"ada"_s;
        ada.email = u"ada@example.org"_s;
        ada.password = kBrowserPassword;
        maker.addAccount(ada);
        connections.uidOf = [this](const StubRequest &r) { return maker.signedInUid(r); };
        connections.records.append({.id = 1, .uid = 12, .access = 0, .name = u"NAS"_s, .depict = QString(), .link = link,
                                    .username = kBrowserDavUser, .passwd = kBrowserDavPassword, .pem = QString()});
        connections.nextId = 2;
        installWebdavRoutes(maker.http(), connections);
        WebdavTestKey::install(qEnvironmentVariable("XDG_CONFIG_HOME"));
        browserPrepare(dir.path() + u"/home"_s, maker.prefix(), lan, rows);
        ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, env)) << app.readAllStandardError().toStdString();
        // Signing in on the login page is where these tests start from, not what they test.
        UserHand hand(app, display);
        ASSERT_TRUE(driveSignIn(hand, ada.email, kBrowserPassword)) << hand.texts().toStdString();
    }
    MakerServerStub maker;
    MakerWebdavState connections;
    // Settings rows stored before the start.
    QList<std::pair<qint64, QString>> rows;
};

} // namespace sonvia::test

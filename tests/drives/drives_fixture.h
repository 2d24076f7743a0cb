/*
 * Test support that runs the WebDAV store against a temporary database, a loopback stub of the
 * maker's server and, where a test starts one, a real `rclone` server. DrivesTest builds these
 * parts in SetUp in dependency order and takes them down so that no registry entry or raw pointer
 * outlives its object. Tests put connections into the stub's state, sign a user in when they need
 * one, then count the calls the stub recorded or read rows back. The same mutex guards that state
 * on both the write and the count. The log capture and the rclone wrapper stand apart from the
 * fixture and live for one scope each.
 */
#pragma once
// The WebDAV store over a real database in a private folder, registered in the store registry,
// with recorded toasts, settings rows in that database, the maker's WebDAV routes on a loopback
// stub (connections encrypted under a test key that the program reads from its key file), a
// signed-in user on demand, and real WebDAV servers: `rclone serve webdav` on loopback.
#include "account/user_store.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_rsa.h"
#include "drives/webdav/webdav_store.h"
#include "support/db_fixture.h"
#include "support/db_row_hooks.h"
#include "support/maker_stub_webdav.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using sonvia::test::runTask;

// The log records written while it lives (logger name and message, one line each).
class WebdavLogCapture
{
public:
    WebdavLogCapture()
    {
        // The listener captures this, so the object must stay at one address until the destructor
        // unlistens by the kept id.
        m_id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { lines << r.loggerName + u' ' + r.message; });
    }
    ~WebdavLogCapture() { LogzqRoot_c::unlisten(m_id); }
    QString all() const { return lines.join(u'\n'); }
    QStringList lines;

private:
    int m_id = 0;
};

// One `rclone serve webdav` on a loopback port over a folder, with Basic credentials.
class RcloneDav
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("rclone")).isEmpty(); }

    // Blocks until the server accepts a connection or about 20 seconds have passed. Check ready
    // before use: it stays false on a timeout. An empty user leaves out both credential options.
    RcloneDav(const QString &root, const QString &user, const QString &password, const QString &baseUrl = QString())
        : root(root)
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            port = probe.serverPort();
        // The probe bound port 0 to get a free number; it has to let go of the port before rclone
        // can bind it.
        probe.close();
        QStringList args{QStringLiteral("serve"), QStringLiteral("webdav"), root, QStringLiteral("--addr"),
                         QStringLiteral("127.0.0.1:%1").arg(port)};
        if (!user.isEmpty())
            args << QStringLiteral("--user") << user << QStringLiteral("--pass") << password;
        if (!baseUrl.isEmpty())
            args << QStringLiteral("--baseurl") << baseUrl;
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(QStandardPaths::findExecutable(QStringLiteral("rclone")), args);
        proc.waitForStarted(10000);
        QElapsedTimer t;
        t.start();
        // A started process is not yet a listening one, so the port is tried until a connection
        // succeeds.
        while (t.elapsed() < 20000) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(200)) {
                ready = true;
                break;
            }
            QThread::msleep(100);
        }
    }
    ~RcloneDav()
    {
        proc.terminate();
        if (!proc.waitForFinished(5000))
            proc.kill();
    }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        // The path goes in last, so percent signs in it are not taken for place markers: "/a%20b"
        // arrives unchanged.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    QString root;
    quint16 port = 0;
    bool ready = false;
    QProcess proc;
};

class DrivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database comes first, so it already exists when the store is built and registered.
        db.emplace(sonvia::test::TempDatabaseOptions{true});
        AppHooks_c::install(&hooks);
        store.reset(WebdavStore::buildInstance());
        MyStore::put(store.get());
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QString(), QStringLiteral("127.0.0.1"), QString(),
                                               QStringLiteral("http://127.0.0.1:%1").arg(maker.port()), QString());
        store->serverClient = net.get();
        sonvia::test::installWebdavRoutes(maker, makerState);
        keyPath = sonvia::test::WebdavTestKey::install();
    }
    void TearDown() override
    {
        if (store) {
            // serverClient is a raw pointer into net, so it is cleared first. The store then
            // leaves the registry before it is deleted, and the database is settled and closed
            // last.
            store->serverClient = nullptr;
            MyStore::forget<WebdavStore>();
            store.reset();
        }
        if (user) {
            MyStore::forget<UserStore>();
            user.reset();
        }
        AppHooks_c::install(nullptr);
        if (db)
            db->settle();
        db.reset();
    }
    // Publishes the uid before the login flag, so whoever reacts to isLogin already finds the
    // user. The default 12 matches the default owner in addRecord.
    void signIn(qint64 uid = 12)
    {
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        UserDataEntity_c u = user->user.value();
        u.uid = uid;
        user->user.notify(u);
        user->isLogin.notify(true);
    }
    // A connection on the stub server (credentials kept in clear there; sent encrypted).
    qint64 addRecord(const QString &name, const QString &link, const QString &userName, const QString &password,
                     qint64 uid = 12, qint64 access = 0)
    {
        QMutexLocker l(&makerState.mutex);
        sonvia::test::MakerWebdavState::Record r;
        r.id = makerState.nextId++;
        r.uid = uid;
        r.access = access;
        r.name = name;
        r.link = link;
        r.username = userName;
        r.passwd = password;
        makerState.records << r;
        return r.id;
    }
    int makerCalls(const QString &path) const
    {
        QMutexLocker l(&makerState.mutex);
        int n = 0;
        // Each comparison adds 0 or 1 and needs the exact path.
        for (const auto &c : makerState.calls)
            n += c.first == path;
        return n;
    }
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // In a local loop without a running event loop, processEvents leaves deferred deletes
            // queued, so they are sent by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    std::optional<QString> row(qint64 key)
    {
        auto r = SnvDataBase::singletion->getSync(key);
        if (!r)
            return std::nullopt;
        return r->info.data;
    }
    // Makes the parent folders and replaces an existing file. The open is checked with EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    static QString writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Members are destroyed in reverse order, so the temporary folder outlives everything built
    // after it.
    sonvia::test::TempDataDir tmp;
    std::optional<sonvia::test::TempDatabase> db;
    sonvia::test::DbRowHooks hooks;
    sonvia::test::StubHttpServer maker;
    sonvia::test::MakerWebdavState makerState;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<WebdavStore> store;
    std::unique_ptr<UserStore> user;
    QString keyPath;
};

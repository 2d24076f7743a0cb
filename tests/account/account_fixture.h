#pragma once
// The account tests' world: a database on disk with an in-memory keyring, the maker's server stub,
// a server client pointed at it, the account module's answers installed, toasts recorded, and the
// user store registered. Header only.

#include "account/account_events.h"
#include "account/user_store.h"
#include "core/i18n/snv_langs.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/snv_parse.h"
#include "support/db_row_hooks.h"
#include "support/db_fixture.h"
#include "support/event_wait.h"
#include "support/maker_server_stub.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

void snvInstall_account();

namespace sonvia::test {

// Runs the event loop until `done` holds or `ms` pass; answers whether it held.
template<typename F>
bool accountWaitUntil(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

class AccountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.emplace();
        AppHooks_c::install(&hooks);
        SnvViewStr_e::resetForTest();
        runTask(SnvViewStr_e::init(QPair<QString, QString>{QStringLiteral("zh"), QStringLiteral("CN")}));
        snvInstall_account();
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QStringLiteral("{}"), QStringLiteral("127.0.0.1"), maker.prefix(),
                                               maker.prefix(), maker.prefix() + QStringLiteral("/"));
        UserStore::setNetClient(net.get());
        UserStore::nowSeconds = [this] { return now; };
        maker.addAccount({.uid = 12, .name = QStringLiteral("ada"), .email = QStringLiteral("ada@example.org"), .password = QStringLiteral("lovelace_1815")});
        newStore();
    }
    void TearDown() override
    {
        settle();
        dropStore();
        UserStore::setNetClient(nullptr);
        UserStore::nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
        AppHooks_c::install(nullptr);
        SnvViewStr_e::resetForTest();
        db.reset();
    }

    // A fresh store in the registry, as a new start builds it.
    void newStore()
    {
        dropStore();
        store.reset(UserStore::buildInstance());
        MyStore::put(store.get());
    }
    void dropStore()
    {
        if (!store)
            return;
        MyStore::forget<UserStore>();
        store.reset();
    }
    static void settle(int ms = 50) { sonvia::test::runEventsFor(ms); }

    // Signs ada in by password and waits for the sign-in sequence (record loaded and cached).
    void signInAda()
    {
        ASSERT_TRUE(runTask(store->signIn(QStringLiteral("lovelace_1815"), std::nullopt, QStringLiteral("ada"))));
        ASSERT_TRUE(accountWaitUntil([] { return TempDatabase::row(UserStore::rowUserData).has_value(); }));
        settle();
    }

    std::optional<TempDatabase> db;
    DbRowHooks hooks;
    MakerServerStub maker;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> store;
    qint64 now = 1'800'000'000;
};

} // namespace sonvia::test

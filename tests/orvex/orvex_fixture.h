/*
 * Builds a running app around a local server for each test and takes it down again in roughly the
 * opposite order. SetUp replaces the keyring first, then puts up window, routes and modules, and
 * last the network client, the server's accounts and routes, and the user store. Most of these are
 * registered with globals as plain pointers to fixture members, so TearDown has to clear the
 * registrations while the members still live. Signing in and opening pages finish through the
 * event loop, which is why the helpers pump events until a condition holds or a time is over.
 */
#pragma once
// The catalogue's world: the shell's page fixture (renders under <build>/renders/orvex/), an
// in-memory keyring, the maker's server stub with the catalogue routes, an administrator (uid
// 1000000) and a plain user, the user store pointed at the stub, the route table in a window with
// the popup overlay, and the account and catalogue modules installed. Header only.

#include "account/user_store.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/secret_store.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "shell/route_host.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_orvex.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QStackedWidget>
#include <QThread>

#include <memory>

// Declared outside the namespace below; inside it they would name other functions, and the calls
// in SetUp would not link.
void snvInstall_account();
void snvInstall_orvex();

namespace sonvia::test {

template<typename F>
bool orvexWaitUntil(F done, int ms = 10000)
{
    // The condition is tested before the clock, so one that already holds returns true without a
    // wait. The short sleep keeps the loop from spinning while no events are due.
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

inline void orvexSettle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents does not deliver deferred deletes by itself, so objects given to
        // deleteLater would outlive the wait without this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline const QString kOrvexAdminPasswd = QStringLiteral("admin_pass_1");
inline const QString kOrvexUserPasswd = QStringLiteral("lovelace_1815");

// A model as the server sends it.
inline QJsonObject orvexModelJson(qint64 lmid, const QString &name, const QString &appendInfo = QString())
{
    return QJsonObject{{QStringLiteral("lmid"), lmid},       {QStringLiteral("uid"), 1000000},
                       {QStringLiteral("state"), 200},       {QStringLiteral("name"), name},
                       {QStringLiteral("depict"), QString(name + QStringLiteral(" 的模型"))}, {QStringLiteral("own"), QStringLiteral("Sonvia")},
                       {QStringLiteral("icon"), QString()},  {QStringLiteral("icon_96"), QString()},
                       {QStringLiteral("appendInfo"), appendInfo}};
}

// A song as the server sends it: one Orvexzq source over the video `bvid`.
inline QJsonObject orvexSongJson(qint64 lsid, qint64 lmid, const QString &name, const QString &bvid)
{
    // The two sources are joined without a separator: {outer}{inner}BV1aa for the video BV1aa. The
    // name goes in unescaped, so it must not contain quotes or backslashes. The joined text then
    // becomes the one string of an array, which is itself sent as text.
    const QString inner = QStringLiteral("{\"type\":\"bili\",\"duration\":180000,\"fileName\":\"%1\",\"appInfo1\":\"1\"}%2").arg(name, bvid);
    const QString outer = QStringLiteral("{\"type\":\"Orvexzq\",\"duration\":180000,\"fileName\":\"%1\"}").arg(name) + inner;
    const QString audio = QString::fromUtf8(QJsonDocument(QJsonArray{outer}).toJson(QJsonDocument::Compact));
    return QJsonObject{{QStringLiteral("lsid"), lsid},     {QStringLiteral("lmid"), lmid},   {QStringLiteral("uid"), 1000000},
                       {QStringLiteral("state"), 200},     {QStringLiteral("duration_type"), 200},
                       {QStringLiteral("name"), name},     {QStringLiteral("artist"), QStringLiteral("Orvex")},
                       {QStringLiteral("album"), QString()}, {QStringLiteral("duration"), 180000},
                       {QStringLiteral("depict"), QString()}, {QStringLiteral("audio"), audio},
                       {QStringLiteral("created_time"), 1700000000}, {QStringLiteral("lasted_time"), 1700000000}};
}

class OrvexTest : public ShellPageFixture
{
protected:
    OrvexTest() : ShellPageFixture(QStringLiteral("orvex")) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;

    void SetUp() override
    {
        // In place before the base SetUp, so secrets used from there on stay in memory.
        keyring = std::make_shared<SnvMemorySecretBackend>();
        SnvSecretStore::setBackend(keyring);
        SnvSecretStore::resetForTests();
        ShellPageFixture::SetUp();
        AppHooks_c::install(&hooks);
        window.resize(540, 960);
        stack.resize(540, 960);
        MyScreen_c::setWindowSize({540, 960});
        nav = attachRouteTable(stack);
        snvInstall_account();
        snvInstall_orvex();
        nav->push(QStringLiteral("/testRoot"), QVariant());
        window.show();
        MyOverlayManager::setRoot(&window);
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QStringLiteral("{}"), QStringLiteral("127.0.0.1"),
                                               maker.prefix(), maker.prefix(), maker.prefix() + QStringLiteral("/"));
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 1000000, .name = QStringLiteral("admin"), .email = QStringLiteral("admin@example.org"),
                          .password = kOrvexAdminPasswd});
        maker.addAccount({.uid = 12, .name = QStringLiteral("ada"), .email = QStringLiteral("ada@example.org"), .password = kOrvexUserPasswd});
        // Gives the catalogue's routes the signed-in uid of a request, taken from the server that
        // also holds the accounts added above.
        catalogue.uidOf = [this](const StubRequest &r) { return maker.signedInUid(r); };
        installOrvexRoutes(maker.http(), catalogue);
        store.reset(UserStore::buildInstance());
        MyStore::put(store.get());
        MyKit_c::setUrlOpener([this](const QUrl &u) {
            opened << u;
            return true;
        });
    }
    void TearDown() override
    {
        MyKit_c::setUrlOpener({});
        while (MyPopup::closeTop()) {
        }
        // Lets the closed popups finish and be deleted before the pages beneath them are popped.
        orvexSettle(100);
        // The root page stays, and a pop that returns false ends the loop, so a page that will not
        // leave cannot hang the test.
        while (SnvRoute_c::depth() > 1 && nav->pop(QVariant())) {
        }
        orvexSettle(50);
        detachRouteTable(nav);
        MyOverlayManager::setRoot(nullptr);
        // Forgotten before it is destroyed, so MyStore keeps no dangling pointer; the client is
        // unset only after the store is gone.
        MyStore::forget<UserStore>();
        store.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }

    void signIn(const QString &name, const QString &passwd)
    {
        ASSERT_TRUE(runTask(store->signIn(passwd, std::nullopt, name)));
        // The finished task alone is not enough: the name and the login flag must both show the
        // new account. A failed ASSERT here leaves only this helper, and the test goes on.
        ASSERT_TRUE(orvexWaitUntil([this, name] { return store->user.value().name == name && store->isLogin.value(); }));
        orvexSettle();
    }
    void signInAdmin() { signIn(QStringLiteral("admin"), kOrvexAdminPasswd); }
    void signInUser() { signIn(QStringLiteral("ada"), kOrvexUserPasswd); }

    template<typename P>
    P *openPage(const QString &route, const QVariant &arguments = QVariant())
    {
        SnvRoute_c::open(route, arguments);
        P *page = nullptr;
        orvexWaitUntil([&] {
            // Searched afresh in each round, since a page found earlier may be gone by now. With
            // several matches the last one found is taken, and without any the result is null.
            page = nullptr;
            for (P *p : stack.findChildren<P *>())
                page = p;
            return page != nullptr && MyRoute_c::currentRoute() == route;
        }, 5000);
        orvexSettle(400);
        return page;
    }
    bool toasted(const QString &text) const { return MyPopup::currentToastText() == text || hooks.toasts.contains(text); }

    std::shared_ptr<SnvMemorySecretBackend> keyring;
    DbRowHooks hooks;
    QWidget window;
    // A child of window but declared after it, so it is destroyed first and leaves its parent; the
    // other way round, window would delete a member.
    QStackedWidget stack{&window};
    MyNavigator_c *nav = nullptr;
    MakerOrvexState catalogue; // before the server: its handlers read it until the server stops
    MakerServerStub maker;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> store;
    QList<QUrl> opened;
};

} // namespace sonvia::test

#pragma once
// The account pages' world: the shell's page fixture (theme, settings, a database on disk, renders
// under <build>/renders/account/), an in-memory keyring, the maker's server stub with ada's account,
// the user store pointed at it, the route table on a navigator in a window with the popup overlay,
// and the account module installed (its pages registered). Header only.

#include "account/user_store.h"
#include "core/i18n/snv_langs.h"
#include "core/net/snv_net_client.h"
#include "core/system/app_hooks.h"
#include "data/secret_store.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "shell/route_host.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QThread>

#include <memory>

void snvInstall_account();

namespace sonvia::test {

// Runs the event loop until `done` holds or `ms` pass; answers whether it held.
template<typename F>
bool pagesWaitUntil(F done, int ms = 10000)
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

inline void pagesSettle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline const QString kAdaPasswd = QStringLiteral("lovelace_1815");

class AccountPagesTest : public ShellPageFixture
{
protected:
    AccountPagesTest() : ShellPageFixture(QStringLiteral("account")) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;

    void SetUp() override
    {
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
        nav->push(QStringLiteral("/testRoot"), QVariant()); // the page below every opened one
        window.show();
        MyOverlayManager::setRoot(&window);
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QStringLiteral("{}"), QStringLiteral("127.0.0.1"),
                                               maker.prefix(), maker.prefix(), maker.prefix() + QStringLiteral("/"));
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 12, .name = QStringLiteral("ada"), .email = QStringLiteral("ada@example.org"), .password = kAdaPasswd});
        store.reset(UserStore::buildInstance());
        MyStore::put(store.get());
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        pagesSettle(100);
        while (SnvRoute_c::depth() > 1 && nav->pop(QVariant())) {
        }
        pagesSettle(50);
        detachRouteTable(nav);
        MyOverlayManager::setRoot(nullptr);
        MyStore::forget<UserStore>();
        store.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }

    // Signs ada in by password and waits for the record to arrive.
    void signInAda()
    {
        ASSERT_TRUE(runTask(store->signIn(kAdaPasswd, std::nullopt, QStringLiteral("ada"))));
        ASSERT_TRUE(pagesWaitUntil([this] { return store->user.value().email == QStringLiteral("ada@example.org"); }));
        pagesSettle();
    }

    // Opens a route and answers its page once it is the top one.
    template<typename P>
    P *openPage(const QString &route)
    {
        SnvRoute_c::open(route);
        P *page = nullptr;
        pagesWaitUntil([&] {
            page = nullptr;
            for (P *p : stack.findChildren<P *>())
                page = p;
            return page != nullptr && MyRoute_c::currentRoute() == route;
        }, 5000);
        pagesSettle(400); // the entering transition
        return page;
    }
    bool routeGone(const QString &route, int ms = 10000)
    {
        return pagesWaitUntil([&] { return MyRoute_c::currentRoute() != route; }, ms);
    }
    // The newest toast: the pages' own or the calls' (through the hooks).
    QString lastToast() const
    {
        const QString popup = MyPopup::currentToastText();
        return popup.isEmpty() ? hooks.toasts.value(hooks.toasts.size() - 1) : popup;
    }
    bool toasted(const QString &text) const { return MyPopup::currentToastText() == text || hooks.toasts.contains(text); }

    std::shared_ptr<SnvMemorySecretBackend> keyring;
    DbRowHooks hooks;
    QWidget window;
    QStackedWidget stack{&window};
    MyNavigator_c *nav = nullptr;
    MakerServerStub maker;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> store;
};

} // namespace sonvia::test

/*
 * Sets up a complete client against two local stubs for each test and takes it down again. SetUp
 * points static hooks, the store's net client and the Netdisk origin at members of the fixture;
 * TearDown clears those links while the members still exist. Tests call signIn first and bind
 * second, because bind reads the record back through the signed-in store. Replies, coroutines and
 * deferred deletes advance while the event loop is pumped, which is what waitFor and drain are
 * for.
 */
#pragma once
// The Baidu Netdisk tests' world: the shell's page fixture (themes, renders under
// <build>/renders/drives/), a real user store on the maker's server stub with ada signed in on
// demand and her Baidu Netdisk token in her record, the Netdisk stub that the client's address
// points at, the token renewal answered by the Baidu client, recorded toasts and an overlay root.
#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "data/secret_store.h"
#include "drives/baidupan/baidu_pan_hosts.h"
#include "drives/baidupan/baidu_pan_plugin.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "support/baidu_pan_stub.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

void snvInstall_account();

namespace sonvia::test {

// The log records written while it lives.
class BaiduLogCapture
{
public:
    BaiduLogCapture()
    {
        // The callback captures this, so the id is kept for the destructor: a callback left
        // registered would append to a destroyed list.
        m_id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { lines << r.message; });
    }
    ~BaiduLogCapture() { LogzqRoot_c::unlisten(m_id); }
    QString all() const { return lines.join(u'\n'); }
    QStringList lines;

private:
    int m_id = 0;
};

class BaiduPanTest : public ShellPageFixture
{
protected:
    BaiduPanTest() : ShellPageFixture(QStringLiteral("drives")) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        snvInstall_account();
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QStringLiteral("{}"), QStringLiteral("127.0.0.1"),
                                               maker.prefix(), maker.prefix(), maker.prefix() + QStringLiteral("/"));
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 12, .name = QStringLiteral("ada"), .email = QStringLiteral("ada@example.org"),
                          .password = QStringLiteral("lovelace_1815")});
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        // A fatal failure here leaves SetUp at once; GoogleTest skips the test body but still runs
        // TearDown, where host may then be null.
        ASSERT_TRUE(BaiduPanHosts_c::setApiOrigin(baidu.origin()));
        installBaiduPanMakerRoutes(maker, baidu);
        UserDriveAsks::baiduPanRefresh.install(
            [](bool tip, QString refresh) { return BaiduPanPlugin_c::refreshAccessToken(tip, std::move(refresh)); });
        BaiduPanPlugin_c::to().disposePlugin();
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        UserDriveAsks::baiduPanRefresh.reset();
        BaiduPanPlugin_c::to().disposePlugin();
        BaiduPanHosts_c::setApiOrigin(QString());
        // Late events are delivered while the store and the net client still exist; a handler that
        // runs after the next lines could no longer use them.
        drain();
        MyStore::forget<UserStore>();
        user.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    void signIn()
    {
        ASSERT_TRUE(runTask(user->signIn(QStringLiteral("lovelace_1815"), std::nullopt, QStringLiteral("ada"))));
        ASSERT_TRUE(waitFor([this] { return user->isLogin.value(); }));
    }
    // Ada's record holds a Baidu Netdisk token that expires at `expires` (default: in an hour).
    void bind(const QString &access = QStringLiteral("baidu-at-old"), std::optional<qint64> expires = std::nullopt)
    {
        const BaiduPanToken_c t{QStringLiteral("basic,netdisk"), access, QStringLiteral("baidu-rt-old"),
                                expires.value_or(QDateTime::currentSecsSinceEpoch() + 3600)};
        // The token goes into the server's record first and reaches the store through the re-read
        // below; the last check proves that it arrived.
        maker.setRecordKey(12, QStringLiteral("token_baidupan"), t.toJson().toJsonText());
        ASSERT_TRUE(runTask(user->getUserInfo(false, std::nullopt, false)));
        ASSERT_TRUE(user->user.value().token_baidupan);
    }
    void signInBound()
    {
        signIn();
        bind();
    }
    static void drain()
    {
        // Handling one event can post another, hence several rounds. Deferred deletes are sent by
        // hand because processEvents alone does not deliver them outside a running event loop.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // The condition is tested again on return, so it must be repeatable, and one that turns true
    // in the last round still counts. If it holds at the start, no event is handled.
    static bool waitFor(const std::function<bool()> &done, int ms = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    static QStringList texts(QWidget *w)
    {
        QStringList out;
        for (MyText *t : w->findChildren<MyText *>())
            out << t->text;
        for (MyTextInnerLine *t : w->findChildren<MyTextInnerLine *>())
            out << t->text;
        return out;
    }
    // "/music/歌曲000.mp3" ... under `folder`.
    void addSongs(int n, const QString &folder = QStringLiteral("/music"))
    {
        // The number is padded to four digits: n = 3 gives 0000, 0001 and 0002. An empty folder
        // puts the files in the root.
        for (int i = 0; i < n; ++i)
            baidu.addFile(QStringLiteral("%1/歌曲%2.mp3").arg(folder).arg(i, 4, 10, QLatin1Char('0')));
    }

    // Members are destroyed in reverse order, so the net client goes before the stubs it talks to.
    DbRowHooks hooks;
    MakerServerStub maker;
    BaiduPanStub baidu;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
};

} // namespace sonvia::test

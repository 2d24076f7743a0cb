/*
 * Runs a settings store against a stub server held in the test itself, with a shown window that
 * popups can open over. SetUp() builds from the ground up, rows and language first, then stub
 * routes, net client, window and store; TearDown() closes the popups and lets pending work settle
 * before it takes these apart again. A test places JSON answers in the shared state through the
 * set helpers, has the store ask for them, and finds the resulting widgets by object name in the
 * top sheet.
 */
#pragma once
// The settings store on a database on disk, its server client on the loopback stub of the
// maker's release and notice queries, a main window for the popups and a manual loop clock for
// the snack bars.

#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/net/snv_net_client.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "shell/main_window.h"
#include "shell/setting_store.h"
#include "store_fixture.h"
#include "support/maker_stub_updates.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

class UpdateFixture : public StoreRowsFixture
{
protected:
    void SetUp() override
    {
        StoreRowsFixture::SetUp();
        run([] { return SnvViewStr_e::init(QPair<QString, QString>{QStringLiteral("zh"), QStringLiteral("CN")}); });
        sonvia::test::installUpdateRoutes(server, state);
        // The address is built from the port the stub reports, so no test depends on a fixed port.
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QString(), QStringLiteral("127.0.0.1"), QString(),
                                               QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QString());
        window = std::make_unique<MyMainWindow>();
        window->resize(1000, 700);
        window->show();
        MyScreen_c::setWindowSize(window->size());
        store.reset(newStore());
    }
    void TearDown() override
    {
        // closeTop() tells whether it closed a popup, so the empty body repeats until none is
        // left.
        while (MyPopup::closeTop()) {
        }
        for (auto *s : MyPopup::snackBars())
            delete s;
        settle();
        // The store holds a bare pointer to the client, so it goes before the client does.
        store.reset();
        window.reset();
        net.reset();
        MyScreen_c::setWindowSize({0, 0});
        SnvViewStr_e::resetForTest();
        StoreRowsFixture::TearDown();
    }
    // A settings store as a new start makes it: rows read, on the stub.
    SettingStore *newStore()
    {
        // The caller owns the returned store; SetUp() puts it in a unique_ptr.
        SettingStore *s = SettingStore::buildInstance();
        run([s] { return s->initDo(); });
        s->serverClient = net.get();
        return s;
    }
    // The JSON text of a release.
    static QByteArray release(int version, int important = -1, int necessary = -1, qint64 created = -1,
                              const QString &log = QString())
    {
        // release(8006) has id and version 8006 and the text 0.8006, which the sheet shows as its
        // title. An empty log is replaced by a line naming the version, so this helper cannot make
        // a release without a log.
        QJsonObject o{{QStringLiteral("id"), version},
                      {QStringLiteral("version"), version},
                      {QStringLiteral("version_str"), QStringLiteral("0.%1").arg(version)},
                      {QStringLiteral("important"), important},
                      {QStringLiteral("necessary"), necessary},
                      {QStringLiteral("created_time"), created},
                      {QStringLiteral("log"), log.isEmpty() ? QStringLiteral("- 修复 %1").arg(version) : log}};
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    static QByteArray notice(int id, const QString &title = QStringLiteral("维护通知"), qint64 created = -1)
    {
        QJsonObject o{{QStringLiteral("id"), id},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("content"), QStringLiteral("服务器将于今晚维护。")},
                      {QStringLiteral("created_time"), created}};
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    void setLast(const QByteArray &json) { state.set(&sonvia::test::MakerUpdatesState::lastVersion, {2000, json}); }
    void setLowest(const QByteArray &json) { state.set(&sonvia::test::MakerUpdatesState::lowestVersion, {2000, json}); }
    void setLog(const QList<QByteArray> &releases)
    {
        // Two releases give [{...},{...}] in the order of the list, and an empty list gives [].
        state.set(&sonvia::test::MakerUpdatesState::versionLog, {2000, "[" + releases.join(',') + "]"});
    }
    void setNotice(const QByteArray &json) { state.set(&sonvia::test::MakerUpdatesState::lastNotice, {2000, json}); }

    template<typename W = QWidget>
    static W *inSheet(const QString &name)
    {
        // Null means either that no modal is open or that the top one has no widget of this name
        // and type.
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<W *>(name) : nullptr;
    }

    // Declared first and so destroyed last: the manual clock outlives the window and the store.
    ManualLoopClockGuard_c clockGuard;
    sonvia::test::StubHttpServer server;
    sonvia::test::MakerUpdatesState state;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<MyMainWindow> window;
    std::unique_ptr<SettingStore> store;
};

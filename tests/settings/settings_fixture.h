#pragma once
// The setting pages over real stores: the shell's theme and settings stores on a database in a
// temporary home (ShellPageFixture), the global, playlist and audio stores registered and ready,
// settings rows written through the shell's hooks, a window for popups and the route table on a
// navigator with this module's pages.

#include "core/provider.h"
#include "data/db_managers.h"
#include "core/system/app_hooks.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "playback/audio_store.h"
#include "shell/global_store.h"
#include "shell/route_middlewares.h"
#include "shell/shell_app_hooks.h"
#include "shell/snv_route.h"
#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>

#include <memory>

void snvInstall_settings();

class SettingsTest : public sonvia::test::ShellPageFixture
{
protected:
    SettingsTest() : ShellPageFixture(QStringLiteral("settings")) {}

    void SetUp() override
    {
        ShellPageFixture::SetUp();
        AppHooks_c::install(&hooks);
        global = GlobalStore::buildInstance();
        MyStore::put(global);
        playlist = std::make_unique<PlaylistStore>();
        MyStore::put(playlist.get());
        audio = std::make_unique<AudioStore>();
        MyStore::put(audio.get());
        for (MyStore *s : {static_cast<MyStore *>(global), static_cast<MyStore *>(playlist.get()),
                           static_cast<MyStore *>(audio.get()), static_cast<MyStore *>(setting)})
            s->setReady(true);
        window = std::make_unique<QStackedWidget>();
        window->resize(1280, 720);
        window->show();
        MyScreen_c::setWindowSize(window->size());
        MyOverlayManager::setRoot(window.get());
        // The route table with this module's pages on a navigator inside the window.
        SnvRoute_c::resetForTest();
        MuiscWarpMiddleware_c::resetForTest();
        MyRxCtrlManager_c::to().resetForTests();
        SnvRoute_c::initRouteList();
        snvInstall_settings();
        nav = new MyNavigator_c(window.get());
        SnvRoute_c::attach(nav);
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        for (auto *s : MyPopup::snackBars())
            delete s;
        drain();
        SnvRoute_c::resetForTest();
        MuiscWarpMiddleware_c::resetForTest();
        delete nav;
        MyOverlayManager::setRoot(nullptr);
        window.reset();
        MyStore::forget<AudioStore>();
        audio.reset();
        MyStore::forget<PlaylistStore>();
        playlist.reset();
        MyStore::forget<GlobalStore>();
        delete global;
        SnvProviderRegistry_c::resetAll();
        drain();
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }

    // Lets queued work, popups' animations and row writes run.
    static void drain(int rounds = 10)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // Waits (generously) until `done` holds.
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        return done();
    }
    // A settings row's text, nothing without a row.
    static std::optional<QString> row(qint64 key)
    {
        drain(3);
        const auto r = SnvDataBase::singletion->getSync(key);
        if (!r)
            return std::nullopt;
        return r->info.data.value_or(QString());
    }
    static void putRow(qint64 key, const QString &text) { SnvDataBase::setSingleSync(SnvSingleValue(text), key); }

    // The row of `list` titled `title` (-1: none).
    static int rowIndex(const MySettingList *list, const QString &title)
    {
        for (int i = 0; i < list->rows.size(); ++i)
            if (list->rows[i].title == title)
                return i;
        return -1;
    }
    static void tapRow(MySettingList *list, const QString &title)
    {
        const int i = rowIndex(list, title);
        ASSERT_GE(i, 0) << title.toStdString();
        const MySettingListItemData_c d = list->rows[i];
        ASSERT_TRUE(d.onItemTap) << title.toStdString();
        d.onItemTap(list, d, i);
        drain();
    }
    // The rows of the selection sheet on top (null: none).
    static MySettingList *sheetList()
    {
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<MySettingList *>() : nullptr;
    }
    // Picks the entry of the open selection sheet whose title starts with `text`.
    static void pickInSheet(const QString &text)
    {
        MySettingList *list = sheetList();
        ASSERT_TRUE(list);
        for (int i = 0; i < list->rows.size(); ++i) {
            if (list->rows[i].title.startsWith(text)) {
                const MySettingListItemData_c d = list->rows[i];
                d.onItemTap(list, d, i);
                drain();
                return;
            }
        }
        FAIL() << "no entry " << text.toStdString();
    }
    // Presses the open alert's confirm or cancel button.
    static void answerAlert(bool confirm)
    {
        QWidget *top = MyPopup::topModal();
        ASSERT_TRUE(top);
        auto *btn = top->findChild<QWidget *>(confirm ? QStringLiteral("alertConfirm") : QStringLiteral("alertCancel"));
        ASSERT_TRUE(btn);
        QTest::mouseClick(btn, Qt::LeftButton);
        drain();
    }
    static QString alertTitle()
    {
        QWidget *top = MyPopup::topModal();
        auto *t = top ? top->findChild<MyTextInnerLine *>(QStringLiteral("alertTitle")) : nullptr;
        return t ? t->text : QString();
    }
    // The page on top of the navigator.
    QWidget *topPage() const { return window->currentWidget(); }

    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    ShellAppHooks_c hooks;
    GlobalStore *global = nullptr;
    std::unique_ptr<PlaylistStore> playlist;
    std::unique_ptr<AudioStore> audio;
    std::unique_ptr<QStackedWidget> window;
    MyNavigator_c *nav = nullptr;
};

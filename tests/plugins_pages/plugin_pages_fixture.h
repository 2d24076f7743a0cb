#pragma once
// The visual plugins' pages over the shell's stores and a real plugin store on a temp database;
// renders go to <build>/renders/plugins/.

#include "plugins/plugins_store.h"
#include "support/db_fixture.h"
#include "support/db_row_hooks.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include <QStringList>

namespace sonvia::test {

class PluginPagesFixture : public ShellPageFixture
{
protected:
    PluginPagesFixture() : ShellPageFixture(QStringLiteral("plugins")) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        AppHooks_c::install(&hooks);
        store = PluginsStore::buildInstance();
        MyStore::put(store);
        runTask(store->initDo());
    }
    void TearDown() override
    {
        TempDatabase::settle();
        MyStore::forget<PluginsStore>();
        delete store;
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    static std::optional<QString> row(qint64 key) { return TempDatabase::row(key); }
    static void putRow(qint64 key, const QString &text) { TempDatabase::putRow(key, text); }
    static void pump(int times = 10)
    {
        for (int i = 0; i < times; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    DbRowHooks hooks;
    PluginsStore *store = nullptr;
};

} // namespace sonvia::test

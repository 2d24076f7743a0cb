#pragma once
// A playlist store over a real database in a private temp folder, registered in the store
// registry, with recorded toasts, settings rows written to that database and helpers for lists
// of songs; optionally the real player over libmpv (ao=null, vo=null) wired to the store through
// the library's install (snvInstall_library).

#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "data/secret_store.h"
#include "data/snv_parse.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "support/db_row_hooks.h"
#include "support/db_fixture.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

void snvInstall_library();

using sonvia::test::runTask;

inline void runVoid(QCoro::Task<void> task) { runTask(std::move(task)); }

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.emplace();
        AppHooks_c::install(&toastHooks);
        newStore();
    }
    void TearDown() override
    {
        dropStore();
        stopPlayer();
        AppHooks_c::install(nullptr);
        db.reset();
    }

    // A fresh store in the registry (the one before leaves it).
    void newStore()
    {
        dropStore();
        store = std::make_unique<PlaylistStore>();
        MyStore::put(store.get());
    }
    void dropStore()
    {
        if (!store)
            return;
        MyStore::forget<PlaylistStore>();
        store.reset();
    }
    // The real player over libmpv (ao=null, vo=null), wired to the store by the library's install.
    void startPlayer();
    // The same player as the audio store builds it (the audio store's instance).
    void startAudioStorePlayer();
    void wirePlayer();
    void stopPlayer();

public:
    static MySrc_c localSrc(const QString &path)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        return MySrc_c(path, info);
    }
    static SongEntity_c song(qint64 sid, const QString &path = QString())
    {
        const QString p = path.isEmpty() ? QStringLiteral("/nowhere/s%1.mp3").arg(sid) : path;
        return SongEntity_c(QStringLiteral("s%1").arg(sid), QString(), {localSrc(p)}, sid);
    }
    // A local list (pid 200) of songs with sids 1..n.
    static PlaylistEntity_c list(int n, qint64 pid = 200)
    {
        PlaylistEntity_c l;
        l.pid = pid;
        l.type = 101;
        l.state = 200;
        l.access = 200;
        l.name = QStringLiteral("list");
        QList<SongEntity_c> songs;
        for (int i = 1; i <= n; ++i)
            songs << song(i);
        l.setSongs(songs);
        return l;
    }
protected:
    std::optional<QString> row(qint64 key)
    {
        auto r = SnvDataBase::singletion->getSync(key);
        if (!r)
            return std::nullopt;
        return r->info.data;
    }

    sonvia::test::TempDataDir tmp; // the test's own files
    std::optional<sonvia::test::TempDatabase> db;
    sonvia::test::DbRowHooks toastHooks; // toasts; settings rows in the test database, as the shell keeps them
    std::unique_ptr<PlaylistStore> store;
    MyMediaPlayer_c *player = nullptr;
};

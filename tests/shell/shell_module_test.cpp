// What the shell's install answers for the modules below it: the playlist store's questions and
// the now-playing background after a song change.
#include "playlist_probe.h"
#include "library/library_asks.h"
#include "library/playlist_events.h"
#include "shell/global_store.h"
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

void snvInstall_shell();

using namespace Qt::StringLiterals;

namespace {

// The install subscribes for the process: once per test program.
void installShell()
{
    static const bool installed = (snvInstall_shell(), true);
    Q_UNUSED(installed);
}

bool songIntent()
{
    bool answer = false;
    auto ask = [&]() -> QCoro::Task<> {
        auto intent = LibraryAsks::initSongIntent();
        answer = co_await std::move(intent);
    };
    QCoro::waitFor(ask());
    return answer;
}

TEST(ShellModule, AnswersTheServerStateAndTheOfflineStart)
{
    installShell();
    EXPECT_EQ(LibraryAsks::serverAvailableState(), 200);  // no global store yet
    EXPECT_FALSE(LibraryAsks::offlineInitApp());
    std::unique_ptr<GlobalStore> global(MyStore::put(GlobalStore::buildInstance()));
    std::unique_ptr<SettingStore> setting(MyStore::put(SettingStore::buildInstance()));
    global->serverAvailable = 503;
    setting->offlineInitApp = true;
    EXPECT_EQ(LibraryAsks::serverAvailableState(), 503);
    EXPECT_TRUE(LibraryAsks::offlineInitApp());
    MyStore::forget<SettingStore>();
    MyStore::forget<GlobalStore>();
}

// Files given on the command line play as the external list; a start with only a link is a song
// intent too (the link plays, the last song is not restored); without arguments, or without a
// playlist store, there is no song intent.
TEST(ShellModule, CommandLineFilesAreTheSongIntent)
{
    installShell();
    GlobalStore::resetStaticsForTest();
    GlobalStore::appArg = QStringList{u"/m/a.mp3"_s, u"/m/b.flac"_s};
    EXPECT_FALSE(songIntent());
    {
        PlaylistProbe_c songs;
        GlobalStore::appArg.clear();
        EXPECT_FALSE(songIntent());
        GlobalStore::appArg = QStringList{u"/m/a.mp3"_s, u"/m/b.flac"_s};
        EXPECT_TRUE(songIntent());
        EXPECT_EQ(songs.listFiles(), (QStringList{u"/m/a.mp3"_s, u"/m/b.flac"_s}));
        GlobalStore::appArg = QStringList{u"sonvia://search/?keyword=a"_s};
        EXPECT_TRUE(songIntent());
        EXPECT_EQ(songs.listFiles(), (QStringList{u"/m/a.mp3"_s, u"/m/b.flac"_s}));
    }
    GlobalStore::resetStaticsForTest();
}

TEST(ShellModule, ASongChangeFlushesTheNowPlayingBackground)
{
    installShell();
    QList<bool> flushes;
    SnvProviderGuard_c<void(bool)> background(ShellAsks::flushMusicWarpBackground,
                                              [&flushes](bool isMust) { flushes << isMust; });
    SnvPlaylistEvents_c::backgroundFlush().notify({});  // no theme store: nothing to flush
    EXPECT_TRUE(flushes.isEmpty());
    std::unique_ptr<ThemeStore> theme(MyStore::put(ThemeStore::buildInstance(false)));
    SnvPlaylistEvents_c::backgroundFlush().notify({});
    EXPECT_EQ(flushes, QList<bool>{true});
    MyStore::forget<ThemeStore>();
}

} // namespace

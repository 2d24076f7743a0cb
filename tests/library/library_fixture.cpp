/*
 * Starts the player for library tests, directly or through AudioStore, wires it to the library and
 * takes it down again.
 */
#include "library_fixture.h"

#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"

void LibraryTest::startPlayer()
{
    auto *p = new MyPlayerMpvlink_c(false, {{QStringLiteral("ao"), QStringLiteral("null")},
                                            {QStringLiteral("vo"), QStringLiteral("null")}});
    p->initPlayer();
    player = p;
    MyMediaPlayer_c::setInstance(player);
    wirePlayer();
}

void LibraryTest::startAudioStorePlayer()
{
    player = QCoro::waitFor(AudioStore::initAudioUseLib({{QStringLiteral("ao"), QStringLiteral("null")},
                                                         {QStringLiteral("vo"), QStringLiteral("null")}}));
    // Without a player nothing is wired, and player stays null.
    if (player)
        wirePlayer();
}

void LibraryTest::wirePlayer()
{
    snvInstall_library();
}

void LibraryTest::stopPlayer()
{
    if (!player)
        return;
    // The shared instance is cleared first, so it never points at a deleted player.
    MyMediaPlayer_c::setInstance(nullptr);
    delete player;
    player = nullptr;
}

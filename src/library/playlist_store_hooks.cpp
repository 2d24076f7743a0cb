/*
 * Holds the process-wide hooks pointer that install() swaps and current() reads on each call,
 * beside the coroutine defaults.
 */
#include "library/playlist_store_hooks.h"

#include "library/playlist_store.h"

namespace {
PlaylistStoreHooks_c *&installed()
{
    static PlaylistStoreHooks_c *hooks = nullptr;
    return hooks;
}
} // namespace

QCoro::Task<bool> PlaylistStoreHooks_c::initSongIntent()
{
    co_return false;
}

QCoro::Task<bool> PlaylistStoreHooks_c::requiredNormalStoragePermission()
{
    co_return true;
}

QCoro::Task<std::optional<SongSrcCacheValue_c>> PlaylistStoreHooks_c::resolveOnlineSrc(MySrc_c src)
{
    Q_UNUSED(src);
    co_return std::nullopt;
}

PlaylistStoreHooks_c &PlaylistStoreHooks_c::current()
{
    static PlaylistStoreHooks_c defaults;
    // A reference kept from here does not follow a later install().
    return installed() ? *installed() : defaults;
}

void PlaylistStoreHooks_c::install(PlaylistStoreHooks_c *hooks)
{
    // Pass nullptr before destroying the installed object, or current() would return a dangling
    // reference.
    installed() = hooks;
}

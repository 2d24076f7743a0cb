#pragma once
// What the playlist store asks of the modules above it (see core/provider.h).

#include "core/provider.h"

#include <qcoro/qcorotask.h>

struct LibraryAsks
{
    // Handles the start link and plays the command-line files; true only when files were given.
    static inline SnvProvider_c<QCoro::Task<bool>()> initSongIntent{
        "initSongIntent", "shell", []() -> QCoro::Task<bool> { co_return false; }};
    // The storage permission (always granted on the desktop until the permission page lands).
    static inline SnvProvider_c<QCoro::Task<bool>()> requiredNormalStoragePermission{
        "requiredNormalStoragePermission", "settings", []() -> QCoro::Task<bool> { co_return true; }};
    // The offline-start option.
    static inline SnvProvider_c<bool()> offlineInitApp{"offlineInitApp", "shell", [] { return false; }};
    // The server availability state (200 until a check answers otherwise).
    static inline SnvProvider_c<int()> serverAvailableState{"serverAvailableState", "shell", [] { return 200; }};
};

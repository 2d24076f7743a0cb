#pragma once
// The shell's calls into the playlist store (library module): the song switches of the tray, the
// keys, the footer and the swipes, the files handed to the program, and what the store's start
// found. Each does nothing (answers false) without a registered playlist store.

#include <QStringList>

class ShellPlaylist_c
{
public:
    // PlaylistStore::prev_click / next_click as a user action; ignoreGuard switches even within
    // the store's guard time after the last switch (swipes do, buttons and keys don't).
    static void prev(bool ignoreGuard);
    static void next(bool ignoreGuard);
    // Plays the files as the external list (started, not awaited).
    static void playFiles(const QStringList &paths);
    // The store's start: files were given; the saved song was restored.
    static bool filesGivenAtStart();
    static bool restoredSongAtStart();
};

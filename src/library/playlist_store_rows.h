#pragma once
// The playlist store's settings rows with their defaults. The store reads them in its one batch
// (initDo) and writes them through write(), which deletes a row holding its default. Enum rows
// hold the member's code.

#include "core/setting_key.h"

struct PlaylistStoreRows_c
{
    // The current list without its songs, and the current song (JSON texts).
    static inline const SnvSettingKey_c<QString> currentList{1100002, QString()};
    static inline const SnvSettingKey_c<QString> currentSong{1120001, QString()};

    // MyPlayMode_c code (Order 1).
    static constexpr SnvSettingKey_c<qint64> playModel{1120000, 1};
    // MyAudioQuality_c code (Upper 100).
    static constexpr SnvSettingKey_c<qint64> useAudioQuality{1100004, 100};
    // MyAbilityState_c code (Auto 1).
    static constexpr SnvSettingKey_c<qint64> switchNextWhenPlayFaild{1100013, 1};
    // SonglistAutoScrollType_c code (None 1).
    static constexpr SnvSettingKey_c<qint64> songlistScrollType{1100015, 1};

    static constexpr SnvSettingKey_c<bool> doScrollToSSong{1100009, false};
    static constexpr SnvSettingKey_c<bool> doRestartOnPrev{1100010, false};
    static constexpr SnvSettingKey_c<bool> doAutoScanLocalSongsWhenStartApp{1100012, false};
    static constexpr SnvSettingKey_c<bool> enableAutoSwitchPlayMode{1100017, true};
    static constexpr SnvSettingKey_c<bool> showPlaylistInfo{1100018, true};

    // The library's folders and options (SnvLocalFileFinder_c JSON).
    static inline const SnvSettingKey_c<QString> localSongsConfig{1100005, QString()};
    // The remembered list positions (JSON object by pid); no positions deletes the row.
    static inline const SnvSettingKey_c<QString> songlistScrollPostion{1100014, QString()};

    // Rows the store reads and writes with the records they go with (not in the batch).
    // The pids of the local playlists (JSON array), read fresh before every change of the lists.
    static constexpr qint64 localListPids = 1100016;
    // The library's folder, artist and album indexes (SnvSongsCategory_c).
    static constexpr qint64 cateFloders = 1100006;
    static constexpr qint64 cateArtists = 1100007;
    static constexpr qint64 cateAlbums = 1100008;
};

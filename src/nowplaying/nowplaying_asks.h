#pragma once
// What the now-playing screen asks of modules that are not built yet (see core/provider.h).

#include "core/provider.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/popup/my_popup.h"

#include <QList>

#include <optional>

// The wave look of the audio-wave plugin's controller (AudioWaveController).
enum class WarpWaveType_e { None, IconScale, IOS_Siri_7, IOS_Siri_9 };

struct NowplayingAsks
{
    // The audio-wave plugin is enabled and its controller's wave type (None without one).
    static inline SnvProvider_c<WarpWaveType_e()> audioWaveType{"audioWaveType", "settings",
                                                                [] { return WarpWaveType_e::None; }};
    // The controller's scale animation value now (0..1, 0.5 the normal size) while its type is
    // IconScale; none without that animation.
    static inline SnvProvider_c<std::optional<double>()> audioWaveScale{"audioWaveScale", "settings",
                                                                        [] { return std::optional<double>(); }};
    // The app-animation plugin's play-page mini lyric type is Auto (a scrolling lyric under the
    // cover when there is room); false for its default, the mini lyric.
    static inline SnvProvider_c<bool()> miniLyricAuto{"miniLyricAuto", "plugins", [] { return false; }};
    // The LAN share and cast sheet for a list and its chosen songs, casting on
    // (PlaylistSongs::showSelectLanSharePlaylistAndSong); the menu offers it only while the LAN
    // server plugin is enabled.
    static inline SnvProvider_c<void(PlaylistEntity_c, QList<SongEntity_c>)> showLanShare{
        "showLanShare", "lan",
        [](PlaylistEntity_c, QList<SongEntity_c>) { MyPopup::showEasyToast(QStringLiteral("局域网分享暂不可用")); }};
    // The operating system's volume (0..1), none when it cannot be read; and setting it.
    static inline SnvProvider_c<std::optional<double>()> systemVolume{"systemVolume", "platform",
                                                                      [] { return std::optional<double>(); }};
    static inline SnvProvider_c<void(double)> setSystemVolume{"setSystemVolume", "platform", [](double) {}};
};

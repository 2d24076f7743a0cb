#pragma once
// The playlist store's side of the playback hooks: the current song, source resolution, the
// next-song line, the availability counts and the play-failure option. The shell installs this
// (or a subclass that adds the media controls, the LAN server and the overlay) with
// PlaybackHooks_c::install.

#include "playback/playback_hooks.h"

class PlaylistPlaybackHooks_c : public PlaybackHooks_c
{
public:
    std::optional<qint64> currentSongId() const override;
    QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src) override;
    void mustToNextSong(bool afterError) override;
    void songSrcAvailableShift(int succNum, int faildNum) override;
    bool switchNextWhenPlayFaildDisabled() const override;
    bool restoredSongAtStart() const override;
    bool isFileVideo(const QString &fileName) const override;
    void showToast(const QString &text) override;
};

#pragma once
// While the player still calls PlaybackHooks_c, the guard installs hooks that forward its calls to
// the seams the library answers (PlaybackAsks) and listens to (SnvPlaybackEvents_c), so the
// library tests drive the real wiring of snvInstall_library(). With playback/playback_hooks.h
// gone, the guard does nothing and these files can go.

#include <memory>

class PlaybackSeamBridgeGuard_c
{
public:
    PlaybackSeamBridgeGuard_c();
    ~PlaybackSeamBridgeGuard_c();
    PlaybackSeamBridgeGuard_c(const PlaybackSeamBridgeGuard_c &) = delete;
    PlaybackSeamBridgeGuard_c &operator=(const PlaybackSeamBridgeGuard_c &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The hooks side of the bridge (playback_hooks.h and playback_asks.h cannot meet in one file: both
// define PlaybackUrlAnswer_c); the answers are read in playback_seam_answers.cpp.
#include "playback_seam_bridge.h"

#if __has_include("playback/playback_hooks.h")
#include "playback/playback_events.h"
#include "playback/playback_hooks.h"
#include "playback_seam_answers.h"

namespace {
// Keeps no state: questions go to seam_answers and are returned as they come, notices are sent out
// as SnvPlaybackEvents_c events.
class Bridge_c : public PlaybackHooks_c
{
public:
    std::optional<qint64> currentSongId() const override { return seam_answers::currentSongId(); }
    QCoro::Task<PlaybackUrlAnswer_c> mediaSrcToUrl(MySrc_c src) override
    {
        return seam_answers::mediaSrcToUrl(std::move(src));
    }
    void mustToNextSong(bool afterError) override { SnvPlaybackEvents_c::mustToNextSong().notify(afterError, true); }
    void songSrcAvailableShift(int succNum, int faildNum) override
    {
        SnvPlaybackEvents_c::srcAvailableShift().notify(PlaybackSrcShift_c{succNum, faildNum}, true);
    }
    bool switchNextWhenPlayFaildDisabled() const override { return seam_answers::switchNextWhenPlayFaildDisabled(); }
    bool restoredSongAtStart() const override { return seam_answers::restoredSongAtStart(); }
    void postListen() override { SnvPlaybackEvents_c::played().notify({}, true); }
    bool isFileVideo(const QString &fileName) const override { return seam_answers::isFileVideo(fileName); }
};
} // namespace

struct PlaybackSeamBridgeGuard_c::Impl
{
    // Lives on the heap with Impl, so the pointer given to install() stays good while the guard
    // exists.
    Bridge_c bridge;
};

PlaybackSeamBridgeGuard_c::PlaybackSeamBridgeGuard_c() : m_impl(std::make_unique<Impl>())
{
    PlaybackHooks_c::install(&m_impl->bridge);
}

PlaybackSeamBridgeGuard_c::~PlaybackSeamBridgeGuard_c()
{
    // Runs before m_impl is destroyed, so the hooks are withdrawn while the bridge still exists.
    // It clears whatever is installed, so guards must not overlap.
    PlaybackHooks_c::install(nullptr);
}
#else
// The type must be complete here, or the unique_ptr could not be destroyed; m_impl stays null in
// this branch.
struct PlaybackSeamBridgeGuard_c::Impl
{
};
PlaybackSeamBridgeGuard_c::PlaybackSeamBridgeGuard_c() = default;
PlaybackSeamBridgeGuard_c::~PlaybackSeamBridgeGuard_c() = default;
#endif

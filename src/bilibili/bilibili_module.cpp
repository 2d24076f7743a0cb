// The video-site module: the Bili row of the source-type table (resolution to stream URLs), the
// play reports that follow the playlist store's play counts, and, with automation on, the
// loopback stub the client may be pointed at (SONVIA_BILI_STUB_ORIGIN).
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_pages_install.h"
#include "bilibili/bili_plugin.h"
#include "bilibili/bili_resolve.h"
#include "library/playlist_events.h"
#include "playback/my_media_player.h"
#include "shell/automation.h"

using namespace Qt::StringLiterals;

namespace {

void biliModuleRow()
{
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::Bili);
    row.resolve = [](MySrc_c src) { return BiliResolve_c::resolve(std::move(src)); };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, std::move(row));
}

void biliModuleReports()
{
    BiliPlugin_c &bili = BiliPlugin_c::to();
    bili.currentAudioSrc = []() -> std::optional<MySrc_c> {
        const MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        return p ? p->audioSrc() : std::nullopt;
    };
    bili.currentDurationMs = []() -> qint64 {
        const MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        return p ? p->duration.value() : 0;
    };
    static StreamzqSubscription_c sub;
    sub = SnvPlaylistEvents_c::playCounted().watch(
        [](const PlaylistPlayCount_c &e) { BiliPlugin_c::to().addPlayAndLikeEvent().notify({e.src, e.count}); }, false);
}

void biliModuleAutomation()
{
    if (!ShellAutomation_c::enabled())
        return;
    // Set before the first request (a restored song resolves at start).
    const QString origin = qEnvironmentVariable("SONVIA_BILI_STUB_ORIGIN");
    if (!origin.isEmpty() && !BiliHosts_c::setStubOriginForTest(origin))
        ShellAutomation_c::say(u"bili base refused"_s);
}

} // namespace

void snvInstall_bilibili()
{
    biliModuleRow();
    biliModuleReports();
    biliModuleAutomation();
    installBiliPages();
}

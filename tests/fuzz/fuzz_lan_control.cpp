// A /control body as any device on the network may post it: any bytes are answered with one of
// the route's codes (or end in an error the dispatcher logs) without crashing, and no song that
// names a file, a cache id, an asset or an address of another scheme than http(s) reaches the
// player or the play list.
#include "lan/lan_control.h"
#include "lan/lan_peer_songs.h"

#include "core/json_node.h"
#include "core/net/target_address.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void fuzzControlCheckSongs(const QList<SongEntity_c> &songs)
{
    for (const SongEntity_c &song : songs)
        for (const MySrc_c &src : SnvLanPeerSongs_c::sourcesOf(song)) {
            const auto kind = SnvLanPeerSongs_c::kindOf(src);
            if (kind == SnvLanPeerSongs_c::Kind::NotNetwork || kind == SnvLanPeerSongs_c::Kind::BadAddress)
                std::abort(); // a peer's song named what it may not
        }
}

void fuzzControlInstall()
{
    // Every name answers one address outside this machine, at once and without a lookup.
    SnvTargetAddress_c::lookup = [](QString) -> QCoro::Task<QList<QHostAddress>> {
        co_return QList<QHostAddress>{QHostAddress(u"203.0.113.7"_s)};
    };
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    a.playSong = [](PlaylistEntity_c list, SongEntity_c song) -> QCoro::Task<> {
        fuzzControlCheckSongs({song});
        fuzzControlCheckSongs(list.song);
        co_return;
    };
    a.appendSongsToPlay = [](QList<SongEntity_c> songs, bool) { fuzzControlCheckSongs(songs); };
    a.setCurrentList = [](PlaylistEntity_c list) { fuzzControlCheckSongs(list.song); };
    a.selectLyric = [](JsonNode_c, QString, SongEntity_c song, PlaylistEntity_c list) -> QCoro::Task<bool> {
        fuzzControlCheckSongs({song});
        fuzzControlCheckSongs(list.song);
        co_return true;
    };
}

// The command's code; 0 when it threw (the dispatcher logs that and closes the answer).
QCoro::Task<int> fuzzControlRun(QByteArray body)
{
    int code = 0;
    try {
        SnvLanControl_c control;
        auto run = control.onRequest(std::move(body));
        code = co_await std::move(run);
    } catch (const std::exception &) {
        code = 0;
    }
    co_return code;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_lan_control";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    static const bool installed = (fuzzControlInstall(), true);
    (void)app;
    (void)installed;

    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const int code = QCoro::waitFor(fuzzControlRun(body));
    if (code != 0 && code != 2000 && code != 4010 && code != 4004)
        std::abort();
    return 0;
}

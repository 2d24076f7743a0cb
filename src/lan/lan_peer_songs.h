#pragma once
// What a peer's songs may name, and which songs came from peers. A peer's song plays from the
// network: its sources are http(s) addresses (judged later against this device's addresses) or
// ids of a service; a file, a cache id or a built-in asset of this device is never taken from a
// peer, nor an address of another scheme. Songs that peers put into the play list are remembered
// so that this device never serves or relays their sources as its own.
//
//   QUrl url;
//   switch (SnvLanPeerSongs_c::kindOf(src, &url)) { ... }
//   SnvLanPeerSongs_c::remember(songs);                 // once a command took them
//   if (SnvLanPeerSongs_c::isPeerGiven(song)) skip();   // when judging the current list

#include "data/song_entity.h"

#include <QList>
#include <QUrl>

class SnvLanPeerSongs_c
{
public:
    enum class Kind {
        Empty,      // no source text
        Service,    // an id a service resolves (a video site, a drive, the maker's server)
        Address,    // an http(s) address; `address` is set
        NotNetwork, // a file, a cache id, a document or an asset of this device
        BadAddress, // an address of another scheme, or a link that is no address at all
    };
    static Kind kindOf(const MySrc_c &src, QUrl *address = nullptr);

    // Every source a song names: audio, video, cover, small cover, lyric.
    static QList<MySrc_c> sourcesOf(const SongEntity_c &song);

    // A song a peer shows this device (the remote-control page's mirror): a cover or lyric that
    // names a file here or another scheme is dropped (the default cover shows), and the hosts of
    // its http(s) ones are judged as outside-only when fetched. Its audio stays as the peer sent it:
    // it goes back to the peer in commands.
    static SongEntity_c shownFromPeer(SongEntity_c song);

    // Songs a peer's command put into this device's lists (the latest few thousand are kept).
    static void remember(const QList<SongEntity_c> &songs);
    // Whether one of the song's audio sources came from a peer.
    static bool isPeerGiven(const SongEntity_c &song);
    static void resetForTest();
};

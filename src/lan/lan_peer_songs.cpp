/*
 * Sorts song sources by what their type and text point to, and prepares songs received from a peer
 * for display. It also keeps a bounded, process-wide record of audio sources that peers have
 * given, which remember() fills and isPeerGiven() queries. A mutex guards that record, so those
 * calls may come from different threads.
 */
#include "lan/lan_peer_songs.h"

#include "core/net/target_address.h"
#include "data/src_infos.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kPeerGivenKept = 4096;

// keys answers lookups and order holds the same keys from oldest to newest for eviction. Both must
// change together under lock, or a key could stay forever or be dropped too early.
struct PeerGivenSet
{
    QMutex lock;
    QSet<QString> keys;
    std::deque<QString> order;
};

PeerGivenSet &peerGiven()
{
    static PeerGivenSet s;
    return s;
}

// The type is part of the key, so the same text under two types counts as two sources. The line
// break keeps the two parts from running together.
QString peerGivenKey(const MySrc_c &src) { return src.info->typeStr() + u'\n' + src.src; }

// The scheme of a text that starts with one ("name:"), empty for none. One letter before the
// colon is a drive letter, not a scheme.
QString peerSrcScheme(const QString &text)
{
    static const QRegularExpression scheme(u"^([A-Za-z][A-Za-z0-9+.-]+):"_s);
    const auto m = scheme.match(text);
    // Lower case lets "HTTPS:" match the comparison with "https" in kindOf.
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

} // namespace

// The checks run in a fixed order: blank text, then type, then scheme. address is written only
// when the result is Kind::Address and may be null.
SnvLanPeerSongs_c::Kind SnvLanPeerSongs_c::kindOf(const MySrc_c &src, QUrl *address)
{
    const QString text = src.src.trimmed();
    if (text.isEmpty())
        return Kind::Empty;
    switch (src.type()) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::LocalContentUrl:
    case MySrcType_e::Asset:
        return Kind::NotNetwork;
    case MySrcType_e::Disable:
        return Kind::Empty;
    default:
        break;
    }
    const QString scheme = peerSrcScheme(text);
    if (scheme.isEmpty()) {
        // A link is played as it is written: without a scheme it is a path of this device.
        const bool link = src.type() == MySrcType_e::UrlLink || src.type() == MySrcType_e::MyLink
                          || src.type() == MySrcType_e::MyCos || src.type() == MySrcType_e::Undefined;
        // A bare "a/b.mp3" is a BadAddress as a UrlLink, while the same text under a type not
        // listed above is a Service, an identifier and not an address.
        return link ? Kind::BadAddress : Kind::Service;
    }
    // This holds for service types too: "file:" or "ftp:" gives BadAddress whatever type reached
    // this point.
    if (scheme != u"http"_s && scheme != u"https"_s)
        return Kind::BadAddress;
    // Strict mode refuses a malformed URL instead of repairing it. The host is tested separately,
    // because "http:a" can parse without having one.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return Kind::BadAddress;
    if (address)
        *address = url;
    return Kind::Address;
}

QList<MySrc_c> SnvLanPeerSongs_c::sourcesOf(const SongEntity_c &song)
{
    QList<MySrc_c> out = song.audio;
    out += song.video;
    out.append(song.icon);
    if (song.icon_96)
        out.append(*song.icon_96);
    out.append(song.lyric);
    return out;
}

// Works on its own copy of the song. Only the icon, the small icon and the lyric are checked;
// audio and video are returned as they came.
SongEntity_c SnvLanPeerSongs_c::shownFromPeer(SongEntity_c song)
{
    // True when the source may stay.
    const auto keep = [](const MySrc_c &src) {
        QUrl url;
        switch (kindOf(src, &url)) {
        case Kind::NotNetwork:
        case Kind::BadAddress:
            return false;
        case Kind::Address:
            // keep does more than answer: an accepted address is also marked here, before the song
            // is returned. Empty and Service sources stay without a mark.
            SnvTargetAddress_c::markChosenElsewhere(url);
            return true;
        default:
            return true;
        }
    };
    // A refused source is replaced by an empty one of its own kind, so later code still finds an
    // icon and a lyric object; only the optional small icon is removed entirely.
    if (!keep(song.icon))
        song.icon = MySrcImage_c();
    if (song.icon_96 && !keep(*song.icon_96))
        song.icon_96.reset();
    if (!keep(song.lyric))
        song.lyric = MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>());
    return song;
}

void SnvLanPeerSongs_c::remember(const QList<SongEntity_c> &songs)
{
    PeerGivenSet &s = peerGiven();
    QMutexLocker hold(&s.lock);
    for (const SongEntity_c &song : songs)
        for (const MySrc_c &a : song.audio) {
            const QString key = peerGivenKey(a);
            // A key that is already known keeps its place in the order, so being given again does
            // not delay its eviction.
            if (s.keys.contains(key))
                continue;
            s.keys.insert(key);
            s.order.push_back(key);
            // Adding key 4097 removes the oldest, which keeps the record at 4096 entries.
            while (qsizetype(s.order.size()) > kPeerGivenKept) {
                s.keys.remove(s.order.front());
                s.order.pop_front();
            }
        }
}

// One matching audio source is enough. A song without audio, or one whose keys have all been
// evicted, gives false.
bool SnvLanPeerSongs_c::isPeerGiven(const SongEntity_c &song)
{
    PeerGivenSet &s = peerGiven();
    QMutexLocker hold(&s.lock);
    for (const MySrc_c &a : song.audio)
        if (s.keys.contains(peerGivenKey(a)))
            return true;
    return false;
}

void SnvLanPeerSongs_c::resetForTest()
{
    PeerGivenSet &s = peerGiven();
    QMutexLocker hold(&s.lock);
    s.keys.clear();
    s.order.clear();
}

#pragma once
// A registered playlist store with five songs, the third one current, and no player: a switch
// publishes the chosen song and nothing plays. Records the switches the shell asks of it ("prev"
// or "next", with "!" when the switch came while the store's guard time was on, which only a
// switch that ignores the guard passes) into `switches` or the list given, and the files of the
// list that plays.

#include "core/my_store.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class PlaylistProbe_c
{
public:
    static constexpr int songCount = 5;

    explicit PlaylistProbe_c(QStringList *out = nullptr) : m_out(out ? out : &switches)
    {
        m_store = std::make_unique<PlaylistStore>();
        MyStore::put(m_store.get());
        PlaylistEntity_c list;
        list.pid = 200;
        list.type = 101;
        list.state = 200;
        list.access = 200;
        list.name = QStringLiteral("list");
        QList<SongEntity_c> songs;
        for (int sid = 1; sid <= songCount; ++sid) {
            auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
            const MySrc_c src(QStringLiteral("/nowhere/s%1.mp3").arg(sid), info);
            songs << SongEntity_c(QStringLiteral("s%1").arg(sid), QString(), {src}, sid);
        }
        list.setSongs(songs);
        QCoro::waitFor(m_store->set_ssong(list, list.song[2], false));
        m_index = m_store->getSsongIndex();
        m_watch = m_store->currentSong.watch([this](const SongEntity_c &) { onSong(); }, false);
    }
    ~PlaylistProbe_c()
    {
        m_watch.reset();
        MyStore::forget<PlaylistStore>();
    }
    PlaylistProbe_c(const PlaylistProbe_c &) = delete;
    PlaylistProbe_c &operator=(const PlaylistProbe_c &) = delete;

    // The guard time after a switch, on until released (a switch without "!" releases it again).
    void armGuard()
    {
        m_store->createDisableResetSongTimer();
        m_armed = true;
    }
    void releaseGuard()
    {
        m_store->disableResetSongTimer.reset();
        m_armed = false;
    }

    QStringList switches;
    int count(const QString &kind) const { return int(m_out->count(kind) + m_out->count(kind + u'!')); }

    // The sources of the current list's songs.
    QStringList listFiles() const
    {
        QStringList out;
        for (const SongEntity_c &s : m_store->currentList.value().song)
            for (const MySrc_c &src : s.audio)
                out << src.src;
        return out;
    }

private:
    void onSong()
    {
        const int now = m_store->getSsongIndex();
        if (now < 0 || m_index < 0) {
            m_index = now;
            return;
        }
        const int step = (now - m_index + songCount) % songCount;
        m_index = now;
        if (step == 0)
            return;
        *m_out << (step == 1 ? QStringLiteral("next") : QStringLiteral("prev")) + (m_armed ? QStringLiteral("!") : QString());
        if (!m_armed)
            m_store->disableResetSongTimer.reset();
    }

    QStringList *m_out;
    std::unique_ptr<PlaylistStore> m_store;
    StreamzqSubscription_c m_watch;
    int m_index = -1;
    bool m_armed = false;
};

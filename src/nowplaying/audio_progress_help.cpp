/*
 * Assembles the seek bar, time row and play button, and registers a builder for them with the
 * lyric store's ask. The optional song passes from the builder through the constructor into the
 * button's handler, where onPlayTap chooses between starting it and toggling the player.
 */
#include "nowplaying/audio_progress_help.h"

#include "core/detached_task.h"
#include "kit/kit_events.h"
#include "kit/design_units.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lyricstore/lyricstore_asks.h"
#include "nowplaying/media_progress.h"
#include "playback/my_media_player.h"
#include "shell/music_play_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The block is returned without a parent, so the caller has to give it one or delete it.
QWidget *MediaProgressBase::buildAudioProgressHelp(std::optional<SongEntity_c> song)
{
    return new AudioProgressHelp(std::move(song));
}

void AudioProgressHelp::onPlayTap(const std::optional<SongEntity_c> &song)
{
    PlaylistStore *store = PlaylistStore::to();
    // With "a" current, a tap for "b" starts "b" and returns, so the new song is not toggled as
    // well. A tap for "a", no song or no playlist store falls through to the toggle.
    if (song && store && song->sid != store->currentSong.value().sid) {
        snvDetach(store->play_ssong(store->currentList.value(), *song, false), "AudioProgressHelp.play");
        return;
    }
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach(p->playOrPause(), "AudioProgressHelp.playOrPause");
}

void AudioProgressHelp::install()
{
    LyricStoreAsks::audioProgressHelp.install(
        [](std::optional<SongEntity_c> song) { return MediaProgressBase::buildAudioProgressHelp(std::move(song)); });
}

AudioProgressHelp::AudioProgressHelp(std::optional<SongEntity_c> song, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"audioProgressHelp"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_bar = new MediaProgressBase({MyDirection_e::LeftToRight, false, false});
    col->addWidget(m_bar);

    // Has no parent while it is filled; col->addLayout below hands its widgets to this block.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_current = new MediaProgressCurrent;
    auto *slash = new MyTextMain(u"/"_s, MediaProgressCurrent::defStyle());
    slash->setObjectName(u"audioProgressSlash"_s);
    m_duration = new MediaProgressDuration;
    row->addWidget(m_current);
    row->addWidget(slash);
    row->addWidget(m_duration);
    row->addStretch(1); // the time part takes the free width
    m_play = new MusicPlayButton(120);
    m_play->setObjectName(u"audioProgressPlay"_s);
    // The handler owns the song given at build time and compares it with whatever is current when
    // tapped.
    m_play->base()->painter.params.onTap = [song = std::move(song)] { onPlayTap(song); };
    row->addWidget(m_play);
    col->addLayout(row);
    myKeepUnitSizes(this, [this, col, row] {
        col->setSpacing(int(r(10)));
        m_bar->setFixedHeight(int(r(70)));
        row->setSpacing(int(r(10)));
    });
}

#pragma once
// The compact progress block of the one player (MediaProgressBase::buildAudioProgressHelp), for
// sheets that change something at a play position: a seek bar (no mask style, no wave preview),
// 10 units below it a row of the current time, "/", the duration and a play button.
//
//   auto *block = MediaProgressBase::buildAudioProgressHelp(song);

#include "data/song_entity.h"

#include <QWidget>

#include <optional>

class MediaProgressBase;
class MediaProgressCurrent;
class MediaProgressDuration;
class MusicPlayButton;

class AudioProgressHelp : public QWidget
{
    Q_OBJECT
public:
    explicit AudioProgressHelp(std::optional<SongEntity_c> song = std::nullopt, QWidget *parent = nullptr);

    // The button's tap: plays `song` in the current list when its id is not the current song's,
    // else plays or pauses.
    static void onPlayTap(const std::optional<SongEntity_c> &song);
    // Answers the lyric store's question for the block (the time-adjust sheet shows it).
    static void install();

    MediaProgressBase *bar() const { return m_bar; }
    MediaProgressCurrent *current() const { return m_current; }
    MediaProgressDuration *durationLabel() const { return m_duration; }
    MusicPlayButton *playButton() const { return m_play; }

private:
    MediaProgressBase *m_bar = nullptr;
    MediaProgressCurrent *m_current = nullptr;
    MediaProgressDuration *m_duration = nullptr;
    MusicPlayButton *m_play = nullptr;
};

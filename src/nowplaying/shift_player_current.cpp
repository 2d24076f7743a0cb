#include "nowplaying/shift_player_current.h"

#include "playback/audio_store.h"
#include "playback/my_media_player.h"

void BuildShiftPlayerCurrent::defOnShift(qint64 ms)
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->shiftCurrent(ms, ms >= 1);
}

qint64 BuildShiftPlayerCurrent::stepMs()
{
    AudioStore *a = AudioStore::to();
    return qint64((a ? a->forwordRewindStep : 5.0) * 1000);
}

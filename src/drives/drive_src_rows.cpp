#include "drives/drive_src_rows.h"

#include "lyricstore/lyric_song_update.h"

void driveExtendOutLyric(MySrcType_e type, std::function<bool()> enabled)
{
    auto &option = LyricSongUpdate_c::extendOutLyricOption();
    std::function<bool(MySrcType_e)> before = option;
    option = [before, type, enabled](MySrcType_e asked) {
        if (asked == type)
            return enabled();
        return before ? before(asked) : true;
    };
}

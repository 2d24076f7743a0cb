#include "lyrics/lyric_src_binding.h"

// The lyric model reads the data layer's lyric records from the start.
void snvInstall_lyrics()
{
    LyricSrcRef_c::install();
}

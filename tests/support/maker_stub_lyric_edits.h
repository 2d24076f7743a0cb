#pragma once
// The maker's server's calls that change a created lyric, on a StubHttpServer over the same
// state as the created-lyric routes (maker_stub_lyrics.h), answering {code, data, tip}:
//   POST JSON /api/lyric/set/create/src   ?lrcid&timeType, body: the lyric's JSON -> replaces its text
//   POST form /api/lyric/set/create/info  lrcid, name, artist, copyright, access, depict -> replaces them
// Every call needs a signed-in caller (4000); a missing or unknown id answers 4010, a body that is
// not a JSON object 4011; `failSrc` / `failInfo` make the calls answer that code instead.

#include "support/maker_stub_lyrics.h"

namespace sonvia::test {

struct MakerLyricEditsState
{
    int failSrc = 0;
    int failInfo = 0;
    int srcCalls = 0;
    int infoCalls = 0;
};

void installLyricEditRoutes(StubHttpServer &server, MakerLyricsState &lyrics, MakerLyricEditsState &edits);

} // namespace sonvia::test

// Source text forms, song and playlist JSON from outside: reading never crashes, and what is read
// writes back to a text that reads the same.

#include "core/json_node.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "data/src_infos.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const MySrc_c audio = SongAudioSrcInfo_c::fromString(text);
    // An Undefined source whose raw text starts with an object is ambiguous by design.
    if (audio.type() != MySrcType_e::Undefined || !audio.src.startsWith(u'{')) {
        const MySrc_c again = SongAudioSrcInfo_c::fromString(audio.toString());
        if (again.src != audio.src || again.type() != audio.type())
            std::abort();
    }
    (void)SongEntity_c::audioSrcToKey(audio);
    (void)SongAudioSrcInfo_c::tryGetFileName(&audio);
    (void)SongVideoSrcInfo_c::fromString(text).toString();
    (void)MySrcImage_c::fromString(text).toString();

    if (auto json = JsonNode_c::parse(text)) {
        const QString written = json->toJsonText();
        const auto back = JsonNode_c::parse(written);
        if (!back || back->toJsonText() != written)
            std::abort();
    }
    if (auto song = SongEntity_c::fromJsonStr(text))
        (void)song->toJsonStr();
    (void)SongEntity_c::listFromJsonStr(text);
    if (auto list = PlaylistEntity_c::fromJsonStr(text))
        (void)list->toJsonStr_noSong();
    return 0;
}

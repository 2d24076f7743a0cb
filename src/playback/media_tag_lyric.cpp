// The lyric held by a file's tags, apart from the readers of media_coder.cpp: it needs only the
// media information and the LRC reader.
#include "lyrics/lrc_codec.h"
#include "playback/media_coder.h"

std::optional<SnvTagLyric_c> MyMediaCoder_c::getTagLyric(const SnvMediaInfo_c &info)
{
    std::optional<SnvTagLyric_c> choice;
    for (const auto &[name, text] : info.getTagLyricList()) {
        SnvTagLyric_c candidate{name, text, Lyriczq_c::decodeLrcString(text)};
        if (!choice) {
            choice = std::move(candidate);
            continue;
        }
        const bool choiceUnknown = choice->lyric.timeType == LyricTimeType_e::Unknown;
        const bool laterTimed = candidate.lyric.timeType != LyricTimeType_e::Unknown;
        if (choiceUnknown || (laterTimed && candidate.text.size() > choice->text.size()))
            choice = std::move(candidate);
    }
    return choice;
}

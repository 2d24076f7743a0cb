/*
 * Fuzzes the LRC codec, aborting when a decoded line breaks a rule so that the fuzzer keeps the
 * input. Only the first decode is checked; the encoding, second decode and JSON pass just have to
 * finish.
 */
#include "lyrics/lrc_codec.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Decodes the input as LRC, checks the invariants of the result, writes it back and decodes that.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const LyricSrcEntity_c lyric = Lyriczq_c::decodeLrcString(text);
    for (const LyricSrcItemEntity_c &line : lyric.lrc) {
        if (line.content.isEmpty())
            std::abort();
        int previous = 0;
        for (const LyricSrcTime_c &t : line.timelist) {
            if (t.index < previous || t.index > line.content.size())
                std::abort();
            // An index equal to the content size is allowed, so the bounds are tested before the
            // characters are read. Index 1 in a line of one two-unit emoji would split it and
            // aborts.
            if (t.index > 0 && t.index < line.content.size() && line.content[t.index].isLowSurrogate()
                && line.content[t.index - 1].isHighSurrogate())
                std::abort();
            previous = t.index;
        }
    }
    const QString written = Lyriczq_c::encodeLrcString(lyric.lrc, Lyriczq_c::defEncodeInfo());
    const LyricSrcEntity_c again = Lyriczq_c::decodeLrcString(written);
    (void)LyricSrcEntity_c::fromJsonStr(again.toJsonStr());
    return 0;
}

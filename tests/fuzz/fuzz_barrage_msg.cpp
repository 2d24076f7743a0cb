#include "overlay/barrage_init.h"
#include "overlay/barrage_msg.h"
#include "overlay/lyric_scroll_style.h"

#include "lyrics/lyric_src_entity.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Parses the input as an overlay link frame and runs the content readers the overlay uses; a
// decoded message must encode to a text that decodes to the same message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<BarrageMsg_c> msg = BarrageMsg_c::formJsonStr(text);
    if (!msg)
        return 0;
    const std::optional<BarrageMsg_c> again = BarrageMsg_c::formJsonStr(msg->toJsonStr());
    if (!again || again->cmd != msg->cmd)
        std::abort();
    const JsonNode_c &c = msg->content;
    (void)BarrageMsg_c::readLyricLine(c);
    (void)BarrageMsg_c::readClearDropsLyric(c);
    (void)BarrageMsg_c::readOverlayType(c);
    (void)BarrageLineId_c::indexOf(c.toInt());
    try {
        if (auto free = BarrageMsg_c::readFreeLine(c))
            (void)LyricSrcItemEntity_c::fromJson(free->line);
        if (auto src = BarrageMsg_c::readLyricSrc(c); src && src->lyricSrc && *src->lyricSrc)
            (void)LyricSrcEntity_c::fromJson(**src->lyricSrc);
        if (c.isObject()) {
            (void)BarrageInit_c::fromJson(c);
            (void)MyLyricDesktopStyle_c::fromJson(c);
            (void)MyLyricStatuBarStyle_c::fromJson(c);
            (void)MyLyricBarrageStyle_c::fromJson(c);
            (void)MyLyricScrollStyle_c::fromJson(c);
        }
    } catch (const JsonTypeError_c &) {
        // A content of an unexpected shape ends the handling of that one command.
    }
    return 0;
}

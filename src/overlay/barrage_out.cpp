/*
 * Passes outgoing overlay messages to a replaceable sink and asks a replaceable source for the
 * current lyric, so callers need no access to the link itself.
 */
#include "overlay/barrage_out.h"

namespace {
std::function<void(const BarrageMsg_c &)> &barrageOutSink()
{
    static std::function<void(const BarrageMsg_c &)> sink;
    return sink;
}
std::function<BarrageMsg_c()> &barrageOutLyricSrc()
{
    static std::function<BarrageMsg_c()> source;
    return source;
}
} // namespace

namespace SnvBarrageOut {
void send(const BarrageMsg_c &msg)
{
    if (!barrageOutSink())
        return;
    try {
        barrageOutSink()(msg);
    } catch (...) {
    }
}

void setSink(std::function<void(const BarrageMsg_c &)> sink) { barrageOutSink() = std::move(sink); }

bool hasSink() { return bool(barrageOutSink()); }
void setLyricSrcSource(std::function<BarrageMsg_c()> source) { barrageOutLyricSrc() = std::move(source); }

BarrageMsg_c lyricSrcMessage()
{
    if (barrageOutLyricSrc()) {
        try {
            return barrageOutLyricSrc()();
        } catch (...) {
        }
    }
    // Reached without a source and also after a source threw, so the initial messages still get a
    // well-formed command 104 with no lyric.
    return BarrageMsg_c::lyricSrc(nullptr, std::nullopt);
}
} // namespace SnvBarrageOut

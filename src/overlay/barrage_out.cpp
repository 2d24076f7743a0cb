#include "overlay/barrage_out.h"

namespace {
std::function<void(const BarrageMsg_c &)> &barrageOutSink()
{
    static std::function<void(const BarrageMsg_c &)> sink;
    return sink;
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
} // namespace SnvBarrageOut

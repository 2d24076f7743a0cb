#pragma once
// The main process's sending end of the overlay link (BarrageStore::outData). The launcher sets the
// sink while a link exists; without one a message is dropped, and a sink's failure is swallowed.
//
//   SnvBarrageOut::send(BarrageMsg_c::position(ms));

#include "overlay/barrage_msg.h"

#include <functional>

namespace SnvBarrageOut {
void send(const BarrageMsg_c &msg);
// Empty: no link (messages are dropped).
void setSink(std::function<void(const BarrageMsg_c &)> sink);
bool hasSink();
// The current lyric as command 104 for the overlay's initial messages, installed by the lyric
// store's side; without one: {"lyricSrc": null, "srcInfo": null}.
void setLyricSrcSource(std::function<BarrageMsg_c()> source);
BarrageMsg_c lyricSrcMessage();
} // namespace SnvBarrageOut

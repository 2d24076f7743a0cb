#pragma once
// One shown line of the overlay: a flying line of the Barrage kind or the status-bar line. Its
// lane and motion come from the lane scheduler at its first build.

#include "lyrics/lyric_src_entity.h"
#include "overlay/barrage_scheduling.h"

#include <optional>

class MyBarrageItem_c
{
public:
    qint64 key = 0; // process-wide counter, the view's identity
    qint64 id = 0;  // the line id
    qint64 tag = 0;
    bool isTranslate = false;
    LyricSrcItemEntity_c content;
    double position = 0; // 0..100 across the band
    double textWidth = 0;
    double textHeight = 0;
    double startPhase = 0; // the shared controller's value when the item was made
    qint64 bornMs = 0;     // the store's clock when the item was made
    bool built = false;    // the lane was asked for
    std::optional<SnvBarrageLane_c> lane;

    // Horizontal shift in pixels from the band's left edge for the controller value.
    double xAt(double controllerValue) const;
    // Vertical offset in pixels from the band's top.
    double yOffset() const { return lane ? lane->laneDy * textHeight : 0; }
};

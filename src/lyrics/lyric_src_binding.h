#pragma once
// The lyric model inside the data layer's lyric records: installs the factory through which the
// records, caches and stores read a lyric's JSON into a LyricSrcEntity_c.
//
//   LyricSrcRef_c::install();                       // once at start-up, before any record is read
//   const LyricSrcEntity_c &l = LyricSrcRef_c::lyricOf(*record.src);

#include "data/lyric_src_ref.h"
#include "lyrics/lyric_src_entity.h"

class LyricSrcRef_c : public LyricSrcEntityBase_c
{
public:
    explicit LyricSrcRef_c(LyricSrcEntity_c lyric);

    LyricSrcEntity_c lyric;

    JsonNode_c toJson() const override { return lyric.toJson(); }
    int timeType() const override { return LyricTimeType_c::toCode(lyric.timeType); }
    void updateTimeType() override { lyric.updateTimeType(); }
    int lineCount() const override { return int(lyric.lrc.size()); }

    static void install();
    // The lyric of a record's text (read from its JSON when another factory made it; an empty
    // lyric when that does not read).
    static LyricSrcEntity_c lyricOf(const LyricSrcEntityBase_c &src);
};

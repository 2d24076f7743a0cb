/*
 * Lets data-layer records carry a parsed lyric through an installed factory, and gets the
 * LyricSrcEntity_c back out of a record.
 */
#include "lyrics/lyric_src_binding.h"

LyricSrcRef_c::LyricSrcRef_c(LyricSrcEntity_c l) : lyric(std::move(l))
{
    json = JsonNode_c(); // the lyric itself is the state; toJson() writes it
}

void LyricSrcRef_c::install()
{
    LyricSrcEntityBase_c::installFactory([](const JsonNode_c &value) -> std::shared_ptr<LyricSrcEntityBase_c> {
        return std::make_shared<LyricSrcRef_c>(LyricSrcEntity_c::fromJson(value));
    });
}

LyricSrcEntity_c LyricSrcRef_c::lyricOf(const LyricSrcEntityBase_c &src)
{
    if (const auto *ref = dynamic_cast<const LyricSrcRef_c *>(&src))
        return ref->lyric;
    // Only a JsonTypeError_c ends in the empty lyric; another exception would reach the caller.
    try {
        return LyricSrcEntity_c::fromJson(src.toJson());
    } catch (const JsonTypeError_c &) {
        return LyricSrcEntity_c();
    }
}

#pragma once
// What the drives' rows of the source-type table share.

#include "core/media_src/my_src_type.h"

#include <functional>

// The lyric lookup reads the external lyrics of songs of `type` while `enabled` answers true.
void driveExtendOutLyric(MySrcType_e type, std::function<bool()> enabled);

#pragma once

#include <QHash>

// Traditional Chinese characters to their simplified forms, one UTF-16 code unit to one, from
// OpenCC's character table (first candidate). Loaded once; empty when OpenCC's data is missing.
// Made for AhoCorasick's folding map.
const QHash<char16_t, char16_t> &traditionalToSimplifiedCharMap();

#pragma once

#include <QHash>
#include <QString>

// Traditional Chinese characters to their simplified forms, one UTF-16 code unit to one, from
// OpenCC's character table (first candidate). Loaded once; empty when OpenCC's data is missing.
// Made for AhoCorasick's folding map.
const QHash<char16_t, char16_t> &traditionalToSimplifiedCharMap();

// The text with every traditional character of that table replaced by its simplified form
// (the text unchanged when the table is missing). The one traditional -> simplified fold.
QString traditionalToSimplified(const QString &text);

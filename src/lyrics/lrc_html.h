#pragma once
// HTML character references in LRC lines, through the shared HTML entity decoder.

#include <QString>

#include <optional>

class LrcHtml_c
{
public:
    // Cheap pre-check: only a line with '&' can hold a reference.
    static bool mayHoldReference(QStringView line) { return line.contains(u'&'); }
    // The line with its references replaced; none when decoding failed (the caller keeps the line).
    static std::optional<QString> unescape(QStringView line);
};

#pragma once
// The settings rows of the shell's stores, on top of the named keys (core/setting_key.h): each
// store reads its rows in one batch (SnvParse_c::parseMultiSingletionEntityDB) and writes them
// through the key. A setting's row goes at its default (SnvSettingKey_c::write); a record the
// program keeps whatever its value (the last build, the close-button choice, the window's
// geometry) is written as it is (keepRow).

#include "core/setting_key.h"
#include "data/snv_parse.h"

#include <optional>

// The value of a batch row under `key`; nothing when the row is absent or unreadable.
template<typename T>
std::optional<T> rowValue(const SnvSettingKey_c<T> &key, const SingletionEntityDB *row)
{
    const std::optional<QString> text = SnvParse_c::valueOf(row);
    if (!text)
        return std::nullopt;
    return key.parseText(*text);
}

// The value of a batch row, the key's default when absent or unreadable.
template<typename T>
T rowValueOr(const SnvSettingKey_c<T> &key, const SingletionEntityDB *row)
{
    return rowValue(key, row).value_or(key.def);
}

// Writes the row even at the default.
template<typename T>
void keepRow(const SnvSettingKey_c<T> &key, const T &value)
{
    snv_setting_detail::startWrite(key.key, key.toText(value));
}

// Writes a row's text as a store's row writer gives it (nothing: no row).
inline void writeRowText(qint64 key, std::optional<QString> text)
{
    snv_setting_detail::startWrite(key, std::move(text));
}

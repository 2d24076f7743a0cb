#pragma once
// A read of the maker's server whose answer is kept in a row: the kept copy's sync stamp goes
// along as `cache_time` (whole seconds) when the copy holds data other than "[]", and the answer
// code 2304 says the kept copy is current. Cache and network are ordered by MyLoadPlain_e:
// OnlyCache reads the row only, OnlyNet calls only, CacheOrNet calls when the row gives nothing,
// NetOrCache falls back to the row only when the call got no answer (code -1).

#include "core/net/http_types.h"
#include "kit/icons.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class MyResponse_c;

// A kept copy: its text and its sync stamp (ms since the epoch; none counts as 0).
struct SnvKeptCopy_c
{
    std::optional<QString> data;
    std::optional<qint64> syncTime;
};

struct SnvServerCachedRead_c
{
    // The kept copy (nothing: none). Read once, before anything else.
    std::function<QCoro::Task<std::optional<SnvKeptCopy_c>>()> readKept;
    // The call; `cacheTime` in seconds, or nothing to leave the key out.
    std::function<QCoro::Task<MyHttpResponsePtr>(std::optional<qint64> cacheTime)> call;
    // Takes a kept text; false when it cannot be used.
    std::function<bool(const QString &text)> useKept;
    // Takes a successful answer; the text to keep (rewritten with the time now as its stamp), or
    // nothing when the answer cannot be used.
    std::function<std::optional<QString>(const MyResponse_c &answer)> useAnswer;
    // Keeps a new text with its stamp.
    std::function<void(const QString &text, qint64 syncTime)> keep;
    // Sends no cache_time and knows no code 2304.
    bool plain = false;

    // True when a copy (kept or fetched) was taken.
    QCoro::Task<bool> run(bool enableApiCache, MyLoadPlain_e loadPlain) const;
    // The cache_time of a kept copy, or nothing.
    static std::optional<qint64> cacheTimeOf(const std::optional<SnvKeptCopy_c> &kept);
};

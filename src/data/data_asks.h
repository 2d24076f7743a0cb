#pragma once
// What the data layer asks of the modules above it (see core/provider.h).

#include "core/provider.h"

#include <QString>
#include <QStringList>

#include <optional>

// The default artist splitter: the usual separators, no aliases.
QStringList snvDefaultSliceSongArtist(const QString &text);

struct SnvDataAsks
{
    // The signed-in user's uid, or nothing.
    static inline SnvProvider_c<std::optional<qint64>()> currentUid{
        "currentUid", "account", [] { return std::optional<qint64>(); }};
    // Whether the play mode is SimulateRand or SimulateRandReflush.
    static inline SnvProvider_c<bool()> isSimulateRandPlayMode{"isSimulateRandPlayMode", "library",
                                                               [] { return false; }};
    // The single artists of an artist text, canonical alias names, no repeats ignoring case.
    static inline SnvProvider_c<QStringList(const QString &)> sliceSongArtist{
        "sliceSongArtist", "library", &snvDefaultSliceSongArtist};
};

#pragma once
// What this layer asks of the stores above it. The shell installs these at start-up; the
// defaults keep the layer usable on its own (tests, tools).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SnvDataHooks
{
    // The signed-in user's uid, or nothing (user store).
    static std::function<std::optional<qint64>()> currentUid;
    // Whether the play mode is SimulateRand or SimulateRandReflush (playlist store).
    static std::function<bool()> isSimulateRandPlayMode;
    // The single artists of an artist text, with canonical alias names, no repeats ignoring case
    // (playlist store). Default: split at the usual separators, no aliases.
    static std::function<QStringList(const QString &)> sliceSongArtist;
    // Traditional to simplified Chinese characters. Default: OpenCC's character table, one
    // character to one (the same at write and at search time).
    static std::function<QString(const QString &)> toSimplified;

    // The default artist splitter.
    static QStringList defaultSliceSongArtist(const QString &text);
};

#pragma once
// What the shell's pages ask of the plugin registry (not built yet): whether a plugin is enabled,
// by its flag name ("enableMusicBgWeather", "enableWebdav", ...). Without the registry no plugin
// is enabled.

#include "core/provider.h"

#include <QString>

struct ShellPageAsks
{
    static inline SnvProvider_c<bool(const QString &flag)> pluginEnabled{"pluginEnabled", "plugins",
                                                                        [](const QString &) { return false; }};
};

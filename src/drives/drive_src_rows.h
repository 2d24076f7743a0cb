#pragma once
// What the drives' rows of the source-type table share.

#include "core/media_src/my_src_type.h"
#include "data/src_type_table.h"
#include "plugins/plugins_store.h"

#include <functional>

// The lyric lookup reads the external lyrics of songs of `type` while `enabled` answers true.
void driveExtendOutLyric(MySrcType_e type, std::function<bool()> enabled);

// A drive's row: its play addresses are cached, resolved by `resolve`; `sideLyricUrl` finds the
// side-car lyric and `deleteFile` removes a song's file; `headers`, where given, signs both the
// player's and the address's requests; the lyric lookup reads the songs' external lyrics while
// the plugin store's switch `outLyric` is on.
struct DriveSrcRowParts_c
{
    std::function<QCoro::Task<std::optional<SongSrcCacheValue_c>>(MySrc_c src)> resolve;
    std::function<QCoro::Task<std::optional<QString>>(MySrc_c src)> sideLyricUrl;
    std::function<QCoro::Task<bool>(MySrc_c src)> deleteFile;
    std::function<SnvHeadersTask(QString url)> headers;
    bool PluginsStore::*outLyric = nullptr;
};
void driveInstallSrcRow(MySrcType_e type, DriveSrcRowParts_c parts);

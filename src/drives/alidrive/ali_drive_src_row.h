#pragma once
// The AliDrive row of the source-type table: a file source (raw text the file id, appInfo1 the
// drive id) resolves to the drive's time-limited download URL; the account's Authorization goes
// only to the API origin; a song's file is deleted on its drive; the side-car ".lrc" is found by
// the file's path. Also the AliDrive option of the side-car lyric lookup.

#include "data/src_type_table.h"

class AliDriveSrcRow_c
{
public:
    static void install();
    // The resolution of one source: one AliDrive audio source with the URL (appInfo1 the HTTP
    // method) and the link's expiry; nothing without a drive id, a file id or a link.
    static QCoro::Task<std::optional<SongSrcCacheValue_c>> resolve(MySrc_c src);
    static QCoro::Task<std::optional<QString>> sideLyricUrl(MySrc_c src);
    static QCoro::Task<std::optional<Httpzq_Header>> headers(QString url);
};

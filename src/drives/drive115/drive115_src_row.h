#pragma once
// The 115 row of the source-type table: a file source (raw text the pick code, appInfo1 the file
// id) resolves to the drive's time-limited download link; the account's Authorization goes only
// to the open API origin; a song's file is deleted on the drive; the side-car ".lrc" is found by a
// search for the file's name. Also the 115 option of the side-car lyric lookup.

#include "data/src_type_table.h"

class Drive115SrcRow_c
{
public:
    static void install();
    // One Drive115 audio source with the link and its expiry; nothing without a pick code or link.
    static QCoro::Task<std::optional<SongSrcCacheValue_c>> resolve(MySrc_c src);
    static QCoro::Task<std::optional<QString>> sideLyricUrl(MySrc_c src);
    static QCoro::Task<std::optional<Httpzq_Header>> headers(QString url);
    // "a.flac" -> "a.lrc".
    static QString lyricNameOf(const QString &fileName);
};

#pragma once
// The Baidu Netdisk row of the source-type table: a file source (raw text the fs_id, appInfo1 the
// path) resolves to the file's download link, valid for 8 hours, played with the Baidu Netdisk
// request headers; a song's file is deleted by its path; the side-car ".lrc" is searched beside
// the file. Also the Baidu Netdisk switch of the side-car lyric lookup (settings row 1230014).

#include "data/src_type_table.h"

class BaiduPanSrcRow_c
{
public:
    static void install();
    // One BaiduPan audio source with the download link and the link's expiry (seconds); nothing
    // without an fs_id or a link. A Netdisk error is reported as "获取歌曲链接失败".
    static QCoro::Task<std::optional<SongSrcCacheValue_c>> resolve(MySrc_c src);
    static QCoro::Task<std::optional<QString>> sideLyricUrl(MySrc_c src);
};

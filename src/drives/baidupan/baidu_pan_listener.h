#pragma once
// The playlist binding of kind 60 ("百度网盘-文件夹"): its loader reads the songs below the bound
// Netdisk folders ({"path"} items, five levels at most, every folder whole), and its picker makes
// one item per folder chosen in the Baidu Netdisk folder picker.

#include "plugins/song_listener.h"

class BaiduPanListener_c
{
public:
    static constexpr qint64 kind = 60;
    static void install();
    static QCoro::Task<std::optional<QList<SongEntity_c>>> loadSongs(SongListenerBase_c binding,
                                                                     SongListenerBase_c::CancelFlag cancel);
    static QCoro::Task<std::optional<SongListenerBase_c>> pick();
};

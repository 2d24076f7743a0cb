#pragma once
// The loader of playlist bindings of kind 40 ("115云盘-文件夹"): the songs below the bound 115
// folders, read through the 115 browser's whole-folder walk (five levels, 100 a page, a page per
// 400 ms at most, under the abortable loading overlay).

#include "plugins/song_listener.h"

class Drive115ListenerLoader_c
{
public:
    static constexpr qint64 kind = 40;
    // None without items; the songs found (possibly none) otherwise.
    static QCoro::Task<std::optional<QList<SongEntity_c>>> load(SongListenerBase_c binding, SongListenerBase_c::CancelFlag cancel);
    static void install();
};

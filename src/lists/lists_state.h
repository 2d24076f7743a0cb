#pragma once
// The music page's state that the shell sets (loading, list kind, the small lyric) and its content.

#ifndef Q_MOC_RUN
#include "core/stream.h"
#include "data/playlist_entity.h"
#endif

class QWidget;

class ListsState_c
{
public:
    static inline Streamzq_c<bool> musicPageLoading{false};
    static inline PlayListContentType_e musicPageContentType = PlayListContentType_e::Mine;
    static inline Streamzq_c<bool> showSimpleLyric{false};
    // The music tab's content: the favourites card and the playlist list.
    static QWidget *buildMusicContent();
};

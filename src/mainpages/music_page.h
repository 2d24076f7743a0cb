#pragma once
// The music tab: the favourites card and the local or created server playlists with a switch
// between the two; in the row layout a side pane with the current song and the play controls.

#include "core/stream.h"
#include "data/playlist_entity.h"

#include <QWidget>

class MusicPage : public QWidget
{
    Q_OBJECT
public:
    explicit MusicPage(QWidget *parent = nullptr);
    static Streamzq_c<PlayListContentType_e> &playlistContentType();
    static Streamzq_c<bool> &isLoadingPlaylist();
    static Streamzq_c<bool> &showSimpleLyric();
    // Sets the kind and writes row 1300005 (also when unchanged).
    static void setPlaylistContentType(PlayListContentType_e type);
    // The list width the controllers start with: the usable width, or in the row layout
    // (width - 380 units) / 2.
    static double getListWidth();
    // The playlists part (switch bar and the lists of the kind).
    static QWidget *buildPlaylistManager();
    // The side pane of the row layout.
    static QWidget *buildRowControl();
    // The song line's text: name - artist with the default texts for empty ones.
    static QString songLine(const QString &name, const QString &artist);
};

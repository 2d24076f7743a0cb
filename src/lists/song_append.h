#pragma once
// Adding songs elsewhere: into the play queue right after the playing song, into a playlist the
// user picks, or into one playlist per folder group (a paced run that stops after three failures
// in a row).

#ifndef Q_MOC_RUN
#include "core/json_node.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/rx_obj.h"
#endif

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

// Folder groups: name -> (the folder's source listener or none, its songs), in folder order.
using SnvDirGroups = QList<QPair<QString, QPair<std::optional<JsonNode_c>, QList<SongEntity_c>>>>;

class SongBottomSheetAppend_c
{
public:
    // Inserts the songs after the playing song (songs already there move); answers how many were new.
    static int appendSongToPlay(const QList<SongEntity_c> &songs, bool tipIsNextPlay = true);
    // Picks a playlist (or a group kind) and adds the songs.
    static QCoro::Task<bool> showAppendSongToList(QList<SongEntity_c> songs, SnvDirGroups dirlist = {},
                                                  QString groupName = QStringLiteral("文件夹"));
    // Adds the songs to one playlist (not held yet, at its head) and saves it with the owner check.
    static QCoro::Task<bool> appendSongsToPlaylist(QList<SongEntity_c> songs, PlaylistEntity_c *target);

    struct GroupRunOptions_c
    {
        PlayListContentType_e kind = PlayListContentType_e::Local;
        std::optional<std::chrono::milliseconds> delay; // default: 500 ms Mine, 200 ms Local
        std::shared_ptr<MyRxObj_c<bool>> cancel;
        bool showAlert = true;
    };
    struct GroupRunResult_c
    {
        QStringList successes;
        QStringList failures;
        int failuresInRow = 0;
        bool allDone = false;
        QString alertText;
    };
    static QCoro::Task<GroupRunResult_c> runGroups(SnvDirGroups dirlist, GroupRunOptions_c options);
    static QString groupAlertText(int groups, int successes, int failuresInRow, const QStringList &failed);
};

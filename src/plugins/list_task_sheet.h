#pragma once
// The automatic-task sheet of a playlist or of the favourites (tasks of the kind Playlist): the
// confirmed set goes into the playlist, which is saved (a local list in the database, any other
// on the server) before the sheet closes; the store's own copy of the list takes the set too.

#include "data/playlist_entity.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ScriptEntity_c;

class ListTaskSheet_c
{
public:
    ListTaskSheet_c() = delete;

    // The saved playlist, none when the sheet closed without a saved set.
    static QCoro::Task<std::optional<PlaylistEntity_c>> showPlaylistTasks(PlaylistEntity_c list);
    // The confirm step: the list with `set` saved; false (the sheet stays open) when the save failed.
    static QCoro::Task<bool> saveListTasks(std::shared_ptr<PlaylistEntity_c> list, std::shared_ptr<ScriptEntity_c> set);
};

// Answers the lists' question for the playlist task sheet.
void installListTaskSheet();

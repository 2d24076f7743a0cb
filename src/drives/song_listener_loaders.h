#pragma once
// The playlist source bindings served by the drives: the loaders of WebDAV folders (kind 20) and
// AliDrive folders (kind 50), their folder pickers in the playlist's sync sheet, and the automation
// command that drives that sheet.

#include "core/json_node.h"
#include "folders/out_drive_folder_list.h"

#include <QList>

void installSongListenerLoaders();
void installWebdavListenerLoader();
void installAliDriveListenerLoader();
// The automation command "bindings" (only with automation on).
void installSongListenerLoaderAutomation();

// One folder node per bound item, its path the item's `key` as text (empty when absent).
QList<MyDirPtr> songListenerFolderNodes(const QList<std::shared_ptr<JsonNode_c>> &items, const QString &key);

class SongListenerBase_c;
// The songs a walk below bound folders found; a failure inside it is logged against the binding
// `b` and leaves the list begun (empty).
QCoro::Task<QList<SongEntity_c>> songListenerWalk(std::function<QCoro::Task<OutDriveFolderList::FolderSongs>()> walk,
                                                  const SongListenerBase_c &b);

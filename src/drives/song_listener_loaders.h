#pragma once
// The playlist source bindings served by the drives: the loaders of WebDAV folders (kind 20) and
// AliDrive folders (kind 50), their folder pickers in the playlist's sync sheet, and the automation
// command that drives that sheet.

#include "core/json_node.h"
#include "folders/dir_entity.h"

#include <QList>

void installSongListenerLoaders();
void installWebdavListenerLoader();
void installAliDriveListenerLoader();
// The automation command "bindings" (only with automation on).
void installSongListenerLoaderAutomation();

// One folder node per bound item, its path the item's `key` as text (empty when absent).
QList<MyDirPtr> songListenerFolderNodes(const QList<std::shared_ptr<JsonNode_c>> &items, const QString &key);

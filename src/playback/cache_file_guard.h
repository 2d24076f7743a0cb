#pragma once
// Which cache files the player may delete after a play error: a source typed LocalCache can come
// from a server list, a peer or a link, so its path is trusted only when it names a regular file
// inside the program's own cache folder.

#include <QString>

// True when `path` is an absolute path without ".." segments naming a regular file (not a
// symbolic link) whose canonical location lies inside the canonical `folder`.
bool snvIsOwnCacheFile(const QString &path, const QString &folder);

#pragma once
// Folders that only this user enters (caches, sockets): each one the program makes below a
// root is created 0700, and one that already exists must be a real folder (not a link) owned by
// this user; it is then narrowed to 0700 (where the file system keeps modes). A folder that fails
// is refused, never used.
//
//   const auto folder = SnvPrivateFolder_c::make(cacheHome, u"sonvia/sonapp/audio"_s);
//   if (!folder.path) log(folder.refused); // nothing cached
//
// The root itself is the user's choice (the cache home, a folder picked in the settings) and is
// only made when missing.

#include <QString>

#include <optional>

struct SnvPrivateFolder_c
{
    std::optional<QString> path; // the folder, when usable
    QString refused;             // why not: the folder and what is wrong with it

    // `relative` below `root`, every part of it checked or made in turn.
    static SnvPrivateFolder_c make(const QString &root, const QString &relative);
};

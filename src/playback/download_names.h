#pragma once
// Names of downloaded songs: "<name>-<artist>" without \ * ? : " < > | . / (and without control
// characters), cut so that the file and its ".part" fit a file-system name, and the extension by
// the source's kind and size. A name never leaves its folder.

#include "core/media_src/my_src.h"

#include <QString>

#include <optional>

class SongEntity_c;

class SnvDownloadNames_c
{
public:
    // 12 MiB: from this size on a song is saved as "flac".
    static constexpr qint64 flacFromBytes = 12582912;
    // Longest name in UTF-8 bytes, leaving room for ".flac.part".
    static constexpr int maxNameBytes = 240;

    static QString songFileName(const SongEntity_c &song);
    static QString sanitize(const QString &text);
    static QString extensionFor(const MySrc_c &src);
    // <folder>/<name> when it stays inside <folder>; nothing otherwise (or for an empty name).
    static std::optional<QString> inside(const QString &folder, const QString &name);
};

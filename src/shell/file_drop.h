#pragma once
// Files, folders, links and text dropped on the window: local paths (folders opened up into
// their media files) play as a new external list, web links as a temporary list of link songs;
// lyric files alone go to the lyric upload (bound to the playing song when there is one).

#include "core/provider.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QMimeData;
class SongEntity_c;

// The lyric store's upload of local lyric files (without it the defaults report that nothing was
// uploaded).
struct ShellDropAsks
{
    // LyricEntityList::uploadLocalLyric: the new lyric id, or none.
    static inline SnvProvider_c<QCoro::Task<std::optional<qint64>>(QString path, const SongEntity_c &song)>
        uploadLocalLyric{"uploadLocalLyric", "lyricstore",
                         [](QString, const SongEntity_c &) -> QCoro::Task<std::optional<qint64>> { co_return std::nullopt; }};
    // LyricEntityList::uploadLocalLyricList: uploads one by one with its own progress and summary.
    static inline SnvProvider_c<QCoro::Task<>(QStringList paths)> uploadLocalLyricList{
        "uploadLocalLyricList", "lyricstore", [](QStringList) -> QCoro::Task<> { co_return; }};
    // Binds the song to the uploaded lyric id (the now-playing screen's lyric choice).
    static inline SnvProvider_c<QCoro::Task<>(qint64 lrcid, const SongEntity_c &song)> bindUploadedLyric{
        "bindUploadedLyric", "lyricstore", [](qint64, const SongEntity_c &) -> QCoro::Task<> { co_return; }};
};

// What one drop holds, in the order of the dropped items.
struct SnvDropItems_c
{
    QStringList paths;  // local files and folders
    QStringList links;  // http(s) addresses
};

class SnvFileDrop_c
{
public:
    // Reads the drop's URLs (file URLs and web links) or, without URLs, its text: one path or
    // link a line.
    static SnvDropItems_c readDrop(const QMimeData &data);
    // Folders replaced by their media files (all levels, in name order); files kept in order.
    static QStringList expandFolders(const QStringList &paths);
    // Moves the ".lrc" paths (any case) out of `paths`; answers them.
    static QStringList takeLyrics(QStringList &paths);
    // The toast after walking dropped folders: how many media files they held.
    static QString foundText(int count);
    // The whole handling of one drop; dropped folders are walked on a worker thread.
    static QCoro::Task<> handleDrop(SnvDropItems_c items);
    // Answers the window's drop.
    static void install();
    static void answerDrop();
    // The toast when nothing of `count` dropped paths plays.
    static QString notPlayableText(int count);
};

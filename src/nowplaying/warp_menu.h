#pragma once
// The now-playing menu that the control bar's menu button opens: the lyric's source, the overlay
// switch, choosing and reloading the lyric, sharing to a LAN device, adding to a playlist,
// removing the song from the queue, and three settings.

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class MySettingListItemData_c;
class SongEntity_c;
enum class MySrcType_e;

// The two switches of the remove dialog: deleting the file also removes from the playlist;
// turning the playlist removal off leaves the file deletion as it is.
struct WarpRemoveFlags_c
{
    bool fromPlaylist = true;
    bool deleteFile = false;
    void toggleFromPlaylist() { fromPlaylist = !fromPlaylist; }
    void toggleDeleteFile()
    {
        deleteFile = !deleteFile;
        if (deleteFile)
            fromPlaylist = true;
    }
};

class _BuildMusicWarpCtrlBarContent
{
public:
    // The rows of the menu, in order (built each time it opens).
    static QList<MySettingListItemData_c> menuRows();
    static QCoro::Task<> onMenuTap();

    // Row 1's text: the lyric's source kind and timing, with the word-lyric hint.
    static QString lyricFromText();
    // Whether the reload row shows: with a lyric always; else by the current source's kind.
    static bool canReloadLyric(bool hasLyric, std::optional<MySrcType_e> sourceType);
    // The choose-lyric, reload, remove steps (each closes the menu first).
    static QCoro::Task<> chooseLyric();
    // True when a lyric was loaded again (the toast says which).
    static QCoro::Task<bool> reloadLyric();
    static QCoro::Task<> removeCurrent();
};

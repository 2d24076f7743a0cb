#pragma once
// The sources the search page searches, with their link words ("sonvia://search?type="), the codes
// stored in settings row 1300001 and their tab labels.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// In declared order; the index is the member's position.
enum class SearchType_e { Playlist, LocalSong, HistorySong, Bili, AliDrive, BaiduPan, MusicCloud, Drive115 };

class SearchTypes_c
{
public:
    static QList<SearchType_e> all();
    static QString linkWord(SearchType_e type);
    // The link word of a name in any case, or none.
    static std::optional<SearchType_e> fromName(const std::optional<QString> &name);
    // The code stored in row 1300001.
    static int storedCode(SearchType_e type);
    // A stored code read back (5 and 6 both read as AliDrive), or none for any other value.
    static std::optional<SearchType_e> fromStoredCode(qint64 code);
    // The tab label in the current language.
    static QString label(SearchType_e type);
    // The plugin flag that offers the source ("enableBili", ...); none for the sources always there.
    static std::optional<QString> pluginFlag(SearchType_e type);
    // Whether this program has the result view of the source (the video site's list once its
    // module answers for it; the drive browsers and the music-cloud list are not part of it yet).
    static bool hasView(SearchType_e type);
    // The source bar's sources in its order: the video site, the library, the history, the music
    // cloud, 115, AliDrive, Baidu Netdisk, the server playlists; only those with a view whose
    // plugin (if any) is on.
    static QList<SearchType_e> offered(const std::function<bool(const QString &flag)> &pluginOn);
};

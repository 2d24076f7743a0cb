#pragma once
// The playlist record, the playlist ids and the kinds of lists a playlist page shows.

#include "data/song_entity.h"
#include "data/song_list_index.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class PlaylistEntity_c
{
public:
    PlaylistEntity_c() = default;

    qint64 pid = -1;
    qint64 uid = -1;
    MySrcImage_c icon;
    std::optional<MySrcImage_c> icon_96;
    QString name;
    qint64 state = -1;
    qint64 access = -1;
    qint64 type = -1;
    QString passwd;
    QString depict;
    qint64 listen = 0;
    qint64 love = 0;
    qint64 star = 0;
    qint64 song_num = 0;
    bool islove = false;
    bool isstar = false;
    std::optional<qint64> created_time;
    std::optional<qint64> lasted_time;
    QList<SongEntity_c> song;
    std::shared_ptr<ScriptEntityBase_c> script;
    std::optional<MySrcImage_c> first_song_icon;
    std::optional<QList<JsonNode_c>> song_listener; // source bindings, as their JSON objects
    bool songAvailable = false;
    // The sids and sources of `song`, for adding songs in constant time.
    SnvSongListIndex_c songIndex;

    // Throws JsonTypeError_c on a wrongly typed value.
    static PlaylistEntity_c fromJson(const JsonNode_c &obj);
    // Nothing (logged) when the text does not decode to a playlist.
    static std::optional<PlaylistEntity_c> fromJsonStr(const QString &text);
    JsonNode_c toJson_noSong() const;
    QString toJsonStr_noSong() const { return toJson_noSong().toJsonText(); }

    PlaylistEntity_c copyWith(std::optional<std::shared_ptr<ScriptEntityBase_c>> script = {},
                              std::optional<QList<SongEntity_c>> song = {},
                              std::optional<bool> songAvailable = {},
                              std::optional<qint64> song_num = {}) const;
    PlaylistEntity_c copyWidth_noSong() const;

    void setSongs(std::optional<QList<SongEntity_c>> songs);
    bool addSong(const SongEntity_c &s, bool doDedup = false);
    int addSongs(const QList<SongEntity_c> &songs);
    bool prevSong(const SongEntity_c &s);
    int prevSongs(const QList<SongEntity_c> &songs);
    bool removeFirstSongBySid(qint64 sid);
    bool removeFirstSongByAudio(const QList<MySrc_c> &audio);
    std::optional<int> findSongBySid(qint64 sid) const { return cFindSongBySid(song, sid); }
    std::optional<int> findSongByAudio(const QList<MySrc_c> &audio) const
    {
        return cFindSongByAudio(song, audio);
    }
    bool hasSongByAudio(const QList<MySrc_c> &audio) const { return cHasSongByAudio(song, audio); }
    void updateFirstSongImg();

    // Appends copies of the songs with fresh sids (with dedup: not the songs whose sources the list
    // holds); the index, when given, stands for the list and is kept with it.
    static int cAddSongs(QList<SongEntity_c> &list, const QList<SongEntity_c> &songs, bool doDedup,
                         SnvSongListIndex_c *index = nullptr);
    static int cPrevSongs(QList<SongEntity_c> &list, const QList<SongEntity_c> &songs);
    static std::optional<int> cFindSongBySid(const QList<SongEntity_c> &list, qint64 sid);
    static std::optional<int> cFindSongByAudio(const QList<SongEntity_c> &list, const QList<MySrc_c> &audio);
    static bool cHasSongByAudio(const QList<SongEntity_c> &list, const QList<MySrc_c> &audio)
    {
        return cFindSongByAudio(list, audio).has_value();
    }
    static bool contrastSongAudio(const QList<MySrc_c> &a, const QList<MySrc_c> &b);
    // Whether the current play list `current` may keep its order for the new list `next`.
    static bool contrastPlaylist_resetslist(const PlaylistEntity_c &next, const PlaylistEntity_c &current);

    bool isLocal() const { return pid >= 200 && pid <= 899 && type == 101; }
    bool isMine() const;
    bool isNetMine() const { return pid > 0 && (type == 200 || type == 100) && isMine(); }
    bool isLocalOrNetMine() const { return isNetMine() || isLocal(); }
    std::optional<MySrcImage_c> tryGetIcon_96() const;

private:
    // Removes the song at `i` (nothing when none) and updates the count and the first cover.
    bool removeSongAt(std::optional<int> i);
    // A copy of the song for the indexed list: a fresh sid and append_time now.
    static SongEntity_c songForList(const SnvSongListIndex_c &index, const SongEntity_c &s,
                                    std::optional<qint64> crudeSid);
};

struct PlaylistPid_e
{
    static constexpr qint64 LocalSongs = 101;
    static constexpr qint64 History = 102;
    static constexpr qint64 ExternalFolder = 106;
    static constexpr qint64 Temp = 107;
    static constexpr qint64 PublicList = 108;
    static constexpr qint64 CurrentListSongs = 110;

    static bool isNetOrLocal(qint64 pid) { return pid > 999999 || (pid >= 200 && pid <= 899); }
    static PlaylistEntity_c createPlaylist_Temp();
    static PlaylistEntity_c createPlaylist_ExternalFolder();
    static PlaylistEntity_c createPlaylist_PublicList();
};

enum class PlayListContentType_e { Mine = 1, Star = 2, Local = 3 };

class PlayListContentType_c
{
public:
    static std::optional<PlayListContentType_e> toEnum(qint64 code);
    // The translation key of a kind ("btn_createdPlaylist", ...).
    static QString toNameKey(PlayListContentType_e t);
    // The display text: the translation of the key (simplified Chinese when none is installed).
    static QString toName(PlayListContentType_e t);
    static inline std::function<QString(const QString &key, const QString &fallback)> translate;
};

#pragma once
// Media information through ffprobe: probing a file or address, reading tags, turning them into a
// song's information kept in the song-info cache (SongInfoCacheDB), and a song record of a local
// file.

#include "core/media_src/my_src.h"
#include "data/song_entity.h"
#include "lyrics/lyric_src_entity.h"
#include "playback/media_info.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <tuple>

#include <qcoro/qcorotask.h>

// The embedded lyric chosen among the tags: (tag name, text, parsed lyric).
struct SnvTagLyric_c
{
    QString tagName;
    QString text;
    LyricSrcEntity_c lyric;
};

class MyMediaCoder_c
{
public:
    using Headers = QList<QPair<QString, QString>>;

    static MyMediaCoder_c &to();

    static bool isSupportGetMediaInfo(std::optional<MySrcType_e> type);
    // A tag text made usable: trimmed; nothing when empty, "<unknown>", "kuwo" or unusable.
    static std::optional<QString> availTag(const std::optional<QString> &text);
    static std::optional<SnvTagLyric_c> getTagLyric(const SnvMediaInfo_c &info);

    QCoro::Task<std::optional<SnvMediaInfo_c>> _loadMediaInfo(QString path, std::optional<Headers> headers,
                                                              std::optional<MySrc_c> played);
    QCoro::Task<std::pair<std::optional<SnvMediaInfo_c>, std::optional<SongInfoEntity_c>>>
    loadMediaInfo(QString path, std::optional<MySrc_c> songSrc, std::optional<Headers> headers,
                  std::optional<MySrc_c> played);
    QCoro::Task<std::optional<SongInfoEntity_c>> loadMediaInfoTryCache(QString path, std::optional<MySrc_c> songSrc,
                                                                       std::optional<MySrc_c> played,
                                                                       std::optional<Headers> header = std::nullopt);
    // (the probed source, media information, song information)
    QCoro::Task<std::tuple<MySrc_c, std::optional<SnvMediaInfo_c>, std::optional<SongInfoEntity_c>>>
    loadMediaInfoByAudioSrc(MySrc_c src, bool doParse = false, bool enableCacheSrc = true);
    QCoro::Task<SongEntity_c> loadLocalMediaInfo(QString path, qint64 size);

private:
    MyMediaCoder_c() = default;
};

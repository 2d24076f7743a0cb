#pragma once
// Media information through ffprobe: probing a file or address, reading tags, turning them into a
// song's information kept in the song-info cache (SongInfoCacheDB), and a song record of a local
// file.

#include "core/media_src/my_src.h"
#include "data/song_entity.h"
#include "lyrics/lyric_src_entity.h"
#include "playback/audio_wave_image.h"
#include "playback/media_info.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <tuple>

#include <qcoro/qcorotask.h>

struct SnvResolvedSrc;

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
    // A remote address read with credentials (an Authorization or Cookie header): ffprobe and
    // ffmpeg read it only through a caching stream, which adds them in this process; without
    // one it is not read (they never go on a command line) and this says so in the log.
    static bool readNeedsCredentials(const SnvResolvedSrc &target);
    // A remote address on a host that a peer's song named: read only through a caching stream as
    // well, which connects to the address the host was judged by (ffmpeg would resolve it anew).
    static bool readOfHostChosenElsewhere(const SnvResolvedSrc &target);
    static bool refuseReadWithoutStream(const SnvResolvedSrc &target, const char *reader);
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
    // A local file to read into a song.
    struct LocalFile_c
    {
        QString path;
        qint64 size = 0;
    };
    // The songs of local files in their order, each as loadLocalMediaInfo gives it: the cached
    // information read once for all, the other files probed together and their answers parsed
    // in one job off the loop, their new cache rows saved in one write (media_coder_batch.cpp).
    QCoro::Task<QList<SongEntity_c>> loadLocalMediaInfos(QList<LocalFile_c> files);
    // A song's information from its media information; the known duration wins over the probe's.
    static SongInfoEntity_c songInfoOf(const SnvMediaInfo_c &media, std::optional<qint64> knownDuration);

    // ---- covers and waveforms (media_cover.cpp, media_wave.cpp)
    using IconIds = std::pair<std::optional<MySrcImage_c>, std::optional<MySrcImage_c>>;
    // (cover id, 96 px cover id) of `songSrc`: a local audio file's first embedded picture, read in
    // process; else extracted from `played` with ffmpeg (a video: the frame at 1 s). Jobs run one at a time;
    // fastRun runs beside the queue. Without waitIconSave the ids are answered at once and the
    // job goes on by itself.
    QCoro::Task<IconIds> loadMediaIcon(MySrc_c played, MySrc_c songSrc, bool compress, bool fastRun = false,
                                       bool waitIconSave = true);
    // (96 px JPEG bytes, its id); with onlyLocal a source that is not local is not written.
    static QCoro::Task<std::pair<std::optional<QByteArray>, std::optional<MySrcImage_c>>>
    storeCompressLocalCacheIcon(MySrc_c src, QByteArray bytes, bool onlyLocal);
    QCoro::Task<MySrcImage_c> storeImageByData(QByteArray bytes, MySrc_c src,
                                               std::optional<MySrcImage_c> id = std::nullopt,
                                               std::optional<QString> basePath = std::nullopt);
    // The centred square of the first frame, scaled down to `side` when larger, as JPEG.
    static std::optional<QByteArray> compressIcon(const QByteArray &bytes, int side);
    static QCoro::Task<std::optional<QByteArray>> compressIconAsync(QByteArray bytes, int side);
    // The first embedded picture of a local file (TagLib); nothing when it has none.
    static std::optional<QByteArray> readEmbeddedPicture(const QString &path);
    struct EmbeddedPicture
    {
        bool tagsRead = false; // the file's format is one TagLib reads here, and it read the file
        std::optional<QByteArray> bytes;
    };
    static EmbeddedPicture embeddedPictureOf(const QString &path);
    // The waveform of a local file drawn by ffmpeg (showwavespic, 10 columns a second).
    QCoro::Task<std::optional<SnvAudioWaveImage_c>> loadAudioWave(QString path, qint64 durationMs);
    // The ffmpeg filter of a duration: "showwavespic=s=<seconds x 10>x512".
    static QString audioWaveFilter(qint64 durationMs);
    // Cover jobs queued and not yet done (the one running and the held ones count).
    int iconQueueLength() const;
    // While a hold is kept, queued cover jobs wait (a scan's covers come after it); the last
    // hold let go hands them to the queue in their order.
    std::shared_ptr<void> holdIconQueue();
    // How many cover jobs ran (tests).
    int iconJobCount() const { return m_iconJobs; }

private:
    QCoro::Task<std::optional<IconIds>> runIconJob(MySrc_c played, MySrc_c songSrc, bool compress);
    void releaseIconQueue();
    int m_iconJobs = 0;
    int m_iconHolds = 0;
    std::shared_ptr<void> m_iconQueue;
    std::shared_ptr<void> m_iconHeld;
    MyMediaCoder_c() = default;
};

#pragma once
// The store of media files: the program's folders, the cache and download locations, the two
// file caches, the clean-on-exit choice, the size limit of the audio cache, text files in UTF-8
// or GBK, and the factory of caching streams for remote sources.
//
// Folders on Linux: temporary = <GenericCacheLocation>/sonvia (the user's, private: the caches
// live there unless a cache folder was picked), hidden data = AppDataLocation,
// documents = DocumentsLocation (each falling back to ./custom/...); storage roots are the
// downloads folder (or its root), "/", $HOME and the mounted volumes.

// moc only needs the Qt parts; the project headers hold C++20 code it cannot parse.
#ifndef Q_MOC_RUN
#include "core/media_src/my_src.h"
#include "core/my_store.h"
#include "core/net/http_types.h"
#include "playback/file_cache_manager.h"
#endif

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

enum class CleanCacheType_e { No, All, OnlyLongTimeNotUse };

// A cache or download location: none = the default.
struct MyCacheConfig_c
{
    std::optional<QString> basePath;
    QString toJsonStr() const;
    static std::optional<MyCacheConfig_c> fromJsonStr(const QString &text);
};
using MyDownloadConfig_c = MyCacheConfig_c;

struct MySrcTemporaryPath_e
{
    static QString Audio(); // "sonapp/audio"
    static QString Image(); // "sonapp/image"
    static QString Temp();  // "sonapp/temp"
};

struct SnvMediaSrcLockCache_c
{
    static QString getAudioName(const QString &qualityWord) { return QStringLiteral("audio_") + qualityWord; }
    static QString getVideoName(const QString &qualityWord) { return QStringLiteral("video_") + qualityWord; }
};

class HttpCacheStream;
class MyNetClient_c;

// Options of an upload to the object storage. fileType: 1 a picture (default), 4 a 96-pixel
// cover, 11 the error log, 12 the info log. getDownloadSrc: none = true for pictures only.
struct SnvCosUploadArgs_c
{
    bool doErrTip = true;
    int fileType = 1;
    std::optional<bool> getDownloadSrc;
    std::optional<QByteArray> in_data;
    MyProgressFn onSendProgress;
};
// (download source of the stored file or none, stored name or none)
using SnvCosUploadResult_c = std::pair<std::optional<MySrc_c>, std::optional<QString>>;

class SrcStore : public MyStore
{
    Q_OBJECT
public:
    explicit SrcStore(QObject *parent = nullptr);
    ~SrcStore() override;

    // The registered store (null before it is put).
    static SrcStore *to();

    MyCacheConfig_c cacheConfig;
    MyDownloadConfig_c downloadConfig;
    CleanCacheType_e isCleanWhenExit = CleanCacheType_e::No;
    qint64 mediaCacheLimitSize = 4294967296LL;

    SnvFileCacheManager_c &audioFileCache() { return *m_audio; }
    SnvFileCacheManager_c &imageFileCache() { return *m_image; }

    QCoro::Task<> initDo() override;
    // Puts the packaged files under <hidden>/sonvia: the Anime4K shaders and the images
    // "images/write.png" and "images/music_icon.png" (from ":/playback/<item>" when packaged).
    static QCoro::Task<void> ensureInitSrc();
    void saveCacheConfig();
    void saveDownloadConfig();
    void setIsCleanWhenExit(CleanCacheType_e type);
    void setMediaCacheLimitSize(qint64 bytes);

    // <cache base>: the configured path, else the temporary directory.
    // The cache location: the picked folder, else the temporary directory below the cache home.
    SnvCachePlace_c cachePlace() const;
    // The temporary directory below the cache home.
    static SnvCachePlace_c defaultCachePlace();
    QString getCacheBasePath() const;
    QString localTemp() const { return m_localTemp; }
    // <download base>: the configured path, else <first storage root>/sonvia; nothing without roots.
    std::optional<QString> getDownloadBasePath() const;

    static QString defaultApplicationBasePath() { return QStringLiteral("."); }
    static QString getTempDirectory();
    static QString getHideDirectory();
    static QString getPrivateDirectory();
    // <private directory>/sonapp/<name>; the sonapp folder exists once this returns.
    static QString getSaveToPrivateDirectoryFilePath(const QString &name);
    static QString getAssetInDataDirFilePath();
    static std::optional<QStringList> getFilesDirectory(bool toRoot = false);
    static qint64 getDirSize(const QString &path);

    QString getTempFileSavePath() const;
    MySrcImage_c getMediaIconLocalCacheId(const MySrc_c &audioSrc) const;
    MySrcImage_c getMediaCompressIconLocalCacheId(const MySrc_c &audioSrc,
                                                  const std::optional<MySrcImage_c> &crude = std::nullopt) const;
    static std::optional<QString> writeTemp(const QString &dir, const QByteArray &bytes, const QString &name,
                                            const QString &base);
    static std::optional<MySrc_c> writeTempToSrc(const QString &dir, const QByteArray &bytes, const QString &name,
                                                 const QString &base);

    // Text of bytes: strict UTF-8 when usable, else GBK when usable, else the UTF-8 result.
    static std::optional<QString> decodeToString(const QByteArray &bytes);
    static std::optional<QString> readFileToString(const QString &path);

    // The caching stream of a remote source for the player, the media coder and the LAN service,
    // bound to <audio cache>/<local cache id>/audio_<preferred quality> (PlaybackAsks::
    // preferredAudioQuality; video_upper for a video). Nothing for kinds the source-type table
    // does not cache or when the proxy fails (logged): the caller then opens the address directly.
    // The caller disposes the stream when done.
    QCoro::Task<std::shared_ptr<HttpCacheStream>> getCacheStream(QString uri, MySrc_c src, bool isAudio = true,
                                                                 QList<QPair<QString, QString>> headers = {});
    // Names of the audio cache entries whose streams are alive (the size trim leaves them).
    QStringList streamingEntries() const;
    // Deletes one source's audio cache folder; false on failure.
    QCoro::Task<bool> clearMediaSrcCache(MySrc_c audioSrc);
    QCoro::Task<void> cleanWhenExit();
    // MyCacheConfig_c::clearCache (all: also the image cache) and autoClearCache (7 days).
    QCoro::Task<void> clearCache(bool all);
    QCoro::Task<void> autoClearCache();

    // Downloads. saveFile: <download base>/<folder>/<name> with its folders made (and with
    // doCreate the file itself); nothing without a download base or for a name that would leave
    // the folder. saveAudioSrcToFile: a local or cached copy when there is one, else the source
    // resolved and downloaded; the target when it was written.
    using DownloadProgress = std::function<void(qint64 received, qint64 total)>;
    QCoro::Task<std::optional<QString>> saveFile(QString name, QString folder, bool doCreate = true);
    QCoro::Task<std::optional<QString>> saveAudioSrcToFile(MySrc_c src, QString target, DownloadProgress progress);
    QCoro::Task<std::optional<QString>> downloadAudioSrcToFile(MySrc_c src, QString target, DownloadProgress progress);

    // Uploads a file (or in_data) to the object storage: the server hands out a presigned URL,
    // the bytes are PUT straight to it, and for pictures the server names the download address.
    QCoro::Task<SnvCosUploadResult_c> cos_upload(std::optional<QString> file, SnvCosUploadArgs_c args = {});
    // PUT time limit of an upload: 30 seconds a MiB, at least 30.
    static qint64 cosUploadTimeoutSeconds(qint64 size);
    // The server client of uploads; null = SnvNetClient_c::to().
    static void setNetClient(MyNetClient_c *client);

    static Loggerzq &mylog();

private:
    QString m_localTemp;
    std::unique_ptr<SnvFileCacheManager_c> m_audio;
    std::unique_ptr<SnvFileCacheManager_c> m_image;
    QList<std::pair<QString, std::weak_ptr<HttpCacheStream>>> m_streams;
};

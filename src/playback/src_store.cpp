/*
 * Holds the playback store's settings, decides where caches and downloads lie, and moves media
 * bytes to disk and to the upload service. initDo() reads the settings rows into members before it
 * starts the audio and image caches, because cachePlace() depends on them. Setters change the
 * member, call update() and then start the row's write without waiting for it. getCacheStream()
 * remembers its streams by weak pointer, and the audio cache asks streamingEntries() for those
 * still in use. Uploads go through a replaceable network client.
 */
#include "playback/src_store.h"

#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/utilzq.h"
#include "core/system/my_assets_windows.h"
#include "core/text/gbk_text.h"
#include "data/snv_database.h"
#include "data/song_entity.h"
#include "data/audio_quality.h"
#include "data/db_managers.h"
#include "data/song_caches.h"
#include "data/src_type_table.h"
#include "playback/playback_asks.h"
#include "playback/proxy/http_cache_manager.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/settings_rows.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The absolute path is returned whether or not the folder could be made, so a caller still has to
// check its own file operations.
QString ensureDir(const QString &path)
{
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

QString customDir(const QString &name)
{
    return QDir(SrcStore::defaultApplicationBasePath()).filePath(u"custom/"_s + name);
}

// Not owned. While it is null the shared client is used; a client set here must outlive running
// uploads, since cos_upload() keeps a reference to it across its awaits.
MyNetClient_c *g_uploadNetClient = nullptr;

MyNetClient_c &uploadNetClient()
{
    return g_uploadNetClient ? *g_uploadNetClient : SnvNetClient_c::to();
}

} // namespace

QString MyCacheConfig_c::toJsonStr() const
{
    // An unset path is written as an explicit null, which fromJsonStr() reads back as unset.
    QJsonObject o;
    o.insert(u"basePath"_s, basePath ? QJsonValue(*basePath) : QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<MyCacheConfig_c> MyCacheConfig_c::fromJsonStr(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that is no JSON object gives nothing, so initDo() keeps the configuration it has. An
    // object without a string basePath is valid and means the default place.
    if (!doc.isObject())
        return std::nullopt;
    MyCacheConfig_c c;
    const QJsonValue v = doc.object().value(u"basePath"_s);
    if (v.isString())
        c.basePath = v.toString();
    return c;
}

QString MySrcTemporaryPath_e::Audio() { return u"sonapp/audio"_s; }
QString MySrcTemporaryPath_e::Image() { return u"sonapp/image"_s; }
QString MySrcTemporaryPath_e::Temp() { return u"sonapp/temp"_s; }

SrcStore::SrcStore(QObject *parent) : MyStore(parent)
{
    // The caches get a callback instead of a path because they are built before initDo() has read
    // cacheConfig, and the user can change it later.
    auto base = [this] { return cachePlace(); };
    // The size trim of the audio cache leaves the entries that are being streamed.
    m_audio = std::make_unique<SnvFileCacheManager_c>(1, MySrcTemporaryPath_e::Audio(), base,
                                                      [this] { return streamingEntries(); });
    m_image = std::make_unique<SnvFileCacheManager_c>(2, MySrcTemporaryPath_e::Image(), base);
}

SrcStore::~SrcStore()
{
    // Unregisters only itself: if another store has taken the registration meanwhile, that one
    // stays.
    if (MyStore::tryFind<SrcStore>() == this)
        MyStore::forget<SrcStore>();
}

SrcStore *SrcStore::to()
{
    return MyStore::tryFind<SrcStore>();
}

Loggerzq &SrcStore::mylog()
{
    static Loggerzq log(u"SrcStore"_s);
    return log;
}

QCoro::Task<> SrcStore::initDo()
{
    co_await MyStore::initDo();
    // Set before the caches start, since cachePlace() falls back to it when no folder is
    // configured.
    m_localTemp = getTempDirectory();
    using Rows = SrcRows_c;
    MyStoreRowBatch batch;
    batch.append({Rows::cacheConfig.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      if (const auto text = snvRowValue(Rows::cacheConfig, row))
                          if (auto c = MyCacheConfig_c::fromJsonStr(*text))
                              cacheConfig = *c;
                      co_return;
                  }}});
    batch.append({Rows::downloadConfig.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      if (const auto text = snvRowValue(Rows::downloadConfig, row))
                          if (auto c = MyCacheConfig_c::fromJsonStr(*text))
                              downloadConfig = *c;
                      co_return;
                  }}});
    batch.append({Rows::cleanWhenExit.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      // Rows count from 1 and the enum from 0, so a stored 3 becomes
                      // CleanCacheType_e(2). A code outside 1 to 3 is ignored and the current
                      // value stays.
                      if (const auto code = snvRowValue(Rows::cleanWhenExit, row); code && *code >= 1 && *code <= 3)
                          isCleanWhenExit = CleanCacheType_e(*code - 1);
                      co_return;
                  }}});
    batch.append({Rows::mediaCacheLimitSize.key, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                      if (const auto v = snvRowValue(Rows::mediaCacheLimitSize, row))
                          mediaCacheLimitSize = *v;
                      co_return;
                  }}});
    co_await ensureInitSrc();
    if (MyStore::hasRowBatchLoader())
        co_await MyStore::loadRowBatch(batch);
    // Must follow the row batch: started earlier, the caches would see the default place instead
    // of the configured one. The store reports itself ready only after both are done.
    co_await m_audio->onInit();
    co_await m_image->onInit();
    setReady(true);
    update();
}

QCoro::Task<void> SrcStore::ensureInitSrc()
{
    const QString base = QDir(getHideDirectory()).filePath(u"sonvia"_s);
    const QString shaders = QDir(base).filePath(u"anime4k/windows"_s);
    co_await MyAssetsWindows_c::ensureInitAnime4K(shaders);
    for (const QString &item : {u"images/write.png"_s, u"images/music_icon.png"_s}) {
        const QString target = QDir(base).filePath(u"assets/"_s + item);
        // A file already there is never replaced, so a changed packaged image does not reach an
        // existing installation under the same name.
        if (QFileInfo::exists(target))
            continue;
        QFile in(u":/playback/"_s + item);
        if (!in.open(QIODevice::ReadOnly))
            continue; // not packaged: ignored
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        if (out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }
}

void SrcStore::saveCacheConfig()
{
    // The caller has already changed cacheConfig; this only announces the change and stores it.
    update();
    SrcRows_c::cacheConfig.write(cacheConfig.toJsonStr());
}

void SrcStore::saveDownloadConfig()
{
    update();
    SrcRows_c::downloadConfig.write(downloadConfig.toJsonStr());
}

void SrcStore::setIsCleanWhenExit(CleanCacheType_e type)
{
    isCleanWhenExit = type;
    update();
    // The reverse of the shift in initDo(): enum value 0 is stored as 1, which is the row's
    // default and therefore removes the row.
    SrcRows_c::cleanWhenExit.write(int(type) + 1);
}

void SrcStore::setMediaCacheLimitSize(qint64 bytes)
{
    mediaCacheLimitSize = bytes;
    update();
    SrcRows_c::mediaCacheLimitSize.write(bytes);
}

SnvCachePlace_c SrcStore::cachePlace() const
{
    // A configured folder serves as both values of the place. Otherwise they are the parent and
    // the folder itself, such as /home/u/.cache and /home/u/.cache/sonvia.
    if (cacheConfig.basePath && !cacheConfig.basePath->isEmpty())
        return SnvCachePlace_c{*cacheConfig.basePath, *cacheConfig.basePath};
    // Before initDo() has run, the default is worked out afresh.
    if (m_localTemp.isEmpty())
        return defaultCachePlace();
    return SnvCachePlace_c{QFileInfo(m_localTemp).path(), m_localTemp};
}

SnvCachePlace_c SrcStore::defaultCachePlace()
{
    const QString base = getTempDirectory();
    return SnvCachePlace_c{QFileInfo(base).path(), base};
}

QString SrcStore::getCacheBasePath() const
{
    return cachePlace().base;
}

std::optional<QString> SrcStore::getDownloadBasePath() const
{
    // An empty configured path counts as unset. The fallback is a sonvia folder below the first
    // entry of getFilesDirectory(), usually the downloads folder.
    if (downloadConfig.basePath && !downloadConfig.basePath->isEmpty())
        return downloadConfig.basePath;
    const auto roots = getFilesDirectory(false);
    if (!roots)
        return std::nullopt;
    return QDir(roots->first()).filePath(u"sonvia"_s);
}

QString SrcStore::getTempDirectory()
{
    // The user's own cache folder, never the temporary folder that every user shares.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Only the path is built here; unlike the support and documents folders below, it is not
    // created.
    return QDir(home.isEmpty() ? customDir(u"cache"_s) : home).absoluteFilePath(u"sonvia"_s);
}

QString SrcStore::getHideDirectory()
{
    const QString s = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return ensureDir(s.isEmpty() ? customDir(u"support"_s) : s);
}

QString SrcStore::getPrivateDirectory()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return ensureDir(d.isEmpty() ? customDir(u"documents"_s) : d);
}

QString SrcStore::getSaveToPrivateDirectoryFilePath(const QString &name)
{
    // The folder is made here, so every caller can write the file at once.
    return QDir(ensureDir(QDir(getPrivateDirectory()).filePath(u"sonapp"_s))).filePath(name);
}

QString SrcStore::getAssetInDataDirFilePath()
{
    // The file that ensureInitSrc() unpacks; both paths have to change together.
    return QDir(getHideDirectory()).filePath(u"sonvia/assets/images/music_icon.png"_s);
}

// Lists places where the user may keep files, without duplicates: first the downloads folder, or
// with toRoot the root of its volume, then the system root, the home folder and the mounted
// volumes. Order matters, as getDownloadBasePath() takes the first entry.
std::optional<QStringList> SrcStore::getFilesDirectory(bool toRoot)
{
    QStringList out;
    // The platform's downloads folder, made or not (a fresh home may not have it yet).
    QString first = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QString firstVolume;
    if (!first.isEmpty()) {
        first = QDir(first).absolutePath();
        // A folder not made yet has no volume to ask about, so its parent is used: /home/u for a
        // missing /home/u/Downloads. cdUp() refuses a parent that does not exist, which also ends
        // the loop.
        QDir existing(first);
        while (!existing.exists() && existing.cdUp()) {
        }
        // The volume that holds it is not listed again (as a drive letter would not be).
        firstVolume = QStorageInfo(existing.absolutePath()).rootPath();
        if (toRoot)
            first = firstVolume;
        if (!first.isEmpty())
            out << first;
    }
    QStringList roots{u"/"_s, QDir::homePath()};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        // Kernel, memory and image file systems are no places for a user's files. The prefix test
        // covers both cgroup and cgroup2.
        const QByteArray fs = v.fileSystemType();
        if (fs == "tmpfs" || fs == "proc" || fs == "sysfs" || fs == "devtmpfs" || fs == "overlay"
            || fs.startsWith("cgroup") || fs == "squashfs")
            continue;
        roots << v.rootPath();
    }
    for (const QString &r : std::as_const(roots)) {
        // Paths are made absolute first so that equal folders compare equal. With downloads on the
        // root volume, "/" is left out here, while the home folder remains unless it is itself
        // that volume's root.
        const QString path = QDir(r).absolutePath();
        if (out.contains(path) || path == firstVolume || !QFileInfo(path).isDir())
            continue;
        out << path;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

qint64 SrcStore::getDirSize(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return 0;
    qint64 total = 0;
    // Hidden files count, symbolic links do not, so data outside the folder is not added to its
    // size. The sum is of file lengths, not of disk blocks used.
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QString SrcStore::getTempFileSavePath() const
{
    // The place can be refused, in which case the reason is logged and the caller gets an empty
    // path it must check for.
    const SnvPrivateFolder_c folder = cachePlace().folder(MySrcTemporaryPath_e::Temp());
    if (!folder.path) {
        mylog().severe(LogzqItem("缓存目录不可用", QStringList{folder.refused}));
        return QString();
    }
    // The name is fixed, so each new file takes the place of the previous one while the cache
    // place stays the same.
    return QDir(*folder.path).filePath(u"editImg"_s);
}

MySrcImage_c SrcStore::getMediaIconLocalCacheId(const MySrc_c &audioSrc) const
{
    return MySrcImage_c(SongEntity_c::audioSrcToKey(audioSrc), MySrcType_e::LocalCacheId);
}

MySrcImage_c SrcStore::getMediaCompressIconLocalCacheId(const MySrc_c &audioSrc,
                                                        const std::optional<MySrcImage_c> &crude) const
{
    // The suffix keeps the small picture apart from the full one: an image id "abc" gives
    // "abc_96". Without a given image the audio source's key is the base, as in
    // getMediaIconLocalCacheId().
    const QString base = crude ? crude->src : SongEntity_c::audioSrcToKey(audioSrc);
    return MySrcImage_c(base + u"_96"_s, MySrcType_e::LocalCacheId);
}

std::optional<QString> SrcStore::writeTemp(const QString &dir, const QByteArray &bytes, const QString &name,
                                           const QString &base)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const QString folder = QDir(base).filePath(dir);
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    // A short write counts as failure too. On success the bare name is returned, not the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return std::nullopt;
    return name;
}

std::optional<MySrc_c> SrcStore::writeTempToSrc(const QString &dir, const QByteArray &bytes, const QString &name,
                                                const QString &base)
{
    if (!writeTemp(dir, bytes, name, base))
        return std::nullopt;
    // Joins base, dir and name just as writeTemp() does, which hands back only the name; the two
    // joins must stay alike or the source would point elsewhere.
    return MySrc_c(QDir(QDir(base).filePath(dir)).filePath(name), std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCache));
}

std::optional<QString> SrcStore::decodeToString(const QByteArray &bytes)
{
    return SnvGbkText_c::decodeUtf8OrGbk(bytes);
}

std::optional<QString> SrcStore::readFileToString(const QString &path)
{
    QFile f(path);
    // A missing file is an ordinary answer and is not logged; one that exists but cannot be opened
    // is.
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        mylog().severe(LogzqItem("文件读取失败", QStringList{f.errorString(), path}));
        return std::nullopt;
    }
    return decodeToString(f.readAll());
}

QStringList SrcStore::streamingEntries() const
{
    QStringList out;
    for (const auto &[entry, weak] : m_streams) {
        // A stream counts as in use only while someone still owns it and it has not been disposed.
        // The names are the ids in text form that getCacheStream() stored.
        const auto stream = weak.lock();
        if (stream && !stream->isDisposed())
            out << entry;
    }
    return out;
}

// Gives a null pointer when the source type is not cacheable, when no cache file can be had, or
// when anything throws. Callers must therefore test the result.
QCoro::Task<std::shared_ptr<HttpCacheStream>> SrcStore::getCacheStream(QString uri, MySrc_c src, bool isAudio,
                                                                       QList<QPair<QString, QString>> headers)
{
    if (!SnvSrcTypeTable_c::row(src.type()).cacheable)
        co_return std::shared_ptr<HttpCacheStream>();
    try {
        // The manager is started by the first stream that needs it, and the split threshold is set
        // at that moment only.
        if (!HttpCacheManager::isInitialized()) {
            HttpCacheManager *m = co_await HttpCacheManager::init();
            m->globalConfig().setRangeRequestSplitThreshold(CacheConfig::programRangeRequestSplitThreshold);
        }
        const int id = SnvFileCacheManager_c::localCacheIdOf(src);
        // The file name is built from the quality word: audio uses the preferred quality at the
        // time of the call, video always Upper.
        const QString word = isAudio ? PlaybackAsks::preferredAudioQuality()
                                     : MyVideoQuality_c::toName(MyVideoQuality_e::Upper);
        const QString name = isAudio ? SnvMediaSrcLockCache_c::getAudioName(word) : SnvMediaSrcLockCache_c::getVideoName(word);
        const auto file = m_audio->getToCacheDirFile(id, src, name);
        if (!file)
            co_return std::shared_ptr<HttpCacheStream>();
        HttpHeaderMap map;
        for (const auto &[k, v] : headers)
            map.set(k.toUtf8(), v.toUtf8());
        auto stream = HttpCacheManager::instance().createStream(QUrl(uri), *file, map);
        // Entries whose stream is gone are dropped before the new one is added, so the list does
        // not grow with every song played. The list itself keeps no stream alive; the caller owns
        // the returned pointer.
        m_streams.removeIf([](const auto &e) { return e.second.expired(); });
        m_streams.append({QString::number(id), stream});
        co_return stream;
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem("getCacheStream faild", QStringList{uri, QString::fromUtf8(e.what())}));
        co_return std::shared_ptr<HttpCacheStream>();
    }
}

QCoro::Task<bool> SrcStore::clearMediaSrcCache(MySrc_c audioSrc)
{
    // One key finds the song-info rows, the lyric rows and the cache folder.
    const QString key = SongEntity_c::audioSrcToKey(audioSrc);
    if (SnvDataBase::isOpen()) {
        co_await SongInfoCacheEntityDB::deleteByAudioSrcKey(key);
        co_await LyricCacheEntityDB::deleteByAudioSrcKey(key);
    }
    const QString folder = m_audio->getPathByAudioSrc(key);
    // A folder that does not exist counts as cleared. If removal fails the result is false,
    // although the database rows have already been handled.
    if (QFileInfo(folder).isDir() && !QDir(folder).removeRecursively()) {
        mylog().severe(LogzqItem("SrcStore.clearMediaSrcCache", QStringList{folder}));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> SrcStore::clearCache(bool all)
{
    // Lyrics and images go only with a full clear; the audio cache is cleared either way.
    if (all) {
        if (SnvDataBase::isOpen() && SnvDataBase::lyricCache)
            co_await SnvDataBase::lyricCache->clear();
        co_await m_image->clearCache();
    }
    co_await m_audio->clearCache();
}

QCoro::Task<void> SrcStore::autoClearCache()
{
    // The moment seven days ago in milliseconds: 604800 seconds times 1000.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() - 604800LL * 1000;
    co_await m_audio->subCacheByTime(deadline);
}

QCoro::Task<void> SrcStore::cleanWhenExit()
{
    switch (isCleanWhenExit) {
    case CleanCacheType_e::OnlyLongTimeNotUse:
        co_await autoClearCache();
        break;
    case CleanCacheType_e::All:
        // Even the All setting passes false, so leaving the program clears audio but keeps lyrics
        // and images.
        co_await clearCache(false);
        break;
    case CleanCacheType_e::No:
        break;
    }
}

void SrcStore::setNetClient(MyNetClient_c *client)
{
    // Null goes back to the shared client.
    g_uploadNetClient = client;
}

qint64 SrcStore::cosUploadTimeoutSeconds(qint64 size)
{
    // Thirty seconds for each MiB, rounded down, and never under 30: 10 MiB gives 300 seconds, 1.5
    // MiB gives 45, and 100 KiB works out at 2 and is raised to 30.
    const auto perMiB = static_cast<qint64>(std::floor(static_cast<double>(size) / 1048576.0 * 30.0));
    return std::max<qint64>(30, perMiB);
}

// Works in up to three requests: ask the server for an upload address, put the bytes there, then
// ask for a download address. The steps are linked by the stored name, which has to be present for
// the last one.
QCoro::Task<SnvCosUploadResult_c> SrcStore::cos_upload(std::optional<QString> file, SnvCosUploadArgs_c args)
{
    const QString path = file.value_or(QString());
    try {
        // Unless the caller decides, a download address is fetched for file type 1 only.
        const bool getDownloadSrc = args.getDownloadSrc.value_or(args.fileType == 1);
        // The bytes sent decide the size, so the announced length always matches the body.
        QByteArray bytes;
        // Bytes given in memory win over the file; the path then serves only for guessing the type
        // and for the log.
        if (args.in_data) {
            bytes = *args.in_data;
        } else if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(f.errorString().toStdString());
            bytes = f.readAll();
        }
        const qint64 size = bytes.size();
        // No data, a missing file and an empty file all end here, before any request is made.
        if (size <= 0)
            co_return SnvCosUploadResult_c{};
        const QString md5 = MyGlobalUtil_c::md5(bytes);
        const QString sha1 = MyGlobalUtil_c::sha1(bytes);
        MyNetClient_c &net = uploadNetClient();

        MyGetArgs_c urlArgs;
        urlArgs.errTipObj = std::make_shared<MyErrTipStr_c>(
            false, QMap<int, QString>{{4013, QString()},
                                      {4010, u"缺少文件信息"_s},
                                      {4011, u"上传失败"_s},
                                      {4015, u"文件太大，上传失败"_s},
                                      {4017, u"上传次数过多"_s}});
        // The hashes and size go along with the first request, so the server can recognise content
        // it already stores and answer 4013, which spares the upload.
        urlArgs.queryParameters = {{u"hash_md5"_s, md5},
                                   {u"hash_sha1"_s, sha1},
                                   {u"size"_s, QString::number(size)},
                                   {u"type"_s, QString::number(args.fileType)}};
        const QString urlPath = u"/api/proxy/cos/upload/geturl"_s;
        const MyHttpResponsePtr urlResp = co_await net.myGet(urlPath, args.doErrTip, urlArgs);
        const MyResponse_c urlEnv = MyResponse_c::fromResp(urlResp);

        std::optional<QString> name;
        if (urlEnv.isSuccess(true) && urlEnv.data.isObject()) {
            const QJsonObject data = urlEnv.data.toObject();
            name = data.value(u"name"_s).toString();
            const QString putUrl = data.value(u"url"_s).toString();
            static const QMimeDatabase mimes;
            // Both the name and the content are considered; with an empty path the content alone
            // has to decide.
            const QString mime = mimes.mimeTypeForFileNameAndData(path, bytes).name();
            MyPutArgs_c putArgs;
            putArgs.contentType = mime;
            putArgs.data = bytes;
            putArgs.onSendProgress = args.onSendProgress;
            putArgs.sendTimeout = std::chrono::seconds(cosUploadTimeoutSeconds(size));
            putArgs.doErrTip = args.doErrTip;
            putArgs.header = {{u"content-length"_s, QString::number(size)}, {u"x-cos-meta-md5"_s, md5}};
            const MyHttpResponsePtr putResp = co_await net.put(putUrl, putArgs);
            // The name was taken before the upload, so it is dropped when there is no answer or a
            // status outside 200 to 299. That also skips the download step.
            if (!putResp || putResp->statusCode < 200 || putResp->statusCode > 299)
                name.reset();
        } else if (urlEnv.code == 4013 && urlEnv.data.isString()) {
            // Already stored: the server answers the stored name.
            name = urlEnv.data.toString();
        }

        if (getDownloadSrc && name && !name->isEmpty()) {
            MyGetArgs_c downArgs;
            downArgs.errTipObj = std::make_shared<MyErrTipStr_c>(
                false, QMap<int, QString>{{4010, u"缺失返回的文件名称"_s},
                                          {4011, u"返回的文件名称格式错误"_s},
                                          {4004, u"返回的文件名不存在"_s}});
            downArgs.queryParameters = {{u"name"_s, *name}};
            const QString downPath = u"/api/proxy/cos/down/geturl"_s;
            const MyHttpResponsePtr downResp = co_await net.myGet(downPath, args.doErrTip, downArgs);
            const MyResponse_c downEnv = MyResponse_c::fromResp(downResp);
            // The bytes are stored by now, so the name is still returned, just without a source.
            if (!downEnv.isSuccess())
                co_return SnvCosUploadResult_c{std::nullopt, name};
            MySrc_c src(downEnv.data.toString(), std::make_shared<MySrcInfo_c>(MySrcType_e::MyCos));
            co_return SnvCosUploadResult_c{std::move(src), name};
        }
        co_return SnvCosUploadResult_c{};
    } catch (const std::exception &e) {
        // Exceptions end here and do not reach the caller, who gets the empty result below.
        mylog().severe(LogzqItem(u"cos 文件上传失败"_s, QStringList{QString::fromUtf8(e.what()), path}));
    }
    co_return SnvCosUploadResult_c{};
}

#include "playback/file_cache_manager.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/media_src/my_src.h"
#include "data/file_cache_entity.h"
#include "data/snv_database.h"
#include "data/song_entity.h"
#include "data/src_type_table.h"
#include "playback/file_cache_db.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

Loggerzq &srcLog()
{
    static Loggerzq log(u"SrcStore"_s);
    return log;
}

void removePath(const QString &path)
{
    if (path.isEmpty())
        return;
    QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

qint64 dirSize(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

int stringHashCode(const QString &text)
{
    quint32 h = 0;
    for (const QChar c : text) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= 0x3FFFFFFFu;
    return h == 0 ? 1 : int(h);
}

SnvPrivateFolder_c SnvCachePlace_c::folder(const QString &relative) const
{
    const QString top = QDir::cleanPath(QDir(root).absolutePath());
    const QString target = QDir::cleanPath(QDir(QDir(base).absolutePath()).filePath(relative));
    if (target == top || !target.startsWith(top == u"/"_s ? top : top + u'/'))
        return SnvPrivateFolder_c{std::nullopt, target + u": not below "_s + top};
    return SnvPrivateFolder_c::make(top, target.mid(top.size()));
}

SnvFileCacheManager_c::SnvFileCacheManager_c(int flag, QString dirName, std::function<SnvCachePlace_c()> place,
                                             std::function<QStringList()> inUse)
    : flag(flag), dirName(std::move(dirName)), m_place(std::move(place)), m_inUse(std::move(inUse))
{
}

int SnvFileCacheManager_c::localCacheIdOf(const MySrc_c &src)
{
    return stringHashCode(SongEntity_c::audioSrcToKey(src));
}

bool SnvFileCacheManager_c::isCachedType(const MySrc_c &src)
{
    return SnvSrcTypeTable_c::row(src.type()).cacheable;
}

QStringList SnvFileCacheManager_c::inUse() const
{
    return m_inUse ? m_inUse() : QStringList();
}

QString SnvFileCacheManager_c::getCacheDirPath() const
{
    const SnvCachePlace_c place = m_place();
    const QString wanted = QDir::cleanPath(QDir(QDir(place.base).absolutePath()).filePath(dirName));
    QMutexLocker lock(&m_checkMutex);
    if (wanted == m_checked && QFileInfo(wanted).isDir())
        return wanted;
    const SnvPrivateFolder_c made = place.folder(dirName);
    if (made.path) {
        if (m_checked != *made.path)
            m_checkedCanonical.clear();
        m_checked = *made.path;
        return *made.path;
    }
    m_checked.clear();
    m_checkedCanonical.clear();
    if (m_refusedLogged != made.refused) {
        m_refusedLogged = made.refused;
        srcLog().severe(LogzqItem("缓存目录不可用，不使用缓存", QStringList{QString::number(flag), made.refused}));
    }
    return QString();
}

QCoro::Task<bool> SnvFileCacheManager_c::onInit()
{
    if (getCacheDirPath().isEmpty()) {
        srcLog().severe(LogzqItem("SnvFileCacheManager_c 初始化失败", QStringList{QString::number(flag), dirName}));
        co_return false;
    }
    co_return true;
}

QString SnvFileCacheManager_c::getPathByLocalCacheId(const QString &idText) const
{
    const QString id = QDir::fromNativeSeparators(idText);
    if (id.isEmpty() || QDir::isAbsolutePath(id) || id.startsWith(u'~') || id.split(u'/').contains(u".."_s))
        return QString();
    const QString folder = getCacheDirPath();
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(folder).filePath(id);
    // The folder's own canonical path is looked up once while it stays the usable one (a list's
    // covers ask for it once per row).
    QString canonicalFolder;
    {
        QMutexLocker lock(&m_checkMutex);
        if (folder == m_checked)
            canonicalFolder = m_checkedCanonical;
    }
    if (canonicalFolder.isEmpty()) {
        canonicalFolder = QFileInfo(folder).canonicalFilePath();
        QMutexLocker lock(&m_checkMutex);
        if (folder == m_checked)
            m_checkedCanonical = canonicalFolder;
    }
    if (canonicalFolder.isEmpty())
        return path;
    // The deepest part that exists decides: wherever its links lead must be inside the folder.
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing) && existing.size() > folder.size()) {
        if (QFileInfo(existing).isSymLink())
            return QString(); // a dangling link
        rest = existing;
        existing = QFileInfo(existing).path();
    }
    const QString canonical = existing == folder ? canonicalFolder : QFileInfo(existing).canonicalFilePath();
    const bool inside = canonical.startsWith(canonicalFolder + u'/') || (canonical == canonicalFolder && !rest.isEmpty());
    return inside ? path : QString();
}

QString SnvFileCacheManager_c::getPathByAudioSrc(const QString &key) const
{
    return getPathByLocalCacheId(QString::number(stringHashCode(key)));
}

std::optional<QString> SnvFileCacheManager_c::getToCacheDirFile(int id, const MySrc_c &src, const QString &fileName)
{
    if (!isCachedType(src))
        return std::nullopt;
    const QString idText = QString::number(id);
    const QString entry = getPathByLocalCacheId(idText);
    if (entry.isEmpty())
        return std::nullopt; // no usable cache folder: nothing is cached
    const QString srcText = MySrc_c(idText, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCacheId)).toString();
    snvDetach(addUse(id, srcText), "SnvFileCacheManager_c.addUse");
    return QDir(entry).filePath(fileName);
}

QString SnvFileCacheManager_c::keptRecordData(const std::optional<QString> &stored, const QString &incoming)
{
    if (!stored || stored->isEmpty())
        return incoming;
    const MySrc_c in = MySrc_c::fromString(incoming, std::make_shared<MySrcInfo_c>());
    if (in.type() != MySrcType_e::LocalCacheId)
        return incoming;
    const MySrc_c old = MySrc_c::fromString(*stored, std::make_shared<MySrcInfo_c>());
    const bool pointsAtLocal = old.type() == MySrcType_e::Local || old.type() == MySrcType_e::LocalCache;
    return pointsAtLocal && !old.src.isEmpty() && QFileInfo::exists(old.src) ? *stored : incoming;
}

QCoro::Task<void> SnvFileCacheManager_c::addUse(qint64 id, QString srcText)
{
    if (!FileCacheDb_c::available())
        co_return;
    try {
        const std::optional<FileCacheEntityDB> found = FileCacheDb_c::get(id);
        const QString data = keptRecordData(found ? found->info.data : std::nullopt, srcText);
        FileCacheEntityDB record = FileCacheDb_c::syncGetDB(data, flag, id);
        record.info.addUseData();
        FileCacheDb_c::set(record);
    } catch (const std::exception &e) {
        srcLog().severe(LogzqItem("SnvFileCacheManager_c.addUse", QStringList{QString::fromUtf8(e.what())}));
    }
    co_return;
}

QCoro::Task<std::optional<QStringList>> SnvFileCacheManager_c::getCacheFilelist(qint64 id)
{
    const std::optional<SnvCachedFiles_c> found = co_await getCachedFiles(id);
    if (!found)
        co_return std::nullopt;
    co_return found->files;
}

QCoro::Task<std::optional<SnvCachedFiles_c>> SnvFileCacheManager_c::getCachedFiles(qint64 id)
{
    if (!FileCacheDb_c::available())
        co_return std::nullopt;
    std::optional<FileCacheEntityDB> record;
    try {
        record = FileCacheDb_c::get(id);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    if (!record || !record->info.data || record->info.data->isEmpty())
        co_return std::nullopt;
    const QString srcText = *record->info.data;
    const MySrc_c src = MySrc_c::fromString(srcText, std::make_shared<MySrcInfo_c>());
    SnvCachedFiles_c out;
    switch (src.type()) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache: {
        const QFileInfo fi(src.src);
        if (fi.isDir()) {
            snvDetach(addUse(id, srcText), "SnvFileCacheManager_c.addUse");
            for (const QFileInfo &e : QDir(src.src).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                                                                 QDir::NoSort))
                out.files << e.absoluteFilePath();
            co_return out;
        }
        if (fi.isFile()) {
            snvDetach(addUse(id, srcText), "SnvFileCacheManager_c.addUse");
            out.files << fi.absoluteFilePath();
            out.linkedFile = true;
            co_return out;
        }
        co_return std::nullopt;
    }
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::Undefined: {
        const QString folder = getPathByLocalCacheId(src.src);
        if (!QFileInfo(folder).isDir())
            co_return std::nullopt;
        snvDetach(addUse(id, srcText), "SnvFileCacheManager_c.addUse");
        for (const QFileInfo &e :
             QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort)) {
            const QString name = e.fileName();
            if (name.endsWith(u".part"_s) || name.endsWith(u".metadata"_s))
                continue;
            out.files << e.absoluteFilePath();
        }
        co_return out;
    }
    default:
        co_return std::nullopt;
    }
}

QCoro::Task<void> SnvFileCacheManager_c::subCacheByTime(qint64 deadlineMs)
{
    if (!FileCacheDb_c::available())
        co_return;
    const QList<FileCacheEntityDB> old = FileCacheDb_c::usedBefore(flag, deadlineMs);
    QList<qint64> ids;
    QStringList doomed;
    for (const FileCacheEntityDB &r : old) {
        ids << r.id;
        const MySrc_c src = MySrc_c::fromString(r.info.data.value_or(QString()), std::make_shared<MySrcInfo_c>());
        if (src.type() == MySrcType_e::LocalCacheId)
            doomed << getPathByLocalCacheId(src.src);
        else if (src.type() == MySrcType_e::LocalCache)
            doomed << src.src;
    }
    const QStringList streaming = inUse();
    for (const QString &path : std::as_const(doomed)) {
        if (!path.isEmpty() && !streaming.contains(QFileInfo(path).fileName()))
            removePath(path);
    }
    FileCacheDb_c::removes(ids);
    co_return;
}

std::optional<int> SnvFileCacheManager_c::cSubCacheByLimitSize(const QString &folder, qint64 limit,
                                                              const QStringList &inUse)
{
    if (limit <= 0)
        return std::nullopt;
    const qint64 size = dirSize(folder);
    if (size < limit || size <= 0)
        return std::nullopt;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    const qsizetype n = entries.size();
    const int count = int(std::floor((double(size) - double(limit) / 2.0) / double(size) * double(n)));
    int deleted = 0;
    for (const QFileInfo &e : entries) {
        if (deleted >= count)
            break;
        if (inUse.contains(e.fileName()))
            continue; // being streamed: the next entry goes instead
        removePath(e.absoluteFilePath());
        ++deleted;
    }
    return count;
}

void SnvFileCacheManager_c::subCacheBySize(qint64 limit, std::function<void(std::optional<int>)> done)
{
    const QString folder = getCacheDirPath();
    if (limit <= 0 || folder.isEmpty())
        return;
    const QStringList streaming = inUse();
    auto *watcher = new QFutureWatcher<std::optional<int>>();
    QObject::connect(watcher, &QFutureWatcher<std::optional<int>>::finished, watcher, [watcher, done] {
        const std::optional<int> count = watcher->result();
        if (count)
            Loggerzq::to().info(LogzqItem("缩减缓存数量", QStringList{QString::number(*count)}));
        if (done)
            done(count);
        watcher->deleteLater();
    });
    watcher->setFuture(
        QtConcurrent::run([folder, limit, streaming] { return cSubCacheByLimitSize(folder, limit, streaming); }));
}

QCoro::Task<void> SnvFileCacheManager_c::clearCache()
{
    const QString folder = getCacheDirPath();
    if (folder.isEmpty())
        co_return; // refused: neither its files nor the rows of its entries are touched
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
        srcLog().severe(LogzqItem("SnvFileCacheManager_c.clearCache 删除缓存失败", QStringList{folder}));
    if (FileCacheDb_c::available()) {
        // Rows that lead to a saved file outside the cache (a download) keep it playable.
        QList<qint64> gone;
        for (const FileCacheEntityDB &row : FileCacheDb_c::ofFlag(flag))
            if (!leadsOutsideCache(row.info.data, folder))
                gone << row.id;
        FileCacheDb_c::removes(gone);
    }
    co_return;
}

bool SnvFileCacheManager_c::leadsOutsideCache(const std::optional<QString> &data, const QString &cacheFolder)
{
    if (!data || data->isEmpty())
        return false;
    const MySrc_c src = MySrc_c::fromString(*data, std::make_shared<MySrcInfo_c>());
    if (src.type() != MySrcType_e::Local || src.src.isEmpty())
        return false;
    const QString file = QDir::cleanPath(QFileInfo(src.src).absoluteFilePath());
    const QString root = QDir::cleanPath(cacheFolder) + u'/';
    return !file.startsWith(root) && QFileInfo(file).isFile();
}

QCoro::Task<qint64> SnvFileCacheManager_c::getSize()
{
    const QString folder = getCacheDirPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        co_return 0;
    co_return dirSize(folder);
}

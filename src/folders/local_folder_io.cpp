/*
 * Reads folders from disk into plain entries, turns entries into tree nodes, and repeats both
 * steps for a whole tree. listSync yields the raw entries, nodesOf makes sorted nodes and songs
 * from them, and walkTreeSync puts the folders it walks through that pair. list and walkTree run
 * the synchronous versions on a worker thread and hand the result to the awaiting coroutine.
 * Nothing is kept between calls; a walk shares only the cancel flag and the progress counter of
 * its options with the caller.
 */
#include "folders/local_folder_io.h"

#include "core/media_src/my_src.h"
#include "data/src_infos.h"
#include "library/local_file_finder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_LINUX
// One statx per entry (following links): kind, size, birth and change times.
bool localFolderListPosix(const QString &path, LocalListing_c &out)
{
    const QByteArray dirPath = QFile::encodeName(path);
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return false;
    // The descriptor belongs to dir and ends with closedir, so it must not be closed on its own.
    const int fd = ::dirfd(dir);
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    while (dirent *d = ::readdir(dir)) {
        const char *n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        LocalDirEntry_c e;
        e.name = QFile::decodeName(n);
        e.path = prefix + e.name;
        struct statx st;
        // The name is looked up relative to the open folder and without AT_SYMLINK_NOFOLLOW, so a
        // link reports the kind and size of its target.
        if (::statx(fd, n, AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_MTIME, &st) != 0) {
            // A second look at the entry itself tells a link whose target cannot be reached from
            // other failures. Either way the entry goes to entryErrors and the listing carries on.
            struct stat lst;
            if (::fstatat(fd, n, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode))
                out.entryErrors << e.path + u": broken link"_s;
            else
                out.entryErrors << e.path + u": "_s + QString::fromLocal8Bit(::strerror(errno));
            continue;
        }
        if (S_ISDIR(st.stx_mode)) {
            e.isDir = true;
        } else if (S_ISREG(st.stx_mode)) {
            e.size = qint64(st.stx_size);
        } else {
            // Sockets, pipes and devices are left out without an entry error.
            continue;
        }
        // The mask says which fields the file system really filled in; a missing time stays empty
        // instead of reading as 1970. Seconds and nanoseconds join to milliseconds: 12 s and
        // 345678901 ns give 12345.
        if (st.stx_mask & STATX_BTIME)
            e.createdTime = qint64(st.stx_btime.tv_sec) * 1000 + st.stx_btime.tv_nsec / 1000000;
        if (st.stx_mask & STATX_MTIME)
            e.changedTime = qint64(st.stx_mtime.tv_sec) * 1000 + st.stx_mtime.tv_nsec / 1000000;
        out.entries.append(std::move(e));
    }
    ::closedir(dir);
    return true;
}
#endif

} // namespace

LocalListing_c LocalFolderIo_c::listSync(const QString &path)
{
    LocalListing_c out;
    const QFileInfo self(path);
    if (!self.exists()) {
        out.error = u"not found"_s;
        return out;
    }
    if (!self.isDir()) {
        out.error = u"not a folder"_s;
        return out;
    }
    // Reading a folder's names needs read permission, and reaching the entries behind them needs
    // execute permission.
    if (!self.isReadable() || !self.isExecutable()) {
        out.error = u"permission denied"_s;
        return out;
    }
#ifdef Q_OS_LINUX
    if (localFolderListPosix(path, out))
        return out;
    out.error = QString::fromLocal8Bit(::strerror(errno));
    return out;
#else
    // Hidden is asked for so that hidden names are listed here as in the Linux branch;
    // walkTreeSync drops dot names later if its options say so.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo(); // the kind follows links
        LocalDirEntry_c e;
        e.path = fi.filePath();
        e.name = fi.fileName();
        if (fi.isDir()) {
            e.isDir = true;
        } else if (fi.isFile()) {
            e.size = fi.size();
        } else {
            if (fi.isSymLink() && !fi.exists())
                out.entryErrors << e.path + u": broken link"_s;
            continue;
        }
        const QDateTime born = fi.birthTime();
        if (born.isValid())
            e.createdTime = born.toMSecsSinceEpoch();
        const QDateTime changed = fi.lastModified();
        if (changed.isValid())
            e.changedTime = changed.toMSecsSinceEpoch();
        out.entries.append(std::move(e));
    }
    return out;
#endif
}

QCoro::Task<LocalListing_c> LocalFolderIo_c::list(QString path)
{
    // The worker gets its own copy of path, and f stays in this coroutine's frame during the wait.
    QFuture<LocalListing_c> f = QtConcurrent::run([path] { return listSync(path); });
    co_return co_await f;
}

SongEntity_c LocalFolderIo_c::songOf(const QString &path, const QString &fileName, qint64 sid)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->quality = MyAudioQuality_e::Undefined;
    info->fileName = fileName;
    // Only the last extension is cut, and a leading dot does not count as one: "a.b.mp3" becomes
    // "a.b", while ".mp3" and "readme" stay whole.
    const int dot = fileName.lastIndexOf(u'.');
    SongEntity_c s(dot > 0 ? fileName.left(dot) : fileName, QString(), {MySrc_c(path, info)}, sid);
    return s;
}

std::pair<QList<MyDirPtr>, QList<SongEntity_c>> LocalFolderIo_c::nodesOf(const QList<LocalDirEntry_c> &entries,
                                                                         const std::function<bool(const QString &)> &isMedia)
{
    QList<MyDirPtr> nodes;
    QList<SongEntity_c> songs;
    nodes.reserve(entries.size());
    for (const LocalDirEntry_c &e : entries) {
        auto n = MyDirEntity_c::make(e.path, e.name, e.isDir ? MyDirType_e::Dir : MyDirType_e::File);
        n->size = e.size;
        n->createdTime = e.createdTime;
        n->changedTime = e.changedTime;
        // An empty isMedia makes no songs at all. The sid counts songs, not entries: for a folder,
        // a.mp3, b.txt and c.mp3 the two songs get 1000000 and 1000001.
        if (!e.isDir && isMedia && isMedia(e.name)) {
            const QString abs = QDir::isAbsolutePath(e.path) ? e.path : QFileInfo(e.path).absoluteFilePath();
            SongEntity_c s = songOf(abs, e.name, 1000000 + songs.size());
            songs.append(s);
            n->song = std::move(s);
        }
        nodes.append(std::move(n));
    }
    // Sorting comes after the loop and touches nodes alone, so songs[i] need not belong to
    // nodes[i].
    MyDirEntity_c::sortList(nodes);
    return {nodes, songs};
}

MyDirPtr LocalFolderIo_c::walkTreeSync(const QString &root, const LocalTreeOptions_c &o)
{
    const auto isMedia = o.isMedia ? o.isMedia : std::function<bool(const QString &)>(&SnvLocalFileFinder_c::isFileMedia);
    const QFileInfo rootInfo(root);
    // Only a root that is no folder gives nullptr; a folder that cannot be read still gives its
    // node, with empty lists.
    if (!rootInfo.isDir())
        return nullptr;
    auto top = MyDirEntity_c::make(rootInfo.absoluteFilePath(), rootInfo.fileName(), MyDirType_e::Dir);
    QSet<QString> seen;
    seen.insert(rootInfo.canonicalFilePath());
    // Breadth first: (node, depth).
    QList<QPair<MyDirPtr, int>> work{{top, 0}};
    // The loop goes by index and asks for the size each time because work grows while it runs.
    for (qsizetype i = 0; i < work.size(); ++i) {
        // Cancelling returns the tree built so far; folders still queued stay unloaded.
        if (o.cancel && o.cancel->load())
            break;
        // The pair is copied, since the append below may move the storage of work.
        const auto [node, depth] = work[i];
        const LocalListing_c listing = listSync(node->path);
        // Empty lists mark the folder as loaded with nothing in it. The error is not passed on and
        // the walk goes to the next folder.
        if (listing.error) {
            node->children = QList<MyDirPtr>();
            node->songs = QList<SongEntity_c>();
            continue;
        }
        QList<LocalDirEntry_c> kept;
        kept.reserve(listing.entries.size());
        for (const LocalDirEntry_c &e : listing.entries) {
            if ((o.skipHidden && e.name.startsWith(u'.')) || (o.skipDollar && e.name.startsWith(u'$')))
                continue;
            kept.append(e);
        }
        auto [nodes, songs] = nodesOf(kept, isMedia);
        node->children = nodes;
        node->songs = songs;
        // Counts the kept entries, folders included, one listing at a time.
        if (o.progress)
            o.progress->fetch_add(int(kept.size()));
        for (const MyDirPtr &c : nodes) {
            if (!c->isDir())
                continue;
            // A folder reached again (a link loop or a second link) is shown but not walked.
            const QString canon = QFileInfo(c->path).canonicalFilePath();
            // Tested before seen, so a folder left unloaded is not recorded as walked. With
            // maxDepth 1 the root's direct subfolders are listed, and theirs are not.
            if (depth + 1 > o.maxDepth)
                continue; // left unloaded: opening it lists it
            if (canon.isEmpty() || seen.contains(canon)) {
                c->children = QList<MyDirPtr>();
                c->songs = QList<SongEntity_c>();
                continue;
            }
            // Recorded when queued, not when listed, so two links to one folder on the same level
            // cannot both get into work.
            seen.insert(canon);
            work.append({c, depth + 1});
        }
    }
    return top;
}

QCoro::Task<MyDirPtr> LocalFolderIo_c::walkTree(QString root, LocalTreeOptions_c options)
{
    QFuture<MyDirPtr> f = QtConcurrent::run([root, options] { return walkTreeSync(root, options); });
    co_return co_await f;
}

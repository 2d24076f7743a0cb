/*
 * Builds a folder path one part at a time below a root, making or checking each part before the
 * next is entered. make() walks the parts and privateFolderFault judges each one, answering an
 * empty string when it is usable; the first fault ends the walk and becomes the refusal text.
 */
#include "core/system/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One folder: made 0700 when missing; else it must be a folder of this user's (not a link), and is
// narrowed to 0700.
QString privateFolderFault(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it, and the link test below could not find
    // one.
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return QString::fromLocal8Bit(std::strerror(errno));
        // EEXIST means that another process made the entry after the first lstat. It is no fault
        // yet: the second lstat reads what is there and the checks below judge it.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return QString::fromLocal8Bit(std::strerror(errno));
        if (::lstat(native.constData(), &st) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode))
        return u"is a link"_s;
    if (!S_ISDIR(st.st_mode))
        return u"is not a folder"_s;
    if (st.st_uid != ::geteuid())
        return u"is owned by another user"_s;
    // Narrowed where the file system keeps modes (a FAT drive the user picked has none to set).
    if ((st.st_mode & 077) != 0)
        (void)::chmod(native.constData(), 0700);
    return QString();
}

} // namespace

SnvPrivateFolder_c SnvPrivateFolder_c::make(const QString &root, const QString &relative)
{
    SnvPrivateFolder_c out;
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base)) {
        out.refused = base + u": cannot be made"_s;
        return out;
    }
    QString path = base;
    for (const QString &part : QDir::cleanPath(relative).split(u'/', Qt::SkipEmptyParts)) {
        // cleanPath has already folded inner steps, so "a/../b" arrives as "b", while "../x" keeps
        // its leading ".." and is refused because it would leave the root.
        if (part == u".."_s || part == u"."_s) {
            out.refused = path + u'/' + part + u": not a folder name"_s;
            return out;
        }
        path = path.endsWith(u'/') ? QString(path + part) : QString(path + u'/' + part);
        if (const QString fault = privateFolderFault(path); !fault.isEmpty()) {
            out.refused = path + u": "_s + fault;
            return out;
        }
    }
    out.path = path;
    return out;
}

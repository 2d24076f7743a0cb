/*
 * Copies packaged programs and shaders out of the resource root into ordinary files. Both ensure
 * functions read through _loadAssets and write through writeFile, and stop at the first file that
 * fails, leaving the ones already written in place. The root is shared static state, so a change
 * of it affects the loads that follow.
 */
#include "core/system/my_assets_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

const QStringList MyAssetsWindows_c::anime4kShaders = {
    u"Anime4K_AutoDownscalePre_x2.glsl"_s, u"Anime4K_AutoDownscalePre_x4.glsl"_s,
    u"Anime4K_Clamp_Highlights.glsl"_s,    u"Anime4K_Restore_CNN_M.glsl"_s,
    u"Anime4K_Restore_CNN_S.glsl"_s,       u"Anime4K_Upscale_CNN_x2_M.glsl"_s,
    u"Anime4K_Upscale_CNN_x2_S.glsl"_s,
};

namespace {

QString &assetsRoot()
{
    static QString r = u":/core/packages/my_assets_windows/"_s;
    return r;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    // QFile buffers, so write() can report success before the system has taken the bytes; an error
    // such as a full disk may show only in the flush.
    return f.flush();
}

bool nonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

void MyAssetsWindows_c::setResourceRoot(const QString &r)
{
    // _loadAssets joins root and name without a separator, so the slash is ensured here: "/tmp/a"
    // is kept as "/tmp/a/".
    assetsRoot() = r.endsWith(u'/') ? r : r + u'/';
}

QString MyAssetsWindows_c::resourceRoot()
{
    return assetsRoot();
}

std::optional<QByteArray> MyAssetsWindows_c::_loadAssets(const QString &path)
{
    QFile f(assetsRoot() + path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QCoro::Task<bool> MyAssetsWindows_c::hasInitFFmpeg(QString folder)
{
    co_return nonEmptyFile(folder + u"/ffmpeg.exe"_s) && nonEmptyFile(folder + u"/ffprobe.exe"_s);
}

QCoro::Task<bool> MyAssetsWindows_c::ensureInitFFmpeg(QString folder)
{
    for (const auto &[res, name] : {std::pair{u"resource/ffmpeg/ffmpeg.exe"_s, u"/ffmpeg.exe"_s},
                                    std::pair{u"resource/ffmpeg/ffprobe.exe"_s, u"/ffprobe.exe"_s}}) {
        const auto bytes = _loadAssets(res);
        if (!bytes || !writeFile(folder + name, *bytes))
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> MyAssetsWindows_c::ensureInitAnime4K(QString folder)
{
    const QDir dir(folder);
    // Hidden and system entries count as well, so a folder that holds just a dot file is left
    // untouched. The test looks at the folder itself, not at low/ inside it.
    if (dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        co_return;
    if (!QDir().mkpath(folder))
        co_return;
    for (const QString &name : anime4kShaders) {
        const auto bytes = _loadAssets(u"resource/anime/windows/low/"_s + name);
        if (!bytes || !writeFile(folder + u"/low/"_s + name, *bytes))
            co_return;
    }
}

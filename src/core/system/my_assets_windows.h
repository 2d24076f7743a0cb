#pragma once
// Packaged program files that must exist as ordinary files before use: the ffmpeg programs and the
// seven upscaling shader files. Resources are read from a resource root (":/core/packages/
// my_assets_windows/" by default; nothing is packaged there where the system provides ffmpeg and
// no shaders are shipped). Tests point the root at a folder of small files.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

class MyAssetsWindows_c
{
public:
    static const QStringList anime4kShaders; // the seven shader names, in copy order

    // True when folder/ffmpeg.exe and folder/ffprobe.exe both exist as files of more than 0 bytes.
    static QCoro::Task<bool> hasInitFFmpeg(QString folder);
    // Writes both programs from the resources into the folder (replacing them); false on failure.
    static QCoro::Task<bool> ensureInitFFmpeg(QString folder);
    // Copies the shaders into folder/low/ unless the folder already holds any entry.
    static QCoro::Task<void> ensureInitAnime4K(QString folder);
    // The bytes of a packaged resource, nothing when it is missing.
    static std::optional<QByteArray> _loadAssets(const QString &path);

    static void setResourceRoot(const QString &root);
    static QString resourceRoot();
};

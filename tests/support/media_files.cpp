#include "media_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cstdio>

namespace sonvia::test {

namespace {

// The ffmpeg program on the search path as its path, size and time; empty when there is none.
QString ffmpegProgramStamp()
{
    const QFileInfo program(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")));
    if (!program.exists())
        return {};
    return program.canonicalFilePath() + QLatin1Char('\n') + QString::number(program.size()) + QLatin1Char('\n')
        + QString::number(program.lastModified().toMSecsSinceEpoch());
}

// Where a made file is kept for the next test that asks for the same one, or empty when it is
// not kept. ffmpeg writes the same bytes for the same arguments, so each file is made once per
// build folder: the name is a hash of the arguments, the cover's bytes and the ffmpeg program
// (path, size, time). Ogg streams get a random serial number each run: they are made anew.
QString keptMediaPath(const QStringList &args, const QString &coverImage, const QString &suffix)
{
    if (suffix == QLatin1String("ogg") || suffix == QLatin1String("opus"))
        return {};
    const QString stamp = ffmpegProgramStamp();
    if (stamp.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(stamp.toUtf8());
    // The cover counts by its bytes, not by its path (each test's own folder).
    for (const QString &a : args)
        hash.addData((QLatin1Char('\n') + (!coverImage.isEmpty() && a == coverImage ? QStringLiteral("<cover>") : a)).toUtf8());
    if (!coverImage.isEmpty()) {
        QFile cover(coverImage);
        if (!cover.open(QIODevice::ReadOnly))
            return {};
        hash.addData(cover.readAll());
    }
    return QStringLiteral(SONVIA_BINARY_DIR "/test-media/") + QString::fromLatin1(hash.result().toHex())
        + QLatin1Char('.') + suffix;
}

bool runFfmpeg(const QStringList &args, const QString &out)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList(args) << out);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && QFileInfo::exists(out);
}

} // namespace

bool haveFfmpeg()
{
    // Run once per build folder and program, not once per test process that asks (a few hundred,
    // each spending a tenth of a second on the program's start).
    static const bool have = [] {
        const QString stamp = ffmpegProgramStamp();
        if (stamp.isEmpty())
            return false;
        const QString ran = QStringLiteral(SONVIA_BINARY_DIR "/test-media/ffmpeg-")
            + QString::fromLatin1(QCryptographicHash::hash(stamp.toUtf8(), QCryptographicHash::Sha256).toHex())
            + QStringLiteral(".ran");
        if (QFileInfo::exists(ran))
            return true;
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-version")});
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        // An empty file; where it cannot be made, the next process runs the program again.
        QDir().mkpath(QFileInfo(ran).absolutePath());
        QFile(ran).open(QIODevice::WriteOnly);
        return true;
    }();
    return have;
}

MediaSpec scannableSong(const QString &fileName, const QMap<QString, QString> &tags, int frequency)
{
    MediaSpec spec{fileName, 16.0, frequency, tags};
    spec.extraArgs = {QStringLiteral("-b:a"), QStringLiteral("320k")};
    return spec;
}

QString makeMedia(const QString &folder, const MediaSpec &spec)
{
    QDir().mkpath(folder);
    const QString out = QDir(folder).absoluteFilePath(spec.fileName);
    QStringList args{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=%1:duration=%2").arg(spec.frequency).arg(spec.seconds)};
    int inputs = 1;
    if (spec.video) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(spec.seconds);
        ++inputs;
    }
    if (!spec.coverImage.isEmpty()) {
        args << QStringLiteral("-i") << spec.coverImage;
        args << QStringLiteral("-map") << QStringLiteral("0:a") << QStringLiteral("-map")
             << QStringLiteral("%1:v").arg(inputs) << QStringLiteral("-c:v") << QStringLiteral("mjpeg")
             << QStringLiteral("-disposition:v") << QStringLiteral("attached_pic");
        if (out.endsWith(QStringLiteral(".mp3")))
            args << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    }
    for (auto it = spec.tags.cbegin(); it != spec.tags.cend(); ++it)
        args << QStringLiteral("-metadata") << it.key() + QLatin1Char('=') + it.value();
    args << spec.extraArgs;
    const QString kept = keptMediaPath(args, spec.coverImage, QFileInfo(out).suffix().toLower());
    if (kept.isEmpty())
        return runFfmpeg(args, out) ? out : QString();
    if (!QFileInfo::exists(kept)) {
        // Made under a name of its own and renamed: tests running at the same time never see
        // a half-written file.
        QDir().mkpath(QFileInfo(kept).absolutePath());
        const QString suffix = QFileInfo(kept).suffix();
        const QString part = kept.chopped(suffix.size() + 1) + QLatin1Char('-')
            + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
            + QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1Char('.') + suffix;
        if (!runFfmpeg(args, part))
            return {};
        // rename() replaces a file another test made meanwhile in one step.
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(kept).constData()) != 0) {
            QFile::remove(part);
            return {};
        }
    }
    QFile::remove(out);
    return QFile::copy(kept, out) ? out : QString();
}

} // namespace sonvia::test

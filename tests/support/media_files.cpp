#include "media_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace sonvia::test {

bool haveFfmpeg()
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-version")});
    return p.waitForFinished(10000) && p.exitCode() == 0;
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
    args << spec.extraArgs << out;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFileInfo::exists(out))
        return {};
    return out;
}

} // namespace sonvia::test

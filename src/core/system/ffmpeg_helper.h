#pragma once
// The one runner of the ffprobe and ffmpeg programs (the system's, found on PATH). Every run is a
// child process with a time limit; a child still running at the limit is killed.
//
//   co_await FFMpegHelper::to().initialize(hideDir);
//   auto info = co_await FFMpegHelper::to().runProbe(path, std::nullopt);   // ffprobe JSON
//   bool ok = (co_await FFMpegHelper::to().runSync(cmd)).has_value();

#include "core/containers.h"
#include "core/system/ffmpeg_command.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class FFMpegHelper
{
public:
    using Headers = Httpzq_Header;
    // Bytes to text, or nothing when the bytes are not usable text.
    using TextDecoder = std::function<std::optional<QString>(const QByteArray &)>;

    static FFMpegHelper &to(); // the one instance (_singleton)

    static const QString defaultUserAgent;

    // Sets the user agent of network probes and the installation folder <hideDir>/sonvia/ffmpeg.
    QCoro::Task<void> initialize(QString hideDirectory);
    const QString &installationPath() const { return _ffmpegInstallationPath; }
    const std::optional<QString> &userAgent() const { return m_userAgent; }

    // Both programs can be run (found on PATH, or set with setProgramPaths).
    QCoro::Task<bool> isFFMpegPresent();
    // Nothing to install where the system provides the programs: answers isFFMpegPresent.
    QCoro::Task<bool> setupFFMpegOnWindows();

    // Media information of a file or address as ffprobe's JSON (format, streams, chapters), or
    // nothing. Credential headers (Authorization, Cookie, tokens) never go on the command line.
    QCoro::Task<std::optional<QJsonObject>> runProbe(QString source, std::optional<Headers> headers);
    // The probe outputs of several local files (requests sent together, answered in one go), not
    // parsed: parse them off the loop with probeParser(). Nothing for a file that gave none.
    QCoro::Task<QList<std::optional<QByteArray>>> runLocalProbes(QStringList paths);
    // Parses a probe output (any thread; carries the text decoder set at start).
    static std::function<std::optional<QJsonObject>(const QByteArray &)> probeParser();
    // Runs ffmpeg with the command's arguments; an empty path on exit code 0, else nothing.
    QCoro::Task<std::optional<QString>> runSync(FFMpegCommand command);

    // The "-headers" text: "Key: value" entries joined by "\r\n"; nothing for none or empty.
    static std::optional<QString> getHeaderStr(const std::optional<Headers> &headers);
    // The headers with the runner's user agent added when they name none.
    Headers addHeader_defUA(const std::optional<Headers> &headers) const;
    static bool hasHeader(const Headers &headers);
    static std::optional<QString> findHeader(const Headers &headers);

    // The decoder of probe texts that are not UTF-8, in every container (set once at start).
    static void setTextDecoder(TextDecoder decoder);

    // Program paths and the time limit (30 s); tests shorten the limit or point at other programs.
    void setProgramPaths(const QString &ffmpeg, const QString &ffprobe);
    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    QString ffmpegProgram() const;
    QString ffprobeProgram() const;

private:
    FFMpegHelper() = default;
    // The probe's output of `source`, or nothing.
    QCoro::Task<std::optional<QByteArray>> probeOutput(QString source, std::optional<Headers> headers);

    std::optional<QString> m_userAgent;
    QString _ffmpegInstallationPath;
    QString m_ffmpeg;
    QString m_ffprobe;
    std::chrono::milliseconds m_limit{30000};
};

/*
 * Runs ffprobe and ffmpeg as child processes and turns what a probe prints into JSON. runProbe and
 * runLocalProbes both go through probeOutput, which asks the probe worker first for a local file
 * and starts an ffprobe child for other sources or when the worker cannot open the file. The
 * singleton holds the program paths, user agent and time limit that the runs read, and a function
 * static holds the text decoder, so these are to be set before the first probe. Failures come back
 * as empty optionals.
 */
#include "core/system/ffmpeg_helper.h"

#include "core/system/background_pool.h"
#include "core/system/probe_output.h"
#include "core/system/probe_worker_client.h"

#include "core/net/redirect_policy.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoroprocess.h>

using namespace Qt::StringLiterals;

const QString FFMpegHelper::defaultUserAgent =
    u"Mozilla/5.0 (Linux; Android 14; arm64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.6045.160 Mobile Safari/537.36 Orvexzq/77"_s;

namespace {

FFMpegHelper::TextDecoder &textDecoder()
{
    static FFMpegHelper::TextDecoder decoder;
    return decoder;
}

QString findProgram(const QString &name)
{
    // When the search fails the bare name goes on, for example "ffprobe"; isFFMpegPresent rejects
    // it as not absolute, and runChild rejects it unless the current folder holds such a program.
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

// Runs a child to its end or the limit; answers nothing when it could not start or was killed.
struct RunResult
{
    int exitCode = -1;
    QByteArray out;
};

QCoro::Task<std::optional<RunResult>> runChild(QString program, QStringList args, std::chrono::milliseconds limit)
{
    const QFileInfo exe(program);
    if (!exe.isFile() || !exe.isExecutable())
        co_return std::nullopt;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    // With the null device as input, a child that asks a question reads end of file instead of
    // waiting for an answer until the limit.
    process.setStandardInputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(process).start(QIODevice::ReadOnly, std::chrono::milliseconds(5000));
    if (!started)
        co_return std::nullopt;
    const bool finished = co_await qCoro(process).waitForFinished(limit);
    // A crash within the limit counts as a failure, like a timeout. The second wait lets the event
    // loop run while the killed child is collected; destroying a QProcess that still runs would
    // block the thread.
    if (!finished || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        co_await qCoro(process).waitForFinished(std::chrono::milliseconds(3000));
        co_return std::nullopt;
    }
    co_return RunResult{process.exitCode(), process.readAllStandardOutput()};
}

// A path on this machine (no scheme) naming a file.
bool isLocalProbeSource(const QString &source)
{
    return !source.isEmpty() && !source.contains(u"://"_s) && QFileInfo(source).isFile();
}

} // namespace

FFMpegHelper &FFMpegHelper::to()
{
    static FFMpegHelper _singleton;
    return _singleton;
}

QCoro::Task<void> FFMpegHelper::initialize(QString hideDirectory)
{
    m_userAgent = defaultUserAgent;
    _ffmpegInstallationPath = QDir(hideDirectory).filePath(u"sonvia/ffmpeg"_s);
    co_return;
}

void FFMpegHelper::setProgramPaths(const QString &ffmpeg, const QString &ffprobe)
{
    m_ffmpeg = ffmpeg;
    m_ffprobe = ffprobe;
}

QString FFMpegHelper::ffmpegProgram() const
{
    return m_ffmpeg.isEmpty() ? findProgram(u"ffmpeg"_s) : m_ffmpeg;
}

QString FFMpegHelper::ffprobeProgram() const
{
    return m_ffprobe.isEmpty() ? findProgram(u"ffprobe"_s) : m_ffprobe;
}

QCoro::Task<bool> FFMpegHelper::isFFMpegPresent()
{
    for (const QString &p : {ffmpegProgram(), ffprobeProgram()}) {
        const QFileInfo info(p);
        if (!info.isAbsolute() || !info.isFile() || info.size() <= 0 || !info.isExecutable())
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> FFMpegHelper::setupFFMpegOnWindows()
{
    if (!_ffmpegInstallationPath.isEmpty())
        QDir().mkpath(_ffmpegInstallationPath);
    co_return co_await isFFMpegPresent();
}

std::optional<QString> FFMpegHelper::findHeader(const Headers &headers)
{
    for (const auto &[k, v] : headers) {
        // HTTP header names ignore case, so a caller's "user-agent" is found and addHeader_defUA
        // adds no second one.
        if (k.compare(u"User-Agent"_s, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

bool FFMpegHelper::hasHeader(const Headers &headers)
{
    return findHeader(headers).has_value();
}

FFMpegHelper::Headers FFMpegHelper::addHeader_defUA(const std::optional<Headers> &headers) const
{
    // Without a user agent, which is the state before initialize has run, the headers pass through
    // unchanged.
    if (!m_userAgent)
        return headers.value_or(Headers{});
    Headers out = headers.value_or(Headers{});
    if (!hasHeader(out))
        out.insert(u"User-Agent"_s, *m_userAgent);
    return out;
}

std::optional<QString> FFMpegHelper::getHeaderStr(const std::optional<Headers> &headers)
{
    if (!headers || headers->isEmpty())
        return std::nullopt;
    QStringList lines;
    for (const auto &[k, v] : *headers)
        lines << k + u": "_s + v;
    return lines.join(u"\r\n"_s);
}

void FFMpegHelper::setTextDecoder(TextDecoder decoder)
{
    textDecoder() = std::move(decoder);
}

QCoro::Task<std::optional<QByteArray>> FFMpegHelper::probeOutput(QString source, std::optional<Headers> headers)
{
    std::optional<RunResult> run;
    // Local files go to the probe worker; what it cannot open goes to ffprobe.
    if (SnvProbeWorker_c::to().isEnabled() && isLocalProbeSource(source)) {
        auto reply = co_await SnvProbeWorker_c::to().probe(source, m_limit);
        // A timeout ends the probe here, since ffprobe could spend the whole limit on the same
        // file again.
        if (reply.answer == SnvProbeWorker_c::Answer_e::TimedOut)
            co_return std::nullopt;
        // Code 0 lets the worker's reply pass the same final check as an ffprobe run. When the
        // worker could not open the file, run stays empty and ffprobe is tried below.
        if (reply.answer == SnvProbeWorker_c::Answer_e::Json)
            run = RunResult{0, std::move(reply.json)};
    }
    if (!run) {
        // Credentials never go on a command line, where other local users can read them.
        Headers safe;
        // Headers that isCredentialHeader picks out are dropped and not handed over another way,
        // so a source that needs them is probed without them.
        for (const auto &h : addHeader_defUA(headers)) {
            if (!SnvRedirectPolicy_c::isCredentialHeader(h.first))
                safe.insert(h.first, h.second);
        }
        QStringList args{u"-v"_s, u"quiet"_s,
                         // keep invalid UTF-8 as it is, so that GBK tags can be decoded
                         u"-print_format"_s, u"json=sv=ignore"_s,
                         u"-show_format"_s, u"-show_streams"_s, u"-show_chapters"_s};
        if (const auto text = getHeaderStr(safe.isEmpty() ? std::nullopt : std::optional<Headers>(safe)))
            args << u"-headers"_s << *text;
        // As the value of -i, a file name that begins with a dash is not read as an option.
        args << u"-i"_s << source;
        run = co_await runChild(ffprobeProgram(), args, m_limit);
    }
    if (!run || run->out.isEmpty() || run->exitCode != 0)
        co_return std::nullopt;
    co_return std::move(run->out);
}

std::function<std::optional<QJsonObject>(const QByteArray &)> FFMpegHelper::probeParser()
{
    // The decoder is copied when the parser is made, so the parser reads no shared state on its
    // worker thread and a later setTextDecoder does not change it.
    return [decoder = textDecoder()](const QByteArray &out) -> std::optional<QJsonObject> {
        const QJsonDocument doc = QJsonDocument::fromJson(snvProbeOutputUtf8(out, decoder));
        if (!doc.isObject())
            return std::nullopt;
        return doc.object();
    };
}

QCoro::Task<std::optional<QJsonObject>> FFMpegHelper::runProbe(QString source, std::optional<Headers> headers)
{
    try {
        std::optional<QByteArray> out = co_await probeOutput(std::move(source), std::move(headers));
        if (!out)
            co_return std::nullopt;
        // Parsed on a worker: a large output holds the loop.
        QFuture<std::optional<QJsonObject>> parsing =
            snvRunInBackground([out = std::move(*out), parse = probeParser()] { return parse(out); });
        co_return co_await parsing;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QList<std::optional<QByteArray>>> FFMpegHelper::runLocalProbes(QStringList paths)
{
    // Started together (the tasks run to their first wait at once), so the worker has them all.
    std::vector<QCoro::Task<std::optional<QByteArray>>> runs;
    runs.reserve(size_t(paths.size()));
    for (const QString &path : std::as_const(paths))
        runs.push_back(probeOutput(path, std::nullopt));
    QList<std::optional<QByteArray>> outs;
    outs.reserve(paths.size());
    // Awaited in the order of the paths, whichever finishes first, so outs[i] belongs to paths[i].
    // An exception fills its own slot with nothing instead of shifting or losing the others.
    for (auto &run : runs) {
        try {
            outs << co_await std::move(run);
        } catch (...) {
            outs << std::nullopt;
        }
    }
    co_return outs;
}

QCoro::Task<std::optional<QString>> FFMpegHelper::runSync(FFMpegCommand command)
{
    // The limit is the one that probes use, so an ffmpeg run longer than it (30 s by default) is
    // killed and answers nothing.
    try {
        // QProcess drains both pipes into its buffers, so the child never blocks on a full pipe.
        const auto run = co_await runChild(ffmpegProgram(), command.toCli(), m_limit);
        if (!run || run->exitCode != 0)
            co_return std::nullopt;
        // Success is an optional that holds an empty string: callers must test has_value(), not
        // the text.
        co_return QString();
    } catch (...) {
        co_return std::nullopt;
    }
}

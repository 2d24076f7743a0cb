/*
 * Sends probe requests to one long-lived worker process over its standard input and matches the
 * replies on its standard output by id. probe() starts the worker when needed, registers a pending
 * entry, writes a frame and waits; onReadyRead completes the entry, or stop() does when the worker
 * ends, sticks or is replaced. A repeating timer looks for overdue requests and a one-shot timer
 * ends an idle worker. The state has no lock, so calls belong on this object's thread.
 */
#include "core/system/probe_worker_client.h"

#include "core/completer.h"
#include "core/system/background_pool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstring>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {
// How long past its limit a request may stay unanswered before the worker counts as stuck.
constexpr auto kProbeWorkerGrace = 3s;
} // namespace

struct SnvProbeWorker_c::Pending_c
{
    Completerzq_c<Reply_c> done;
    QDeadlineTimer deadline;
    Reply_c reply;
};

SnvProbeWorker_c::SnvProbeWorker_c()
{
    m_limitTimer = new QTimer(this);
    m_limitTimer->setInterval(500ms);
    connect(m_limitTimer, &QTimer::timeout, this, &SnvProbeWorker_c::onCheckLimits);
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(30s);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        if (m_pending.isEmpty())
            stop();
    });
}

void SnvProbeWorker_c::setIdleLimit(std::chrono::milliseconds limit)
{
    m_idleTimer->setInterval(limit);
}

SnvProbeWorker_c &SnvProbeWorker_c::to()
{
    // Its destructor does not run at exit; the aboutToQuit connection made in ensureStarted is
    // what ends the child.
    static SnvProbeWorker_c *instance = new SnvProbeWorker_c(); // lives until exit
    return *instance;
}

void SnvProbeWorker_c::setCommand(const QString &program, const QStringList &args)
{
    // A new command fails the requests still waiting with CannotOpen, which makes
    // FFMpegHelper::probeOutput turn to ffprobe. Setting the same command again leaves the worker
    // running.
    if (program != m_program || args != m_args)
        stop();
    m_program = program;
    m_args = args;
}

qint64 SnvProbeWorker_c::workerPid() const
{
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

bool SnvProbeWorker_c::ensureStarted()
{
    if (m_program.isEmpty())
        return false;
    if (m_process && m_process->state() == QProcess::Running)
        return true;
    // Clears a process that is no longer running, with its half-read reply and its waiting
    // requests, before a new one takes its place.
    if (m_process)
        stop();
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SnvProbeWorker_c::stop, Qt::UniqueConnection);
    auto *process = new QProcess(this);
    process->setProgram(m_program);
    process->setArguments(m_args);
    process->setStandardErrorFile(QProcess::nullDevice());
    // Below the window's thread from its first instruction (the worker lowers itself only once it
    // has loaded its libraries, which a busy machine makes long).
    process->setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, snvBackgroundNice); });
    connect(process, &QProcess::readyReadStandardOutput, this, &SnvProbeWorker_c::onReadyRead);
    // The comparison ignores a process that ends before it has become m_process, so a failed start
    // is handled just by the branch below.
    connect(process, &QProcess::finished, this, [this, process] {
        if (process == m_process)
            stop();
    });
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(5000)) {
        process->kill();
        process->deleteLater();
        return false;
    }
    m_process = process;
    m_buffer.clear();
    ++m_starts;
    return true;
}

QCoro::Task<SnvProbeWorker_c::Reply_c> SnvProbeWorker_c::probe(QString path, std::chrono::milliseconds limit)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || bytes.size() > (1 << 20) || !ensureStarted())
        co_return Reply_c{};
    auto pending = std::make_shared<Pending_c>();
    // The worker gets the plain limit and this side waits 3 s more: with 30 s the worker has until
    // 33 s to report the timeout itself before it counts as stuck.
    pending->deadline = QDeadlineTimer(limit + kProbeWorkerGrace);
    const quint32 id = m_nextId++;
    // A request is three 32-bit numbers in the machine's byte order, then the path: "/a.mp4" makes
    // 12 + 6 = 18 bytes.
    const quint32 head[3] = {id, quint32(std::max<qint64>(0, limit.count())), quint32(bytes.size())};
    QByteArray frame(reinterpret_cast<const char *>(head), sizeof head);
    frame += bytes;
    // Registered before the write, because onReadyRead drops a reply whose id is not in m_pending.
    m_pending.insert(id, pending);
    m_idleTimer->stop();
    m_process->write(frame);
    if (!m_limitTimer->isActive())
        m_limitTimer->start();
    const Completerzq_c<Reply_c> done = pending->done;
    co_return co_await done;
}

void SnvProbeWorker_c::onReadyRead()
{
    if (!m_process)
        return;
    m_buffer += m_process->readAllStandardOutput();
    QList<std::shared_ptr<Pending_c>> done;
    qsizetype at = 0;
    // A reply head is packed: id in bytes 0 to 3, status in 4, length in 5 to 8. The length is not
    // aligned, hence memcpy.
    constexpr qsizetype headSize = 9;
    while (m_buffer.size() - at >= headSize) {
        quint32 id = 0;
        quint32 len = 0;
        std::memcpy(&id, m_buffer.constData() + at, 4);
        const auto status = static_cast<unsigned char>(m_buffer.at(at + 4));
        std::memcpy(&len, m_buffer.constData() + at + 5, 4);
        // The pipe may deliver part of a reply. With a length of 20 nothing is taken until 29
        // bytes are there; the rest waits in m_buffer for the next call.
        if (m_buffer.size() - at - headSize < qsizetype(len))
            break;
        if (auto p = m_pending.take(id)) {
            p->reply.answer = status == 0 ? Answer_e::Json : status == 2 ? Answer_e::TimedOut : Answer_e::CannotOpen;
            if (status == 0)
                p->reply.json = m_buffer.mid(at + headSize, len);
            done << p;
        }
        at += headSize + len;
    }
    m_buffer.remove(0, at);
    if (m_pending.isEmpty()) {
        m_limitTimer->stop();
        m_idleTimer->start();
    }
    // Completed last, when buffer, map and timers are settled, so that a caller that resumes and
    // probes again finds them consistent.
    finish(done);
}

void SnvProbeWorker_c::onCheckLimits()
{
    bool stuck = false;
    for (const auto &p : std::as_const(m_pending))
        if (p->deadline.hasExpired()) {
            p->reply.answer = Answer_e::TimedOut;
            stuck = true;
        }
    // One overdue request costs the whole worker. The expired entries keep TimedOut through
    // failAll, and the others become CannotOpen.
    if (stuck)
        stop();
    else if (m_pending.isEmpty())
        m_limitTimer->stop();
}

void SnvProbeWorker_c::failAll(QList<std::shared_ptr<Pending_c>> &done)
{
    for (const auto &p : std::as_const(m_pending)) {
        if (p->reply.answer != Answer_e::TimedOut)
            p->reply.answer = Answer_e::CannotOpen;
        done << p;
    }
    m_pending.clear();
}

void SnvProbeWorker_c::finish(QList<std::shared_ptr<Pending_c>> &done)
{
    for (const auto &p : std::as_const(done))
        p->done.complete(p->reply);
}

void SnvProbeWorker_c::stop()
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (process) {
        // Disconnected before the kill, since waitForFinished can emit finished, whose handler
        // would call stop() again.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        // stop() can run inside a signal of this very process, so the object is deleted later,
        // from the event loop.
        process->deleteLater();
    }
    m_buffer.clear();
    m_limitTimer->stop();
    m_idleTimer->stop();
    QList<std::shared_ptr<Pending_c>> done;
    failAll(done);
    finish(done);
}

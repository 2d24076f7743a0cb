#pragma once
// The program's side of the probe worker: one child (the worker's own executable) that opens local
// files with libavformat and answers the probe's JSON text. Started on the first request, started
// again when it died, ended once it has been idle for the idle limit (30 s; it holds its peak of a
// scan until it ends) and when the program quits.
//
//   SnvProbeWorker_c::to().setCommand(QCoreApplication::applicationFilePath(), {u"probeworker"_s});
//   auto reply = co_await SnvProbeWorker_c::to().probe(path, 30s);

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

class QProcess;
class QTimer;
template<typename T> class Completerzq_c;

class SnvProbeWorker_c : public QObject
{
public:
    enum class Answer_e { Json, CannotOpen, TimedOut };
    struct Reply_c
    {
        Answer_e answer = Answer_e::CannotOpen;
        QByteArray json;
    };

    static SnvProbeWorker_c &to();

    // The program and arguments that start the worker; an empty program: no worker.
    void setCommand(const QString &program, const QStringList &args);
    bool isEnabled() const { return !m_program.isEmpty(); }

    // The probe JSON of a local file. A worker that dies or misses the limit by more than a grace
    // period is killed (the next request starts a new one); its open requests answer CannotOpen,
    // the one past its limit TimedOut.
    QCoro::Task<Reply_c> probe(QString path, std::chrono::milliseconds limit);

    // Kills the worker; open requests answer CannotOpen.
    void stop();
    // How long the worker may stay without open requests before it is ended.
    void setIdleLimit(std::chrono::milliseconds limit);
    // The worker's process id, 0 when none runs.
    qint64 workerPid() const;
    // Workers started so far.
    int starts() const { return m_starts; }

private:
    SnvProbeWorker_c();
    struct Pending_c;

    bool ensureStarted();
    void onReadyRead();
    void onCheckLimits();
    void failAll(QList<std::shared_ptr<Pending_c>> &done);
    static void finish(QList<std::shared_ptr<Pending_c>> &done);

    QString m_program;
    QStringList m_args;
    QProcess *m_process = nullptr;
    QTimer *m_limitTimer = nullptr;
    QTimer *m_idleTimer = nullptr;
    QByteArray m_buffer;
    quint32 m_nextId = 1;
    int m_starts = 0;
    QHash<quint32, std::shared_ptr<Pending_c>> m_pending;
};

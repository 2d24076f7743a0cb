#pragma once
// A listening worker on a thread of its own: moved there, asked for its loopback port there, and
// deleted there when this object goes.

#include <QMetaObject>
#include <QObject>
#include <QThread>

class ServerThread
{
public:
    // `worker` needs `quint16 listen()`; it is owned from here on.
    template<typename Worker>
    explicit ServerThread(Worker *worker) : m_worker(worker)
    {
        worker->moveToThread(&m_thread);
        m_thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(worker, [worker, &port] { port = worker->listen(); }, Qt::BlockingQueuedConnection);
        m_port = port;
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject *m_worker;
    quint16 m_port = 0;
};

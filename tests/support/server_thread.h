#pragma once
// A loopback listener on a thread of its own: moved there, asked for its port there, and deleted
// there when the owning ServerThread goes.

#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Accepts loopback connections and hands each one to serve().
class LoopbackWorker : public QObject
{
public:
    // `address` is a loopback address (127.0.0.1 unless a test stands for another host); `port`
    // 0 takes a free one.
    quint16 listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0)
    {
        m_server = new QTcpServer(this);
        if (!address.isLoopback())
            return 0;
        m_server->listen(address, port);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection())
                serve(s);
        });
        return m_server->serverPort();
    }

protected:
    virtual void serve(QTcpSocket *socket) = 0;

private:
    QTcpServer *m_server = nullptr;
};

class ServerThread
{
public:
    // `worker` is owned from here on.
    explicit ServerThread(LoopbackWorker *worker, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                          quint16 wanted = 0)
        : m_worker(worker)
    {
        worker->moveToThread(&m_thread);
        m_thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(worker, [worker, &port, &address, wanted] { port = worker->listen(address, wanted); },
                                  Qt::BlockingQueuedConnection);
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

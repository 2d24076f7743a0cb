/*
 * Installs a process-wide Qt message handler on construction and puts the previous one back on
 * destruction; in between, messages go into a list and are not passed on. Keep one capture alive
 * at a time, because active() holds a single pointer.
 */
#pragma once
// Collects the Qt messages (qDebug, qWarning, ...) written while it lives.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace sonvia::test {

class QtMessageCapture
{
public:
    QtMessageCapture() : m_previous(qInstallMessageHandler(&QtMessageCapture::handle)) { active() = this; }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    QtMessageCapture(const QtMessageCapture &) = delete;
    QtMessageCapture &operator=(const QtMessageCapture &) = delete;

    QStringList messages() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    // The messages that contain `part`.
    QStringList containing(const QString &part) const { return messages().filter(part); }

private:
    // Qt's handler is a plain function without a context argument, so handle() finds the capture
    // through this pointer.
    static QtMessageCapture *&active()
    {
        static QtMessageCapture *a = nullptr;
        return a;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        if (QtMessageCapture *c = active()) {
            // Qt calls the handler on the thread that logs, so the list is locked here and in
            // messages().
            QMutexLocker lock(&c->m_mutex);
            c->m_messages << msg;
        }
    }
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_messages;
};

} // namespace sonvia::test

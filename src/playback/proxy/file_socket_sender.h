#pragma once
// Sends the bytes [start, end) of a file to a connected socket with sendfile on a thread of its
// own, as far as the file is known to hold them (raise()): a proxy reader is served from the
// cache file without the bytes passing through the loop. changed() once all were sent or the
// socket failed (the reader went away).

#include <QObject>
#include <QString>

#include <memory>

class FileSocketSender : public QObject
{
    Q_OBJECT
public:
    // Takes `socketFd` and `fileFd` (descriptors of its own, closed when done); the file holds
    // the bytes before `available`.
    FileSocketSender(int socketFd, int fileFd, qint64 start, qint64 end, qint64 available);
    ~FileSocketSender() override; // stops and waits for the thread
    FileSocketSender(const FileSocketSender &) = delete;
    FileSocketSender &operator=(const FileSocketSender &) = delete;

    // The file holds the bytes before `available` now.
    void raise(qint64 available);
    // No bytes past `position` will come: sending ends there (changed(), done() false when that
    // is short of the end).
    void endAt(qint64 position);
    // Where sending got to.
    qint64 sent() const;
    bool done() const;     // every byte up to the end was sent
    QString error() const; // why sending stopped early; empty while it did not
    void stop();

    struct Shared;

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<Shared> m_shared;
};

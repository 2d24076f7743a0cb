#include "core/system/single_instance.h"

#include "core/system/private_folder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <qcoro/qcorolocalsocket.h>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The keys this process holds: the lock and the server stay alive until exit.
struct Held
{
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};
std::map<QString, Held> &held()
{
    static std::map<QString, Held> keys;
    return keys;
}

QString runtimeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        return dir;
    }
    // The shared temporary folder only through a folder of this user's own, so no one else
    // plants the lock or the socket; none when that folder is refused.
    const SnvPrivateFolder_c own = SnvPrivateFolder_c::make(QDir::tempPath(), u"sonvia-"_s + QString::number(::geteuid()));
    return own.path.value_or(QString());
}

QString safeKey(const QString &key)
{
    QString out = key;
    for (QChar &c : out) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            c = u'_';
    }
    return out.isEmpty() ? u"_"_s : out;
}

void reportError(const QString &text)
{
    const QByteArray line = "[MultiInstanceHandler]: ERROR: " + text.toUtf8() + "\n";
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
    fflush(stderr);
}

// Serves one connection: collects bytes until they form a whole array or the peer closes, then
// answers and hands the message over.
void serveConnection(QLocalSocket *socket, const std::function<void(const QStringList &)> &callback)
{
    auto buffer = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    auto finished = std::make_shared<bool>(false);
    auto finish = [socket, buffer, tooLong, finished, callback] {
        if (*finished)
            return;
        *finished = true;
        QString error;
        std::optional<QStringList> args;
        if (*tooLong)
            error = u"message longer than %1 bytes"_s.arg(SingleInstancezq::maxMessageBytes);
        else
            args = SingleInstancezq::parseMessage(*buffer, &error);
        // Only a message taken is answered; the sender of another sees the connection end.
        if (socket->state() == QLocalSocket::ConnectedState) {
            if (args) {
                socket->write(QByteArray(1, SingleInstancezq::ackByte));
                socket->flush();
            }
            socket->disconnectFromServer();
        }
        if (args) {
            if (callback)
                callback(*args);
        } else if (!error.isEmpty()) {
            reportError(error);
        }
        socket->deleteLater();
    };
    // A whole JSON array ends the message at once: the sender is answered and need not close.
    auto read = [socket, buffer, tooLong, finished, finish] {
        const QByteArray chunk = socket->readAll();
        if (*tooLong || *finished)
            return;
        if (buffer->size() + chunk.size() > SingleInstancezq::maxMessageBytes) {
            *tooLong = true;
            buffer->clear();
            finish();
            return;
        }
        buffer->append(chunk);
        if (!buffer->trimmed().endsWith(']'))
            return;
        const QJsonDocument doc = QJsonDocument::fromJson(*buffer);
        if (doc.isArray())
            finish();
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [read, finish] {
        read();
        finish();
    });
    // A peer that never finishes its message is dropped.
    QTimer::singleShot(10000, socket, [socket, finished] {
        if (!*finished) {
            *finished = true;
            reportError(u"incomplete message"_s);
            socket->abort();
            socket->deleteLater();
        }
    });
    read();
    if (socket->state() == QLocalSocket::UnconnectedState)
        finish();
}

} // namespace

QString SingleInstancezq::numberText(double d)
{
    // Range first: converting a double outside qint64 (or NaN) to an integer is undefined.
    constexpr double kInt64End = 9223372036854775808.0; // 2^63
    if (d >= -kInt64End && d < kInt64End) {
        const qint64 whole = qint64(d);
        if (double(whole) == d)
            return QString::number(whole);
    }
    return QString::number(d);
}

QString SingleInstancezq::serverName(const QString &key)
{
    return runtimeDir() + u"/sonvia-instance-"_s + safeKey(key);
}

std::optional<QStringList> SingleInstancezq::parseMessage(const QByteArray &bytes, QString *error)
{
    if (bytes.size() > maxMessageBytes) {
        if (error)
            *error = u"message longer than %1 bytes"_s.arg(maxMessageBytes);
        return std::nullopt;
    }
    // Like a zero-terminated buffer: take the bytes up to the first zero byte.
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero >= 0 ? bytes.left(zero) : bytes;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    if (!doc.isArray()) {
        if (error)
            error->clear(); // valid JSON of another shape: ignored without a report
        return std::nullopt;
    }
    QStringList out;
    for (const QJsonValue &v : doc.array()) {
        switch (v.type()) {
        case QJsonValue::String:
            out << v.toString();
            break;
        case QJsonValue::Null:
            out << u"null"_s;
            break;
        case QJsonValue::Bool:
            out << (v.toBool() ? u"true"_s : u"false"_s);
            break;
        case QJsonValue::Double:
            out << numberText(v.toDouble());
            break;
        default:
            out << QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                                 : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        }
    }
    return out;
}

QCoro::Task<bool> SingleInstancezq::signSingleInstance(QStringList args, QString key,
                                                       std::function<void(const QStringList &)> callback)
{
    if (held().count(key))
        co_return true;
    if (runtimeDir().isEmpty()) {
        reportError(u"no private folder for the instance lock: this process runs on its own"_s);
        co_return true;
    }
    const QString name = serverName(key);

    auto lock = std::make_unique<QLockFile>(name + u".lock"_s);
    lock->setStaleLockTime(0); // a lock of a dead process is taken over by its PID check
    if (lock->tryLock(0)) {
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(name); // a socket file left by a crashed holder
        if (!server->listen(name))
            reportError(server->errorString());
        QLocalServer *raw = server.get();
        QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, callback] {
            while (QLocalSocket *socket = raw->nextPendingConnection())
                serveConnection(socket, callback);
        });
        held()[key] = Held{std::move(lock), std::move(server)};
        co_return true;
    }

    // Another process holds the key: hand the arguments over (one attempt).
    QStringList list = args;
    QJsonArray array;
    for (const QString &a : list)
        array.append(a);
    const QByteArray message = QJsonDocument(array).toJson(QJsonDocument::Compact);
    QLocalSocket socket;
    const bool connected = co_await qCoro(socket).connectToServer(name, QIODevice::ReadWrite,
                                                                  std::chrono::milliseconds(3000));
    bool answered = false;
    if (connected) {
        socket.write(message);
        while (socket.bytesToWrite() > 0) {
            if (!co_await qCoro(socket).waitForBytesWritten(std::chrono::milliseconds(answerWaitMs)))
                break;
        }
        // The first process answers once it holds the whole list.
        while (!answered && socket.state() == QLocalSocket::ConnectedState) {
            if (socket.bytesAvailable() == 0
                && !co_await qCoro(socket).waitForReadyRead(std::chrono::milliseconds(answerWaitMs)))
                break;
            answered = socket.readAll().contains(ackByte);
        }
        if (!answered)
            answered = socket.readAll().contains(ackByte);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            co_await qCoro(socket).waitForDisconnected(std::chrono::milliseconds(3000));
    }
    if (!answered)
        reportError(connected ? u"the running process did not take the arguments"_s
                              : u"the running process could not be reached"_s);
    co_return false;
}

void SingleInstancezq::releaseAll()
{
    held().clear();
}

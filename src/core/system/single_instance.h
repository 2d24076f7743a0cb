#pragma once
// One running process per key, and the hand-over of a later launch's arguments to it.
//
//   const bool first = co_await SingleInstancezq::signSingleInstance(args, u"sonvia"_s,
//                                                                   [](const QStringList &a) { ... });
//
// The claim is a lock file in the user's runtime folder; the hand-over is a local socket there
// (only this user may connect). A later launch writes its arguments as one UTF-8 JSON array per
// connection; the first process reads at most maxMessageBytes of it, answers one byte (ackByte)
// as soon as the array is whole, and hands the items, as texts, to the callback on the event
// loop. The later launch waits for that byte (or the end of the connection), not for a timer.

#include <QString>
#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

class SingleInstancezq
{
public:
    // The hand-over of any real list of paths (the cap of a frame elsewhere in the program).
    static constexpr qsizetype maxMessageBytes = 16 * 1024 * 1024;
    // The first process's answer once it holds a whole message.
    static constexpr char ackByte = '\x06';
    // How long a later launch waits for the answer.
    static constexpr int answerWaitMs = 10000;

    // True when this process is the first of its key (the callback is then armed and the key held
    // until the process ends); false when another process holds it (the arguments were written
    // to it; when it did not answer, that is written to the standard error stream).
    static QCoro::Task<bool> signSingleInstance(QStringList args, QString key,
                                                std::function<void(const QStringList &)> callback);

    // The local socket path of a key (inside the user's runtime folder).
    static QString serverName(const QString &key);

    // Reads one message: the argument list, or nothing for text that is not a JSON array of at
    // most maxMessageBytes (the reason then goes to `error`).
    static std::optional<QStringList> parseMessage(const QByteArray &bytes, QString *error = nullptr);

    // A JSON number as a text: integral values within 64 bits in digits, others in the shortest
    // general form ("1.5", "1e+300").
    static QString numberText(double d);

    // Tests: gives up every key this process holds.
    static void releaseAll();
};

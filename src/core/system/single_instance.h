#pragma once
// One running process per key, and the hand-over of a later launch's arguments to it.
//
//   const bool first = co_await SingleInstancezq::signSingleInstance(args, u"sonvia"_s,
//                                                                   [](const QStringList &a) { ... });
//
// The claim is a lock file in the user's runtime folder; the hand-over is a local socket there
// (only this user may connect). A later launch writes its arguments as one UTF-8 JSON array per
// connection; the first process reads at most maxMessageBytes of it and hands the items, as texts,
// to the callback on the event loop.

#include <QString>
#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

class SingleInstancezq
{
public:
    static constexpr qsizetype maxMessageBytes = 16384;

    // True when this process is the first of its key (the callback is then armed and the key held
    // until the process ends); false when another process holds it (the arguments were written
    // to it, or could not be: that is not reported).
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

// A second process for the single-instance tests.
//   single_instance_helper <key> launch <args...>  claims the key; prints "first" or "handed-over"
//   single_instance_helper <key> hold              claims the key, prints "ready", then prints the
//                                                  first argument list it receives as JSON and exits
#include "core/system/single_instance.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

#include <qcoro/qcorotask.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() < 3)
        return 2;
    const QString key = a[1];
    const QString mode = a[2];
    const QStringList rest = a.mid(3);
    auto print = [](const QByteArray &line) {
        fwrite(line.constData(), 1, size_t(line.size()), stdout);
        fputc('\n', stdout);
        fflush(stdout);
    };
    if (mode == QLatin1String("launch")) {
        const bool first = QCoro::waitFor(SingleInstancezq::signSingleInstance(rest, key, {}));
        print(first ? "first" : "handed-over");
        return 0;
    }
    const bool first = QCoro::waitFor(SingleInstancezq::signSingleInstance(rest, key, [&](const QStringList &got) {
        QJsonArray arr;
        for (const QString &s : got)
            arr.append(s);
        print(QJsonDocument(arr).toJson(QJsonDocument::Compact));
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }));
    print(first ? "ready" : "not-first");
    if (!first)
        return 1;
    QTimer::singleShot(20000, &app, [&] { app.exit(3); });
    return app.exec();
}

#pragma once
// One HTTP download into a file: the bytes go to "<target>.part" and the file takes its name only
// when the transfer completed with a 2xx status. A ".part" left by a failed transfer is resumed
// with a Range request; a server that ignores the range starts the file again. Request headers go
// to the source's own origin only (redirects elsewhere carry none).

#include "core/containers.h"

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

class SnvPartFileDownload_c
{
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    static QString partPath(const QString &target) { return target + QStringLiteral(".part"); }

    // True when `target` holds the whole body. On failure the ".part" stays for the next try.
    static QCoro::Task<bool> download(QString url, QString target, Httpzq_Header headers, Progress progress = {});

    // The client the downloads share (nullptr: a process-wide one).
    static void setNetworkForTest(QNetworkAccessManager *nam);
};

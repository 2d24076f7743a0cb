#pragma once
// One request to the LAN HTTP server as the dispatcher reads it, and the answer it writes.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <memory>
#include <optional>

class SnvLanStreamBody_c;

struct SnvLanRequest_c
{
    QString method;                     // as sent ("GET", "POST", "DELETE", ...)
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress remote;

    // The caller is this device itself (a loopback address).
    bool isLocal() const { return remote.isLoopback(); }
    // The remote address as text (IPv4 form for a mapped IPv4 address).
    QString remoteText() const;
    // A decoded query value; nothing when absent.
    std::optional<QString> queryValue(const QString &key) const;
    std::optional<QByteArray> header(const QByteArray &name) const;
};

struct SnvLanAnswer_c
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A body written after the headers as it is read (a file range, an upstream answer); `body`
    // is then unused and the headers carry its length.
    std::shared_ptr<SnvLanStreamBody_c> stream;

    // Status 200 with an empty body.
    static SnvLanAnswer_c empty() { return SnvLanAnswer_c(); }
    static SnvLanAnswer_c status_(int status)
    {
        SnvLanAnswer_c a;
        a.status = status;
        return a;
    }
};

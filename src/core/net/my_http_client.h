#pragma once
// One HTTP client on QNetworkAccessManager: time-outs per phase (connect, send, receive),
// cancellation, redirects followed by hand (SnvRedirectPolicy_c: credentials never follow to
// another origin; SnvTargetAddress_c: an outside server never leads to this machine or a
// link-local address), progress callbacks and downloads into a file. It never throws: every outcome is a
// MyHttpResult_c with an answer, an error, or both (an error status still carries its answer).

#include "core/net/http_types.h"

#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;
class QSslConfiguration;

class MyHttpClient_c
{
public:
    // Takes ownership of the manager.
    explicit MyHttpClient_c(std::unique_ptr<QNetworkAccessManager> manager);
    ~MyHttpClient_c();

    QCoro::Task<MyHttpResult_c> send(MyHttpRequest_c request);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// The process-wide factory of HTTP clients: a manager per client; TLS uses the system's trusted
// roots with standard validation, and idle connections close after 120 s.
class MyHttpOverrides
{
public:
    static std::unique_ptr<MyHttpClient_c> createHttpClient(const QSslConfiguration *context = nullptr);
};

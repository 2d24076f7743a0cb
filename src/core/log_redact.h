#pragma once
// Redaction of secrets before anything is logged (the house safety rules for logs).
//
// Loggerzq applies text() to every prefix and message, so callers are safe by default; the
// structured helpers are for code that logs headers or URLs on purpose:
//
//   mylog.info(LogzqItem(u"MyNet_c.get"_s, {LogzqRedact_c::url(reply->url()),
//                                          LogzqRedact_c::headersText(headers)}));

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

class LogzqRedact_c
{
public:
    // The text put in place of a secret.
    static const QString mask; // "***"

    // True for header / field names that hold secrets (case-insensitive): Authorization,
    // Proxy-Authorization, Cookie, Set-Cookie, AccessToken, ReflushToken, access_token,
    // refresh_token, token, password, passwd, pwd, secret, csrf... (see log_redact.cpp).
    static bool isSecretName(const QString &name);

    // A URL with every query value, the password of its user info and the fragment's values masked:
    // https://h/p?a=1&b=2 -> https://h/p?a=***&b=***
    static QString url(const QUrl &url);
    static QString url(const QString &url);

    // Header values of secret names masked; other headers kept.
    static QMap<QString, QString> headers(const QMap<QString, QString> &headers);
    static QList<QPair<QByteArray, QByteArray>> headers(const QList<QPair<QByteArray, QByteArray>> &headers);
    // "Name: value" lines of the headers above, secrets masked.
    static QString headersText(const QMap<QString, QString> &headers);

    // Free text: masks query values of every URL in it, "Name: value" / "Name=value" pairs and JSON
    // fields of secret names, and Bearer/Basic credentials. Text without any of these is returned
    // unchanged (a quick pre-check keeps this cheap for ordinary messages).
    static QString text(const QString &text);
};

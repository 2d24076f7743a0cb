#pragma once
// A real WebDAV server for tests: Apache httpd (mod_dav, Basic credentials) serving a folder on
// a free loopback port, with an access log of every request's status, method, path, user (or
// "-" when the request carried no accepted credentials) and user agent. Skipped where apache2 is
// missing (scripts/deps.sh installs it).
//
//   ApacheDav dav(root, u"dav-user"_s, u"dav-pass"_s);
//   ASSERT_TRUE(dav.start());
//   ... dav.url() ... dav.log() ...

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sonvia::test {

class ApacheDav
{
public:
    ApacheDav(QString root, QString user, QString password);
    ~ApacheDav();
    ApacheDav(const ApacheDav &) = delete;
    ApacheDav &operator=(const ApacheDav &) = delete;

    static bool available();
    // True once the server answers on its port.
    bool start();
    quint16 port() const { return m_port; }
    QString url() const; // "http://127.0.0.1:<port>/"
    // The access log, one "<status> <method> <path> <user> <user agent>" line a request.
    QStringList log() const;

private:
    QString m_root;
    QString m_user;
    QString m_password;
    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
};

} // namespace sonvia::test

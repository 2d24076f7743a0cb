#pragma once
// A WebDAV server for the end-to-end tests: `rclone serve webdav` of a folder on a free loopback
// port with one user's credentials, stopped with the test.

#include "app_process.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Skips the running test when rclone is not installed.
#define SKIP_WITHOUT_RCLONE()                                                                                   \
    if (!sonvia::test::RcloneDav::available())                                                                  \
    GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`"

namespace sonvia::test {

class RcloneDav
{
public:
    RcloneDav(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}
    ~RcloneDav()
    {
        p.terminate();
        if (!p.waitForFinished(10000))
            p.kill();
    }
    RcloneDav(const RcloneDav &) = delete;
    RcloneDav &operator=(const RcloneDav &) = delete;

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("rclone")).isEmpty(); }

    // Serves `root`; whether the server listens.
    bool start(const QString &root)
    {
        const QString rclone = QStandardPaths::findExecutable(QStringLiteral("rclone"));
        port = appFreeTcpPort();
        if (rclone.isEmpty() || port == 0)
            return false;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Files the test writes into `root` show at once (no directory cache).
        p.start(rclone, {QStringLiteral("serve"), QStringLiteral("webdav"), root, QStringLiteral("--addr"),
                         QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--user"), m_user,
                         QStringLiteral("--pass"), m_password, QStringLiteral("--dir-cache-time"), QStringLiteral("0s")});
        return p.waitForStarted(10000) && appTcpListening(port, 20000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }

    QProcess p;
    quint16 port = 0;

private:
    QString m_user;
    QString m_password;
};

} // namespace sonvia::test

/*
 * Runs a real Apache process as a WebDAV server over a given folder. start() picks a free port,
 * writes the password file and configuration into a temporary folder, launches the server and
 * waits until it accepts connections; url() is of use only after that. The log is read from the
 * same temporary folder, and the destructor stops the process.
 */
#include "support/apache_dav.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

namespace sonvia::test {

ApacheDav::ApacheDav(QString root, QString user, QString password)
    : m_root(std::move(root)), m_user(std::move(user)), m_password(std::move(password))
{
}

ApacheDav::~ApacheDav()
{
    // Asks the server to stop and gives it 10 seconds before killing it. The temporary folder is
    // declared before the process and so is removed after it.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

bool ApacheDav::available()
{
    return !QStandardPaths::findExecutable(u"apache2"_s, {u"/usr/sbin"_s, u"/usr/bin"_s}).isEmpty()
        && !QStandardPaths::findExecutable(u"htpasswd"_s).isEmpty();
}

QString ApacheDav::url() const { return u"http://127.0.0.1:%1/"_s.arg(m_port); }

// Reads the whole file at each call and is empty while there is none. Apache logs a request after
// answering it, so a line may appear slightly later than the client's reply.
QStringList ApacheDav::log() const
{
    QFile f(m_dir.filePath(u"access.log"_s));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool ApacheDav::start()
{
    if (!available() || !m_dir.isValid())
        return false;
    {
        // Listening on port 0 lets the system choose a free port. The block ends the probe's life,
        // which frees the port for Apache.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
    }
    const QString users = m_dir.filePath(u"users"_s);
    if (QProcess::execute(u"htpasswd"_s, {u"-bc"_s, users, m_user, m_password}) != 0)
        return false;
    // The server's children run as an unprivileged user: the served folder is theirs to write.
    QFile::setPermissions(m_root, QFile::Permissions(0x7777));
    const QString d = m_dir.path();
    // The port is filled in first. The three paths then go in together, so a percent sign within
    // one of them isn't taken for a placeholder.
    const QString conf = uR"(ServerRoot "/usr/lib/apache2"
ServerName 127.0.0.1
Listen 127.0.0.1:%1
PidFile %2/httpd.pid
ErrorLog %2/error.log
LoadModule mpm_event_module modules/mod_mpm_event.so
LoadModule authz_core_module modules/mod_authz_core.so
LoadModule authn_core_module modules/mod_authn_core.so
LoadModule authn_file_module modules/mod_authn_file.so
LoadModule authz_user_module modules/mod_authz_user.so
LoadModule auth_basic_module modules/mod_auth_basic.so
LoadModule dav_module modules/mod_dav.so
LoadModule dav_fs_module modules/mod_dav_fs.so
LogFormat "%>s %m %U %u %{User-Agent}i" dav
CustomLog %2/access.log dav
DavLockDB %2/davlock
DocumentRoot "%3"
<Directory "%3">
  Dav On
  AuthType Basic
  AuthName dav
  AuthUserFile %4
  Require valid-user
</Directory>
)"_s.arg(m_port).arg(d, m_root, users);
    QFile f(m_dir.filePath(u"httpd.conf"_s));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(conf.toUtf8());
    // Closing flushes the configuration to disk before Apache reads it.
    f.close();
    // QTemporaryDir creates the folder for its owner alone, but the server's children need to
    // reach the lock database in it.
    QFile::setPermissions(d, QFile::Permissions(0x7777));
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // In the foreground Apache remains the process that m_server watches; otherwise it would
    // detach, and neither the state check below nor the destructor would reach it.
    m_server.start(QStandardPaths::findExecutable(u"apache2"_s, {u"/usr/sbin"_s}), {u"-f"_s, f.fileName(), u"-DFOREGROUND"_s});
    if (!m_server.waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    // Tries to connect for up to 20 seconds, pausing 100 ms between attempts. The loop ends early
    // when the process exits, for instance over a configuration it rejects.
    while (t.elapsed() < 20000 && m_server.state() == QProcess::Running) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_port);
        if (s.waitForConnected(300))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace sonvia::test

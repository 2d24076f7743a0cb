#pragma once
// A D-Bus session bus of the test's own (a dbus-daemon child): what the test starts on it sees no
// other test's services (ctest runs tests side by side on one session bus).

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <optional>

class PrivateSessionBus_c
{
public:
    // Services: those the system's service files start on demand (a keyring, portals); None:
    // only what the test starts itself.
    enum class Activation { Services, None };
    explicit PrivateSessionBus_c(Activation activation = Activation::Services);
    ~PrivateSessionBus_c();
    bool isUp() const { return m_connection.has_value() && m_connection->isConnected(); }
    QDBusConnection connection() const { return *m_connection; }
    QString address() const { return m_address; }

    // Runs a program with this bus as its session bus while the event loop keeps running (the
    // player under test answers on it); answers (exit code, trimmed standard output).
    std::pair<int, QString> run(const QString &program, const QStringList &args, int timeoutMs = 10000);

private:
    std::unique_ptr<QTemporaryFile> m_config;
    QProcess m_daemon;
    QString m_address;
    QString m_name;
    std::optional<QDBusConnection> m_connection;
};

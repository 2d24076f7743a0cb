#pragma once
// An X server of a test's own (Xvfb at 1920x1080): nothing else draws on it or presses its keys,
// so what a test sees and types there is its program's alone. Stopped when destroyed.

#include <QProcess>
#include <QString>

#include <memory>

namespace sonvia::test {

class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
    ~PrivateDisplay();
    // Starts Xvfb; false when it cannot start.
    bool start();
    // ":<n>", empty before start().
    QString name() const { return m_name; }

private:
    std::unique_ptr<QProcess> m_server;
    QString m_name;
};

// Runs the tests of this program that match `filter` again in a child on a private display (the xcb
// platform, with the environment variable `childFlag` set to 1) and expects one to pass there,
// none skipped. Needs Xvfb and, when `needsXdotool`, xdotool.
void expectOneChildTestPassesOnAPrivateDisplay(const QString &childFlag, const QString &filter, bool needsXdotool = false);

} // namespace sonvia::test

#pragma once
// Steps a user takes with the drives: signing in on the login page, opening a drive's page from
// the home tab, walking a drive's folders by tapping their rows, and waiting for a song to play.

#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace sonvia::test {

// The home's "登录" opens the login page, where the user signs in with the password.
inline bool driveSignIn(UserHand &hand, const QString &account, const QString &password)
{
    return userClick(hand, QStringLiteral("登录"), 20000) && userSignInByPassword(hand, account, password);
}

// The home tab's row `title` (a drive's plugin) opens `route`.
inline bool driveOpenFromHome(UserHand &hand, const QString &title, const QString &route)
{
    return userClick(hand, QStringLiteral("主页"), 20000) && userReveal(hand, title) && userClick(hand, title)
        && userRoute(hand, route) == QStringLiteral("route ") + route;
}

// Taps each row of `path` in turn (folders, then a file at its end), each once the list shows it
// at rest (a folder's page slides in and loads).
inline bool driveTapPath(UserHand &hand, const QStringList &path, int ms = 30000)
{
    for (const QString &row : path)
        if (!userClick(hand, row, ms))
            return false;
    return true;
}

// Turns the wheel over the widget `role` (over the window's middle while it is out of sight)
// until it shows whole; whether it did.
inline bool driveRoleWhole(UserHand &hand, const QString &role)
{
    for (int turn = 0; turn < 15; ++turn) {
        if (hand.findRoleWhole(role, 400))
            return true;
        auto at = hand.findRole(role, 0);
        if (!at) {
            const QStringList w = hand.ask(QStringLiteral("ui window"), QStringLiteral("ui window "), kUserAnswerMs).split(u' ');
            if (w.size() >= 6)
                at = QPoint(w[2].toInt() + w[4].toInt() / 2, w[3].toInt() + w[5].toInt() / 2);
        }
        if (at)
            hand.wheel(*at, 1);
    }
    return false;
}

// Brings the field `role` whole into view, clicks it and types `text` into it.
inline bool driveFill(UserHand &hand, const QString &role, const QString &text)
{
    return driveRoleWhole(hand, role) && userClickRole(hand, role) && hand.type(text);
}

// The desktop's browser, as the program reaches it (xdg-open on the PATH): it notes every address
// it is handed in a file, one a line, and shows nothing.
class DriveBrowser
{
public:
    // Writes the browser under `folder`; false when it could not.
    bool install(const QString &folder)
    {
        m_log = folder + QStringLiteral("/visited.txt");
        const QString bin = folder + QStringLiteral("/bin");
        QFile f(bin + QStringLiteral("/xdg-open"));
        if (!QDir().mkpath(bin) || !f.open(QIODevice::WriteOnly))
            return false;
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log.toUtf8() + "'\n");
        f.close();
        m_path = bin;
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The environment line that puts the browser first on the program's PATH.
    QString env() const { return QStringLiteral("PATH=") + m_path + u':' + qEnvironmentVariable("PATH"); }
    // The addresses handed to the browser so far, waiting up to `ms` for the first.
    QStringList visited(int ms = 10000) const
    {
        QElapsedTimer t;
        t.start();
        do {
            QFile f(m_log);
            if (f.open(QIODevice::ReadOnly))
                if (const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts); !lines.isEmpty())
                    return lines;
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return {};
    }

private:
    QString m_log;
    QString m_path;
};

// Polls the player until its line matches `re`; the last line.
inline QString drivePlayerUntil(UserHand &hand, const QRegularExpression &re, int ms = 40000)
{
    return userAskUntil(hand, QStringLiteral("player"), QStringLiteral("player "),
                        [&](const QString &line) { return re.match(line).hasMatch(); }, ms, 300);
}

} // namespace sonvia::test

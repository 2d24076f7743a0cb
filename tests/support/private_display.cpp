/*
 * Runs an Xvfb server for as long as a PrivateDisplay lives and starts this test program again as
 * a child on it. start() lets the server pick its display number and reads it from standard
 * output; the child receives it as DISPLAY. The child's exit code and gtest summary then decide
 * the result in the parent.
 */
#include "support/private_display.h"
#include "support/process_end.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace sonvia::test {

PrivateDisplay::~PrivateDisplay()
{
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(5000))
            m_server->kill();
        m_server->waitForFinished(2000);
    }
}

bool PrivateDisplay::start()
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    // The server writes its display number once it accepts clients.
    m_server->start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1920x1080x24"_s, u"-nolisten"_s, u"tcp"_s,
                                u"-noreset"_s});
    if (!m_server->waitForStarted(10000))
        return false;
    QByteArray number;
    QElapsedTimer t;
    t.start();
    // The number may come in pieces, so only the newline shows that it is complete: "9", then
    // "9\n" gives 99 and the name ":99". A server that ends early stops the wait.
    while (!number.contains('\n') && m_server->state() == QProcess::Running && t.elapsed() < 20000) {
        m_server->waitForReadyRead(200);
        number += m_server->readAllStandardOutput();
    }
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    if (ok)
        m_name = u":"_s + QString::number(n);
    return ok;
}

void expectOneChildTestPassesOnAPrivateDisplay(const QString &childFlag, const QString &filter, bool needsXdotool)
{
    // A failed ASSERT leaves only this function; the calling test goes on after the call.
    ASSERT_FALSE(QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()) << "Xvfb is missing (scripts/deps.sh)";
    if (needsXdotool) {
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) << "xdotool is missing (scripts/deps.sh)";
    }
    // Declared before the child, so it is destroyed after it: the server outlives its client.
    PrivateDisplay display;
    ASSERT_TRUE(display.start());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display.name());
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(childFlag, u"1"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter="_s + filter});
    ASSERT_TRUE(sonvia::test::ended(child, 120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // The exit code alone is not enough: gtest also ends with 0 when the filter matches nothing or
    // the test is skipped. Two passing tests print "2 tests" and fail here.
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << out.toStdString();
    EXPECT_FALSE(out.contains(u"SKIPPED"_s)) << out.toStdString();
}

} // namespace sonvia::test

// Which addresses a request chosen by someone else may reach, judged by what the name resolves to.
// Nothing is sent: literal addresses need no lookup, and this machine's names resolve through
// its hosts file.
#include "core/net/target_address.h"
#include "support/run_task.h"

#include <QFile>
#include <QNetworkInterface>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sonvia::test::runTask;
using T = SnvTargetAddress_c;

TEST(TargetAddress, InnerAddressesAndNames)
{
    struct Case
    {
        QString url;
        bool inner;
    } const cases[] = {
        {u"http://127.0.0.1:8080/a.mp3"_s, true},
        {u"http://127.1/a.mp3"_s, true},
        {u"http://2130706433/a.mp3"_s, true},
        {u"http://0x7f000001/a.mp3"_s, true},
        {u"http://127.8.9.10/a.mp3"_s, true},
        {u"http://[::1]:80/a.mp3"_s, true},
        {u"http://[::ffff:127.0.0.1]/a.mp3"_s, true},
        {u"http://169.254.169.254/latest/meta-data/"_s, true},
        {u"http://[fe80::1]/a.mp3"_s, true},
        {u"http://0.0.0.0/a.mp3"_s, true},
        {u"http://[::]/a.mp3"_s, true},
        {u"http://255.255.255.255/a.mp3"_s, true},
        {u"http://239.255.255.250:1900/"_s, true},
        {u"http://localhost:8080/a.mp3"_s, true},
        {u"http://LOCALHOST/a.mp3"_s, true},
        {u"http:///a.mp3"_s, true},
        // Outside this machine (literal: no lookup, nothing sent).
        {u"http://8.8.8.8/a.mp3"_s, false},
        {u"http://192.0.2.7:8080/a.mp3"_s, false},
        {u"http://[2001:db8::7]/a.mp3"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runTask(T::isInnerUrl(QUrl(c.url))), c.inner) << c.url.toStdString();
}

// The names of this machine in its hosts file (its host name among them) and every address of
// its interfaces. Only names of the hosts file are looked up, so no query leaves the machine.
TEST(TargetAddress, ThisMachinesNamesAndAddresses)
{
    QFile hosts(u"/etc/hosts"_s);
    ASSERT_TRUE(hosts.open(QIODevice::ReadOnly));
    QStringList names;
    for (const QByteArray &line : hosts.readAll().split('\n')) {
        const QStringList words = QString::fromUtf8(line).section(u'#', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts);
        QHostAddress a;
        if (words.size() >= 2 && a.setAddress(words[0]) && a.isLoopback())
            names << words.mid(1);
    }
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names)
        EXPECT_TRUE(runTask(T::isInnerUrl(QUrl(u"http://"_s + name + u":18931/a.mp3"_s)))) << name.toStdString();
    for (const QHostAddress &own : QNetworkInterface::allAddresses())
        EXPECT_TRUE(T::isInner(own)) << own.toString().toStdString();
    EXPECT_TRUE(T::anyInner({}));
    EXPECT_TRUE(T::anyInner({QHostAddress(u"8.8.8.8"_s), QHostAddress(u"127.0.0.1"_s)}));
    EXPECT_FALSE(T::anyInner({QHostAddress(u"8.8.8.8"_s), QHostAddress(u"192.0.2.1"_s)}));
}

TEST(TargetAddress, RedirectsFromOutsideNeverLeadInward)
{
    struct Case
    {
        QString from, to;
        bool allowed;
    } const cases[] = {
        {u"http://8.8.8.8/a"_s, u"http://127.0.0.1:18931/after-redirect"_s, false},
        {u"http://8.8.8.8/a"_s, u"http://localhost:18931/b"_s, false},
        {u"http://8.8.8.8/a"_s, u"http://169.254.169.254/c"_s, false},
        {u"http://8.8.8.8/a"_s, u"http://[::1]/d"_s, false},
        {u"http://8.8.8.8/a"_s, u"https://192.0.2.7/e"_s, true},
        // A server of the user's own on this machine may send the reader to another of its ports.
        {u"http://127.0.0.1:18931/a"_s, u"http://127.0.0.1:18932/b"_s, true},
        {u"http://localhost:18931/a"_s, u"http://8.8.8.8/b"_s, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runTask(T::redirectAllowed(QUrl(c.from), QUrl(c.to))), c.allowed)
            << c.from.toStdString() << " -> " << c.to.toStdString();
}

TEST(TargetAddress, ThisDeviceAndLinkLocalAreForbidden)
{
    const struct
    {
        const char *url;
        bool forbidden;
    } cases[] = {
        {"http://127.0.0.1:8080/a.mp3", true},
        {"http://127.1/a.mp3", true},
        {"http://2130706433/a.mp3", true},       // decimal 127.0.0.1
        {"http://0x7f000001/a.mp3", true},
        {"http://[::1]/a.mp3", true},
        {"http://[::ffff:127.0.0.1]/a.mp3", true},
        {"http://0.0.0.0/a.mp3", true},
        {"http://[::]/a.mp3", true},
        {"http://169.254.169.254/latest/meta-data/", true},
        {"http://[fe80::1]/a.mp3", true},
        {"http://[::ffff:169.254.1.1]/a.mp3", true},
        {"http://localhost/a.mp3", true},
        {"http://LOCALHOST./a.mp3", true},
        {"http://a.b.localhost/a.mp3", true},
        {"http:///a.mp3", true},
        {"http://192.168.1.20:5000/a.mp3", false},
        {"http://10.0.0.8/a.mp3", false},
        {"https://93.184.216.34/a.mp3", false},
        {"http://[2001:db8::1]/a.mp3", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(runTask(T::isInnerUrl(QUrl(QString::fromLatin1(c.url)))), c.forbidden) << c.url;
}

TEST(TargetAddress, TheAddressesOfThisDevicesInterfacesAreForbidden)
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        EXPECT_TRUE(T::isInner(a)) << a.toString().toStdString();
    EXPECT_TRUE(T::isInner(QHostAddress()));
}

// Which addresses a request chosen by someone else may reach, judged by what the name resolves to.
// Nothing is sent: literal addresses need no lookup, and this machine's names resolve through
// its hosts file.
#include "core/net/target_address.h"
#include "support/run_task.h"

#include <QFile>
#include <QNetworkInterface>
#include <QNetworkRequest>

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

// A name is resolved once and the request goes to that address, with the name in the Host
// header and as the TLS peer name; literals and "localhost" need no pinning.
TEST(TargetAddress, APinnedRequestGoesToTheJudgedAddressUnderItsName)
{
    const T::Lookup saved = T::lookup;
    QStringList asked;
    T::lookup = [&asked](QString host) -> QCoro::Task<QList<QHostAddress>> {
        asked << host;
        if (host == u"six.example"_s)
            co_return QList<QHostAddress>{QHostAddress(u"2001:db8::5"_s), QHostAddress(u"192.0.2.5"_s)};
        if (host == u"mapped.example"_s)
            co_return QList<QHostAddress>{QHostAddress(u"::ffff:192.0.2.6"_s)};
        if (host == u"inner.example"_s)
            co_return QList<QHostAddress>{QHostAddress(u"192.0.2.7"_s), QHostAddress(u"127.0.0.1"_s)};
        if (host == u"none.example"_s)
            co_return QList<QHostAddress>{};
        co_return QList<QHostAddress>{QHostAddress(u"192.0.2.4"_s)};
    };
    struct Case
    {
        QString url;
        QString connect; // empty: does not resolve
        QByteArray host; // Host header; empty: left to the request
        bool inner;
    } const cases[] = {
        {u"http://media.example:8080/a.mp3?x=1"_s, u"http://192.0.2.4:8080/a.mp3?x=1"_s, "media.example:8080", false},
        {u"http://Media.Example./a.mp3"_s, u"http://192.0.2.4/a.mp3"_s, "media.example.", false},
        {u"https://media.example:443/a.mp3"_s, u"https://192.0.2.4:443/a.mp3"_s, "media.example", false},
        {u"https://media.example:8443/a.mp3"_s, u"https://192.0.2.4:8443/a.mp3"_s, "media.example:8443", false},
        {u"http://six.example/a.mp3"_s, u"http://[2001:db8::5]/a.mp3"_s, "six.example", false},
        {u"http://mapped.example/a.mp3"_s, u"http://192.0.2.6/a.mp3"_s, "mapped.example", false},
        {u"http://inner.example/a.mp3"_s, u"http://192.0.2.7/a.mp3"_s, "inner.example", false},
        {u"http://none.example/a.mp3"_s, QString(), QByteArray(), true},
        {u"http://192.0.2.9:81/a.mp3"_s, u"http://192.0.2.9:81/a.mp3"_s, QByteArray(), false},
        {u"http://[2001:db8::9]/a.mp3"_s, u"http://[2001:db8::9]/a.mp3"_s, QByteArray(), false},
        {u"http://localhost:81/a.mp3"_s, u"http://localhost:81/a.mp3"_s, QByteArray(), true},
    };
    for (const Case &c : cases) {
        asked.clear();
        const std::optional<T::Pinned> pinned = runTask(T::pin(QUrl(c.url)));
        const std::string what = c.url.toStdString();
        if (c.connect.isEmpty()) {
            EXPECT_FALSE(pinned.has_value()) << what;
            continue;
        }
        ASSERT_TRUE(pinned.has_value()) << what;
        EXPECT_EQ(pinned->connectUrl.toString(), c.connect) << what;
        EXPECT_EQ(pinned->hostHeader, c.host) << what;
        EXPECT_EQ(pinned->inner, c.inner) << what;
        EXPECT_LE(asked.size(), 1) << what << ": one lookup per request";
        QNetworkRequest request(QUrl(c.url));
        T::pinRequest(request, *pinned);
        EXPECT_EQ(request.url().toString(), c.connect) << what;
        EXPECT_EQ(request.rawHeader("Host"), c.host) << what;
        EXPECT_EQ(request.peerVerifyName(), c.host.isEmpty() ? QString() : pinned->peerName) << what;
    }
    // A Host header the request already carries stays.
    const std::optional<T::Pinned> pinned = runTask(T::pin(QUrl(u"http://media.example/a"_s)));
    ASSERT_TRUE(pinned.has_value());
    QNetworkRequest own(QUrl(u"http://media.example/a"_s));
    own.setRawHeader("Host", "cdn.example");
    T::pinRequest(own, *pinned);
    EXPECT_EQ(own.rawHeader("Host"), "cdn.example");
    EXPECT_EQ(own.url().host(), u"192.0.2.4"_s);
    T::lookup = saved;
}

// A name's addresses are tried in the resolver's order, each judged alike: with `outsideOnly`
// the inner ones are left out, and a name with nothing else is refused (`inner`).
TEST(TargetAddress, ANamesAddressesAreTriedInOrderAndInnerOnesLeftOutWhenOutsideOnly)
{
    struct Case
    {
        QStringList answers; // what the name resolves to
        bool outsideOnly;
        QStringList tried; // the addresses connected to, in order
        bool refused;
    } const cases[] = {
        {{u"198.51.100.1"_s, u"198.51.100.2"_s}, false, {u"198.51.100.1"_s, u"198.51.100.2"_s}, false},
        {{u"127.0.0.2"_s, u"127.0.0.1"_s}, false, {u"127.0.0.2"_s, u"127.0.0.1"_s}, false},
        {{u"127.0.0.1"_s, u"198.51.100.2"_s}, false, {u"127.0.0.1"_s, u"198.51.100.2"_s}, false},
        {{u"127.0.0.1"_s, u"198.51.100.2"_s}, true, {u"198.51.100.2"_s}, false},
        {{u"198.51.100.1"_s, u"169.254.169.254"_s, u"::ffff:198.51.100.3"_s}, true, {u"198.51.100.1"_s, u"198.51.100.3"_s}, false},
        {{u"127.0.0.1"_s, u"169.254.169.254"_s}, true, {}, true},
    };
    const T::Lookup saved = T::lookup;
    const Case *now = nullptr;
    T::lookup = [&now](QString) -> QCoro::Task<QList<QHostAddress>> {
        QList<QHostAddress> found;
        for (const QString &a : now->answers)
            found << QHostAddress(a);
        co_return found;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.join(u' ').toStdString() + (c.outsideOnly ? " outside only" : ""));
        now = &c;
        std::optional<T::Pinned> pinned = runTask(T::pin(QUrl(u"http://media.example:8080/a"_s), c.outsideOnly));
        ASSERT_TRUE(pinned.has_value());
        EXPECT_EQ(pinned->inner && c.outsideOnly, c.refused);
        if (c.refused)
            continue;
        QStringList tried;
        do {
            tried << pinned->connectUrl.host();
            EXPECT_EQ(pinned->inner, T::isInner(QHostAddress(pinned->connectUrl.host())));
            EXPECT_EQ(pinned->hostHeader, "media.example:8080");
        } while (pinned->next());
        EXPECT_EQ(tried, c.tried);
    }
    T::lookup = saved;
}

// The addresses a fetch made on somebody else's word never reaches.

#include "core/net/target_address.h"

#include "support/run_task.h"

#include <QNetworkInterface>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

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
        EXPECT_EQ(runTask(snvIsForbiddenTargetUrl(QUrl(QString::fromLatin1(c.url)))), c.forbidden) << c.url;
}

TEST(TargetAddress, TheAddressesOfThisDevicesInterfacesAreForbidden)
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        EXPECT_TRUE(snvIsForbiddenTargetAddress(a)) << a.toString().toStdString();
    EXPECT_TRUE(snvIsForbiddenTargetAddress(QHostAddress()));
}

} // namespace

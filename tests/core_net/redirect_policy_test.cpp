// The redirect rules both HTTP clients share.
#include "core/log_redact.h"
#include "core/net/redirect_policy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using P = SnvRedirectPolicy_c;

TEST(RedirectPolicy, OriginsCompareSchemeHostAndEffectivePort)
{
    struct Case
    {
        const char *a, *b;
        bool same;
    } const cases[] = {
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b?x=1", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
        {"http://Example.com/a", "http://example.com:80/b", true},
        {"https://example.com/a", "https://example.com:443/b", true},
        {"http://example.com/a", "https://example.com/a", false},
        {"https://example.com/a", "https://cdn.example.com/a", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(P::sameOrigin(QUrl(QString::fromLatin1(c.a)), QUrl(QString::fromLatin1(c.b))), c.same)
            << c.a << " vs " << c.b;
    }
}

TEST(RedirectPolicy, OnlyHttpAddressesAreFollowed)
{
    const QUrl from(u"http://127.0.0.1:9000/dir/a?q=1"_s);
    struct Case
    {
        QByteArray location;
        std::optional<QString> want;
    } const cases[] = {
        {"/b", u"http://127.0.0.1:9000/b"_s},
        {"c", u"http://127.0.0.1:9000/dir/c"_s},
        {"//127.0.0.1:9001/d", u"http://127.0.0.1:9001/d"_s},
        {"https://other.test/e", u"https://other.test/e"_s},
        {"file:///etc/hostname", std::nullopt},
        {"ftp://other.test/f", std::nullopt},
        {"data:text/plain,x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto next = P::nextUrl(from, c.location);
        EXPECT_EQ(next ? std::optional<QString>(next->toString()) : std::nullopt, c.want) << c.location.constData();
    }
    for (int status : {301, 302, 303, 307, 308})
        EXPECT_TRUE(P::isRedirect(status)) << status;
    for (int status : {200, 300, 304, 305, 404})
        EXPECT_FALSE(P::isRedirect(status)) << status;
}

TEST(RedirectPolicy, CredentialsAndHostStayWithTheirOrigin)
{
    Httpzq_Header h{{u"authorization"_s, u"Bearer a"_s}, {u"COOKIE"_s, u"c=1"_s},  {u"X-Auth-Token"_s, u"t"_s},
                    {u"bili_jct"_s, u"j"_s},            {u"Host"_s, u"a.test"_s}, {u"User-Agent"_s, u"ua"_s},
                    {u"Range"_s, u"bytes=0-"_s},        {u"X-Tokenish"_s, u"kept"_s}};
    P::dropCrossOriginHeaders(h);
    EXPECT_EQ(h.keys(), (QStringList{u"User-Agent"_s, u"Range"_s, u"X-Tokenish"_s}));

    // The log redaction masks every credential name.
    for (const QString &name : P::credentialHeaders()) {
        EXPECT_TRUE(LogzqRedact_c::isSecretName(name)) << name.toStdString();
        EXPECT_TRUE(P::isCredentialHeader(name.toUpper())) << name.toStdString();
    }
    EXPECT_FALSE(P::isCredentialHeader(u"Host"));
    EXPECT_TRUE(P::dropsAcrossOrigins(u"host"));
}

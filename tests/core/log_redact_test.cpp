// The redaction helper: secrets never reach a log.
#include "core/log_redact.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LogzqRedact, Urls)
{
    EXPECT_EQ(LogzqRedact_c::url(u"https://h.example/p?a=1&b=2#top"_s), u"https://h.example/p?a=***&b=***#top"_s);
    EXPECT_EQ(LogzqRedact_c::url(u"https://user:pw@h.example/p"_s), u"https://user:***@h.example/p"_s);
    EXPECT_EQ(LogzqRedact_c::url(u"https://h.example/cb#access_token=x&y=1"_s),
              u"https://h.example/cb#access_token=***&y=***"_s);
    EXPECT_EQ(LogzqRedact_c::url(u"https://h.example/p?flag"_s), u"https://h.example/p?***"_s);
    EXPECT_EQ(LogzqRedact_c::url(QUrl(u"http://h/p?q=%E4%B8%AD"_s)), u"http://h/p?q=***"_s);
    EXPECT_EQ(LogzqRedact_c::url(u"https://h.example/plain/path"_s), u"https://h.example/plain/path"_s);
}

TEST(LogzqRedact, TextTable)
{
    const QList<QPair<QString, QString>> cases = {
        {u"nothing secret here"_s, u"nothing secret here"_s},
        {u"GET https://a.b/c?token=abc&page=2 failed"_s, u"GET https://a.b/c?token=***&page=*** failed"_s},
        {u"Authorization: Bearer abc.def"_s, u"Authorization: ***"_s},
        {u"authorization=Basic dXNlcjpwdw=="_s, u"authorization=***"_s},
        {u"{Cookie: a=1; b=2, User-Agent: x}"_s, u"{Cookie: ***}"_s},
        {u"Set-Cookie: SESSDATA=x; Path=/\nServer: y"_s, u"Set-Cookie: ***\nServer: y"_s},
        {u"{\"AccessToken\":\"t1\",\"ReflushToken\":\"t2\",\"uid\":5}"_s,
         u"{\"AccessToken\":\"***\",\"ReflushToken\":\"***\",\"uid\":5}"_s},
        {u"{\"password\": 123456, \"user\":\"u\"}"_s, u"{\"password\": ***, \"user\":\"u\"}"_s},
        {u"{\\\"accessToken\\\":\\\"t1\\\"}"_s, u"{\\\"accessToken\\\":\\\"***\\\"}"_s},
        {u"login pwd=hunter2&user=x"_s, u"login pwd=***&user=x"_s},
        {u"header Bearer abc"_s, u"header Bearer ***"_s},
        {u"Authorization: ***"_s, u"Authorization: ***"_s},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(LogzqRedact_c::text(in), out) << in.toStdString();
}

TEST(LogzqRedact, IsIdempotent)
{
    const QString s = u"https://a/b?x=1 Authorization: Bearer q {\"password\":\"p\"}"_s;
    const QString once = LogzqRedact_c::text(s);
    EXPECT_EQ(LogzqRedact_c::text(once), once);
}

TEST(LogzqRedact, Headers)
{
    QMap<QString, QString> h{{u"Authorization"_s, u"Bearer x"_s},
                             {u"cookie"_s, u"a=b"_s},
                             {u"Content-Type"_s, u"text/plain"_s}};
    const auto m = LogzqRedact_c::headers(h);
    EXPECT_EQ(m.value(u"Authorization"_s), u"***"_s);
    EXPECT_EQ(m.value(u"cookie"_s), u"***"_s);
    EXPECT_EQ(m.value(u"Content-Type"_s), u"text/plain"_s);
    EXPECT_TRUE(LogzqRedact_c::isSecretName(u"Set-Cookie"_s));
    EXPECT_TRUE(LogzqRedact_c::isSecretName(u"REFLUSHTOKEN"_s));
    EXPECT_FALSE(LogzqRedact_c::isSecretName(u"Content-Length"_s));
    EXPECT_EQ(LogzqRedact_c::headersText(h), u"Authorization: ***\nContent-Type: text/plain\ncookie: ***"_s);

    QList<QPair<QByteArray, QByteArray>> raw{{"Set-Cookie", "x=y"}, {"Host", "h"}};
    const auto r = LogzqRedact_c::headers(raw);
    EXPECT_EQ(r[0].second, QByteArray("***"));
    EXPECT_EQ(r[1].second, QByteArray("h"));
}

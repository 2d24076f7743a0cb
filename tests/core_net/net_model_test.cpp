#include "core/net/my_err_tip_str.h"
#include "core/net/my_net_client.h"
#include "core/net/my_response.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MyErrTipStr, LookupOrder)
{
    const MyErrTipStr_c &def = MyErrTipStr_c::_instance();
    EXPECT_EQ(def.errTip.size(), 31);
    const MyErrTipStr_c bare;
    const MyErrTipStr_c own(false, {{4777, u"mine"_s}});
    struct Case
    {
        const MyErrTipStr_c *table;
        int code;
        QString tip;
        std::optional<QString> tryWant;
        QString mustWant;
    };
    const Case cases[] = {
        {&def, 404, u"x"_s, u"请求不存在"_s, u"请求不存在"_s},
        {&def, 4777, u""_s, u""_s, u""_s},
        {&def, 1777, u"t"_s, u"t"_s, u"t"_s},
        {&own, 4777, u"t"_s, u"mine"_s, u"mine"_s},
        {&def, 1234, u"server"_s, u"server"_s, u"server"_s},
        {&def, 1234, u""_s, u"未知网络错误"_s, u"未知网络错误"_s},
        {&bare, 0, u""_s, std::nullopt, u""_s},
        {&bare, 5, u""_s, std::nullopt, u"未知错误，请更新Sonvia查看"_s},
        {&bare, -7, u""_s, std::nullopt, u""_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.table->tryGet(c.code, c.tip), c.tryWant) << c.code;
        EXPECT_EQ(c.table->mustGet(c.code, c.tip), c.mustWant) << c.code;
    }
    MyErrTipStr_c grow;
    grow.addAll({{1, u"a"_s}});
    grow.addAll({{1, u"b"_s}, {2, u"c"_s}});
    EXPECT_EQ(grow.get(1), u"b"_s);
    EXPECT_EQ(grow.get(3), std::nullopt);
}

TEST(MyResponse, ReadingAndSuccess)
{
    EXPECT_EQ(MyResponse_c::fromResp(nullptr).code, -1);
    EXPECT_EQ(MyResponse_c::fromResp(nullptr).data, QJsonValue(QString()));
    EXPECT_FALSE(MyResponse_c::fromJsonStr(u"{bad"_s));
    EXPECT_FALSE(MyResponse_c::fromJsonStr(u"[1]"_s));
    for (const double odd : {1.5, 1e20, -1e20, 2147483648.0})
        EXPECT_FALSE(MyResponse_c::fromJson(QJsonObject{{u"code"_s, odd}})) << odd;
    EXPECT_EQ(MyResponse_c::fromJson(QJsonObject{{u"code"_s, -1}})->code, -1);
    EXPECT_FALSE(MyResponse_c::fromJson(QJsonObject{{u"code"_s, 2000}, {u"tip"_s, 3}}));

    struct Case
    {
        QJsonValue data;
        bool notEmpty;
    };
    const Case cases[] = {
        {QJsonValue(0), true},       {QJsonValue(u""_s), false},         {QJsonValue(u"x"_s), true},
        {QJsonArray(), false},       {QJsonArray{1}, true},              {QJsonObject(), false},
        {QJsonObject{{u"a"_s, 1}}, true}, {QJsonValue(true), false},
    };
    for (const Case &c : cases) {
        MyResponse_c r;
        r.code = 2777;
        r.data = c.data;
        EXPECT_TRUE(r.isSuccess());
        EXPECT_EQ(r.isSuccess(true), c.notEmpty);
    }
    MyResponse_c r;
    r.code = 2304;
    EXPECT_FALSE(r.isSuccess());
    EXPECT_TRUE(MyResponse_c().isFaild_external());
    r = *MyResponse_c::fromJsonStr(uR"({"tip":"t","data":[1],"code":2000})"_s);
    EXPECT_EQ(r.toJsonStr(), uR"({"code":2000,"data":[1],"tip":"t"})"_s);
    EXPECT_EQ(r.toString(), u"2000; [1]; t"_s);
}

TEST(MyNetClientUrl, Helpers)
{
    EXPECT_EQ(MyNetClient_c::getUrlHost(u"https://host.example/path/x"_s), u"host.example"_s);
    EXPECT_EQ(MyNetClient_c::getUrlHost(u"\\\\server\\share"_s), u"server"_s);
    EXPECT_EQ(MyNetClient_c::getUrlHost(u"no/separators\\here"_s), std::nullopt);
    // User info never reaches a Host header.
    EXPECT_EQ(MyNetClient_c::getUrlHost(u"http://user:pw@127.0.0.1:8080/a.mp3"_s), u"127.0.0.1:8080"_s);
    EXPECT_EQ(MyNetClient_c::getUrlHost(u"http://a@b:c@host.example/x"_s), u"host.example"_s);
    EXPECT_EQ(MyNetClient_c::getUrlOrigin(u"https://host.example/path"_s), u"https://host.example"_s);
    EXPECT_EQ(MyNetClient_c::getUrlOrigin(u"https://host.example"_s), u"https://host.example"_s);
    EXPECT_EQ(MyNetClient_c::getUrlOrigin(u"host/path/"_s), std::nullopt);
    EXPECT_EQ(MyNetClient_c::urlJoinPath(u"https://a/b//"_s, u"//c/d"_s), u"https://a/b/c/d"_s);
    EXPECT_EQ(MyNetClient_c::listToUrlParams({7, 8, 9}), u"lrcid=7&lrcid=8&lrcid=9"_s);
    EXPECT_EQ(MyNetClient_c::listToUrlParams({7}), u"lrcid=7"_s);
}

// The LAN settings value (its stored JSON), the identity sign and the control rule.

#include "lan/lan_server_config.h"
#include "lan/user_identify.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how the LAN settings are read from and written to JSON, which texts name their values,
// how the identity sign depends on uid and salt, and who may control the device. The parts meet in
// the last test: identify turns a uid into a sign, and isAcceptRemoteCtrl weighs a caller's sign
// against the signed-in uid under the chosen setting. The salt is shared static state, so the test
// that replaces it puts it back.
struct ConfigCase
{
    const char *json;
    // Whether parsing gives a value at all; when false, the fields below are not compared.
    bool reads;
    MyLanServerType_e type;
    LanServerConfig_AcceptRemoteCtrl_e accept;
    MyAbilityState_e notify;
    std::optional<QString> viewName;
};

TEST(LanServerConfig, ReadsItsStoredJson)
{
    using T = MyLanServerType_e;
    using A = LanServerConfig_AcceptRemoteCtrl_e;
    using N = MyAbilityState_e;
    // Missing, null and unknown values fall back to the defaults: type 7 reads as InAndOut and
    // acceptRemoteCtrl 9 as Self. acceptRemoteCtrl also takes the string "2" and falls back even
    // for an array, while a string type, a boolean showNotify or a numeric viewName rejects the
    // whole text.
    const ConfigCase cases[] = {
        {R"({"type": 3, "acceptRemoteCtrl": "2"})", true, T::OnlyIn, A::Self, N::Auto, std::nullopt},
        {R"({"type": 7})", true, T::InAndOut, A::Self, N::Auto, std::nullopt},
        {R"({"type": 1, "acceptRemoteCtrl": 3, "showNotify": 3, "viewName": "客厅"})", true, T::Disable, A::Public,
         N::Disable, u"客厅"_s},
        {R"({"type": null, "acceptRemoteCtrl": 1, "showNotify": null, "viewName": null})", true, T::InAndOut, A::No,
         N::Auto, std::nullopt},
        {R"({"acceptRemoteCtrl": 9, "showNotify": 0})", true, T::InAndOut, A::Self, N::Auto, std::nullopt},
        {R"({"acceptRemoteCtrl": [1]})", true, T::InAndOut, A::Self, N::Auto, std::nullopt},
        {R"({"type": "3"})", false, {}, {}, {}, {}},
        {R"({"showNotify": true})", false, {}, {}, {}, {}},
        {R"({"viewName": 5})", false, {}, {}, {}, {}},
        {R"([1, 2])", false, {}, {}, {}, {}},
        {R"(not json)", false, {}, {}, {}, {}},
    };
    for (const ConfigCase &c : cases) {
        SCOPED_TRACE(c.json);
        const auto got = LanServerConfig_c::fromJsonStr(QString::fromUtf8(c.json));
        // An assertion, because a wrongly empty result must not be dereferenced below.
        ASSERT_EQ(got.has_value(), c.reads);
        if (!got)
            continue;
        EXPECT_EQ(got->type, c.type);
        EXPECT_EQ(got->acceptRemoteCtrl, c.accept);
        EXPECT_EQ(got->showNotify, c.notify);
        EXPECT_EQ(got->viewName, c.viewName);
    }
}

TEST(LanServerConfig, WritesItsKeysInOrderAndReadsThemBack)
{
    // The defaults as numbers: 2 is InAndOut, 2 is Self and 1 is Auto. The exact text also fixes
    // the key order and that an unset name is written as null.
    EXPECT_EQ(LanServerConfig_c().toJsonStr(), uR"({"type":2,"acceptRemoteCtrl":2,"showNotify":1,"viewName":null})"_s);
    LanServerConfig_c c;
    c.type = MyLanServerType_e::OnlyIn;
    c.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    c.showNotify = MyAbilityState_e::Enable;
    // The quotes in the name show that it is escaped on writing and restored on reading.
    c.viewName = u"书房 \"PC\""_s;
    const QString text = c.toJsonStr();
    EXPECT_EQ(text, uR"({"type":3,"acceptRemoteCtrl":3,"showNotify":2,"viewName":"书房 \"PC\""})"_s);
    const auto back = LanServerConfig_c::fromJsonStr(text);
    ASSERT_TRUE(back);
    // Comparing the second serialisation covers all four keys at once.
    EXPECT_EQ(back->toJsonStr(), text);
    EXPECT_EQ(back->useViewName(), u"书房 \"PC\""_s);
}

TEST(LanServerConfig, NamesAndDescriptions)
{
    EXPECT_EQ(MyLanServerType_c::toName(MyLanServerType_e::OnlyIn), u"仅接收"_s);
    EXPECT_EQ(LanServerConfig_c::acceptRemoteCtrlToName(LanServerConfig_AcceptRemoteCtrl_e::Self), u"仅自己账号"_s);
    EXPECT_EQ(LanServerConfig_c::acceptRemoteCtrlToDepict(LanServerConfig_AcceptRemoteCtrl_e::No), u"不允许远程控制"_s);
    EXPECT_EQ(MyLanServerType_c::showNotifyToDepict(MyAbilityState_e::Enable), u"常驻显示通知"_s);
}

TEST(UserIdentify, TheSignIsTheMd5OfTheSaltAndTheUid)
{
    const QString a = UserIdentify_c::identify(1000123);
    EXPECT_EQ(a, UserIdentify_c::identify(1000123));
    // An MD5 digest has 16 bytes, hence 32 lowercase hex digits.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, UserIdentify_c::identify(1000124));
    EXPECT_EQ(UserIdentify_c::defaultSalt().size(), 19);
    // The same salt on every copy gives the same sign; another salt another one.
    const QString salt = UserIdentify_c::salt();
    UserIdentify_c::setSalt(u"0123456789ABCDEFGHI"_s);
    EXPECT_NE(UserIdentify_c::identify(1000123), a);
    UserIdentify_c::setSalt(salt);
    EXPECT_EQ(UserIdentify_c::identify(1000123), a);
}

TEST(LanServerConfig, WhoMayControlThisDevice)
{
    using A = LanServerConfig_AcceptRemoteCtrl_e;
    const QString mine = UserIdentify_c::identify(1000007);
    const QString other = UserIdentify_c::identify(1000008);
    struct Case
    {
        A accept;
        // The sign the caller presents; nullopt when it sends none.
        std::optional<QString> sign;
        // The uid signed in on this device; nullopt when signed out. Under Self the caller's sign
        // must be the one made from this uid.
        std::optional<qint64> signedIn;
        bool accepted;
    } cases[] = {
        {A::Public, std::nullopt, std::nullopt, true},
        {A::Public, u"anything"_s, 1000007, true},
        {A::No, mine, 1000007, false},
        {A::No, std::nullopt, std::nullopt, false},
        {A::Self, mine, 1000007, true},
        {A::Self, other, 1000007, false},
        {A::Self, std::nullopt, 1000007, false},
        {A::Self, QString(), 1000007, false},
        // Signed out: nobody, not even the sign of the signed-out record's uid.
        {A::Self, UserIdentify_c::identify(-1), std::nullopt, false},
        {A::Self, mine, std::nullopt, false},
    };
    for (const Case &c : cases) {
        LanServerConfig_c cfg;
        cfg.acceptRemoteCtrl = c.accept;
        EXPECT_EQ(cfg.isAcceptRemoteCtrl(c.sign, c.signedIn), c.accepted)
            << int(c.accept) << " " << c.sign.value_or(u"<none>"_s).toStdString();
    }
}

} // namespace

// Token renewal of the maker's server (one renewal shared by concurrent expired answers), the
// drive and video-site tokens with their renewal margins, and no secret in logs or database files.
#include "account/account_fixture.h"

#include "account/drive_token_renewal.h"
#include "core/logger.h"
#include "core/net/net_asks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <vector>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class UserTokens : public AccountTest
{
protected:
    void bindAli(qint64 expires)
    {
        maker.setRecordKey(12, u"token_alidrive"_s,
                           AliDriveToken_c{u"Bearer"_s, u"ali-at-old"_s, u"ali-rt-old"_s, expires}.toJson().toJsonText());
        ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    }
    void bindBaidu(qint64 expires)
    {
        maker.setRecordKey(12, u"token_baidupan"_s,
                           BaiduPanToken_c{u"basic"_s, u"bd-at-old"_s, u"bd-rt-old"_s, expires}.toJson().toJsonText());
        ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    }
};

QCoro::Task<bool> tokensRecordLoad(UserStore *store)
{
    co_return co_await store->getUserInfo(false, std::nullopt, false);
}

TEST_F(UserTokens, ConcurrentExpiredAnswersShareOneRenewal)
{
    signInAda();
    const QString before = net->accessToken();
    maker.expireAccessTokens();
    maker.setDelay(u"/api/user/login/sign/flush_access_token"_s, 150);
    maker.http().clearRequests();
    // Three requests meet code 4000 together: one renewal, each replayed with the new token.
    auto all = [this]() -> QCoro::Task<int> {
        std::vector<QCoro::Task<bool>> tasks;
        for (int i = 0; i < 3; ++i)
            tasks.push_back(tokensRecordLoad(store.get()));
        int ok = 0;
        for (auto &t : tasks)
            ok += (co_await std::move(t)) ? 1 : 0;
        co_return ok;
    };
    EXPECT_EQ(runTask(all()), 3);
    EXPECT_EQ(maker.renewals(), 1);
    EXPECT_NE(net->accessToken(), before);
    EXPECT_TRUE(maker.isValidAccessToken(net->accessToken()));
    settle(200);
    // The renewal ran the sign-in sequence: the new tokens are in the keyring rows.
    EXPECT_EQ(UserPrivateEntity_c::fromJsonStr(db->keyring->entries.value(u"setting/1000000"_s)).jwt, net->accessToken());
    EXPECT_TRUE(maker.isValidRefreshToken(db->keyring->entries.value(u"setting/1000003"_s)));

    // Direct renewals started together also share one.
    auto direct = [this]() -> QCoro::Task<int> {
        auto a = store->flushAccessToken(false);
        auto b = store->flushAccessToken(false);
        const bool x = co_await std::move(a);
        const bool y = co_await std::move(b);
        co_return int(x) + int(y);
    };
    EXPECT_EQ(runTask(direct()), 2);
    EXPECT_EQ(maker.renewals(), 2);
    settle(200);
}

TEST_F(UserTokens, RenewalFailuresKeepTheUserSignedIn)
{
    // No refresh token: no request, no tip when none is wanted.
    EXPECT_FALSE(runTask(store->flushAccessToken(false)));
    EXPECT_EQ(maker.http().requestCount(), 0);
    EXPECT_TRUE(hooks.toasts.isEmpty());
    EXPECT_FALSE(runTask(store->flushAccessToken(true)));
    EXPECT_EQ(hooks.toasts.value(0), u"登录状态异常，请重新登录"_s);

    signInAda();
    const QString token = net->accessToken();
    EXPECT_FALSE(runTask(store->flushAccessToken(true, u"rt-unknown"_s)));
    EXPECT_TRUE(hooks.toasts.contains(u"验证错误"_s));
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_EQ(net->accessToken(), token);
    // An answer without the tokens signs nobody in.
    maker.answerNextWith(u"/api/user/login/sign/flush_access_token"_s, 2000, QJsonObject{{u"uid"_s, 12}});
    EXPECT_FALSE(runTask(store->flushAccessToken(false)));
    EXPECT_EQ(net->accessToken(), token);
}

TEST_F(UserTokens, AliDriveMarginAndForcedRenewal)
{
    signInAda();
    bindAli(now + 61);
    maker.http().clearRequests();
    EXPECT_EQ(runTask(store->getAliDriveAuthorization()), u"Bearer ali-at-old"_s);
    EXPECT_EQ(maker.http().requestCount(u"/api/user/aliDrive/refreshAccessToken"_s), 0);

    bindAli(now + 60);
    maker.http().clearRequests();
    const auto renewed = runTask(store->getAliDriveAuthorization());
    ASSERT_TRUE(renewed);
    EXPECT_TRUE(renewed->startsWith(u"Bearer ali-at-"_s));
    EXPECT_NE(*renewed, u"Bearer ali-at-old"_s);
    const QList<StubRequest> reqs = maker.http().requests();
    ASSERT_GE(reqs.size(), 3);
    EXPECT_EQ(reqs[0].path, u"/api/user/aliDrive/refreshAccessToken"_s);
    EXPECT_EQ(reqs[0].body, QByteArray("refreshToken=ali-rt-old"));
    EXPECT_EQ(reqs[1].path, u"/api/user/set/token_alidrive"_s);
    EXPECT_EQ(reqs[2].path, u"/api/user/get/info"_s);
    // The record now holds the stored token, which expires after the granted lifetime.
    ASSERT_TRUE(store->user.value().token_alidrive);
    EXPECT_EQ(store->user.value().token_alidrive->expires, now + 7200);
    EXPECT_EQ(store->user.value().token_alidrive->getAuthorization(), renewed);

    // Forced renewal renews even a fresh token.
    maker.http().clearRequests();
    EXPECT_NE(runTask(store->getAliDriveAuthorization(true)), renewed);
    EXPECT_EQ(maker.http().requestCount(u"/api/user/aliDrive/refreshAccessToken"_s), 1);

    // An expired token met by three requests at once is renewed once.
    bindAli(now - 5);
    maker.http().clearRequests();
    maker.setDelay(u"/api/user/aliDrive/refreshAccessToken"_s, 100);
    auto three = [this]() -> QCoro::Task<QStringList> {
        auto a = store->getAliDriveAuthorization();
        auto b = store->getAliDriveAuthorization();
        auto c = store->getAliDriveAuthorization();
        QStringList out;
        out << (co_await std::move(a)).value_or(QString()) << (co_await std::move(b)).value_or(QString())
            << (co_await std::move(c)).value_or(QString());
        co_return out;
    };
    const QStringList values = runTask(three());
    EXPECT_EQ(maker.http().requestCount(u"/api/user/aliDrive/refreshAccessToken"_s), 1);
    EXPECT_EQ(values.value(0), values.value(1));
    EXPECT_EQ(values.value(1), values.value(2));
    EXPECT_FALSE(values.value(0).isEmpty());
}

TEST_F(UserTokens, BaiduMarginAnd115WithoutClient)
{
    signInAda();
    bindBaidu(now + 11);
    EXPECT_EQ(runTask(store->getBaiduPanAuthorization()), u"bd-at-old"_s);
    bindBaidu(now + 10);
    const auto renewed = runTask(store->getBaiduPanAuthorization());
    ASSERT_TRUE(renewed);
    EXPECT_NE(*renewed, u"bd-at-old"_s);
    EXPECT_EQ(store->user.value().token_baidupan->scope, u"basic,netdisk"_s);

    // 115 renews through its client; without it the renewal fails and the token stays.
    maker.setRecordKey(12, u"token_115drive"_s, Drive115Token_c{u"115-at"_s, u"115-rt"_s, now + 61}.toJson().toJsonText());
    ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    EXPECT_EQ(runTask(store->get115DriveAuthorization()), u"Bearer 115-at"_s);
    maker.setRecordKey(12, u"token_115drive"_s, Drive115Token_c{u"115-at"_s, u"115-rt"_s, now}.toJson().toJsonText());
    ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    EXPECT_FALSE(runTask(store->get115DriveAuthorization()));
    EXPECT_EQ(store->user.value().token_115drive->accessToken, u"115-at"_s);
    {
        SnvProviderGuard_c g(UserDriveAsks::drive115Refresh, [this](QString rt) -> QCoro::Task<std::optional<Drive115Token_c>> {
            EXPECT_EQ(rt, u"115-rt"_s);
            co_return Drive115Token_c{u"115-new"_s, u"115-rt2"_s, now + 3600};
        });
        EXPECT_EQ(runTask(store->get115DriveAuthorization()), u"Bearer 115-new"_s);
        EXPECT_EQ(store->user.value().token_115drive->expires, now + 3600);
    }

    // Unbinding 115 sends "token" empty and reloads a record without the token.
    maker.http().clearRequests();
    EXPECT_TRUE(runTask(store->post_set115DriveToken(std::nullopt)));
    EXPECT_EQ(maker.http().requests().first().body, QByteArray("token="));
    EXPECT_FALSE(store->user.value().token_115drive);

    // No token: no authorisation, no request.
    maker.http().clearRequests();
    EXPECT_FALSE(runTask(store->get115DriveAuthorization()));
    EXPECT_EQ(maker.http().requestCount(), 0);
    // A failed store call shows the call's message and still reloads the record.
    maker.answerNextWith(u"/api/user/set/token_bili"_s, 4011);
    EXPECT_FALSE(runTask(store->post_setBiliToken(BiliToken_c{u"t"_s, {}})));
    EXPECT_TRUE(hooks.toasts.contains(u"修改失败"_s));
    EXPECT_EQ(maker.http().requestCount(u"/api/user/get/info"_s), 1);
    // The Bilibili login reaches the client's cookie question while signed in.
    ASSERT_TRUE(runTask(store->post_setBiliToken(BiliToken_c{u"t"_s, {u"SESSDATA=s1; Path=/"_s}})));
    const auto cookies = NetAsks::biliCookies();
    ASSERT_TRUE(cookies);
    EXPECT_EQ(cookies->value(0), qMakePair(u"SESSDATA"_s, u"s1"_s));
}

// Every file below `dir` as bytes.
QByteArray tokensAllBytes(const QString &dir)
{
    QByteArray all;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

TEST_F(UserTokens, NoSecretInLogFilesOrDatabaseFiles)
{
    const QString logHome = db->home() + u"/hide"_s;
    SnvLogger::initDo(logHome);
    signInAda();
    maker.expireAccessTokens();
    ASSERT_TRUE(runTask(store->getUserInfo(true, std::nullopt, false))); // a 4000, a renewal and a replay
    settle(300);
    // A failed sign-in and a failed renewal log too.
    EXPECT_FALSE(runTask(store->signIn(u"lovelace_1816"_s, std::nullopt, u"ada"_s)));
    EXPECT_FALSE(runTask(store->flushAccessToken(true, u"rt-guess-secret"_s)));
    settle(300);
    SnvLogger::shutdown();

    const QByteArray logs = tokensAllBytes(logHome);
    ASSERT_FALSE(logs.isEmpty());
    EXPECT_TRUE(logs.contains("flushAccessToken")) << "the renewal was logged";
    const QByteArray files = tokensAllBytes(SnvDataBase::directoryPath());
    ASSERT_FALSE(files.isEmpty());
    QStringList secrets = maker.issuedSecrets();
    secrets << u"lovelace_1816"_s << u"rt-guess-secret"_s;
    EXPECT_GE(secrets.size(), 6);
    for (const QString &s : secrets) {
        EXPECT_FALSE(logs.contains(s.toUtf8())) << "log holds " << s.toStdString();
        EXPECT_FALSE(files.contains(s.toUtf8())) << "database holds " << s.toStdString();
    }
    // Nor does the program's command line.
    QFile cmdline(u"/proc/self/cmdline"_s);
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray argv = cmdline.readAll();
    for (const QString &s : secrets)
        EXPECT_FALSE(argv.contains(s.toUtf8()));
}

} // namespace

// Signing in to the maker's server: by password, by e-mail code and by device code; the restore
// at start (also with offline start); sign-out.
#include "account/account_fixture.h"

#include "data/secret_store.h"
#include "shell/setting_store.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The tests drive the fixture's store through coroutines that runTask brings to their result,
// while a stub server records the requests and the test keyring holds the texts that database rows
// only refer to. Results are read in three places: the store's values, the stub's request list,
// and the rows with their keyring entries. Tests that count requests after signing in clear the
// list first, because signInAda sends some itself. newStore plays a program start: rows and
// keyring stay, and initDo restores from them. Work the store does not wait for needs settle,
// accountWaitUntil or waitSignOutRows before it is checked.
class UserSignIn : public AccountTest
{
};

TEST_F(UserSignIn, PasswordSignInTakesTheAnswerAndKeepsTokensInTheKeyring)
{
    int signIns = 0;
    // Subscribed before signInAda, so the event of this very sign-in is counted. isInitApp
    // separates a sign-in by the user from the restore at start, which sends true.
    StreamzqSubscription_c sub = SnvAccountEvents_c::signIn().subscribe(
        u"probe"_s, [&signIns](const SnvSignIn_c &e) -> QCoro::Task<> {
            EXPECT_FALSE(e.isInitApp);
            ++signIns;
            co_return;
        });
    signInAda();
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_EQ(store->user.value().uid, 12);
    EXPECT_EQ(store->user.value().name, u"ada"_s);
    EXPECT_EQ(store->user.value().level, 2) << "the record came from /api/user/get/info";
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(maker.isValidAccessToken(net->accessToken()));

    // The salt was asked by name, and only the proof travelled.
    const QList<StubRequest> reqs = maker.http().requests();
    // Searched by path, because the salt request comes before it and the record load after it. The
    // ASSERT below keeps the end iterator from being dereferenced.
    const auto signin = std::find_if(reqs.cbegin(), reqs.cend(), [](const StubRequest &r) { return r.path == u"/api/user/login/signin"_s; });
    ASSERT_NE(signin, reqs.cend());
    // Only the first part of the password is looked for, so a body holding a piece of it fails as
    // well as one holding all of it.
    EXPECT_FALSE(signin->body.contains("lovelace")) << signin->body.toStdString();
    EXPECT_TRUE(signin->body.contains(MakerServerStub::proofOf(u"lovelace_1815"_s, u"salt-7f3a"_s).toLatin1()));
    EXPECT_EQ(maker.http().requests().first().query(u"name"_s), u"ada"_s);

    // Rows 1000000, 1000001 and 1000003 hold keyring references; the keyring holds the texts.
    for (qint64 key : {UserStore::rowPrivate, UserStore::rowUserData, UserStore::rowReflushToken}) {
        const auto row = TempDatabase::row(key);
        ASSERT_TRUE(row) << key;
        EXPECT_TRUE(row->startsWith(SnvSecretStore::refPrefix)) << key;
    }
    // Keyring entries are named "setting/" plus the row number. The private entry is JSON with
    // uid, name and access token, while 1000003 is the bare refresh token and needs no parsing.
    const UserPrivateEntity_c p = UserPrivateEntity_c::fromJsonStr(db->keyring->entries.value(u"setting/1000000"_s));
    EXPECT_EQ(p.uid, 12);
    EXPECT_EQ(p.jwt, net->accessToken());
    EXPECT_TRUE(maker.isValidRefreshToken(db->keyring->entries.value(u"setting/1000003"_s)));
}

TEST_F(UserSignIn, TheSaltIsAskedByTheFirstUsableIdentifier)
{
    struct Row { std::optional<qint64> uid; std::optional<QString> name; std::optional<QString> email; QString key; };
    // The order of preference is uid, name, email, and an unusable value is passed over: uid 0 in
    // the second row leads to the name, a missing uid and an empty name in the third lead to the
    // email.
    const QList<Row> rows{{12, u"ada"_s, std::nullopt, u"uid"_s},
                          {0, u"ada"_s, std::nullopt, u"name"_s},
                          {std::nullopt, u""_s, u"ada@example.org"_s, u"email"_s}};
    for (const Row &r : rows) {
        maker.http().clearRequests();
        // The arguments run email, name, uid, the reverse of the order in which they are
        // preferred.
        EXPECT_EQ(runTask(store->getPasswdSolt(r.email, r.name, r.uid)), u"salt-7f3a"_s);
        ASSERT_EQ(maker.http().requestCount(), 1);
        EXPECT_FALSE(maker.http().requests().first().query(r.key).isEmpty()) << r.key.toStdString();
    }
    maker.http().clearRequests();
    // With -1 as uid and an empty name nothing usable is left, so the result is empty and the
    // server is not asked.
    EXPECT_FALSE(runTask(store->getPasswdSolt(std::nullopt, u""_s, -1)));
    EXPECT_EQ(maker.http().requestCount(), 0);
}

TEST_F(UserSignIn, AWrongOrEmptyPasswordSignsNobodyIn)
{
    // An empty password ends the sign-in before even the salt is requested.
    EXPECT_FALSE(runTask(store->signIn(u""_s, std::nullopt, u"ada"_s)));
    EXPECT_EQ(maker.http().requestCount(), 0);

    EXPECT_FALSE(runTask(store->signIn(u"wrong_pass"_s, std::nullopt, u"ada"_s)));
    // Gives a sign-in that wrongly went on in the background time to show itself before the state
    // is checked.
    settle();
    EXPECT_FALSE(store->isLogin.value());
    EXPECT_TRUE(hooks.toasts.contains(u"用户名或密码错误"_s)) << hooks.toasts.join(u'|').toStdString();
    EXPECT_FALSE(TempDatabase::row(UserStore::rowPrivate));

    EXPECT_FALSE(runTask(store->signIn(u"whatever1"_s, std::nullopt, u"nobody"_s)));
    EXPECT_TRUE(hooks.toasts.contains(u"用户名或UID不存在"_s));
}

TEST_F(UserSignIn, EmailCodeSignIn)
{
    maker.setEmailCode(42); // a code with leading zeros travels as the integer
    const auto first = runTask(store->load_notCheckEmailCode(u"ada@example.org"_s));
    EXPECT_EQ(first.first, 60);
    EXPECT_EQ(first.second, true);
    // A second request within the wait: the wait comes back, the toast says why.
    const auto second = runTask(store->load_notCheckEmailCode(u"ada@example.org"_s));
    // The pair holds the wait and whether the request was accepted. This 42 is the remaining wait,
    // not the code set above, although the numbers are equal.
    EXPECT_EQ(second.first, 42);
    EXPECT_EQ(second.second, false);
    EXPECT_TRUE(hooks.toasts.contains(u"请求太频繁"_s));
    EXPECT_EQ(maker.http().requests().first().path, u"/api/user//get/emailcode/not_check_exist"_s);

    EXPECT_FALSE(runTask(store->sign_byEmail(u"ada@example.org"_s, 43)));
    EXPECT_TRUE(hooks.toasts.contains(u"邮箱验证码错误"_s));
    // The typed text "000042" becomes 42, which matches the stub's code. The failed try with 43
    // has not used the code up.
    EXPECT_TRUE(runTask(store->sign_byEmail(u"ada@example.org"_s, QStringLiteral("000042").toLongLong())));
    // The record may arrive after sign_byEmail has returned. Level 2 comes only with the record,
    // so it marks the moment when the load is done.
    EXPECT_TRUE(accountWaitUntil([&] { return store->user.value().level == 2; }));
    EXPECT_EQ(store->user.value().uid, 12);
    EXPECT_TRUE(store->isLogin.value());
}

TEST_F(UserSignIn, DeviceCodeIsApprovedBySignedInDeviceAndSignsInThroughRenewal)
{
    // Without a refresh token nothing is approved and nothing is sent.
    EXPECT_FALSE(runTask(store->allow_zqcode_login(u"700000"_s)));
    EXPECT_TRUE(hooks.toasts.contains(u"登录状态异常，请重新登录"_s));
    EXPECT_EQ(maker.http().requestCount(), 0);

    // The new device asks for a code (this store plays it before signing in).
    const auto code = runTask(store->get_zqcode());
    ASSERT_TRUE(code);
    ASSERT_TRUE(code->sign);
    EXPECT_FALSE(code->code.isEmpty());
    // Polling with the sign before approval gives the entry, but no refresh token yet.
    const auto pending = runTask(store->get_zqcodeInfo(code->code, true, code->sign));
    ASSERT_TRUE(pending.first);
    EXPECT_FALSE(pending.first->loginReflushToken);

    // A signed-in device approves it with its own refresh token.
    signInAda();
    ASSERT_TRUE(runTask(store->allow_zqcode_login(code->code)));
    // The approving device learns who asks, never the new token; only "code" travels.
    maker.http().clearRequests();
    const auto seen = runTask(store->get_zqcodeInfo(code->code));
    ASSERT_TRUE(seen.first);
    EXPECT_EQ(seen.first->loginUid, 12);
    EXPECT_FALSE(seen.first->loginReflushToken);
    EXPECT_FALSE(maker.http().requests().first().target.contains("sign="));

    // The asking device polls with its sign, gets the refresh token and renews with it.
    runTask(store->signOut_todo());
    // The code lives on the server, so it survives the sign-out of the device that approved it.
    const auto approved = runTask(store->get_zqcodeInfo(code->code, true, code->sign));
    ASSERT_TRUE(approved.first);
    ASSERT_TRUE(approved.first->loginReflushToken);
    // The store has no refresh token of its own after the sign-out, so the one from the code must
    // be passed in. The renewal then runs the sign-in steps, and the record follows later.
    ASSERT_TRUE(runTask(store->flushAccessToken(true, approved.first->loginReflushToken)));
    EXPECT_TRUE(accountWaitUntil([&] { return store->user.value().level == 2 && store->isLogin.value(); }));
    EXPECT_EQ(store->user.value().uid, 12);
    EXPECT_TRUE(maker.isValidAccessToken(net->accessToken()));

    const auto expired = runTask(store->get_zqcodeInfo(u"999999"_s));
    EXPECT_FALSE(expired.first);
    EXPECT_EQ(expired.second, 4021);
    EXPECT_TRUE(hooks.toasts.contains(u"密令已过期，请刷新重试"_s));
}

TEST_F(UserSignIn, RestoreAtStartUsesTheStoredTokenUnchanged)
{
    signInAda();
    const QString token = net->accessToken();
    // The network object outlives the store. Without this reset the token comparison below would
    // pass even if the restore had set nothing.
    net->setAccessToken(QString());
    newStore(); // a new start
    maker.http().clearRequests();
    bool sawInitApp = false;
    StreamzqSubscription_c sub = SnvAccountEvents_c::signIn().subscribe(
        u"probe"_s, [&sawInitApp](const SnvSignIn_c &e) -> QCoro::Task<> {
            sawInitApp = e.isInitApp;
            co_return;
        });
    runTask(store->initDo());
    EXPECT_TRUE(store->ready());
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_EQ(store->user.value().uid, 12);
    EXPECT_EQ(net->accessToken(), token);
    EXPECT_TRUE(sawInitApp);
    // One record load and no renewal: a stored access token that is still valid is used as it is.
    EXPECT_EQ(maker.http().requestCount(u"/api/user/get/info"_s), 1);
    EXPECT_EQ(maker.http().requestCount(u"/api/user/login/sign/flush_access_token"_s), 0);
}

TEST_F(UserSignIn, OfflineStartReadsTheRecordOnlyFromItsCache)
{
    signInAda();
    // The server now differs from the cache, so the empty motto below shows that the cached record
    // was read.
    maker.setRecordKey(12, u"motto"_s, u"changed on the server"_s);
    std::unique_ptr<SettingStore> settings(SettingStore::buildInstance());
    settings->offlineInitApp = true;
    // Registered before the new store starts, so initDo finds the offline setting. The unique_ptr
    // keeps ownership, so the registration must be dropped before the pointer goes, and no ASSERT
    // may return early in between.
    MyStore::put(settings.get());
    newStore();
    maker.http().clearRequests();
    bool offline = false;
    StreamzqSubscription_c sub = SnvAccountEvents_c::signIn().subscribe(
        u"probe"_s, [&offline](const SnvSignIn_c &e) -> QCoro::Task<> {
            offline = e.offlineStart;
            co_return;
        });
    runTask(store->initDo());
    MyStore::forget<SettingStore>();
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_EQ(store->user.value().level, 2) << "from row 1000001";
    EXPECT_EQ(store->user.value().motto, u""_s);
    EXPECT_TRUE(offline);
    EXPECT_EQ(maker.http().requestCount(), 0);
}

TEST_F(UserSignIn, RecordLoadFallsBackToTheCacheOnlyWithoutAnAnswer)
{
    signInAda();
    // No answer (HTTP 500 reads as -1): the cache stands in.
    maker.failNextWithStatus(u"/api/user/get/info"_s, 500);
    EXPECT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    // An error answer of the server does not fall back.
    maker.answerNextWith(u"/api/user/get/info"_s, 4011);
    EXPECT_FALSE(runTask(store->getUserInfo(false, std::nullopt, false)));
    // A token missing from the answer is cleared in the record and the cache row.
    maker.setRecordKey(12, u"token_alidrive"_s, AliDriveToken_c{u"Bearer"_s, u"a"_s, u"r"_s, 1}.toJson().toJsonText());
    ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    EXPECT_TRUE(store->user.value().token_alidrive);
    maker.setRecordKey(12, u"token_alidrive"_s, QJsonValue());
    ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    EXPECT_FALSE(store->user.value().token_alidrive);
    // The cache write may still be under way when the load returns. The keyring text is checked
    // because the database row holds only a reference.
    settle();
    EXPECT_FALSE(db->keyring->entries.value(u"setting/1000001"_s).contains(u"token_alidrive"_s));
}

TEST_F(UserSignIn, SignOutClearsRowsKeyringAndTokenButKeepsTheName)
{
    signInAda();
    bool signedOut = false;
    StreamzqSubscription_c sub = SnvAccountEvents_c::signOut().watch([&signedOut](const std::monostate &) { signedOut = true; }, false);
    store->signOut();
    // signOut returns before the rows are cleared, so the checks on rows and keyring would race
    // without this wait.
    runTask(store->waitSignOutRows());
    EXPECT_TRUE(signedOut);
    EXPECT_FALSE(store->isLogin.value());
    EXPECT_EQ(net->accessToken(), u""_s);
    EXPECT_EQ(store->user.value().uid, 12);
    EXPECT_EQ(store->user.value().name, u"ada"_s);
    EXPECT_EQ(store->user.value().level, 0);
    EXPECT_TRUE(hooks.toasts.contains(u"已退出登录"_s));
    EXPECT_FALSE(TempDatabase::row(UserStore::rowUserData));
    EXPECT_FALSE(TempDatabase::row(UserStore::rowReflushToken));
    EXPECT_FALSE(db->keyring->entries.contains(u"setting/1000001"_s));
    EXPECT_FALSE(db->keyring->entries.contains(u"setting/1000003"_s));
    // The private entry is rewritten, not deleted: uid and name stay, the access token goes. A uid
    // without that token does not count as a sign-in at the next start.
    const UserPrivateEntity_c p = UserPrivateEntity_c::fromJsonStr(db->keyring->entries.value(u"setting/1000000"_s));
    EXPECT_EQ(p.uid, 12);
    EXPECT_EQ(p.name, u"ada"_s);
    EXPECT_FALSE(p.jwt);

    // The next start stays signed out.
    newStore();
    maker.http().clearRequests();
    runTask(store->initDo());
    EXPECT_FALSE(store->isLogin.value());
    EXPECT_TRUE(store->ready());
    EXPECT_EQ(maker.http().requestCount(), 0);
}

TEST_F(UserSignIn, Guards)
{
    EXPECT_FALSE(store->assertLoginDoTip(false));
    EXPECT_TRUE(hooks.toasts.isEmpty());
    EXPECT_FALSE(store->assertLoginDoTip(true));
    // value(0) gives an empty string on an empty list, so a missing toast fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(hooks.toasts.value(0), u"请先登录Sonvia账号"_s);
    signInAda();
    EXPECT_TRUE(store->assertLoginDoTip(true));
    EXPECT_FALSE(store->isAdmin());
}

TEST_F(UserSignIn, ASignInAnswerWithoutIdentityLeavesUidMinusOne)
{
    store->reciveSignResult(std::nullopt, std::nullopt, u"tok"_s, std::nullopt, false);
    EXPECT_EQ(store->user.value().uid, -1);
    EXPECT_EQ(store->user.value().name, u""_s);
    EXPECT_EQ(net->accessToken(), u"tok"_s) << "the token is set before the sign-in steps yield";
    // Lets the sign-in steps started above finish while the fixture's objects still exist.
    settle(200);
}

} // namespace

#pragma once
// The AliDrive tests' world: the account tests' world (database on disk, the maker's server stub
// with ada signed in) plus the AliDrive open API stub that the client's address points at, and
// ada's AliDrive token in her account record.
#include "account/account_fixture.h"

#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "support/ali_drive_stub.h"

namespace sonvia::test {

class AliDriveTest : public AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        ASSERT_TRUE(AliDriveHosts_c::setApiOrigin(ali.origin()));
        installAliDriveMakerRoutes(maker.http(), ali);
        UserDriveAsks::aliDriveRefresh.install(
            [](QString refresh) { return AliDrivePlugin_c::refreshAccessToken(std::nullopt, std::move(refresh)); });
        AliDrivePlugin_c::to().clearUserInfo();
    }
    void TearDown() override
    {
        UserDriveAsks::aliDriveRefresh.reset();
        AliDrivePlugin_c::to().clearUserInfo();
        AliDriveHosts_c::setApiOrigin(QString());
        AccountTest::TearDown();
    }
    // Ada signed in with an AliDrive token that expires at `expires`.
    void bindAli(qint64 expires, const QString &access = QStringLiteral("ali-at-old"))
    {
        maker.setRecordKey(12, QStringLiteral("token_alidrive"),
                           AliDriveToken_c{QStringLiteral("Bearer"), access, QStringLiteral("ali-rt-old"), expires}.toJson().toJsonText());
        ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
    }
    void signInBound()
    {
        signInAda();
        bindAli(now + 3600);
    }
    AliDriveStub ali;
};

} // namespace sonvia::test

#pragma once
// The 115 tests' world: the account tests' world (database on disk, the maker's server stub with
// ada signed in) plus the 115 stub that the client's three addresses point at, the client id the
// stub expects, and ada's 115 token in her account record on demand.
#include "account/account_fixture.h"

#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "drives/drive115/drive115_hosts.h"
#include "drives/drive115/drive115_plugin.h"
#include "support/drive115_stub.h"

namespace sonvia::test {

class Drive115Test : public AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        ASSERT_TRUE(Drive115Hosts_c::setAllOrigins(d115.origin()));
        Drive115Hosts_c::setClientId(d115.clientId);
        UserDriveAsks::drive115Refresh.install([](QString refresh) { return Drive115Plugin_c::refreshAccessToken(std::move(refresh)); });
        Drive115Plugin_c::to().clearUserInfo();
    }
    void TearDown() override
    {
        UserDriveAsks::drive115Refresh.reset();
        Drive115Plugin_c::to().clearUserInfo();
        Drive115Hosts_c::setAllOrigins(QString());
        Drive115Hosts_c::setClientId(QString());
        AccountTest::TearDown();
    }
    // Ada's 115 token, expiring at `expires`.
    void bind115(qint64 expires, const QString &access = QStringLiteral("115-at-old"))
    {
        maker.setRecordKey(12, QStringLiteral("token_115drive"),
                           Drive115Token_c{access, QStringLiteral("115-rt-old"), expires}.toJson().toJsonText());
        ASSERT_TRUE(runTask(store->getUserInfo(false, std::nullopt, false)));
        ASSERT_TRUE(store->user.value().token_115drive);
    }
    void signInBound()
    {
        signInAda();
        bind115(now + 3600);
    }
    Drive115Stub d115;
};

} // namespace sonvia::test

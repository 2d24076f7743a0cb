#pragma once
// How the user store renews a drive token: one question per drive, answered by the drive clients
// when their module is built. Until then the AliDrive and Baidu Netdisk renewals go to the maker's
// server here (the same calls those clients make); the 115 renewal needs the 115 client, and
// without it the renewal fails with a log record.
//
//   UserDriveAsks::aliDriveRefresh.install([](QString refreshToken) { return AliDrivePlugin_c::refreshAccessToken(...); });

#include "account/drive_tokens.h"
#include "core/provider.h"

#include <optional>

#include <qcoro/qcorotask.h>

class UserDriveRenewal_c
{
public:
    // POST "/api/user/aliDrive/refreshAccessToken" (form "refreshToken").
    static QCoro::Task<std::optional<AliDriveToken_c>> aliDrive(QString refreshToken);
    // POST "/api/user/baiduPan/refreshAccessToken" (form "refreshToken").
    static QCoro::Task<std::optional<BaiduPanToken_c>> baiduPan(bool doErrTip, QString refreshToken);
    // No 115 client: logs and gives nothing.
    static QCoro::Task<std::optional<Drive115Token_c>> drive115Missing(QString refreshToken);
};

struct UserDriveAsks
{
    static inline SnvProvider_c<QCoro::Task<std::optional<AliDriveToken_c>>(QString)> aliDriveRefresh{
        "aliDriveRefreshAccessToken", "drives", &UserDriveRenewal_c::aliDrive};
    static inline SnvProvider_c<QCoro::Task<std::optional<BaiduPanToken_c>>(bool, QString)> baiduPanRefresh{
        "baiduPanRefreshAccessToken", "drives", &UserDriveRenewal_c::baiduPan};
    static inline SnvProvider_c<QCoro::Task<std::optional<Drive115Token_c>>(QString)> drive115Refresh{
        "drive115RefreshAccessToken", "drives", &UserDriveRenewal_c::drive115Missing};
};

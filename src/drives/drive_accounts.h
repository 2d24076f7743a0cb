#pragma once
// What the drives' account sides share: the answer to a missing binding and the token our server
// hands out for a drive bound through it.

#include "core/net/my_net_client.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// A drive without a bound account "<name>": with `routeToBind` the alert "未绑定<name>账号" that
// leads to the setting page at `settingRoute` (after `beforeRoute`), else the toast "请先绑定<name>账号".
QCoro::Task<> driveAskBind(QString name, QString settingRoute, bool routeToBind, std::function<void()> beforeRoute = {});

// The token our server answered with: its kind (under `kindKey`), access and refresh values and
// when it expires (seconds since the epoch); none for a failed or malformed answer.
struct DriveServerToken_c
{
    QString kind;
    QString accessToken;
    QString reflushToken;
    qint64 expires = 0;
};
std::optional<DriveServerToken_c> driveServerToken(const MyHttpResponsePtr &resp, const QString &kindKey);

#pragma once
// What the drives' account sides share: the answer to a missing binding and the token our server
// hands out for a drive bound through it.

#include "core/net/my_net_client.h"

#include <qcoro/qcorotask.h>

#include <QJsonValue>

#include <functional>
#include <optional>

// A drive without a bound account "<name>": with `routeToBind` the alert "未绑定<name>账号" that
// leads to the setting page at `settingRoute` (after `beforeRoute`), else the toast "请先绑定<name>账号".
QCoro::Task<> driveAskBind(QString name, QString settingRoute, bool routeToBind, std::function<void()> beforeRoute = {});

// A drive's account before a load: with the authorization `auth` answers, the details `info` reads;
// without one, none after driveAskBind(name, settingRoute, routeToBind).
template <class Info>
QCoro::Task<std::optional<Info>> driveAllowLoad(QCoro::Task<std::optional<QString>> auth, std::function<QCoro::Task<std::optional<Info>>()> info,
                                                QString name, QString settingRoute, bool routeToBind)
{
    if (co_await std::move(auth))
        co_return co_await info();
    auto bind = driveAskBind(std::move(name), std::move(settingRoute), routeToBind);
    co_await std::move(bind);
    co_return std::nullopt;
}

// The token our server hands out at `path` (posted with `args`): its kind (under `kindKey`), access
// and refresh values and when it expires (seconds since the epoch); none for a failed or malformed
// answer.
struct DriveServerToken_c
{
    QString kind;
    QString accessToken;
    QString reflushToken;
    qint64 expires = 0;
};
QCoro::Task<std::optional<DriveServerToken_c>> driveServerToken(QString path, MyPostArgs_c args, QString kindKey);

// An account answer's optional text: none when absent or null; another kind clears `ok` (and
// answers its text form).
std::optional<QString> driveJsonText(const QJsonValue &v, bool &ok);

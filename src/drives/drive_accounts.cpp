#include "drives/drive_accounts.h"

#include "account/user_store.h"
#include "core/net/my_response.h"
#include "core/system/app_hooks.h"
#include "kit/popup/my_popup.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

QCoro::Task<> driveAskBind(QString name, QString settingRoute, bool routeToBind, std::function<void()> beforeRoute)
{
    if (!routeToBind) {
        AppHooks_c::current().showEasyToast(u"请先绑定"_s + name + u"账号"_s);
        co_return;
    }
    MyAlertOptions_c o;
    o.contentStr = u"是否前往绑定"_s + name + u"账号？"_s;
    o.onConfirm = [beforeRoute, settingRoute] {
        if (beforeRoute)
            beforeRoute();
        MyPopup::closeTop();
        SnvRoute_c::open(settingRoute);
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"未绑定"_s + name + u"账号"_s, o);
    co_await std::move(alert);
}

QCoro::Task<std::optional<DriveServerToken_c>> driveServerToken(QString path, MyPostArgs_c args, QString kindKey)
{
    auto post = UserStore::net().myPost(std::move(path), std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess(true) || !env.data.isObject())
        co_return std::nullopt;
    const QJsonObject d = env.data.toObject();
    const QJsonValue expires = d.value(u"expires"_s);
    if (!d.value(kindKey).isString() || !d.value(u"accessToken"_s).isString() || !d.value(u"reflushToken"_s).isString()
        || !expires.isDouble() || expires.toDouble() != double(expires.toInteger()))
        co_return std::nullopt;
    co_return DriveServerToken_c{d.value(kindKey).toString(), d.value(u"accessToken"_s).toString(),
                                 d.value(u"reflushToken"_s).toString(), UserStore::nowSeconds() + expires.toInteger()};
}

std::optional<QString> driveJsonText(const QJsonValue &v, bool &ok)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        ok = false;
    return v.toString();
}

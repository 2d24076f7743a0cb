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

std::optional<DriveServerToken_c> driveServerToken(const MyHttpResponsePtr &resp, const QString &kindKey)
{
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess(true) || !env.data.isObject())
        return std::nullopt;
    const QJsonObject d = env.data.toObject();
    const QJsonValue expires = d.value(u"expires"_s);
    if (!d.value(kindKey).isString() || !d.value(u"accessToken"_s).isString() || !d.value(u"reflushToken"_s).isString()
        || !expires.isDouble() || expires.toDouble() != double(expires.toInteger()))
        return std::nullopt;
    return DriveServerToken_c{d.value(kindKey).toString(), d.value(u"accessToken"_s).toString(),
                              d.value(u"reflushToken"_s).toString(), UserStore::nowSeconds() + expires.toInteger()};
}

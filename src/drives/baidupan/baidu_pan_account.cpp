// The Baidu Netdisk adapter's account side: the bound-account check, the login address of the
// binding, the account information with its one retry after a forced renewal, the file manager and
// deleting files.
#include "drives/baidupan/baidu_pan_plugin.h"

#include "account/user_store.h"
#include "drives/drive_accounts.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "core/net/my_response.h"
#include "core/net/platformzq.h"
#include "core/system/app_hooks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "shell/snv_route.h"

#include <cmath>

using namespace Qt::StringLiterals;

QCoro::Task<bool> BaiduPanPlugin_c::isAllowLoad(std::function<void()> onReflush, bool routeToBind)
{
    std::optional<QString> value;
    if (UserStore *store = UserStore::to()) {
        auto ask = store->getBaiduPanAuthorization();
        value = co_await std::move(ask);
    }
    if (value)
        co_return true;
    auto bind = driveAskBind(u"百度云盘"_s, u"/plugins/baidupan/setting"_s, routeToBind, std::move(onReflush));
    co_await std::move(bind);
    co_return false;
}

QCoro::Task<std::optional<QString>> BaiduPanPlugin_c::getBindUrl()
{
    const QSizeF window = MyScreen_c::windowSize();
    MyPostArgs_c args;
    args.doErrTip = true;
    args.data = QVariantMap{{u"viewHeight"_s, QString::number(qint64(std::floor(window.height())))},
                            {u"viewWidth"_s, QString::number(qint64(std::floor(window.width())))},
                            {u"platform"_s, Platformzq_c::currentPlatformName()}};
    auto post = UserStore::net().myPost(u"/api/user/baiduPan/login"_s, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(post);
    const MyResponse_c env = MyResponse_c::fromResp(resp);
    if (!env.isSuccess(true) || !env.data.isString())
        co_return std::nullopt;
    co_return env.data.toString();
}

QCoro::Task<std::optional<BaiduPanUserInfo_c>> BaiduPanPlugin_c::getUserInfo(bool doErrTip, bool retry)
{
    auto get = getPlugin(doErrTip);
    const std::shared_ptr<BaiduPanNetdisk_c> client = co_await std::move(get);
    if (!client)
        co_return std::nullopt;
    QString failure;
    try {
        auto call = client->userInfo();
        const QJsonObject answer = co_await std::move(call);
        if (const std::optional<BaiduPanUserInfo_c> info = BaiduPanUserInfo_c::fromJson(answer))
            co_return info;
        failure = u"无法解析的账号信息"_s;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    catchPluginException(failure, doErrTip && !retry, u"获取云盘账号信息失败"_s);
    if (!retry)
        co_return std::nullopt;
    if (UserStore *store = UserStore::to()) {
        auto renew = store->getBaiduPanAuthorization(doErrTip, true);
        co_await std::move(renew);
    }
    auto again = getUserInfo(doErrTip, false);
    co_return co_await std::move(again);
}

QCoro::Task<std::shared_ptr<BaiduPanFileManager_c>> BaiduPanPlugin_c::getFileManager()
{
    std::optional<QString> value;
    if (UserStore *store = UserStore::to()) {
        auto ask = store->getBaiduPanAuthorization(true);
        value = co_await std::move(ask);
    }
    // A manager made with an older access value would fail with an expired token.
    if (value && (!m_fileManager || m_fileManager->accessToken != *value))
        m_fileManager = std::make_shared<BaiduPanFileManager_c>(*value);
    std::shared_ptr<BaiduPanFileManager_c> held = m_fileManager;
    co_return held;
}

QCoro::Task<bool> BaiduPanPlugin_c::deleteFiles(QStringList paths)
{
    auto get = getFileManager();
    const std::shared_ptr<BaiduPanFileManager_c> manager = co_await std::move(get);
    if (!manager)
        co_return false;
    try {
        auto call = manager->deleteFiles(paths);
        const QJsonObject answer = co_await std::move(call);
        co_return !answer.isEmpty();
    } catch (const std::exception &e) {
        AppHooks_c::current().showEasyToast(u"文件删除失败"_s);
        Loggerzq::to().severe(LogzqItem(u"Baidupan.deleteFile"_s, QStringList{QString::fromUtf8(e.what())}));
        co_return false;
    }
}

#include "account/server_procedure_calls.h"

#include "account/account_form_bits.h"
#include "account/user_store.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/my_net_client.h"
#include "shell/setting_store.h"

using namespace Qt::StringLiterals;

QUrl ServerAdminLinks_c::selectBranchHelp() { return AccountSite_c::page(u"/help/list/selectBranch.html"_s); }

QList<QPair<QString, QString>> ServerProcedureCalls_c::versionQuery(const ProcedureUpdateEntity_c &r)
{
    return {{u"name"_s, r.name},
            {u"version"_s, QString::number(r.version)},
            {u"version_str"_s, r.version_str},
            {u"application"_s, u"Sonvia"_s},
            {u"branch"_s, r.branch},
            {u"type"_s, r.type},
            {u"depict"_s, r.depict},
            {u"link"_s, r.link},
            {u"important"_s, QString::number(r.important)},
            {u"access"_s, QString::number(r.access)},
            {u"necessary"_s, QString::number(r.necessary)}};
}

QList<QPair<QString, QString>> ServerProcedureCalls_c::versionForm(const ProcedureUpdateEntity_c &r)
{
    JsonNode_c::Array entries;
    for (const ProcedureUpdateDownlistEntity_c &e : r.downlist)
        entries.append(e.toJson());
    return {{u"downlist"_s, JsonNode_c::array(entries).toJsonText()}, {u"log"_s, r.log}};
}

QCoro::Task<bool> ServerProcedureCalls_c::postAddVersion(ProcedureUpdateEntity_c release)
{
    QByteArray body;
    for (const auto &[k, v] : versionForm(release)) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    MyPostArgs_c args;
    args.queryParameters = versionQuery(release);
    args.data = body;
    auto post = UserStore::net().myPost(u"/api/procedure/add/version"_s, std::move(args));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(post));
    co_return env.isSuccess();
}

QCoro::Task<std::optional<QList<ProcedureUpdateEntity_c>>> ServerProcedureCalls_c::getDownloadList()
{
    MyGetArgs_c args;
    args.errTipObj = std::make_shared<const MyErrTipStr_c>(false, QMap<int, QString>{{4011, u"下载列表获取失败"_s}});
    args.queryParameters = {{u"application"_s, u"Sonvia"_s}};
    auto get = UserStore::net().myGet(u"/api/procedure/get/download/list"_s, true, std::move(args));
    const MyResponse_c env = MyResponse_c::fromResp(co_await std::move(get));
    if (!env.isSuccess())
        co_return std::nullopt;
    const JsonNode_c data = JsonNode_c::fromQJson(env.data);
    try {
        if (!data.isArray())
            throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(data.kind()) + u"' is not a subtype of type 'List<dynamic>'"_s);
        QList<ProcedureUpdateEntity_c> list;
        for (const JsonNode_c &item : data.toArray())
            list.append(ProcedureUpdateEntity_c::fromJson(item));
        ProcedureUpdateEntity_c::sortDownloadList(list);
        co_return list;
    } catch (const JsonTypeError_c &e) {
        SettingStore::mylog().severe(LogzqItem(u"getDownloadList 解析错误"_s, QStringList{e.text()}));
        co_return std::nullopt;
    }
}

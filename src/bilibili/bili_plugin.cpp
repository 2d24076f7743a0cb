#include "bilibili/bili_plugin.h"

#include "account/user_store.h"
#include "bilibili/bili_hosts.h"
#include "core/detached_task.h"
#include "core/logger.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<BiliPlugin_c> &biliInstanceSlot()
{
    static std::unique_ptr<BiliPlugin_c> slot;
    return slot;
}

} // namespace

BiliPlugin_c &BiliPlugin_c::to()
{
    auto &slot = biliInstanceSlot();
    if (!slot)
        slot.reset(new BiliPlugin_c());
    return *slot;
}

void BiliPlugin_c::resetForTest()
{
    biliInstanceSlot().reset(new BiliPlugin_c());
}

qint64 BiliPlugin_c::nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

EventzqDebounce_c<BiliPlayEvent_c> &BiliPlugin_c::addPlayAndLikeEvent()
{
    if (!m_playEvent) {
        m_playEvent = std::make_unique<EventzqDebounce_c<BiliPlayEvent_c>>(10s, [this](const BiliPlayEvent_c &e) {
            snvDetach(reportPlay(e), "BiliPlugin_c.reportPlay");
        });
    }
    return *m_playEvent;
}

// ---------------------------------------------------------------- login

bool BiliPlugin_c::isLogin()
{
    const auto text = loginCookieText();
    return text && !text->isEmpty();
}

std::optional<QString> BiliPlugin_c::loginCookieText()
{
    const UserStore *s = UserStore::to();
    if (!s || !s->isLogin.value() || !s->user.value().token_bili)
        return std::nullopt;
    const auto pairs = s->user.value().token_bili->cookiePairs();
    if (pairs.isEmpty())
        return std::nullopt;
    QString out;
    for (const auto &[name, value] : pairs) {
        if (!out.isEmpty())
            out += u"; "_s;
        out += name + u'=' + value;
    }
    return out;
}

QCoro::Task<bool> BiliPlugin_c::checkReflushCookie()
{
    co_return true;
}

// ---------------------------------------------------------------- answers

std::optional<JsonNode_c> BiliPlugin_c::bodyOf(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return std::nullopt;
    const QString text = resp->data.typeId() == QMetaType::QString ? resp->data.toString() : QString::fromUtf8(resp->body);
    return JsonNode_c::parse(text);
}

std::pair<bool, std::optional<JsonNode_c>> BiliPlugin_c::respIsSuccess(const MyHttpResponsePtr &resp,
                                                                       bool checkDataMapNotEmpty, bool checkInnerCode)
{
    auto fail = [&resp]() -> std::pair<bool, std::optional<JsonNode_c>> {
        respLog(resp);
        return {false, std::nullopt};
    };
    if (!resp || resp->statusCode / 100 != 2)
        return fail();
    if (!checkDataMapNotEmpty)
        return {true, std::nullopt};
    const auto body = bodyOf(resp);
    if (!body || !body->isObject() || body->size() == 0)
        return fail();
    if (checkInnerCode) {
        const JsonNode_c code = body->value(u"code"_s);
        if (!code.isInt() || code.toInt() != 0)
            return fail();
    }
    const JsonNode_c data = body->value(u"data"_s);
    if (!data.isObject() || data.size() == 0)
        return fail();
    return {true, data};
}

bool BiliPlugin_c::respIsSuccessSimple(const MyHttpResponsePtr &resp)
{
    return respIsSuccess(resp).first;
}

void BiliPlugin_c::respLog(const MyHttpResponsePtr &resp)
{
    if (!resp)
        return;
    Loggerzq::to().severe(LogzqItem(u"[bili]请求失败"_s,
                                    QStringList{QString::number(resp->statusCode), resp->realUri.toString(),
                                                QString::fromUtf8(resp->body)}));
}

// ---------------------------------------------------------------- requests

QCoro::Task<MyHttpResponsePtr> BiliPlugin_c::get(QString url, BiliRequest_c request)
{
    QStringList cookie;
    if (request.anonymousCookie && !request.anonymousCookie->isEmpty())
        cookie << *request.anonymousCookie;
    if (request.loginCookie && BiliHosts_c::mayCarryCredentials(url))
        if (const auto login = loginCookieText())
            cookie << *login;
    SnvBiliGetArgs_c args;
    args.headerType = request.headers;
    args.doErrTip = request.doErrTip;
    args.queryParameters = request.query;
    if (!cookie.isEmpty())
        args.header.insert(u"Cookie"_s, cookie.join(u"; "_s));
    co_return co_await SnvNetClient_c::to().bili_get(url, std::move(args));
}

QCoro::Task<MyHttpResponsePtr> BiliPlugin_c::postForm(QString url, QVariantMap form)
{
    const auto login = BiliHosts_c::mayCarryCredentials(url) ? loginCookieText() : std::nullopt;
    if (!login)
        co_return MyHttpResponsePtr();
    if (const auto csrf = BiliCookies_c::getBiliCSRF())
        form.insert(u"csrf"_s, *csrf);
    QStringList cookie;
    if (const auto anon = biliCookies.getString())
        cookie << *anon;
    cookie << *login;
    SnvBiliPostArgs_c args;
    args.contentType = u"application/x-www-form-urlencoded"_s;
    args.data = form;
    args.header.insert(u"Cookie"_s, cookie.join(u"; "_s));
    co_return co_await SnvNetClient_c::to().bili_post(url, std::move(args));
}

// ---------------------------------------------------------------- signed queries

QCoro::Task<bool> BiliPlugin_c::flushWbi()
{
    if (biliWbi.isAvailable())
        co_return true;
    std::optional<QString> img;
    std::optional<QString> sub;
    if (biliCookies.nav && biliCookies.nav->value(u"img"_s).isString() && biliCookies.nav->value(u"sub"_s).isString()) {
        img = biliCookies.nav->value(u"img"_s).toString();
        sub = biliCookies.nav->value(u"sub"_s).toString();
    } else {
        BiliRequest_c r;
        auto task = get(BiliHosts_c::apiBase() + u"/x/web-interface/nav"_s, r);
        const MyHttpResponsePtr resp = co_await std::move(task);
        if (!respIsSuccessSimple(resp))
            co_return false;
        const auto body = bodyOf(resp);
        const JsonNode_c wbi = body ? body->value(u"data"_s).value(u"wbi_img"_s) : JsonNode_c();
        if (!wbi.isObject())
            co_return false;
        if (wbi.value(u"img_url"_s).isString())
            img = wbi.value(u"img_url"_s).toString();
        if (wbi.value(u"sub_url"_s).isString())
            sub = wbi.value(u"sub_url"_s).toString();
    }
    if (!img || !sub)
        co_return false;
    const auto imgKey = BiliSign_c::keyOfAddress(*img);
    const auto subKey = BiliSign_c::keyOfAddress(*sub);
    if (!imgKey || !subKey) {
        Loggerzq::to().severe(LogzqItem(u"flushWbi 失败"_s, QStringList{u"key address without a file name"_s}));
        co_return false;
    }
    biliWbi.imgKey = *imgKey;
    biliWbi.subKey = *subKey;
    const auto mixin = BiliSign_c::mixinKeyOf(*imgKey, *subKey);
    if (!mixin) {
        Loggerzq::to().severe(LogzqItem(u"flushWbi 失败"_s, QStringList{u"keys too short for the mixing table"_s}));
        co_return false;
    }
    biliWbi.mixinKey = *mixin;
    biliWbi.day = BiliWbi_c::today();
    co_return true;
}

QCoro::Task<std::optional<QString>> BiliPlugin_c::encodeWbiQuery(BiliQuery params)
{
    // The day's key is usually there: no second coroutine then.
    if (!biliWbi.isAvailable()) {
        auto flush = flushWbi();
        if (!co_await std::move(flush))
            co_return std::nullopt;
    }
    co_return BiliSign_c::signQuery(params, nowSeconds(), biliWbi.mixinKey);
}

#include "data/webdav_entity.h"

#include "core/logger.h"
#include "data/data_log.h"
#include "data/db_managers.h"
#include "data/src_resolve.h"

using namespace Qt::StringLiterals;

namespace {
class StoredWebdavClientView_c : public SnvWebdavClientView_i
{
public:
    StoredWebdavClientView_c(QString base, QString user, QString password)
        : m_base(std::move(base)), m_user(std::move(user)), m_password(std::move(password))
    {
    }
    QString baseUrl() const override { return m_base; }
    Auth auth() const override { return m_user.isEmpty() ? Auth::None : Auth::Basic; }
    QString userName() const override { return m_user; }
    QString password() const override { return m_password; }
    QString digestAuthorization(const QString &, const QString &) override { return QString(); }

private:
    QString m_base;
    QString m_user;
    QString m_password;
};
} // namespace

std::shared_ptr<SnvWebdavClientView_i> WebdavEntity_c::clientView() const
{
    const QString base = link.endsWith(u'/') ? link : link + u'/';
    return std::make_shared<StoredWebdavClientView_c>(base, username, passwd);
}

QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> WebdavEntity_c::storedClientView(qint64 id)
{
    std::shared_ptr<SnvWebdavClientView_i> view;
    if (id < 0 || !SnvDataBase::isOpen() || !SnvDataBase::webdav)
        co_return view;
    auto task = SnvDataBase::webdav->get(id);
    const std::optional<WebdavEntityDB> row = co_await std::move(task);
    const WebdavEntity_c *connection = row ? row->data() : nullptr;
    if (connection && !connection->link.isEmpty())
        view = connection->clientView();
    co_return view;
}

WebdavEntity_c::WebdavEntity_c() : appinfo(QString(u""_s), std::make_shared<WebdavAppInfo_c>()) {}

WebdavEntity_c WebdavEntity_c::fromJson(const JsonNode_c &obj)
{
    WebdavEntity_c w;
    auto text = [&](const char16_t *key) { return obj.optString(QString::fromUtf16(key)).value_or(QString(u""_s)); };
    w.id = obj.optInt(u"id"_s).value_or(-1);
    w.uid = obj.optInt(u"uid"_s).value_or(-1);
    w.access = obj.optInt(u"access"_s).value_or(-1);
    w.state = obj.optInt(u"state"_s).value_or(-1);
    w.name = text(u"name");
    w.depict = text(u"depict");
    w.link = text(u"link");
    w.username = text(u"username");
    w.passwd = text(u"passwd");
    w.selfSignedCertPEM = text(u"selfSignedCertPEM");
    w.appinfo = WebdavAppInfo_c::fromString(text(u"appinfo"));
    w.created_time = obj.optInt(u"created_time"_s).value_or(0);
    w.lasted_time = obj.optInt(u"lasted_time"_s).value_or(0);
    return w;
}

std::optional<WebdavEntity_c> WebdavEntity_c::fromJsonStr(const QString &text)
{
    try {
        return fromJson(JsonNode_c::parseObjectOrThrow(text));
    } catch (const JsonTypeError_c &e) {
        // The text may hold credentials: only the error goes to the log.
        snvWebdavStoreLog().severe(LogzqItem(u"json 解析错误"_s, QStringList{e.text()}));
        return std::nullopt;
    }
}

JsonNode_c WebdavEntity_c::toJson() const
{
    return JsonNode_c::object({
        {u"id"_s, id},
        {u"uid"_s, uid},
        {u"access"_s, access},
        {u"state"_s, state},
        {u"name"_s, name},
        {u"depict"_s, depict},
        {u"link"_s, link},
        {u"username"_s, username},
        {u"passwd"_s, passwd},
        {u"selfSignedCertPEM"_s, selfSignedCertPEM},
        {u"appinfo"_s, appinfo.toString()},
        {u"created_time"_s, created_time},
        {u"lasted_time"_s, lasted_time},
    });
}

/*
 * Keeps the user's WebDAV connections and turns a connection id into a working client. getClient
 * queues the request, makeClient looks in the client cache, then obtains the decrypted record from
 * memory, the server or the local database, and getClientByEntity tests the connection before the
 * client is handed out. Uploads and deletions go through the same path. The client and record
 * caches belong together and are emptied together by clearCache. Loads are coroutines that may
 * outlive the store, so they hold it by QPointer and check it after waiting.
 */
#include "drives/webdav/webdav_store.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/setting_key.h"
#include "data/data_log.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_rsa.h"
#include "kit/icons.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<const MyErrTipStr_c> webdavTips(QMap<int, QString> rows)
{
    return std::make_shared<const MyErrTipStr_c>(false, std::move(rows));
}

// A user store that does not exist yet counts as signed out.
bool webdavSignedIn()
{
    const UserStore *u = UserStore::to();
    return u && u->isLogin.value();
}

// The list as row 1140000 keeps it: the records without user name and password (they stay in
// the keyring-protected copies of the connections fetched by id).
QString webdavListRowText(const QList<WebdavEntity_c> &list)
{
    QJsonArray arr;
    // Each record is taken by value, so blanking the credentials does not touch the caller's list.
    for (WebdavEntity_c w : list) {
        w.username.clear();
        w.passwd.clear();
        arr.append(QJsonDocument::fromJson(w.toJson().toJsonText().toUtf8()).object());
    }
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// A JSON list of connection objects; nothing (logged "Json解析错误") when it is not one.
std::optional<QList<WebdavEntity_c>> webdavDecodeList(const QJsonValue &value)
{
    // The list is taken whole or not at all: one element that is not an object, or that fromJson
    // rejects, discards the elements decoded before it. The type checks throw so that they share
    // the log line of the catch below.
    try {
        if (!value.isArray())
            throw JsonTypeError_c(u"not a list"_s);
        QList<WebdavEntity_c> out;
        for (const QJsonValue &v : value.toArray()) {
            if (!v.isObject())
                throw JsonTypeError_c(u"not an object"_s);
            out << WebdavEntity_c::fromJson(JsonNode_c::fromQJson(v));
        }
        return out;
    } catch (const JsonTypeError_c &e) {
        WebdavStore::mylog().severe(LogzqItem(u"Json解析错误"_s, QStringList{e.text()}));
        return std::nullopt;
    }
}

// The cached list of row 1140000.
QCoro::Task<bool> webdavListCacheLoad(std::shared_ptr<QList<WebdavEntity_c>> loaded)
{
    auto read = snv_setting_detail::read(WebdavStore::createListRow);
    const std::optional<QString> row = co_await std::move(read);
    if (!row)
        co_return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(row->toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) {
        WebdavStore::mylog().severe(LogzqItem(u"Json解析错误"_s, QStringList{err.errorString()}));
        co_return false;
    }
    // Valid JSON that is not an array, such as {}, is passed on as a null value, so
    // webdavDecodeList logs and refuses it in the same way as a bad element.
    const auto list = webdavDecodeList(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue());
    if (!list)
        co_return false;
    *loaded = *list;
    co_return true;
}

// The server's list, kept in row 1140000.
QCoro::Task<MyLoadPlainNetResult_e> webdavListNetLoad(std::shared_ptr<QList<WebdavEntity_c>> loaded, MyNetClient_c *client,
                                                      bool *allowCache, std::shared_ptr<bool> fromServer)
{
    MyGetArgs_c args;
    args.errTipObj = webdavTips({{5000, u"加载创建的连接失败"_s}});
    auto get = client->myGet(u"/api/webdav/get/create/webdav"_s, true, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(get));
    if (!resp.isSuccess()) {
        // Only response code -1 lets the cached list stand in. Any other failure leaves the flag
        // as it was, and the pointer itself may be null.
        if (resp.code == -1 && allowCache)
            *allowCache = true;
        co_return MyLoadPlainNetResult_e::Faild;
    }
    // Decoding comes before the row is written, so a malformed answer cannot replace the last good
    // list in the cache.
    const auto list = webdavDecodeList(resp.data);
    if (!list)
        co_return MyLoadPlainNetResult_e::Faild;
    *loaded = *list;
    *fromServer = true;
    // The write is started and not waited for; the load reports success without knowing how it
    // ends.
    snv_setting_detail::startWrite(WebdavStore::createListRow, webdavListRowText(*list));
    co_return MyLoadPlainNetResult_e::Success;
}

// The local copy of a connection, decrypted.
QCoro::Task<bool> webdavEntityCacheLoad(std::shared_ptr<std::optional<WebdavEntity_c>> found, qint64 id)
{
    if (!SnvDataBase::isOpen() || !SnvDataBase::webdav)
        co_return false;
    auto get = SnvDataBase::webdav->get(id);
    const std::optional<WebdavEntityDB> row = co_await std::move(get);
    // A missing row and a row without data both count as having no local copy.
    const WebdavEntity_c *stored = row ? row->data() : nullptr;
    if (!stored)
        co_return false;
    // decryptEntity changes the record in place, so it is given a copy and the stored record keeps
    // its ciphertext.
    WebdavEntity_c entity = *stored;
    WebdavStore::decryptEntity(entity, WebdavRsa_c::readKey().value_or(QByteArray()));
    *found = entity;
    co_return true;
}

// The server's record of a connection: stored as received, answered decrypted.
QCoro::Task<MyLoadPlainNetResult_e> webdavEntityNetLoad(std::shared_ptr<std::optional<WebdavEntity_c>> found, MyNetClient_c *client,
                                                        qint64 id, bool *allowCache)
{
    // The server answers records to signed-in users only; signed out, the local copy serves.
    if (!webdavSignedIn()) {
        if (allowCache)
            *allowCache = true;
        co_return MyLoadPlainNetResult_e::Faild;
    }
    MyGetArgs_c args;
    args.errTipObj = webdavTips({{4010, u"缺少连接ID"_s}, {4011, u"连接获取失败"_s}, {4012, u"该连接已被删除"_s},
                                 {4014, u"该连接已被锁定"_s}, {5000, u"连接获取失败"_s}});
    args.queryParameters = {{u"id"_s, QString::number(id)}};
    auto get = client->myGet(u"/api/webdav/get/webdav"_s, true, std::move(args));
    const MyResponse_c resp = MyResponse_c::fromResp(co_await std::move(get));
    if (!resp.isSuccess()) {
        // As with the list, only code -1 opens the way to the local copy. A connection reported as
        // deleted or locked (4012, 4014) therefore does not come back from the database through
        // this flag.
        if (resp.code == -1 && allowCache)
            *allowCache = true;
        co_return MyLoadPlainNetResult_e::Faild;
    }
    WebdavEntity_c entity;
    try {
        if (resp.data.isObject() && !resp.data.toObject().isEmpty())
            entity = WebdavEntity_c::fromJson(JsonNode_c::fromQJson(resp.data));
    } catch (const JsonTypeError_c &e) {
        WebdavStore::mylog().severe(LogzqItem(u"Json解析错误"_s, QStringList{e.text()}));
        co_return MyLoadPlainNetResult_e::Faild;
    }
    const std::optional<QByteArray> pem = WebdavRsa_c::readKey();
    // The key is checked before the database write, so an installation without a usable key fails
    // the load and leaves its local copy as it was.
    if (!pem || !WebdavRsa_c::isPrivateKey(*pem)) {
        WebdavStore::mylog().severe(LogzqItem(u"RSA解密错误"_s, QStringList{u"no private key"_s, WebdavRsa_c::keyPath()}));
        co_return MyLoadPlainNetResult_e::Faild;
    }
    if (SnvDataBase::isOpen() && SnvDataBase::webdav) {
        // The write must come before decryptEntity, because webdavEntityCacheLoad decrypts what it
        // reads. If plain text were stored, a user name such as "bob" would fail the hex check on
        // the next offline read (three characters, an odd length) and be logged as an RSA error.
        auto store = SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(entity, id, entity.lasted_time));
        co_await std::move(store);
    }
    WebdavStore::decryptEntity(entity, *pem);
    *found = entity;
    co_return MyLoadPlainNetResult_e::Success;
}

// One job of the client queue.
QCoro::Task<std::optional<std::shared_ptr<WebdavClient_c>>> webdavClientJob(QPointer<WebdavStore> self, std::optional<qint64> arg)
{
    std::shared_ptr<WebdavClient_c> client;
    // The queue may reach this job after the store is gone. The answer is then a present optional
    // holding a null client, the same result as a failed connection.
    if (!self || !arg)
        co_return client;
    auto make = self->makeClient(*arg);
    client = co_await std::move(make);
    co_return client;
}

} // namespace

WebdavStore *WebdavStore::buildInstance()
{
    return new WebdavStore();
}

WebdavStore *WebdavStore::to()
{
    return MyStore::tryFind<WebdavStore>();
}

const Loggerzq &WebdavStore::mylog()
{
    return snvWebdavStoreLog();
}

MyNetClient_c &WebdavStore::net()
{
    // A client set in serverClient takes precedence over the shared one. The loaders keep a
    // pointer to the result across their waits, so it has to outlive any load in progress.
    return serverClient ? *serverClient : SnvNetClient_c::to();
}

// ---- the read-external-lyric switch ----

QCoro::Task<> WebdavStore::initDo()
{
    co_await MyStore::initDo();
    auto read = snv_setting_detail::read(readExtendOutLyricRow);
    const std::optional<QString> row = co_await std::move(read);
    if (row) {
        // A missing row, or text that parseBool does not understand, leaves the switch at its
        // initial value.
        if (const auto v = snv_setting_detail::parseBool(*row))
            enableReadExtendOutLyric = *v;
    }
    // Set only after the row has been applied, so the store is not marked ready with the saved
    // switch still unread.
    setReady(true);
    update();
}

void WebdavStore::setEnableReadExtendOutLyric(std::optional<bool> value)
{
    // No value means toggle: with the switch on, a call without a value turns it off.
    enableReadExtendOutLyric = value.value_or(!enableReadExtendOutLyric);
    update(QStringList{u"enableReadExtendOutLyric"_s});
    update();
    // On is written as "true", off as no value at all rather than as "false". initDo matches this
    // by keeping the initial value when it finds no row.
    snv_setting_detail::startWrite(readExtendOutLyricRow,
                                   enableReadExtendOutLyric ? std::optional<QString>(u"true"_s) : std::nullopt);
}

// ---- the connection list ----

QCoro::Task<> WebdavStore::signIn_todo(bool isInitApp, bool offlineStart)
{
    // The cached list is awaited first, so it can be shown before the server answers. The server
    // load is then detached, so sign-in does not wait for it; a start of the program while offline
    // stops after the cache. The user must already be marked as signed in, or load_createListInfo
    // returns at once.
    auto cache = load_createListInfo(MyLoadPlain_e::OnlyCache);
    co_await std::move(cache);
    if (isInitApp && offlineStart)
        co_return;
    snvDetach(load_createListInfo(MyLoadPlain_e::OnlyNet), "WebdavStore.load_createListInfo");
}

QCoro::Task<> WebdavStore::signOut_todo()
{
    // The account's connections go with it: the stored records (their user names and passwords
    // leave the keyring with them) and the clients that hold the credentials. The cached list
    // row holds no credentials and stays.
    set_list_my({});
    // Clients hold user name and password in their options, so emptying the list alone would leave
    // the credentials in memory.
    clearCache();
    if (SnvDataBase::isOpen() && SnvDataBase::webdav) {
        auto clear = SnvDataBase::webdav->clear();
        co_await std::move(clear);
    }
}

void WebdavStore::set_list_my(QList<WebdavEntity_c> list)
{
    list_my = std::move(list);
    update(QStringList{u"list_my"_s});
    update();
}

QCoro::Task<bool> WebdavStore::load_createListInfo(MyLoadPlain_e loadPlain)
{
    // Signed out, nothing is read and list_my is left alone; false here does not mean that the
    // list is empty.
    if (!webdavSignedIn())
        co_return false;
    // The loaders fill this shared buffer instead of list_my, so a failed load leaves the shown
    // list unchanged and a load that outlives the store still has somewhere to write.
    auto loaded = std::make_shared<QList<WebdavEntity_c>>();
    QPointer<WebdavStore> self(this);
    MyNetClient_c *client = &net();
    // The lambdas here are plain functions that pass their captures as arguments to a coroutine,
    // whose frame keeps its own copies. A lambda that was itself a coroutine would read its
    // captures through the lambda object, which may be gone when it resumes.
    MyLoadPlain_c::CacheLoader cache = [loaded]() { return webdavListCacheLoad(loaded); };
    auto fromServer = std::make_shared<bool>(false);
    MyLoadPlain_c::NetLoader netLoad = [loaded, client, fromServer](bool *allowCache) {
        return webdavListNetLoad(loaded, client, allowCache, fromServer);
    };
    auto run = MyLoadPlain_c::inline_load(std::move(cache), std::move(netLoad), loadPlain);
    const bool ok = co_await std::move(run);
    // The list read from the server again: records and clients kept from before (perhaps from the
    // offline copy, read before the sign-in) are asked again.
    if (ok && self && *fromServer)
        self->clearCache();
    // Comes after clearCache, so listeners woken by the new list do not get clients built from the
    // old records.
    if (ok && self)
        self->set_list_my(*loaded);
    co_return ok;
}

// ---- clients ----

QCoro::Task<std::shared_ptr<WebdavClient_c>> WebdavStore::getClient(qint64 id)
{
    std::shared_ptr<WebdavClient_c> none;
    // Negative ids are answered at once and never enter the queue.
    if (id < 0)
        co_return none;
    QPointer<WebdavStore> self(this);
    using Item = EventzqQueueItem_c<std::shared_ptr<WebdavClient_c>, qint64>;
    auto item = Item::make([self](std::optional<qint64> arg) { return webdavClientJob(self, arg); }, id);
    auto run = clientQueue.notify(item);
    const std::optional<std::shared_ptr<WebdavClient_c>> result = co_await std::move(run);
    std::shared_ptr<WebdavClient_c> client = result.value_or(none);
    // Suppose requests for ids 7, 7 and 9 are waiting when an earlier one for 7 fails. The two for
    // 7 are completed with a null client, without a ping of their own, and 9 keeps its turn. After
    // a success nothing needs completing: the waiting jobs find the client in clientCache.
    if (!client && self) {
        // One failing connection is tried once per wave of requests.
        self->clientQueue.completeWhere([id](const Item &waiting) {
            const bool same = waiting.arg && *waiting.arg == id;
            return std::pair<bool, std::optional<std::shared_ptr<WebdavClient_c>>>(
                same, std::shared_ptr<WebdavClient_c>());
        });
    }
    co_return client;
}

QCoro::Task<std::shared_ptr<WebdavClient_c>> WebdavStore::makeClient(qint64 id)
{
    // A cached client is returned without loading the record or pinging again. An entry that holds
    // a null pointer does not count as cached.
    if (const auto cached = clientCache.get(id); cached && *cached)
        co_return *cached;
    auto entityTask = getWebdavEntity(id);
    const std::optional<WebdavEntity_c> entity = co_await std::move(entityTask);
    if (!entity)
        co_return std::shared_ptr<WebdavClient_c>();
    auto build = getClientByEntity(*entity, true);
    std::shared_ptr<WebdavClient_c> client = co_await std::move(build);
    co_return client;
}

QCoro::Task<std::shared_ptr<WebdavClient_c>> WebdavStore::getClientByEntity(WebdavEntity_c entity, bool appendToCache)
{
    WebdavClientOptions_c o;
    // The base address always ends in a slash: "host/dav" becomes "host/dav/", while "host/dav/"
    // stays as it is.
    o.baseUrl = entity.link.endsWith(u'/') ? entity.link : entity.link + u'/';
    o.user = entity.username;
    o.password = entity.passwd;
    o.selfSignedCertPEM = entity.selfSignedCertPEM;
    auto client = std::make_shared<WebdavClient_c>(o);
    QPointer<WebdavStore> self(this);
    const QString idText = u"webdavID: "_s + QString::number(entity.id);
    auto ping = client->ping();
    const WebdavResult_c pinged = co_await std::move(ping);
    // Only a client that passes the ping goes on to the root listing. Failures are logged with the
    // connection id, not with the credentials.
    if (!pinged.ok) {
        mylog().severe(LogzqItem(u"Ping Client/ping 失败"_s, QStringList{pinged.error, idText}));
        co_return std::shared_ptr<WebdavClient_c>();
    }
    auto read = client->readDir(u"/"_s);
    const WebdavListing_c root = co_await std::move(read);
    // A listing over the cap still shows the server answers: the client is kept, and the folder
    // page says why the folder is not shown.
    if (!root.files) {
        mylog().severe(LogzqItem(u"Ping Client/readDir 失败"_s, QStringList{root.error, idText}));
        if (!root.tooLarge)
            co_return std::shared_ptr<WebdavClient_c>();
    }
    // makeClient looks clients up by the requested id while this stores them under the record's
    // own id, so the two must agree for the cache to be hit. With appendToCache false a record can
    // be tried without affecting later getClient calls.
    if (appendToCache && self)
        self->clientCache.set(entity.id, client);
    co_return client;
}

void WebdavStore::clearCache()
{
    // The three are emptied together because a client is built from a cached record: keeping
    // either one would carry old credentials into the next request.
    clientCache.clear();
    entityCache.clear();
    entityLoading.clear();
}

// ---- connection records ----

void WebdavStore::decryptEntity(WebdavEntity_c &entity, const QByteArray &pem)
{
    // The pointers let the loop decrypt in place. Only these three fields are treated as
    // ciphertext; name, description and certificate stay as received. Run this once per record,
    // since a second pass would take the plain text for ciphertext.
    const std::pair<const char16_t *, QString *> fields[] = {
        {u"link", &entity.link}, {u"username", &entity.username}, {u"passwd", &entity.passwd}};
    for (const auto &[name, field] : fields) {
        // decryptHex gives nothing for empty text, so without this skip a connection without a
        // password would log an RSA error at each load.
        if (field->isEmpty())
            continue;
        if (const auto plain = WebdavRsa_c::decryptHex(pem, *field)) {
            *field = *plain;
        } else {
            // The received text may be a credential: the record names the field, not its text.
            mylog().severe(LogzqItem(u"RSA解密错误"_s, QStringList{QString::fromUtf16(name),
                                                                   u"webdavID: "_s + QString::number(entity.id)}));
        }
    }
}

QCoro::Task<std::optional<WebdavEntity_c>> WebdavStore::getWebdavEntity(qint64 id)
{
    if (entityCache.contains(id))
        co_return entityCache.value(id);
    QPointer<WebdavStore> self(this);
    entityLoading[id] = true;
    auto load = loadWebdavEntity(id);
    const std::optional<WebdavEntity_c> entity = co_await std::move(load);
    // The store may have been destroyed during the wait. The caller still gets the record, but no
    // member may be touched.
    if (!self)
        co_return entity;
    self->entityLoading.remove(id);
    // A failed load is not remembered, so the next call for this id tries again.
    if (entity)
        self->entityCache.insert(id, *entity);
    co_return entity;
}

QCoro::Task<std::optional<WebdavEntity_c>> WebdavStore::loadWebdavEntity(qint64 id)
{
    auto found = std::make_shared<std::optional<WebdavEntity_c>>();
    QPointer<WebdavStore> self(this);
    MyNetClient_c *client = &net();
    MyLoadPlain_c::CacheLoader cache = [found, id]() { return webdavEntityCacheLoad(found, id); };
    MyLoadPlain_c::NetLoader netLoad = [found, client, id](bool *allowCache) { return webdavEntityNetLoad(found, client, id, allowCache); };
    auto run = MyLoadPlain_c::inline_load(std::move(cache), std::move(netLoad), MyLoadPlain_e::NetOrCache);
    // The returned status is not needed: found is filled only by a loader that succeeded, and
    // stays empty when both fail.
    co_await std::move(run);
    co_return *found;
}

QCoro::Task<std::optional<WebdavEntity_c>> WebdavStore::getWebdavEntityBySrc(MySrc_c src)
{
    static const QRegularExpression digits(u"^-?[0-9]+$"_s);
    // Accepts only a MyId source whose text is a whole number, such as "42" or "-3"; anything else
    // gives no record and no request.
    if (src.type() != MySrcType_e::MyId || !digits.match(src.src).hasMatch())
        co_return std::nullopt;
    auto get = getWebdavEntity(src.src.toLongLong());
    std::optional<WebdavEntity_c> entity = co_await std::move(get);
    co_return entity;
}

// ---- server calls ----

QCoro::Task<bool> WebdavStore::post_addCreate(WebdavEntity_c entity)
{
    MyPostArgs_c args;
    args.contentType = u"application/json"_s;
    args.errTipObj = webdavTips({{4010, u"所需的输入信息不足"_s}, {4011, u"输入信息格式错误"_s}, {5000, u"添加连接失败"_s}});
    args.queryParameters = {{u"access"_s, QString::number(entity.access)}, {u"name"_s, entity.name},
                            {u"depict"_s, entity.depict},                   {u"link"_s, entity.link},
                            {u"username"_s, entity.username},               {u"passwd"_s, entity.passwd},
                            {u"pem"_s, entity.selfSignedCertPEM},           {u"appinfo"_s, entity.appinfo.toString()}};
    auto post = net().myPost(u"/api/webdav/add/create/webdav"_s, std::move(args));
    // Reports only whether the server accepted the connection. list_my does not change here; the
    // new entry appears with the next load_createListInfo.
    co_return MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
}

QCoro::Task<bool> WebdavStore::post_setWebdav(WebdavEntity_c entity)
{
    MyPostArgs_c args;
    args.errTipObj = webdavTips({{4010, u"缺少希望修改的连接ID"_s}, {4001, u"没有权限修改该连接信息"_s}});
    // Every field is sent, changed or not, so the caller must pass a complete record: a field left
    // empty goes out as empty.
    args.data = QVariantMap{{u"id"_s, QString::number(entity.id)},  {u"access"_s, QString::number(entity.access)},
                            {u"name"_s, entity.name},               {u"depict"_s, entity.depict},
                            {u"link"_s, entity.link},               {u"username"_s, entity.username},
                            {u"passwd"_s, entity.passwd},           {u"pem"_s, entity.selfSignedCertPEM},
                            {u"appinfo"_s, entity.appinfo.toString()}};
    // Success does not update entityCache or clientCache. Both are emptied when
    // load_createListInfo next reads the list from the server.
    auto post = net().myPost(u"/api/webdav/set/webdav"_s, std::move(args));
    co_return MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
}

QCoro::Task<bool> WebdavStore::post_removeCreate(WebdavEntity_c entity)
{
    MyPostArgs_c args;
    args.errTipObj = webdavTips({{4010, u"缺少希望删除的连接ID"_s}, {4011, u"输入信息格式错误"_s}, {4001, u"没有权限删除该连接"_s}});
    args.queryParameters = {{u"id"_s, QString::number(entity.id)}};
    auto post = net().myPost(u"/api/webdav/remove/create/webdav"_s, std::move(args));
    const bool ok = MyResponse_c::fromResp(co_await std::move(post)).isSuccess();
    // The local copy goes only after the server has confirmed; a refused removal leaves it in
    // place.
    if (ok && SnvDataBase::isOpen() && SnvDataBase::webdav) {
        // The local copy and its keyring entries go with the connection.
        auto gone = SnvDataBase::webdav->removes({entity.id});
        co_await std::move(gone);
    }
    co_return ok;
}

// ---- files ----

MySrc_c WebdavStore::outerSrc(const QString &path, qint64 connectionId)
{
    return MySrc_c(WebdavSrcInfo_c::create(path, connectionId).toString(), std::make_shared<MySrcInfo_c>(MySrcType_e::Webdav));
}

namespace {

void webdavUploadFailed(const QString &error, qint64 size, const QString &path)
{
    WebdavStore::mylog().severe(LogzqItem(u"webdav 上传文件失败"_s, QStringList{error, QString(), QString::number(size), path}));
}

} // namespace

QCoro::Task<std::optional<MySrc_c>> WebdavStore::uploadWebdavFile(WebdavEntity_c entity, QString path,
                                                                  std::shared_ptr<MyCancelToken_c> cancel,
                                                                  std::optional<QString> contentType, QByteArray bytes,
                                                                  MyProgressFn onProgress)
{
    // Taken now because bytes is moved into the write below, while the failure log still needs the
    // size.
    const qint64 size = bytes.size();
    // The client of the connection id: built from the store's decrypted record (the record the
    // browser holds keeps the server's encrypted link, user name and password).
    auto build = getClient(entity.id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(build);
    if (!client) {
        webdavUploadFailed(u"no client"_s, size, path);
        co_return std::nullopt;
    }
    using Pair = std::pair<qint64, qint64>;
    // Progress is passed on at most once per 300 ms, and onProgress may be empty. The timer after
    // the write keeps this object alive for 400 ms, longer than the interval, so that the last
    // held report still gets out. If the interval grows, the timer must grow with it.
    auto throttle = std::make_shared<EventzqThrottle_c<Pair>>(
        std::chrono::milliseconds(300), [onProgress](const Pair &p) { if (onProgress) onProgress(p.first, p.second); }, true);
    MyProgressFn report = [throttle](qint64 sent, qint64 total) { throttle->notify(Pair(sent, total)); };
    auto write = client->write(path, std::move(bytes), contentType.value_or(QString()), cancel, report);
    const WebdavResult_c written = co_await std::move(write);
    // The held report is delivered when the interval ends, after the write has returned.
    QTimer::singleShot(400, [throttle] {});
    if (!written.ok) {
        webdavUploadFailed(written.error, size, path);
        co_return std::nullopt;
    }
    co_return outerSrc(path, entity.id);
}

QCoro::Task<bool> WebdavStore::deleteWebdavFile(MySrc_c outer)
{
    // Reverses outerSrc: the text holding path and connection id becomes a source that names the
    // connection, as getWebdavEntityBySrc expects, with the path kept in its info.
    const MySrc_c file = WebdavSrcInfo_c::fromString(outer.src);
    auto find = getWebdavEntityBySrc(file);
    const std::optional<WebdavEntity_c> entity = co_await std::move(find);
    const UserStore *u = UserStore::to();
    // Deletion needs a known record, a signed-in user and a matching uid, so a connection owned by
    // someone else is refused before a client is requested. The user is read after the wait and so
    // reflects the sign-in state of that moment.
    if (!entity || !u || !u->isLogin.value() || entity->uid != u->user.value().uid)
        co_return false;
    const auto *info = file.infoAs<WebdavSrcInfo_c>();
    // Without a path there is no file to name, and the server is not asked to remove anything.
    if (!info || info->path.isEmpty())
        co_return false;
    auto get = getClient(entity->id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client)
        co_return false;
    auto remove = client->remove(info->path);
    const WebdavResult_c gone = co_await std::move(remove);
    co_return gone.ok;
}

// ---- field limits ----

bool WebdavStore::fullMatch(const QRegularExpression &re, const QString &text)
{
    // In these patterns "$" also matches just before a final line break, so hasMatch alone is not
    // enough. A name of 2000 letters plus a line break matches with length 2000, but the text has
    // 2001 characters, so it is refused.
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == text.size();
}

// Each generated function keeps its own static expression, built on first use and returned by
// reference from then on.
#define SNV_WEBDAV_PATTERN(fn, text)                                                                                   \
    const QRegularExpression &WebdavStore::fn()                                                                        \
    {                                                                                                                  \
        static const QRegularExpression re(QStringLiteral(text));                                                      \
        return re;                                                                                                     \
    }
// The name is the one field that must not be empty: "" fails here and passes the patterns below.
// [\w\W] matches line breaks too, so text of several lines is accepted within the limits.
SNV_WEBDAV_PATTERN(reg_name, "^[\\w\\W]{1,2000}$")
SNV_WEBDAV_PATTERN(reg_depict, "^[\\w\\W]{0,2000}$")
SNV_WEBDAV_PATTERN(reg_link, "^[\\w\\W]{0,5000}$")
SNV_WEBDAV_PATTERN(reg_username, "^[\\w\\W]{0,1000}$")
SNV_WEBDAV_PATTERN(reg_passwd, "^[\\w\\W]{0,1000}$")
SNV_WEBDAV_PATTERN(reg_pem, "^[\\w\\W]{0,5000}$")
#undef SNV_WEBDAV_PATTERN

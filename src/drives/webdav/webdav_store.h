#pragma once
// WebdavStore: the user's WebDAV connections (records of the maker's server), the local copies of
// the connections fetched by id (their link, user name and password decrypted with the
// installation's RSA key; the stored copy keeps user name and password in the keyring), one
// probed client per connection, the server calls that create, change and delete connections, and
// the read-external-lyric switch (settings row 1140003). One store for the whole run; watchers are
// notified after each change of the connection list or the switch.
//
//   std::shared_ptr<WebdavClient_c> client = co_await WebdavStore::to()->getClient(id);

#include "core/containers.h"
#include "core/event_shapers.h"
#include "core/my_store.h"
#include "core/net/http_types.h"
#include "data/webdav_entity.h"

#include <QMap>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Loggerzq;
class MyNetClient_c;
class WebdavClient_c;
class WebdavUploadController_c;
enum class MyLoadPlain_e;

class WebdavStore : public MyStore
{
    Q_OBJECT
public:
    static constexpr qint64 createListRow = 1140000;
    static constexpr qint64 readExtendOutLyricRow = 1140003;

    static WebdavStore *buildInstance();
    // The one store (null before the stores are built).
    static WebdavStore *to();
    static const Loggerzq &mylog();

    QList<WebdavEntity_c> list_my;
    // The one WebDAV upload queue, until its loop ends or it stops.
    std::shared_ptr<WebdavUploadController_c> uploadController;
    LruCachezq_c<qint64, std::shared_ptr<WebdavClient_c>> clientCache{10};
    EventzqQueue_c<std::shared_ptr<WebdavClient_c>, qint64> clientQueue;
    QMap<qint64, WebdavEntity_c> entityCache;
    QMap<qint64, bool> entityLoading;
    bool enableReadExtendOutLyric = false;
    // Tests: the server client to use instead of the application's.
    MyNetClient_c *serverClient = nullptr;

    QCoro::Task<> initDo() override;
    void setEnableReadExtendOutLyric(std::optional<bool> value = std::nullopt);

    // After a sign-in: the cached list, then (unless at start with the offline-start switch on)
    // the server's list without waiting for it.
    QCoro::Task<> signIn_todo(bool isInitApp, bool offlineStart);
    QCoro::Task<> signOut_todo() override;

    QCoro::Task<bool> load_createListInfo(MyLoadPlain_e loadPlain);
    void set_list_my(QList<WebdavEntity_c> list);

    QCoro::Task<std::shared_ptr<WebdavClient_c>> getClient(qint64 id);
    QCoro::Task<std::shared_ptr<WebdavClient_c>> getClientByEntity(WebdavEntity_c entity, bool appendToCache = true);
    QCoro::Task<std::optional<WebdavEntity_c>> getWebdavEntity(qint64 id);
    QCoro::Task<std::optional<WebdavEntity_c>> loadWebdavEntity(qint64 id);
    // The connection of an inner WebDAV file source (type myid, raw string the connection id).
    QCoro::Task<std::optional<WebdavEntity_c>> getWebdavEntityBySrc(MySrc_c src);
    void clearCache();

    QCoro::Task<bool> post_addCreate(WebdavEntity_c entity);
    QCoro::Task<bool> post_setWebdav(WebdavEntity_c entity);
    QCoro::Task<bool> post_removeCreate(WebdavEntity_c entity);

    // Writes bytes to `path` on the connection of `entity.id` (its client from getClient); the
    // outer WebDAV source of the file, or nothing.
    QCoro::Task<std::optional<MySrc_c>> uploadWebdavFile(WebdavEntity_c entity, QString path,
                                                         std::shared_ptr<MyCancelToken_c> cancel,
                                                         std::optional<QString> contentType, QByteArray bytes,
                                                         MyProgressFn onProgress);
    // Deletes the file of an outer WebDAV song source, only on a connection of the signed-in user.
    QCoro::Task<bool> deleteWebdavFile(MySrc_c outer);

    static const QRegularExpression &reg_name();
    static const QRegularExpression &reg_depict();
    static const QRegularExpression &reg_link();
    static const QRegularExpression &reg_username();
    static const QRegularExpression &reg_passwd();
    static const QRegularExpression &reg_pem();
    // The whole text matches (a "$" before a final line break does not count).
    static bool fullMatch(const QRegularExpression &re, const QString &text);

    // The connection's fields decrypted in place with the key's PEM text (a field that does not
    // decrypt keeps its text and is logged without it).
    static void decryptEntity(WebdavEntity_c &entity, const QByteArray &pem);
    // The outer WebDAV source of a file on a connection.
    static MySrc_c outerSrc(const QString &path, qint64 connectionId);

    // One job of the client queue: the cached client, else one built from the record.
    QCoro::Task<std::shared_ptr<WebdavClient_c>> makeClient(qint64 id);

private:
    WebdavStore() = default;
    MyNetClient_c &net();
};

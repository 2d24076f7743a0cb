#pragma once
// AliDrivePlugin_c: the one client of the AliDrive open API. Requests carry the user's AliDrive
// authorization (from the user store, renewed there) only to the API origin, are retried once
// after a 401, and never throw: failures answer none, false or a tuple of nones. Drive items
// become folder-tree nodes whose playable files hold a song with one AliDrive audio source (raw
// text the file id, appInfo1 the drive id).
//
//   auto list = AliDrivePlugin_c::to().getFileList(driveId, u"root"_s, std::nullopt, std::nullopt, 50, sort);
//   const auto [nodes, marker] = co_await std::move(list);

#include "core/media_src/my_src.h"
#include "core/net/http_types.h"
#include "folders/dir_entity.h"
#include "folders/list_sort_config.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AliDriveToken_c;
class Loggerzq;

// The drive account as the service reports it.
class AliDriveUserInfo_c
{
public:
    QString name;
    MySrcImage_c avatar;
    QString default_drive_id;
    std::optional<QString> resource_drive_id;
    std::optional<QString> backup_drive_id;

    // Nothing when a key holds a value of the wrong kind.
    static std::optional<AliDriveUserInfo_c> fromJson(const QJsonObject &o);
};

// (drive id, file id, file name) of a created or uploaded file.
struct AliDriveFileRef_c
{
    std::optional<QString> drive_id;
    std::optional<QString> file_id;
    std::optional<QString> file_name;
};

struct AliDriveDownload_c
{
    std::optional<QString> url;
    std::optional<QDateTime> expiration;
    std::optional<QString> method;
};

struct AliDriveVipInfo_c
{
    std::optional<QString> identity;
    std::optional<QString> level;
    std::optional<qint64> expire;
    std::optional<bool> thirdPartyVip;
};

struct AliDrivePostArgs_c
{
    std::optional<QJsonObject> data;
    bool addAuthHeader = true;
    bool doErrTip = true;
    bool enableReTry = true;
    bool enableReTryReflushToken = false;
    std::shared_ptr<MyCancelToken_c> cancelToken;
    std::optional<bool> writeErrorLog;
};

struct AliDriveUploadArgs_c
{
    std::shared_ptr<MyCancelToken_c> cancelToken;
    std::optional<QString> content_hash_sha1;
    MyProgressFn onSendProgress;
    QString type = QStringLiteral("file");
};

class AliDrivePlugin_c
{
public:
    using NodesAndMarker = std::pair<std::optional<QList<MyDirPtr>>, std::optional<QString>>;
    using QrCode = std::pair<std::optional<QString>, std::optional<QString>>; // (image URL, sid)
    using QrStatus = std::pair<std::optional<QString>, std::optional<QString>>; // (status, auth code)

    static AliDrivePlugin_c &to();
    static const Loggerzq &mylog(); // "AliDrivePlugin_c"

    // The largest file the upload accepts is one byte less than this.
    static constexpr qint64 uploadLimitBytes = 524288000;

    // ---- transport
    QCoro::Task<MyHttpResponsePtr> httpPost(QString path, AliDrivePostArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> httpGet(QString path, bool addAuth, bool autoReTry = true);
    static bool respIsSuccess(const MyHttpResponsePtr &resp, bool checkDataMapNotEmpty = false, bool doErrTip = true);
    static void respErrTip(const MyHttpResponsePtr &resp);
    static void showTip(const QString &text);
    static void respLog(const MyHttpResponsePtr &resp);
    // The body as a JSON object, or nothing.
    static std::optional<QJsonObject> bodyObject(const MyHttpResponsePtr &resp);

    // ---- tokens (through the maker's server)
    static QCoro::Task<std::optional<AliDriveToken_c>> refreshAccessToken(std::optional<QString> authCode,
                                                                         std::optional<QString> refreshToken);

    // ---- files
    QCoro::Task<NodesAndMarker> getFileList(QString driveId, QString parentFileId, std::optional<QString> category,
                                            std::optional<QString> marker, int pageSize, MyListSortConfig_c sort);
    static QList<MyDirPtr> parseFileList(const QString &driveId, const QJsonArray &items);
    // A listing or search answer: its items and the next page's marker; nothing when it is not one.
    static NodesAndMarker parseFilePage(const QString &driveId, const MyHttpResponsePtr &resp);
    static MyDirPtr parseFileItem(const QString &driveId, const QJsonObject &item);
    QCoro::Task<MyDirPtr> getFileList_byPath(QString driveId, QString filePath);
    QCoro::Task<MyDirPtr> getFileInfo(QString driveId, QString fileId);
    QCoro::Task<AliDriveDownload_c> getDownloadUrl(QString driveId, QString fileId, bool doErrTip,
                                                   std::optional<bool> writeErrorLog = std::nullopt);
    // "order_by" and "order_direction" of a sort.
    static std::pair<QString, QString> sortFields(const MyListSortConfig_c &sort);

    // ---- account
    QCoro::Task<std::optional<AliDriveUserInfo_c>> isAllowLoad(bool routeToBind = true);
    QCoro::Task<std::optional<AliDriveUserInfo_c>> getUserDriveInfo(bool doErrTip = true, bool doReflush = false,
                                                                    bool enableReTry = true);
    QCoro::Task<AliDriveVipInfo_c> getUserVipInfo(bool doErrTip, bool enableReTryReflushToken = false,
                                                  std::optional<bool> writeErrorLog = std::nullopt);
    QCoro::Task<QrCode> getLoginQrCodeUrl();
    QCoro::Task<QrStatus> getLoginQrCodeStatu(QString sid);
    const std::optional<AliDriveUserInfo_c> &userInfo() const { return m_userInfo; }
    void clearUserInfo() { m_userInfo.reset(); }

    // ---- search and changes
    QCoro::Task<NodesAndMarker> search(QString driveId, QString query);
    // The query of a search text: quotes become blanks; only audio, video and folders unless
    // every file is listed.
    static QString searchQuery(const QString &text, bool showAllFiles);
    QCoro::Task<bool> deleteFile(QString driveId, QString fileId);
    QCoro::Task<bool> updateFile(QString driveId, QString fileId, QString name);
    QCoro::Task<AliDriveFileRef_c> createDir(QString driveId, QString name, QString parentFileId);
    QCoro::Task<AliDriveFileRef_c> uploadFile(std::optional<QByteArray> bytes, QString driveId, QString name,
                                              QString parentFileId, AliDriveUploadArgs_c args = {});
    // The PUT's time limit in seconds: max(30, MiB × 30).
    static qint64 uploadTimeoutSeconds(qint64 bytes);

    // The user store's AliDrive authorization (renewed there), or nothing.
    static QCoro::Task<std::optional<QString>> authorization(bool doReflush = false);

private:
    AliDrivePlugin_c() = default;
    QCoro::Task<MyHttpResponsePtr> sendPost(QString path, AliDrivePostArgs_c args, std::optional<QString> auth);
    std::optional<AliDriveUserInfo_c> m_userInfo;
};

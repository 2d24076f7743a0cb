#pragma once
// Drive115Plugin_c: the one client of the 115 open platform. Requests carry the user's 115
// authorization ("Bearer " and the token, from the user store, renewed there) only to the open API
// origin; answers are judged by their "state"; failures answer none, false or a pair of nones and
// never throw. Drive items become folder-tree nodes whose playable files hold a song with one
// Drive115 audio source (raw text the pick code, appInfo1 the file id). Also the account record,
// the device-code login with PKCE and the three file changes.
//
//   auto list = Drive115Plugin_c::to().getFileList(u"0"_s, 3, 0, 20, sort);
//   const auto [nodes, next] = co_await std::move(list);

#include "core/media_src/my_src.h"
#include "core/net/http_types.h"
#include "folders/dir_entity.h"
#include "folders/list_sort_config.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class Drive115Token_c;
class Loggerzq;

// The 115 account as the setting page shows it.
class Drive115UserInfo_c
{
public:
    QString user_name;
    MySrcImage_c avatar;
    std::optional<QString> totalSpace;
    std::optional<QString> usedSpace;
    QString levelName;

    // From the "data" object of the account answer; nothing when a key holds the wrong kind.
    static std::optional<Drive115UserInfo_c> fromJson(const QJsonObject &data);
};

// A login QR code: what the code encodes and the three values of its status poll.
struct Drive115QrCode_c
{
    QString uid;
    qint64 time = 0;
    QString qrcode;
    QString sign;
};

// (state, status) of a login poll.
struct Drive115QrStatus_c
{
    qint64 state = 0;
    std::optional<qint64> status;
};

struct Drive115Download_c
{
    std::optional<QString> url;
    std::optional<qint64> expires; // seconds since the epoch
    std::optional<QString> pickCode;
};

struct Drive115GetArgs_c
{
    bool addAuthHeader = true;
    bool doErrTip = true;
    MyQueryParams queryParameters;
    std::chrono::milliseconds timeout{16000};
    std::optional<QString> url; // a full address used instead of the API origin and the path
    std::optional<bool> writeErrorLog;
};

struct Drive115PostArgs_c
{
    bool addAuthHeader = true;
    bool doErrTip = true;
    std::optional<QString> url;
};

class Drive115Plugin_c
{
public:
    // (nodes, next offset: -1 when there is no further page)
    using NodesAndOffset = std::pair<std::optional<QList<MyDirPtr>>, std::optional<qint64>>;

    static Drive115Plugin_c &to();
    static const Loggerzq &mylog(); // "Drive115Plugin_c"

    // ---- transport
    QCoro::Task<MyHttpResponsePtr> httpGet(QString path, Drive115GetArgs_c args = {});
    QCoro::Task<MyHttpResponsePtr> httpPost(QString path, QVariantMap form, Drive115PostArgs_c args = {});
    static bool respIsSuccess(const MyHttpResponsePtr &resp, bool checkDataMapNotEmpty = false, bool doErrTip = true);
    static void respErrTip(const MyHttpResponsePtr &resp);
    static void showTip(const QString &text);
    static void respLog(const MyHttpResponsePtr &resp);
    // The body as a JSON object, or nothing.
    static std::optional<QJsonObject> bodyObject(const MyHttpResponsePtr &resp);
    // The user store's 115 authorization (renewed there when due), or nothing.
    static QCoro::Task<std::optional<QString>> authorization();
    // The headers of a request to `url` that needs the account: its token, sent to the open API
    // only; none (the tip "请先绑定115云盘账号" when `doErrTip`) while no account is bound.
    static QCoro::Task<std::optional<MyHttpHeaders>> authHeaders(QString url, bool doErrTip);

    // ---- tokens (at the passport)
    static QCoro::Task<std::optional<Drive115Token_c>> refreshAccessToken(QString refreshToken);
    // The token of a passport answer; none for a failed or malformed one.
    static std::optional<Drive115Token_c> tokenOf(const MyHttpResponsePtr &resp);

    // ---- files
    QCoro::Task<NodesAndOffset> getFileList(QString folderId, std::optional<int> type, qint64 offset, int limit,
                                            MyListSortConfig_c sort);
    QCoro::Task<NodesAndOffset> search(QString text, bool doErrTip = true, int limit = 100,
                                       std::optional<QString> suffix = std::nullopt, std::optional<int> type = std::nullopt);
    // A listing or search answer: its nodes and the next offset; (none, none) when it is not one.
    static NodesAndOffset parseFilePage(const MyHttpResponsePtr &resp);
    static QList<MyDirPtr> parseFileList(const QJsonArray &items);
    // None when the item is skipped (another area, not yet uploaded, unreadable).
    static MyDirPtr parseFileItem(const QJsonObject &item);
    QCoro::Task<Drive115Download_c> getDownloadUrl(QString pickCode, bool doErrTip);
    // "o" and "asc" of a sort.
    static std::pair<QString, int> sortFields(const MyListSortConfig_c &sort);

    // ---- account
    QCoro::Task<std::optional<Drive115UserInfo_c>> isAllowLoad(bool routeToBind = true);
    QCoro::Task<std::optional<Drive115UserInfo_c>> getUserDriveInfo(bool doErrTip = true, bool doReflush = false);
    const std::optional<Drive115UserInfo_c> &userInfo() const { return m_userInfo; }
    // Tests: a new process's client.
    void clearUserInfo() { m_userInfo.reset(); }

    // ---- device-code login with PKCE
    // The verifier of this run (64 characters of A-Z and 0-9, made on first use).
    static const QString &code_verifier();
    // Tests: a new run's verifier.
    static void resetCodeVerifierForTest();
    // Base64 (with padding) of the SHA-256 of the verifier.
    static QString codeChallenge(const QString &verifier);
    QCoro::Task<std::optional<Drive115QrCode_c>> getLoginQrCodeUrl();
    QCoro::Task<std::optional<Drive115QrStatus_c>> getLoginQrCodeStatu(QString uid, qint64 time, QString sign);
    QCoro::Task<std::optional<Drive115Token_c>> deviceCodeToToken(QString uid);

    // ---- changes
    QCoro::Task<bool> deleteFiles(QStringList ids, std::optional<QString> parentId = std::nullopt);
    QCoro::Task<bool> updateFile(QString fileId, QString name);
    QCoro::Task<bool> createDir(QString name, QString parentId);

private:
    Drive115Plugin_c() = default;
    std::optional<Drive115UserInfo_c> m_userInfo;
};

#pragma once
// The Baidu Netdisk client: the service's REST calls ("xpan/file" list, search and filemanager,
// "xpan/multimedia" filemetas, "xpan/nas" uinfo) on the API origin, each carrying the one access
// value it was made with as the query value "access_token" (never logged: the HTTP client redacts
// query values). A call that fails in transport, answers something other than a JSON object, or
// (where noted) answers a non-zero "errno" throws BaiduPanError_c.
//
//   BaiduPanNetdisk_c client(accessToken);
//   auto list = client.fileList(u"/music"_s, 0, 100, u"name"_s, false);
//   const QJsonObject page = co_await std::move(list); // may throw BaiduPanError_c

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

class BaiduPanError_c : public std::runtime_error
{
public:
    explicit BaiduPanError_c(const QString &text, std::optional<qint64> errnoValue = std::nullopt);
    QString text() const { return QString::fromUtf8(what()); }
    // The service's error number, when it gave one.
    const std::optional<qint64> errnoValue;
};

// The account as "uinfo" reports it.
struct BaiduPanUserInfo_c
{
    QString baidu_name;
    QString netdisk_name;
    QString avatar_url;
    qint64 vip_type = 0; // 0 ordinary, 1 member, 2 super member
    // Nothing when the answer holds no account.
    static std::optional<BaiduPanUserInfo_c> fromJson(const QJsonObject &o);
    // The name to show: the Baidu name, else the Netdisk name.
    QString name() const { return baidu_name.isEmpty() ? netdisk_name : baidu_name; }
};

class BaiduPanNetdisk_c
{
public:
    explicit BaiduPanNetdisk_c(QString accessToken) : accessToken(std::move(accessToken)) {}
    const QString accessToken;

    // "list": "dir", "start", "limit", "order", "desc" ("1" only when descending), "web" "1".
    // Throws on a non-zero errno.
    QCoro::Task<QJsonObject> fileList(QString dir, qint64 start, int limit, QString order, bool desc) const;
    // "search": "key", "dir", "recursion" ("1" only when asked). The errno is the caller's to read.
    QCoro::Task<QJsonObject> search(QString key, QString dir, bool recursion) const;
    // "filemetas" of one file: "fsids" [fsId], "dlink" "1". The errno is the caller's to read.
    QCoro::Task<QJsonObject> fileMetas(qint64 fsId) const;
    // "uinfo". Throws on a non-zero errno.
    QCoro::Task<QJsonObject> userInfo() const;

    // The answer's "errno" (0 when it has none).
    static qint64 errnoOf(const QJsonObject &answer);

private:
    QCoro::Task<QJsonObject> get(QString path, QList<QPair<QString, QString>> query, bool raiseOnErrno) const;
};

// The file manager of the same service: "filemanager" with "opera" delete.
class BaiduPanFileManager_c
{
public:
    explicit BaiduPanFileManager_c(QString accessToken) : accessToken(std::move(accessToken)) {}
    const QString accessToken;

    // One synchronous request for every path ("async" 0, "filelist" a JSON array of the paths).
    // Throws on a failed request or a non-zero errno.
    QCoro::Task<QJsonObject> deleteFiles(QStringList paths) const;
};

#pragma once
// BaiduPanPlugin_c: the program's one adapter to the user's Baidu Netdisk account. It holds a
// Netdisk client (and a file manager) made with the access value the user store hands out (renewed
// there through the maker's server), turns the service's items into folder-tree nodes with
// ready-made songs (one BaiduPan audio source: raw text the fs_id, appInfo1 the path), resolves
// download links and reports failures as "『百度云盘』" toasts and "[百度云盘] " severe records.
// Nothing here throws to its callers except getDownloadUrl (the source row catches it).
//
//   auto list = BaiduPanPlugin_c::to().getFileList(100, u"/music"_s, sort, 0);
//   const auto [nodes, next] = co_await std::move(list);   // next -1: no further page

#include "drives/baidupan/baidu_pan_netdisk.h"
#include "folders/dir_entity.h"
#include "folders/list_sort_config.h"

#include <QJsonArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BaiduPanToken_c;

class BaiduPanPlugin_c
{
public:
    // (nodes, next start index: -1 when there is no further page); both none on failure.
    using NodesAndNext = std::pair<std::optional<QList<MyDirPtr>>, std::optional<qint64>>;
    // (download URL, valid until: ms since the epoch); both none when there is none.
    using Download = std::pair<std::optional<QString>, std::optional<qint64>>;

    static BaiduPanPlugin_c &to();

    static constexpr qint64 downloadLifeMs = 28800000; // 8 hours
    static constexpr int searchTextLimit = 28;

    // ---- client
    // The Netdisk client for the current access value (a new one when the value changed), the held
    // one when the user store has no value, or null.
    QCoro::Task<std::shared_ptr<BaiduPanNetdisk_c>> getPlugin(bool doErrTip = true);
    // The maker's server's renewal: POST "/api/user/baiduPan/refreshAccessToken" ("refreshToken").
    static QCoro::Task<std::optional<BaiduPanToken_c>> refreshAccessToken(bool doErrTip, QString refreshToken);
    // Drops the held Netdisk client and file manager (binding and unbinding).
    void disposePlugin();
    // Tests: the held client's access value.
    std::optional<QString> heldAccessValue() const;

    // ---- files
    QCoro::Task<NodesAndNext> getFileList(int pageSize, QString path, MyListSortConfig_c sort, qint64 start);
    QCoro::Task<std::optional<QList<MyDirPtr>>> search(QString path, QString text, bool doErrTip = true, bool recursion = false);
    // Throws BaiduPanError_c for an error of the Netdisk client.
    QCoro::Task<Download> getDownloadUrl(qint64 fsId);

    // ---- account
    // True when an access value is available; otherwise the alert offering the binding page (or,
    // without routeToBind, the toast "请先绑定百度云盘账号").
    QCoro::Task<bool> isAllowLoad(std::function<void()> onReflush = {}, bool routeToBind = true);
    // The maker's server's login address for binding, or none.
    QCoro::Task<std::optional<QString>> getBindUrl();
    QCoro::Task<std::optional<BaiduPanUserInfo_c>> getUserInfo(bool doErrTip, bool retry);
    QCoro::Task<std::shared_ptr<BaiduPanFileManager_c>> getFileManager();
    QCoro::Task<bool> deleteFiles(QStringList paths);

    // ---- answers and messages
    // True for errno 0; otherwise the errno's message (when doErrTip) and a severe record.
    static bool respIsSuccess(bool doErrTip, const QString &errText, qint64 errnoValue);
    static QString errnoMessage(qint64 errnoValue);
    static void catchPluginException(const QString &error, bool doErrTip, const QString &text);

    // ---- item reading
    // (order, descending) of a sort setting.
    static std::pair<QString, bool> sortOrder(const MyListSortConfig_c &sort);
    // A node of a list or search item; search nodes carry the context entry "fsId".
    static MyDirPtr parseItem(const QJsonObject &item, bool withFsId);
    static QList<MyDirPtr> parseItems(const QJsonValue &list, bool withFsId);
    // Whether a file item becomes a song (category video or audio, or a media file name).
    static bool isSongItem(qint64 category, const QString &path);
    // The first 28 characters (a surrogate pair is never split).
    static QString cutSearchText(const QString &text);

private:
    BaiduPanPlugin_c() = default;
    std::shared_ptr<BaiduPanNetdisk_c> m_client;
    std::shared_ptr<BaiduPanFileManager_c> m_fileManager;
};

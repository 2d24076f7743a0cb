#pragma once
// CacheManagerPage ("/setting/cacheManager"): the sizes of the caches and of the database, the
// cache location and size limit, trimming and clearing, wiping the database, and the download
// location. The page's state lives in this object, owned by the page widget it builds.

#include "core/stream.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class MyPageBaseVH;
class MySettingList;
class QWidget;

class CacheManagerPage : public QObject
{
    Q_OBJECT
public:
    // The page widget; its state is the CacheManagerPage child of it.
    static MyPageBaseVH *build(QWidget *parent = nullptr);
    static CacheManagerPage *of(QWidget *page);

    Streamzq_c<qint64> cacheSize{0, true};
    Streamzq_c<qint64> dataBaseSize{0, true};

    QCoro::Task<> loadSize();
    QCoro::Task<> loadDownloadConfig();
    QCoro::Task<> clearCache();
    QCoro::Task<> autoClearCache();
    QCoro::Task<> clearDataBase();
    QCoro::Task<> restoreDefaultCacheLocation();
    QCoro::Task<> pickCacheLocation();
    QCoro::Task<> pickDownloadLocation();
    QCoro::Task<> restoreDefaultDownloadLocation();
    // The limit control's answer: a new value in bytes, or nothing for the default.
    void stepLimit(std::optional<double> value);

    QString cacheLocationLine() const { return m_cachePathLine; }
    std::optional<QString> downloadLocationLine() const { return m_downloadPathLine; }
    static QString sizeLine(qint64 bytes);

    // The folder picker (GlobalStore::pickDirectory unless a test sets another).
    static inline std::function<QCoro::Task<std::optional<QString>>()> pickDirectory;

private:
    CacheManagerPage();
    QWidget *buildCacheBlock();
    QWidget *buildDataBlock();
    QWidget *buildDownloadBlock();
    void refreshLists();
    static void askRestart();

    QString m_cachePathLine;
    std::optional<QString> m_downloadPathLine;
    QList<QPointer<MySettingList>> m_lists;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

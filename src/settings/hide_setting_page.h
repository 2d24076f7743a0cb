#pragma once
// The hidden settings page ("/setting/hideSetting"), for developers and support: the log viewer,
// the log upload, the server address page, the raw playback information, the player console and,
// for the administrator account, the server administration. Its rows are built once, when the
// page is made.

#include "shell/page_frame.h"

#include <QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class MySettingList;
class MySettingListItemData_c;

// The state of one log upload, followed by the upload sheet.
struct HideSettingLogUpload_c
{
    bool uploading = true;
    double progress = 0;
    std::function<void()> onChange;
    void set(double p)
    {
        progress = p;
        if (onChange)
            onChange();
    }

    // The largest info or error log sent whole; a larger one keeps only its last cutKeepBytes.
    static constexpr qint64 cutAtBytes = 10485760;
    static constexpr qint64 cutKeepBytes = 10484736;
    // Uploads a file to the maker's object storage as `fileType`; true once it is stored.
    // (Default: SrcStore::cos_upload; tests set another.)
    static inline std::function<QCoro::Task<bool>(QString path, int fileType, std::function<void(qint64, qint64)> progress)>
        upload;
    // Keeps the last cutKeepBytes of a file of cutAtBytes or more; false when it cannot be rewritten.
    static bool cutToTail(const QString &path);
    // The whole run over the info log (type 12) and the error log (type 11).
    static QCoro::Task<> run(std::shared_ptr<HideSettingLogUpload_c> state, QString infoLog, QString errorLog);
};

class HideSettingPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit HideSettingPage(QWidget *parent = nullptr);
    MySettingList *list() const { return m_list; }
    static QList<MySettingListItemData_c> rows();

    // The log upload sheet; the upload starts 500 ms after it opens.
    static QCoro::Task<> showLogUpload();
    // The playback information sheet (values at the moment it opens).
    static QCoro::Task<> showPlayInfo();
    // The (label, value) lines of the playback information; a line without value has none.
    static QList<std::pair<QString, std::optional<QString>>> playInfoLines();

private:
    MySettingList *m_list = nullptr;
};

#pragma once
// DownloadSrcPage ("/DownloadSrc"): the download queue with its start, pause and clear bar, each
// song with its cover, source tag, state and the progress of the one being saved.

#include "core/stream.h"
#include "kit/list/list_widget.h"
#include "playback/download_src_controller.h"

#include <QPointer>

#include <memory>

using DownloadListCtrl = std::shared_ptr<MyListController<DownloadSrcEntity_c>>;

class DownloadSrcList : public MyListWidget<DownloadSrcEntity_c>
{
    Q_OBJECT
public:
    // A list over a controller holding the queue's items.
    explicit DownloadSrcList(QWidget *parent = nullptr);
    Streamzq_c<double> progress{0.0, true};
    // The controller takes the queue's items again.
    void refresh();
    // The list menu's first row: the download folder, opened in the file manager.
    static MySettingListItemData_c folderMenuRow();
    // "<download base or .>/music".
    static QString folderPath();

private:
    DownloadSrcList(std::shared_ptr<QPointer<DownloadSrcList>> self, QWidget *parent);
    std::shared_ptr<QPointer<DownloadSrcList>> m_self;
};

class DownloadSrcPage
{
public:
    static QWidget *build(QWidget *parent = nullptr);
    // The control bar's texts for the queue now (empty without items).
    static QStringList ctrlBarTexts();
};

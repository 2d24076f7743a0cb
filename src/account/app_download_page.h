#pragma once
// The client download page ("/serverManage/app/download"), open to everybody: the releases the
// maker's server offers for every platform and branch, with their system requirements; a
// download opens its link (http(s) only) in the browser.

#include "kit/list/list_controller.h"
#include "kit/list/list_widget.h"
#include "shell/update_entities.h"

#include <QWidget>

#include <memory>

using AppDownloadCtrl = MyListController<ProcedureUpdateEntity_c>;

class AppDownloadList : public MyListBaseWidget<ProcedureUpdateEntity_c>
{
    Q_OBJECT
public:
    AppDownloadList(std::shared_ptr<AppDownloadCtrl> ctrl, std::function<QWidget *()> header, QWidget *parent = nullptr);
    // The download button of one release.
    static QWidget *buildItemAction(const ProcedureUpdateEntity_c &release);
    // A tap on it: the link, the one entry, or the sheet of entries.
    static void onDownloadTap(const ProcedureUpdateEntity_c &release);
    // The title and the description of the sheet of several entries.
    static QString sheetTitle(const ProcedureUpdateEntity_c &release);
    static QString sheetDepict(const ProcedureUpdateEntity_c &release);
};

class AppDownloadPage : public QWidget
{
    Q_OBJECT
public:
    explicit AppDownloadPage(QWidget *parent = nullptr);

    std::shared_ptr<AppDownloadCtrl> listCtrl;
    QWidget *buildHelp(bool inColumn);
    QWidget *buildList(bool withHeader);
    QCoro::Task<> load(std::shared_ptr<AppDownloadCtrl> ctrl);
};

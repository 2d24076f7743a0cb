#include "drives/alidrive/ali_drive_list_page.h"

#include "core/detached_task.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/alidrive/ali_drive_upload.h"
#include "shell/page_frame.h"

using namespace Qt::StringLiterals;

QWidget *AliDriveListPage::build(const QVariant &argument)
{
    const QString driveId = argument.metaType() == QMetaType::fromType<QString>() ? argument.toString() : QString();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    auto root = AliDriveFolderList::createRootEntity();
    auto holder = std::make_shared<QPointer<MyDirList>>();
    OutDriveFolderListOptions_c options;
    // Local songs go up into the folder being shown.
    options.onUploadTap = MyListCtrlBtn_c<OutDriveFolderListOptions_c::Action>(MyListCtrlBtnState_e::Show, [driveId, holder] {
        snvDetach(AliDriveUploadController_c::startFromBrowser(driveId, holder), "AliDriveListPage.upload");
    });
    auto *list = new AliDriveFolderList(ctrl, true, options);
    *holder = list;
    auto *page = new MyPageBase(u"阿里云盘文件列表"_s, list, true);
    page->setObjectName(u"aliDriveListPage"_s);
    snvDetach(AliDriveFolderList::cInitDo(ctrl, driveId, holder, root), "AliDriveListPage.init");
    return page;
}

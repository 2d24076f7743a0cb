#include "drives/alidrive/ali_drive_list_page.h"

#include "core/detached_task.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/alidrive/ali_drive_upload.h"
#include "drives/drive_file_page.h"

using namespace Qt::StringLiterals;

QWidget *AliDriveListPage::build(const QVariant &argument)
{
    const QString driveId = argument.metaType() == QMetaType::fromType<QString>() ? argument.toString() : QString();
    DriveFilePage_c page;
    page.title = u"阿里云盘文件列表"_s;
    page.objectName = u"aliDriveListPage"_s;
    // Local songs go up into the folder being shown.
    page.upload = [driveId](DriveFilePage_c::Holder holder) {
        snvDetach(AliDriveUploadController_c::startFromBrowser(driveId, holder), "AliDriveListPage.upload");
    };
    page.makeList = [](MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options) { return new AliDriveFolderList(ctrl, true, options); };
    page.init = [driveId](MyDirCtrlPtr ctrl, DriveFilePage_c::Holder holder) {
        snvDetach(AliDriveFolderList::cInitDo(ctrl, driveId, holder, AliDriveFolderList::createRootEntity()), "AliDriveListPage.init");
    };
    return driveFilePage(std::move(page));
}

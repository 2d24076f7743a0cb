#include "drives/drive115/drive115_list_page.h"

#include "core/detached_task.h"
#include "drives/drive115/drive115_folder_list.h"
#include "drives/drive_file_page.h"

using namespace Qt::StringLiterals;

QWidget *Drive115ListPage::build()
{
    DriveFilePage_c page;
    page.title = u"115云盘文件列表"_s;
    page.objectName = u"drive115ListPage"_s;
    page.makeList = [](MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options) { return new Drive115FolderList(ctrl, true, options); };
    page.init = [](MyDirCtrlPtr ctrl, DriveFilePage_c::Holder holder) {
        snvDetach(Drive115FolderList::cInitDo(ctrl, holder, Drive115FolderList::createRootEntity()), "Drive115ListPage.init");
    };
    return driveFilePage(std::move(page));
}

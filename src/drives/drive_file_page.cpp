#include "drives/drive_file_page.h"

#include "shell/page_frame.h"

QWidget *driveFilePage(DriveFilePage_c page)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    auto holder = std::make_shared<QPointer<MyDirList>>();
    if (page.upload)
        page.options.onUploadTap = MyListCtrlBtn_c<OutDriveFolderListOptions_c::Action>(
            MyListCtrlBtnState_e::Show, [upload = page.upload, holder] { upload(holder); });
    MyDirList *list = page.makeList(ctrl, page.options);
    *holder = list;
    auto *view = new MyPageBase(page.title, list, true);
    view->setObjectName(page.objectName);
    page.init(ctrl, holder);
    return view;
}

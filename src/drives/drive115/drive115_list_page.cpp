#include "drives/drive115/drive115_list_page.h"

#include "core/detached_task.h"
#include "drives/drive115/drive115_folder_list.h"
#include "shell/page_frame.h"

using namespace Qt::StringLiterals;

QWidget *Drive115ListPage::build()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    auto rootEntity = Drive115FolderList::createRootEntity();
    auto folderListRef = std::make_shared<QPointer<MyDirList>>();
    auto *list = new Drive115FolderList(ctrl, true);
    *folderListRef = list;
    auto *page = new MyPageBase(u"115云盘文件列表"_s, list, true);
    page->setObjectName(u"drive115ListPage"_s);
    snvDetach(Drive115FolderList::cInitDo(ctrl, folderListRef, rootEntity), "Drive115ListPage.init");
    return page;
}

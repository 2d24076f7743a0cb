#pragma once
// The file page every drive opens from its setting page: its browser on a page of its own.

#include "folders/out_drive_folder_list.h"

#include <QPointer>

#include <functional>
#include <memory>

struct DriveFilePage_c
{
    using Holder = std::shared_ptr<QPointer<MyDirList>>;
    QString title;
    QString objectName;
    OutDriveFolderListOptions_c options;
    // Set: the browser's upload button shows and runs it with the browser's holder.
    std::function<void(Holder holder)> upload;
    // The browser over the page's controller and options.
    std::function<MyDirList *(MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options)> makeList;
    // Starts loading the first folder once the page stands.
    std::function<void(MyDirCtrlPtr ctrl, Holder holder)> init;
};
// The page: a new controller that lays rows out by width, the browser (held by the holder handed
// to `upload` and `init`), in a page with a header.
QWidget *driveFilePage(DriveFilePage_c page);

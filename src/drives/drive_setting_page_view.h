#pragma once
// The parts only the drive setting pages have, over the shared frame of account/drive_setting_frame.h.

#include "account/drive_setting_frame.h"

#include <QString>
#include <QWidget>

#include <functional>

class MyTextMain;
class PluginsStore;

// The account block's line where no account is shown: not bound, loading or failed.
MyTextMain *driveAccountLine(const QString &objectName, bool bound, bool loading);

// A switch of the block "设置": its state and its flip in the plugin store.
struct DriveSwitch_c
{
    QString title;
    QString text;
    std::function<bool(const PluginsStore &)> value;
    std::function<void(PluginsStore &)> flip;
};
// The block "设置" (object names <prefix>SettingList, <prefix>SettingBlock).
QWidget *driveSwitchBlock(const QString &prefix, const QList<DriveSwitch_c> &rows);

// The button "文件列表" (object name <prefix>FileListBtn).
QWidget *driveFileListButton(const QString &prefix, std::function<QCoro::Task<>()> open);

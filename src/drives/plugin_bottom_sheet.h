#pragma once
// PluginBottomSheet: the drive pickers. The AliDrive member checks the binding, lets the user
// choose the backup or the resource drive ("选择阿里云盘"), then opens the folder browser's folder
// or song picker on that drive; the 115 member does the same on the one 115 drive.

#include "folders/dir_list.h"

#include <optional>
#include <utility>

class PluginBottomSheet
{
public:
    using Picker = std::function<QCoro::Task<std::optional<QList<MyDirPtr>>>(MyDirList::PickerArgs_c)>;
    // (chosen nodes or none, chosen drive id or none)
    using AliAnswer = std::pair<std::optional<QList<MyDirPtr>>, std::optional<QString>>;

    static QCoro::Task<AliAnswer> showSelectAliDriveItems(Picker mode, QString itemWord);
    static QCoro::Task<AliAnswer> showSelectAliDriveDir();
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectAliDriveSongs();

    // The picker's parts on one drive (tests drive them without the sheets).
    static MyDirList::PickerArgs_c aliDrivePickerArgs(QString driveId, QString title, QString itemWord);
    // The drive choice rows: (text, drive id) of the backup drive, then the resource drive.
    struct DriveRow_c
    {
        QString text;
        QString title;
        QString driveId;
    };
    static QList<DriveRow_c> aliDriveRows(const class AliDriveUserInfo_c &info);

    // Baidu Netdisk (baidu_pan_pickers.cpp): none without a bound account.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectBaiduPanItems(Picker mode, QString itemWord);
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectBaiduPanDir();
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelectBaiduPanSongs();
    // The picker's parts from a root node "/" (tests drive them without the sheets).
    static MyDirList::PickerArgs_c baiduPanPickerArgs(QString itemWord, MyDirPtr root);
    // The 115 members (drive115_pickers.cpp): the chosen nodes, or none.
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelect115DriveItems(Picker mode, QString itemWord);
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelect115DriveDir();
    static QCoro::Task<std::optional<QList<MyDirPtr>>> showSelect115DriveSongs();
    static MyDirList::PickerArgs_c drive115PickerArgs(QString itemWord);
};

#pragma once
// The parts every drive picker shares: the browser's options over the picker's hooks, the list of
// chosen entries, and the whole picker over a paged drive browser (load, load all, search).

#include "drives/drive_folder_list.h"
#include "librarypages/songs_add_sheet.h"

// A picker's controller: rows laid out by width, a column half the window wide.
MyDirCtrlPtr drivePickerCtrl();
// The options of a picker's browser: taps choose, no check boxes, no search, edit or delete.
OutDriveFolderListOptions_c drivePickerOptions(const MyDirList::PickerHooks_c &h);
// The options of the list of chosen entries: rows with `rowAction`, a "清空" remove button.
OutDriveFolderListOptions_c drivePickerChosenOptions(std::function<QWidget *(const MyDirPtr &, int)> rowAction,
                                                     MyList::BehaviorAction clear);

struct DrivePicker_c
{
    const DriveFolderService *service = nullptr;
    QString title;
    QString itemWord;
    // The object name of the picker's browser.
    QString listName;
    // The browser's first folder and the search's folder before the browser is built (may be none).
    MyDirPtr root;
};
// The picker's parts on a new controller.
MyDirList::PickerArgs_c drivePickerArgs(const DrivePicker_c &picker);
using DrivePickerMode = std::function<QCoro::Task<std::optional<QList<MyDirPtr>>>(MyDirList::PickerArgs_c)>;
// Opens `mode` over the picker's parts while `root` loads; the chosen nodes, or none.
QCoro::Task<std::optional<QList<MyDirPtr>>> drivePickerRun(const DriveFolderService &svc, MyDirList::PickerArgs_c args, MyDirPtr root,
                                                          DrivePickerMode mode);

// The add-songs sheet's entry `kind`: the songs `pick` chose join the list.
void driveSetSongsLead(SongsLead_e kind, std::function<QCoro::Task<std::optional<QList<MyDirPtr>>>()> pick);

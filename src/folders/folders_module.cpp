// The folder trees module: the local file browser page, the imports the songs page's add-songs
// sheet runs, the upload queues' task sheet and the automation commands of the browser.
#include "core/detached_task.h"
#include "folders/dir_list.h"
#include "folders/folders_automation.h"
#include "folders/library_group_views.h"
#include "folders/local_folder_list.h"
#include "folders/out_drive_upload_controller.h"
#include "folders/out_drive_upload_sheet.h"
#include "folders/song_imports.h"
#include "librarypages/songs_add_sheet.h"
#include "lists/lists_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// An import as the add-songs sheet runs it.
SongsAddSheet_c::Lead foldersLead(QCoro::Task<MyListCtrlBehavior_e> (*import)(SongBottomSheetImport_c::SongsCtrl))
{
    return [import](SongListCtrlPtr ctrl) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto run = import(std::move(ctrl));
        co_return co_await std::move(run);
    };
}

} // namespace

void snvInstall_folders()
{
    // The start of this run: the history of visited folders compares against it.
    MyDirList::runStartMs();
    SnvRoute_c::registerPage(u"/setting/localFileView"_s, [](const QVariant &) { return LocalFileListPage::build(); });
    SongsAddSheet_c::setLead(SongsLead_e::LocalSongs, foldersLead(&SongBottomSheetImport_c::menuEvent_leadLocalSongs));
    SongsAddSheet_c::setLead(SongsLead_e::OtherPlaylist, foldersLead(&SongBottomSheetImport_c::menuEvent_leadOtherPlaylist));
    SongsAddSheet_c::setLead(SongsLead_e::MultiLinkSongs, foldersLead(&SongBottomSheetImport_c::menuEvent_leadMultiLinkSongs));
    SongsAddSheet_c::setLead(SongsLead_e::BiliStar, foldersLead(&SongBottomSheetImport_c::menuEvent_leadBiliStar));
    SongsAddSheet_c::setLead(SongsLead_e::BiliSongPackage, foldersLead(&SongBottomSheetImport_c::menuEvent_leadBiliSongPackage));
    SongsAddSheet_c::setLead(SongsLead_e::MultiBiliSongs, foldersLead(&SongBottomSheetImport_c::menuEvent_leadMultiBiliSongs));
    // The upload queues' progress message opens their task sheet.
    OutDriveUploadController_c::openSheet = [](std::shared_ptr<OutDriveUploadController_c> queue) {
        snvDetach(OutDriveBottomSheet::showUploadList(std::move(queue)), "OutDriveUploadController_c.openSheet");
    };
    ListsAsks::showSelectLocalDir.install([] { return LocalFolderList::showSelectLocalDir(); });
    FoldersAutomation_c::install();
    LibraryGroupViews_c::install();
}

// The folder trees module: the local file browser page, the imports of the songs page's add-songs
// sheet, and the automation commands of the browser.
#include "core/detached_task.h"
#include "folders/dir_list.h"
#include "folders/folders_automation.h"
#include "folders/local_folder_list.h"
#include "folders/song_imports.h"
#include "lists/lists_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

void snvInstall_folders()
{
    // The start of this run: the history of visited folders compares against it.
    MyDirList::runStartMs();
    SnvRoute_c::registerPage(u"/setting/localFileView"_s, [](const QVariant &) { return LocalFileListPage::build(); });
    ListsAsks::addMusicAction.install([](std::shared_ptr<MyListController<SongEntity_c>> ctrl, PlaylistEntity_c list) {
        std::weak_ptr<MyListController<SongEntity_c>> weak = ctrl;
        return MyListControllerBase::BehaviorAction([weak, list]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            auto c = weak.lock();
            if (!c)
                co_return std::nullopt;
            auto run = SongBottomSheetImport_c::showAddMusic(c, list);
            co_return co_await std::move(run);
        });
    });
    FoldersAutomation_c::install();
}

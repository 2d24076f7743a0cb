// The drives module: the WebDAV store in its start slot with its ready step, its answers to the
// user's sign-in and sign-out, the WebDAV row of the source-type table (clients of stored
// connections, file deletion), the read-external-lyric option of the lyric lookup, the WebDAV pages
// the import of WebDAV songs in the add-songs sheet and the automation commands of the WebDAV pages.
#include "account/account_events.h"
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "drives/alidrive/ali_drive_module.h"
#include "drives/baidupan/baidu_pan_module.h"
#include "drives/drives_automation.h"
#include "drives/drive115/drive115_module.h"
#include "drives/drive_src_rows.h"
#include "drives/song_listener_loaders.h"
#include "drives/webdav/webdav_pages.h"
#include "drives/webdav/webdav_src_row.h"
#include "drives/webdav/webdav_store.h"
#include "drives/webdav/webdav_folder_list.h"
#include "drives/drive_pickers.h"

using namespace Qt::StringLiterals;

namespace {

void drivesFollowAccount()
{
    static StreamzqSubscriptions_c subs;
    subs << SnvAccountEvents_c::signIn().subscribe(u"WebdavStore"_s, [](const SnvSignIn_c &e) -> QCoro::Task<> {
        if (WebdavStore *store = WebdavStore::to()) {
            auto load = store->signIn_todo(e.isInitApp, e.offlineStart);
            co_await std::move(load);
        }
    });
    subs << SnvAccountEvents_c::signOut().watch(
        [](const std::monostate &) {
            if (WebdavStore *store = WebdavStore::to())
                snvDetach(store->signOut_todo(), "WebdavStore.signOut_todo");
        },
        false);
}

} // namespace

void snvInstall_drives()
{
    SnvAppModules_c::addStore(SnvStoreSlot_e::WebdavStore, u"WebdavStore"_s, []() -> QCoro::Task<> {
        MyStore::put(WebdavStore::buildInstance());
        co_return;
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyStores, u"WebdavStore"_s, []() -> QCoro::Task<> {
        if (WebdavStore *store = WebdavStore::to()) {
            auto init = store->initDo();
            co_await std::move(init);
        }
    });
    WebdavSrcRow_c::install();
    driveExtendOutLyric(MySrcType_e::Webdav, [] {
        const WebdavStore *store = WebdavStore::to();
        return store && store->enableReadExtendOutLyric;
    });
    drivesFollowAccount();
    WebdavPages_c::registerRoutes();
    driveSetSongsLead(SongsLead_e::WebdavSongs, [] { return WebdavBottomSheet::showSelectSongs(); });
    DrivesAutomation_c::install();
    installAliDrive();
    installBaiduPan();
    installDrive115();
    installSongListenerLoaders();
}

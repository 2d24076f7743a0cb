// The music-cloud module: the MyId row of the source-type table resolves a stored file to its
// temporary playback URL on the maker's server; the list's upload runs the music-cloud queue.
#include "core/detached_task.h"
#include "musiccloud/music_cloud_list.h"
#include "musiccloud/music_cloud_pages_module.h"
#include "musiccloud/music_cloud_resolve.h"
#include "musiccloud/music_cloud_store.h"
#include "musiccloud/music_cloud_upload.h"

void snvInstall_musiccloud()
{
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::MyId);
    row.resolve = [](MySrc_c src) { return MusicCloudResolve_c::resolve(std::move(src)); };
    SnvSrcTypeTable_c::setRow(MySrcType_e::MyId, std::move(row));
    MusicCloudList::uploadRunning = [] { return bool(MusicCloudStore::to().cloudUploadController); };
    MusicCloudList::uploadStart = [](std::shared_ptr<MusicCloudEntity_c> folder, QList<SongEntity_c> songs,
                                     std::function<void()> onFinish) {
        snvDetach(MusicCloudUploadController_c::startUpload(std::move(folder), std::move(songs), std::move(onFinish)),
                  "MusicCloudList.uploadStart");
    };
    installMusicCloudPages();
}

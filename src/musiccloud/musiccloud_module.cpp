// The music-cloud module: the MyId row of the source-type table resolves a stored file to its
// temporary playback URL on the maker's server.
#include "musiccloud/music_cloud_pages_module.h"
#include "musiccloud/music_cloud_resolve.h"

void snvInstall_musiccloud()
{
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::MyId);
    row.resolve = [](MySrc_c src) { return MusicCloudResolve_c::resolve(std::move(src)); };
    SnvSrcTypeTable_c::setRow(MySrcType_e::MyId, std::move(row));
    installMusicCloudPages();
}

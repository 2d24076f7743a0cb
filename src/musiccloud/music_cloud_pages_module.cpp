/*
 * Connects the music cloud to the program by registering its routes and its song import. Nothing
 * is built at that time: the registered functions create a page or open the picker when they are
 * called.
 */
#include "musiccloud/music_cloud_pages_module.h"

#include "folders/song_imports.h"
#include "librarypages/songs_add_sheet.h"
#include "musiccloud/music_cloud_info_page.h"
#include "musiccloud/music_cloud_list.h"
#include "musiccloud/music_cloud_page.h"
#include "musiccloud/music_cloud_song_edit.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// "导入音乐云盘歌曲": the songs chosen in the picker join the list.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> cloudPagesLeadSongs(SongListCtrlPtr ctrl)
{
    auto pick = MusicCloudBottomSheet::showSelectMusicCloudSong();
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(pick);
    // The picker gives no songs when it is closed without confirming or nothing was chosen.
    // Returning std::nullopt then leaves the playlist untouched.
    if (!songs || !ctrl)
        co_return std::nullopt;
    co_return SongBottomSheetImport_c::leadPickedSongs(ctrl, *songs);
}

} // namespace

void installMusicCloudPages()
{
    SnvRoute_c::registerPage(u"/plugins/cloud"_s, [](const QVariant &a) { return MusicCloudPage::build(a); });
    SnvRoute_c::registerPage(u"/plugins/cloud/info"_s, [](const QVariant &a) { return MusicCloudInfoPage::build(a); });
    SnvRoute_c::registerPage(u"/plugins/cloud/editSong"_s, [](const QVariant &a) { return EditMusicCloudSong::build(a); });
    // The controller is moved into the coroutine's parameter, which keeps it alive while the
    // picker is open.
    SongsAddSheet_c::setLead(SongsLead_e::MusicCloudSongs, [](SongListCtrlPtr ctrl) { return cloudPagesLeadSongs(std::move(ctrl)); });
}

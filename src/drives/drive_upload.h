#pragma once
// The start of a drive page's upload queue, shared by the drives whose store keeps one queue slot.

#include "data/src_infos.h"
#include "folders/dir_entity.h"
#include "folders/out_drive_upload_controller.h"
#include "kit/popup/my_popup.h"
#include "lists/song_bottom_sheet.h"

#include <functional>
#include <memory>

// The source details of an uploaded song file of `type`: its size, file name and the local song's
// duration; the quality unknown.
std::shared_ptr<SongAudioSrcInfo_c> driveUploadedInfo(MySrcType_e type, const OutDriveUploadFileArgs_c &args);
// The file node at `path` of an uploaded song: the local song's name, artist, details and lyric over
// the one source `src`, with `withIcon` also its cover.
MyDirPtr driveUploadedNode(const OutDriveUploadFileArgs_c &args, const QString &path, MySrc_c src, bool withIcon);

// True, after the toast "请等待正在上传的歌曲上传完成", while `slot` holds a queue.
template <class Queue>
bool driveUploadBusy(const std::shared_ptr<Queue> &slot)
{
    if (!slot)
        return false;
    MyPopup::showEasyToast(QStringLiteral("请等待正在上传的歌曲上传完成"));
    return true;
}

// The user picks local songs; then, the store there (`slot` answers its slot) and its slot still
// free, the queue `make` builds goes into the slot and begins with them.
template <class Queue>
QCoro::Task<> driveUploadPicked(std::function<std::shared_ptr<Queue> *()> slot, std::function<std::shared_ptr<Queue>()> make)
{
    auto pick = SongBottomSheet::showSelectLocalSong();
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(pick);
    if (!songs || songs->isEmpty())
        co_return;
    std::shared_ptr<Queue> *held = slot();
    // A queue made while the picker was open.
    if (!held || driveUploadBusy(*held))
        co_return;
    std::shared_ptr<Queue> queue = make();
    *held = queue;
    auto begin = OutDriveUploadController_c::beginInSlot(queue, *songs, [slot]() -> std::shared_ptr<OutDriveUploadController_c> {
        std::shared_ptr<Queue> *now = slot();
        return now ? *now : nullptr;
    });
    co_await std::move(begin);
}

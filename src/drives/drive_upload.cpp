/*
 * Turns a finished upload into the source details and the file node that stand for it in the
 * drive's folder.
 */
#include "drives/drive_upload.h"

std::shared_ptr<SongAudioSrcInfo_c> driveUploadedInfo(MySrcType_e type, const OutDriveUploadFileArgs_c &args)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(type);
    info->size = args.bytes.size();
    // Only the first local source is asked; if it has no details of this type, the duration keeps
    // its default.
    if (!args.song.audio.isEmpty())
        if (const auto *local = args.song.audio.first().infoAs<SongAudioSrcInfo_c>())
            info->duration = local->duration;
    info->quality = MyAudioQuality_e::Undefined;
    info->fileName = args.fileName;
    return info;
}

MyDirPtr driveUploadedNode(const OutDriveUploadFileArgs_c &args, const QString &path, MySrc_c src, bool withIcon)
{
    SongEntity_c song(args.name, args.song.artist, {std::move(src)});
    song.info = args.song.info;
    if (withIcon && args.icon)
        song.icon = *args.icon;
    if (args.lyricSrc)
        song.lyric = *args.lyricSrc;
    auto node = MyDirEntity_c::make(path, args.fileName, MyDirType_e::File);
    // The node gets the icon regardless of `withIcon`, which decides only about the song's cover.
    node->image = args.icon;
    node->size = args.bytes.size();
    node->song = song;
    return node;
}

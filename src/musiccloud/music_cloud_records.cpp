/*
 * Converts the cloud's folder and file records to and from JSON, and derives songs and list rows
 * from them. A folder keeps its file list as JSON text in `files`; parseContentFiles decodes that
 * text on first use and caches the result in contentFiles, which musicCloudContentList copies into
 * rows. Changes travel back the other way: prevFile alters the working list, and saveContentFiles
 * has to run before toJson, because toJson writes the `files` and `dirs` strings and not the
 * working lists.
 */
#include "musiccloud/music_cloud_records.h"

#include "core/logger.h"
#include "data/src_infos.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<MySrcImage_c> cloudImageOf(const JsonNode_c &v)
{
    // A value that is not a string counts as no picture here, so a wrongly typed icon does not
    // throw and reject the whole record.
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return MySrcImage_c::fromString(v.toString());
}

JsonNode_c cloudImageJson(const std::optional<MySrcImage_c> &img)
{
    return img ? JsonNode_c(img->toString()) : JsonNode_c();
}

void cloudJsonError(const QString &error, const QString &text)
{
    Loggerzq::to().severe(LogzqItem(u"json 解析错误"_s, QStringList{error, text}));
}

} // namespace

// ---------------------------------------------------------------- file

MusicCloudFileEntity_c MusicCloudFileEntity_c::fromJson(const JsonNode_c &json)
{
    if (!json.isObject())
        throw JsonTypeError_c(u"file: not a map"_s);
    MusicCloudFileEntity_c f;
    f.fileNameId = json.optString(u"fileNameId"_s).value_or(QString());
    f.size = json.optInt(u"size"_s).value_or(0);
    f.icon = cloudImageOf(json.value(u"icon"_s));
    f.icon_96 = cloudImageOf(json.value(u"icon_96"_s));
    // The song information is JSON text held inside a JSON string, so it needs a second decoding.
    // If that fails, info stays null and the file is kept; toSong then takes its name from
    // fileName.
    if (const auto info = json.optString(u"info"_s))
        if (const auto parsed = SongInfoEntity_c::fromJsonStr(*info))
            f.info = std::make_shared<SongInfoEntity_c>(*parsed);
    f.lrcid = json.optInt(u"lrcid"_s).value_or(-1);
    f.fileName = json.optString(u"fileName"_s);
    return f;
}

JsonNode_c MusicCloudFileEntity_c::toJson() const
{
    // The info is written as text, mirroring fromJson, and a missing one becomes the string "null"
    // and not a JSON null.
    return JsonNode_c::object({{u"fileNameId"_s, fileNameId},
                               {u"size"_s, size},
                               {u"icon"_s, cloudImageJson(icon)},
                               {u"icon_96"_s, cloudImageJson(icon_96)},
                               {u"info"_s, info ? info->toString() : u"null"_s},
                               {u"lrcid"_s, lrcid},
                               {u"fileName"_s, fileName ? JsonNode_c(*fileName) : JsonNode_c()}});
}

MusicCloudFileEntity_c MusicCloudFileEntity_c::copyWith() const
{
    // The plain copy still shares `info` with the original. It gets its own object below so that
    // editing the copy's name or artist leaves the source record alone.
    MusicCloudFileEntity_c c = *this;
    if (info)
        c.info = std::make_shared<SongInfoEntity_c>(*info);
    if (icon)
        c.icon = icon->copyWith();
    if (icon_96)
        c.icon_96 = icon_96->copyWith();
    return c;
}

MySrc_c MusicCloudFileEntity_c::getAudioSrc() const
{
    auto src = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::MyId);
    // An id such as "aa_bb" gives hash_md5 "aa" and hash_sha1 "bb". With any other number of
    // underscores the hashes stay unset, while the full id is still used as the source text.
    const QStringList parts = fileNameId.split(u'_');
    if (parts.size() == 2) {
        src->hash_md5 = parts[0];
        src->hash_sha1 = parts[1];
    }
    src->size = size;
    if (info && info->duration)
        src->duration = info->duration;
    src->quality = MyAudioQuality_e::Undefined;
    src->fileName = fileName;
    return MySrc_c(fileNameId, src);
}

SongEntity_c MusicCloudFileEntity_c::toSong() const
{
    // An empty info name is passed over too: info name "" with fileName "a.mp3" gives "a.mp3", and
    // with neither the name is empty.
    QString name = info && !info->name.isEmpty() ? info->name : fileName.value_or(QString());
    const QString artist = info ? info->artist : QString();
    SongEntity_c song(name, artist, {getAudioSrc()}, 1000000);
    if (info)
        song.info = *info;
    else {
        song.info.name = name;
        song.info.artist = artist;
    }
    if (icon)
        song.icon = *icon;
    song.icon_96 = icon_96;
    // Lyric ids count from 1, so 0 and the default -1 leave the song without a lyric source, while
    // 42 becomes the source text "42".
    if (lrcid >= 1) {
        auto lyricInfo = std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId);
        song.lyric = MySrc_c(QString::number(lrcid), lyricInfo);
    }
    return song;
}

// ---------------------------------------------------------------- folder

MusicCloudEntity_c MusicCloudEntity_c::fallback()
{
    return MusicCloudEntity_c();
}

MusicCloudEntity_c MusicCloudEntity_c::fromJson(const JsonNode_c &json)
{
    if (!json.isObject())
        throw JsonTypeError_c(u"folder: not a map"_s);
    MusicCloudEntity_c f;
    f.id = json.optInt(u"id"_s).value_or(-1);
    f.uid = json.optInt(u"uid"_s).value_or(-1);
    f.name = json.optString(u"name"_s).value_or(QString());
    f.state = json.optInt(u"state"_s).value_or(-1);
    f.type = json.optInt(u"type"_s).value_or(-1);
    f.size = json.optInt(u"size"_s).value_or(0);
    // Both lists stay undecoded text here, so a malformed file list does not fail the folder; it
    // shows up later in parseContentFiles.
    f.files = json.optString(u"files"_s).value_or(QString());
    f.dirs = json.optString(u"dirs"_s).value_or(QString());
    f.created_time = json.optInt(u"created_time"_s).value_or(-1);
    f.lasted_time = json.optInt(u"lasted_time"_s).value_or(-1);
    return f;
}

MusicCloudEntity_c MusicCloudEntity_c::fromJsonStr(const QString &text)
{
    // Unparsable text and wrongly typed values end the same way, logged with the full text and
    // answered by the fallback, so a type error from fromJson does not reach the caller.
    QString error;
    const auto json = JsonNode_c::parse(text, &error);
    if (!json) {
        cloudJsonError(error, text);
        return fallback();
    }
    try {
        return fromJson(*json);
    } catch (const JsonTypeError_c &e) {
        cloudJsonError(e.text(), text);
        return fallback();
    }
}

JsonNode_c MusicCloudEntity_c::toJson() const
{
    return JsonNode_c::object({{u"id"_s, id},
                               {u"uid"_s, uid},
                               {u"name"_s, name},
                               {u"state"_s, state},
                               {u"type"_s, type},
                               {u"size"_s, size},
                               {u"files"_s, files},
                               {u"dirs"_s, dirs},
                               {u"created_time"_s, created_time},
                               {u"lasted_time"_s, lasted_time}});
}

QList<MusicCloudFileEntity_c> *MusicCloudEntity_c::parseContentFiles()
{
    // Returning the cached list keeps unsaved edits, and it also means a later change to `files`
    // is not read. The folder owns the list; callers must not delete the pointer.
    if (contentFiles)
        return contentFiles.get();
    // Empty text is a valid folder without files, so it gives an empty list; nullptr is kept for
    // text that cannot be read.
    if (files.isEmpty()) {
        contentFiles = std::make_shared<QList<MusicCloudFileEntity_c>>();
        return contentFiles.get();
    }
    QString error;
    const auto json = JsonNode_c::parse(files, &error);
    if (!json) {
        cloudJsonError(error, files);
        return nullptr;
    }
    if (!json->isArray())
        return nullptr;
    // The list is filled locally and stored only when every entry has decoded. One bad entry
    // therefore discards the whole list and leaves contentFiles unset, and the next call parses
    // again.
    auto list = std::make_shared<QList<MusicCloudFileEntity_c>>();
    try {
        for (const JsonNode_c &e : json->toArray())
            list->append(MusicCloudFileEntity_c::fromJson(e));
    } catch (const JsonTypeError_c &e) {
        cloudJsonError(e.text(), files);
        return nullptr;
    }
    contentFiles = list;
    return contentFiles.get();
}

QString MusicCloudEntity_c::saveContentFiles()
{
    // Without a working list this replaces `files` with an empty array, so parseContentFiles must
    // have succeeded first if the stored entries are to be kept.
    JsonNode_c::Array out;
    if (contentFiles)
        for (const MusicCloudFileEntity_c &f : *contentFiles)
            out << f.toJson();
    files = JsonNode_c::array(out).toJsonText();
    return files;
}

QString MusicCloudEntity_c::saveContentDirs()
{
    // A sub-folder list that was never set is saved as "null", distinct from "[]" for one that is
    // set but empty.
    if (!contentDirs) {
        dirs = u"null"_s;
        return dirs;
    }
    JsonNode_c::Array out;
    for (const MusicCloudEntity_c &d : *contentDirs)
        out << d.toJson();
    dirs = JsonNode_c::array(out).toJsonText();
    return dirs;
}

void MusicCloudEntity_c::prevFile(const MusicCloudFileEntity_c &file)
{
    // On a folder not yet parsed this starts a list holding only the new file, and
    // parseContentFiles will then return that list without reading `files`. Parse first to keep
    // the existing entries.
    if (!contentFiles)
        contentFiles = std::make_shared<QList<MusicCloudFileEntity_c>>();
    contentFiles->prepend(file);
    // The folder total follows the list: 100 plus a file of 20 gives 120. The `files` text stays
    // as it was until saveContentFiles.
    size += file.size;
}

// ---------------------------------------------------------------- rows

std::optional<SongEntity_c> MusicCloudListItem_c::toSong() const
{
    if (kind != MusicCloudListItemType_e::FileItem || !file)
        return std::nullopt;
    return file->toSong();
}

QString MusicCloudListItem_c::kindText(MusicCloudListItemType_e kind)
{
    return kind == MusicCloudListItemType_e::FileItem ? u"MusicCloudListItemType_e.FileItem"_s
                                                      : u"MusicCloudListItemType_e.DirItem"_s;
}

std::optional<QList<MusicCloudListItem_c>> musicCloudContentList(MusicCloudEntity_c &folder)
{
    QList<MusicCloudFileEntity_c> *files = folder.parseContentFiles();
    if (!files)
        return std::nullopt;
    QList<MusicCloudListItem_c> rows;
    // Each row gets its own record, but the copy still shares the `info` object with the folder's
    // entry; use copyWith before changing song information.
    for (const MusicCloudFileEntity_c &f : *files)
        rows << MusicCloudListItem_c{MusicCloudListItemType_e::FileItem, std::make_shared<MusicCloudFileEntity_c>(f), nullptr};
    for (const MusicCloudEntity_c &d : folder.parseContentDirs())
        rows << MusicCloudListItem_c{MusicCloudListItemType_e::DirItem, nullptr, std::make_shared<MusicCloudEntity_c>(d)};
    return rows;
}

MusicCloudUserInfo_c MusicCloudUserInfo_c::fromJson(const JsonNode_c &json)
{
    MusicCloudUserInfo_c u;
    u.has_size = json.optInt(u"has_size"_s).value_or(0);
    u.use_size = json.optInt(u"use_size"_s).value_or(0);
    return u;
}

#pragma once
// The user's music cloud as the maker's server keeps it: one folder document (the root) listing
// every stored file with its song information, the list rows made from it and the account's
// used and total space. A file id is the lower-case hex MD5, "_", the lower-case hex SHA-1.

#include "core/json_node.h"
#include "core/media_src/my_src.h"
#include "data/song_entity.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MusicCloudFileEntity_c
{
public:
    QString fileNameId;
    qint64 size = 0;
    std::optional<MySrcImage_c> icon;
    std::optional<MySrcImage_c> icon_96;
    std::shared_ptr<SongInfoEntity_c> info;
    qint64 lrcid = -1;
    std::optional<QString> fileName;

    // Throws JsonTypeError_c on a wrongly typed value.
    static MusicCloudFileEntity_c fromJson(const JsonNode_c &json);
    JsonNode_c toJson() const;
    MusicCloudFileEntity_c copyWith() const;
    MySrc_c getAudioSrc() const;
    SongEntity_c toSong() const;
};

class MusicCloudEntity_c
{
public:
    qint64 id = -1;
    qint64 uid = -1;
    QString name;
    qint64 state = -1;
    qint64 type = -1;
    qint64 size = 0;
    QString files;
    QString dirs;
    qint64 created_time = -1;
    qint64 lasted_time = -1;

    // Working lists (not serialised): the files parsed once from `files`, the sub-folders set by a
    // save of the list.
    std::shared_ptr<QList<MusicCloudFileEntity_c>> contentFiles;
    std::shared_ptr<QList<MusicCloudEntity_c>> contentDirs;

    // Throws JsonTypeError_c on a wrongly typed value.
    static MusicCloudEntity_c fromJson(const JsonNode_c &json);
    // The fall-back folder (ids -1) for a text that does not decode (logged).
    static MusicCloudEntity_c fromJsonStr(const QString &text);
    static MusicCloudEntity_c fallback();
    JsonNode_c toJson() const;

    // The file list, nothing when `files` is not a JSON list of file maps.
    QList<MusicCloudFileEntity_c> *parseContentFiles();
    // Sub-folders are not read: always a new empty list.
    QList<MusicCloudEntity_c> parseContentDirs() const { return {}; }
    QString saveContentFiles();
    QString saveContentDirs();
    void prevFile(const MusicCloudFileEntity_c &file);
};

enum class MusicCloudListItemType_e { FileItem, DirItem };

struct MusicCloudListItem_c
{
    MusicCloudListItemType_e kind = MusicCloudListItemType_e::FileItem;
    // The row's own copy of the file record (FileItem): a later load that replaces the root
    // folder, or a file put in front of the folder's list, never leaves a row pointing at freed
    // memory. Edits reach the folder when the list saves its rows into it.
    std::shared_ptr<MusicCloudFileEntity_c> file;
    std::shared_ptr<MusicCloudEntity_c> folder;     // DirItem

    std::optional<SongEntity_c> toSong() const;
    static QString kindText(MusicCloudListItemType_e kind);
};

// The folder's rows (copies of its records): files first, then sub-folders; nothing when the
// file list cannot be read.
std::optional<QList<MusicCloudListItem_c>> musicCloudContentList(MusicCloudEntity_c &folder);

struct MusicCloudUserInfo_c
{
    qint64 has_size = 0;
    qint64 use_size = 0;
    static MusicCloudUserInfo_c fromJson(const JsonNode_c &json);
};

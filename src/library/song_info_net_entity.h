#pragma once
// A song information record of the maker's server: one audio file's tags, covers and lyric id,
// found by the file's key and hashes.

#include "core/media_src/my_src.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class JsonNode_c;

class SongInfoNetEntity_c
{
public:
    qint64 uid = -1;
    qint64 state = 200;
    std::optional<MySrc_c> src; // info: SongAudioSrcInfo_c
    std::optional<QString> src_hash;
    std::optional<QString> hash_md5;
    std::optional<QString> hash_sha1;
    std::optional<QString> filename;
    std::optional<qint64> size;
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<qint64> track;
    std::optional<qint64> duration;
    std::optional<MySrcImage_c> icon_crude;
    std::optional<MySrcImage_c> icon_96;
    std::optional<qint64> lrcid;
    std::optional<qint64> created_time;
    std::optional<qint64> lasted_time;

    // Strict: throws JsonTypeError_c when the value is no object or a key holds another JSON type
    // than its own. Absent and null keys keep their defaults.
    static SongInfoNetEntity_c fromJsonStrict(const JsonNode_c &obj);
    // The record, or the fallback record (uid -1, state 200, all else empty) after a severe log
    // line "SongInfoNetEntity_c.fromJson 解析错误" with the error, when it does not read strictly.
    static SongInfoNetEntity_c fromJson(const JsonNode_c &obj);

    // Keys in their order; absent covers as empty texts, other absent values as null.
    JsonNode_c toJson() const;
    // The form fields of an upload: the keys above; absent covers as empty texts, other absent
    // values left out.
    QVariantMap toFormFields() const;

    // The fallback record: nothing but uid -1 and state 200.
    bool isEmptyRecord() const;
};

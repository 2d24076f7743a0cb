#pragma once
// A server lyric: its ids, rights, song, counters and the text with its source info.

#include "data/lyric_src_ref.h"
#include "data/src_infos.h"

#include <QString>

#include <memory>
#include <optional>

enum class LyricTimeType_e { Unknown = 0, Verbatim = 1, Line = 2 };

class LyricEntity_c
{
public:
    LyricEntity_c();

    qint64 lrcid = -1;
    qint64 uid = -1;
    qint64 copyright = -1;
    qint64 state = -1;
    qint64 access = -1;
    qint64 type = -1;
    qint64 from_action = -1;
    LyricTimeType_e timeType = LyricTimeType_e::Unknown;
    QString name;
    QString artist;
    QString depict;
    qint64 love = 0;
    qint64 used = 0;
    bool infoAvailable = false;
    LyricSrcInfo_c src_info;
    std::shared_ptr<LyricSrcEntityBase_c> src;
    std::optional<QString> src_hash;
    std::optional<QString> src_crude;
    bool srcAvailable = false;
    std::optional<qint64> created_time;
    std::optional<qint64> lasted_time;

    // Throws JsonTypeError_c on a wrongly typed value; a bad "src" only costs the text (logged).
    static LyricEntity_c fromJson(const JsonNode_c &obj);
    // Nothing (logged "json 解析错误") when the text does not decode to a record.
    static std::optional<LyricEntity_c> fromJsonStr(const QString &text);
    JsonNode_c toJson_noSrc() const;
    QString toJsonStr_noSrc() const { return toJson_noSrc().toJsonText(); }
    // A lyric text given as JSON; an empty lyric (logged "json解析错误") when it does not decode.
    static std::shared_ptr<LyricSrcEntityBase_c> src_fromJsonStr(const QString &text);
    LyricTimeType_e updateTimeType(bool isMust = false);
    // MD5 hex of the UTF-8 JSON text of the lyric.
    static QString getLrcHash(const LyricSrcEntityBase_c &lyric);

    static LyricTimeType_e timeTypeFromCode(std::optional<qint64> code);
};

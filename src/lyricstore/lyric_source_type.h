#pragma once
// Where the current lyric came from, and what the media notification shows of the current line.

#include "data/lyric_entity.h"

#include <QString>

#include <optional>

enum class LyricSourceType_e { Inner, InnerCache, Out, OutCache, Local, MyId, AutoMyId, Disable };

class LyricSourceType_c
{
public:
    // "『无』" for none; other kinds but Disable get " • 逐字" / " • 逐行" by the timing kind.
    static QString toName(std::optional<LyricSourceType_e> kind, LyricTimeType_e timeType = LyricTimeType_e::Unknown);
    // Codes of the lyric cache rows: Inner 1, Out 2, MyId 3, Local 4, AutoMyId 5, Disable 6,
    // InnerCache 7, OutCache 8.
    static qint64 cacheCode(LyricSourceType_e kind);
    // The kind of a cache row's code (1..6); another code none.
    static std::optional<LyricSourceType_e> fromCacheCode(qint64 code);
    // Inner -> InnerCache, Out -> OutCache; others unchanged.
    static std::optional<LyricSourceType_e> tryToCacheType(std::optional<LyricSourceType_e> kind);
};

enum class LyricToNotifyType_e { None = 1, Title = 2, Artist = 3, TitleTr = 4 };

class LyricToNotifyType_c
{
public:
    static QString toName(LyricToNotifyType_e t);
    static QString toDepict(LyricToNotifyType_e t);
    static std::optional<LyricToNotifyType_e> toEnum(qint64 code);
};

#pragma once
// Quality levels of audio and video sources, and what the player's current source carries.

#include <QList>
#include <QString>

#include <optional>

class MySrc_c;

enum class MyAudioQuality_e { Undefined, Lower, Standard, HQ, SQ, Hifi, Upper };
enum class MyVideoQuality_e { Upper };
enum class MyMediaSrcType_e { None, OnlyAudio, Video };

class MyAudioQuality_c
{
public:
    // Stored code: Undefined 0, Lower 1, Standard 10, HQ 20, SQ 30, Hifi 40, Upper 100.
    static int toCode(MyAudioQuality_e q);
    static std::optional<MyAudioQuality_e> toEnum(qint64 code);
    static QString toName(MyAudioQuality_e q);     // key word: "undefined", ..., "hires", "upper"
    static QString toViewName(MyAudioQuality_e q); // display name
    // 0 for the same member, else the first code minus the second.
    static int compareTo(MyAudioQuality_e a, MyAudioQuality_e b);
    // Level of a file from its size in bits and its length in ms.
    static MyAudioQuality_e getQuality_bySizeDur(qint64 sizeBits, qint64 durationMs);
    // One source of a non-empty list for a wanted level (nullptr for an empty list). The levels
    // Standard, HQ, SQ and Hifi pick the source of that level, else the closest one (ties go to
    // the higher level, then the earlier source); sources without a level count only when no
    // source has one.
    static const MySrc_c *switchQuality(MyAudioQuality_e wanted, const QList<MySrc_c> &sources);
};

class MyVideoQuality_c
{
public:
    static QString toName(MyVideoQuality_e) { return QStringLiteral("upper"); }
    // The source of the highest bit rate (absent counts as 0), the earliest among equals.
    static const MySrc_c *switchQuality(const QList<MySrc_c> &sources);
};

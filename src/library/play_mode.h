#pragma once
// Play modes, the play-failure option, the remembered list positions and the availability counts
// of a song's sources.

#include "core/ability_state.h"
#include <QJsonObject>
#include <QString>

#include <optional>

// Declared order; stored codes Order 1, Only 3, RealRand 2, SimulateRand 4, SimulateRandReflush 5.
enum class MyPlayMode_e { Order, Only, RealRand, SimulateRand, SimulateRandReflush };

class MyPlayMode_c
{
public:
    static std::optional<MyPlayMode_e> toEnum(qint64 code);
    static int toCode(MyPlayMode_e mode);
    // The translated name ("labelText_playback_playmode_<member>").
    static QString toName(MyPlayMode_e mode);
    static QString toDepict(MyPlayMode_e mode);
    static bool isSimulateRand(MyPlayMode_e mode)
    {
        return mode == MyPlayMode_e::SimulateRand || mode == MyPlayMode_e::SimulateRandReflush;
    }
};


// Stored None 1, Songsid 3; 2 also reads as Songsid.
enum class SonglistAutoScrollType_e { None, Songsid };

class SonglistAutoScrollType_c
{
public:
    static std::optional<SonglistAutoScrollType_e> toEnum(qint64 code);
    static int toCode(SonglistAutoScrollType_e v);
    static QString toName(SonglistAutoScrollType_e v);
    static QString toDepict(SonglistAutoScrollType_e v);
};

// The remembered position of one list.
struct SonglistItemScrollPostion_c
{
    qint64 sid = -1;
    qint64 current = 0; // seconds

    QJsonObject toJson() const;
    static SonglistItemScrollPostion_c fromJson(const QJsonObject &obj);
    bool operator==(const SonglistItemScrollPostion_c &) const = default;
};

// Starts and failures counted for one song's sources.
struct SongSrcAvailableValue_c
{
    bool isAvailable = true;
    int succNum = 0;
    int faildNum = 0;

    bool flushIsAvailable()
    {
        isAvailable = faildNum - succNum < 3;
        return isAvailable;
    }
};

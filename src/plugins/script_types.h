#pragma once
// The kinds of automatic tasks, conditions and works: their stored codes, the names and
// descriptions shown for them, and which of them a task may use.

#include "core/json_node.h"

#include <QList>
#include <QString>

#include <optional>

// Declared order; stored codes Undefined 1, Song 30, Playlist 20, App 10.
enum class ScriptType_e { Undefined, Song, Playlist, App };

// Declared order; stored codes in the table of ScriptConditionType_c (Init 111, Dispose 110).
enum class ScriptConditionType_e { Undefined, StartPlay, EveryPlay, Pause, Seek, Init, LockScreen, UnlockScreen, Dispose };

enum class ScriptWorkType_e {
    Undefined,
    Play,
    Pause,
    Seek,
    NextSong,
    PrevSong,
    ThemeLight,
    ThemeNight,
    ThemeShift,
    SendAppNotify,
    SendOverlayLyric,
    PlayLoopModel,
    SetVolume,
    SetSpeed,
    ExitApp,
    HideApp,
};

class ScriptType_c
{
public:
    static int toCode(ScriptType_e t);
    // Unknown codes read as Undefined.
    static ScriptType_e toEnum(std::optional<qint64> code);
};

class ScriptConditionType_c
{
public:
    static int toCode(ScriptConditionType_e t);
    static ScriptConditionType_e toEnum(std::optional<qint64> code);
    // `data` may be null (no data): the placeholders are shown.
    static QString toName(ScriptConditionType_e t, ScriptType_e scriptType, const JsonNode_c *data = nullptr);
    static QString toDepict(ScriptConditionType_e t, ScriptType_e scriptType, const JsonNode_c *data = nullptr);
    // The conditions offered for a task of this type.
    static QList<ScriptConditionType_e> getEnableTypeList(ScriptType_e scriptType);
};

class ScriptWorkType_c
{
public:
    static int toCode(ScriptWorkType_e t);
    static ScriptWorkType_e toEnum(std::optional<qint64> code);
    static QString toName(ScriptWorkType_e t, const JsonNode_c *data = nullptr);
    static QString toDepict(ScriptWorkType_e t, const JsonNode_c *data = nullptr);
    static QList<ScriptWorkType_e> getEnableTypeList(ScriptType_e scriptType);
};

// Data keys of conditions and works.
namespace ScriptDataKey {
inline constexpr char16_t seek[] = u"seek";
inline constexpr char16_t sendAppNotify[] = u"sendAppNotify";
inline constexpr char16_t sendOverlayLyric[] = u"sendOverlayLyric";
inline constexpr char16_t playLoopModel[] = u"playLoopModel";
inline constexpr char16_t setVolume[] = u"setVolume";
inline constexpr char16_t setSpeed[] = u"setSpeed";
} // namespace ScriptDataKey

// Typed reads of a data map: none when the key is absent or holds another JSON kind (a real is
// never an integer and an integer never a real).
std::optional<qint64> scriptDataInt(const JsonNode_c *data, const QString &key);
std::optional<double> scriptDataReal(const JsonNode_c *data, const QString &key);
std::optional<QString> scriptDataText(const JsonNode_c *data, const QString &key);

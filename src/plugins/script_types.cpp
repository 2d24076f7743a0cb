/*
 * Maps the kinds of automatic tasks, conditions and works to integer codes and back, and builds
 * the names and descriptions shown for them. Three constant tables hold the codes, and two shared
 * templates search them in either direction, so each `toCode` and `toEnum` is only a table lookup.
 * The text builders take an optional data map, read it through the typed `scriptData` readers and
 * fall back to a placeholder or a shorter text when a value is missing. The lists of selectable
 * kinds are kept apart from the tables, so a kind can have a code and texts without being offered.
 */
#include "plugins/script_types.h"

#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "library/play_mode.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// One table row pairing an enum member with its code. A new enumerator needs a row of its own,
// otherwise it is written as 1 and reads back as `Undefined`.
template<typename E>
struct ScriptCodeRow_c
{
    E member;
    int code;
};

// Rows are found by searching, so their order is free, but codes must stay unique within a table
// because the first match wins. Changing a code makes data saved with the old one read as another
// kind.
constexpr ScriptCodeRow_c<ScriptType_e> kScriptTypeCodes[] = {
    {ScriptType_e::Undefined, 1}, {ScriptType_e::Song, 30}, {ScriptType_e::Playlist, 20}, {ScriptType_e::App, 10}};

// The codes don't follow the enum order, so a cast of the enumerator can't replace the lookup.
constexpr ScriptCodeRow_c<ScriptConditionType_e> kScriptConditionCodes[] = {
    {ScriptConditionType_e::Undefined, 1}, {ScriptConditionType_e::StartPlay, 100}, {ScriptConditionType_e::EveryPlay, 101},
    {ScriptConditionType_e::Pause, 102},   {ScriptConditionType_e::Seek, 103},      {ScriptConditionType_e::Init, 111},
    {ScriptConditionType_e::LockScreen, 120}, {ScriptConditionType_e::UnlockScreen, 121}, {ScriptConditionType_e::Dispose, 110}};

// Numbers are only meaningful within their own table: 102 is `Seek` here but `Pause` among the
// conditions, and 100 is `Play` here but `StartPlay` there.
constexpr ScriptCodeRow_c<ScriptWorkType_e> kScriptWorkCodes[] = {
    {ScriptWorkType_e::Undefined, 1},      {ScriptWorkType_e::Play, 100},          {ScriptWorkType_e::Pause, 101},
    {ScriptWorkType_e::Seek, 102},         {ScriptWorkType_e::NextSong, 110},      {ScriptWorkType_e::PrevSong, 111},
    {ScriptWorkType_e::ThemeLight, 120},   {ScriptWorkType_e::ThemeNight, 121},    {ScriptWorkType_e::ThemeShift, 122},
    {ScriptWorkType_e::SendAppNotify, 130}, {ScriptWorkType_e::SendOverlayLyric, 131}, {ScriptWorkType_e::PlayLoopModel, 140},
    {ScriptWorkType_e::SetVolume, 141},    {ScriptWorkType_e::SetSpeed, 142},      {ScriptWorkType_e::ExitApp, 150},
    {ScriptWorkType_e::HideApp, 151}};

// Takes the array by reference so that its length N is deduced and the loop covers exactly the
// rows present.
template<typename E, std::size_t N>
int scriptCodeOf(const ScriptCodeRow_c<E> (&rows)[N], E member)
{
    for (const auto &r : rows)
        if (r.member == member)
            return r.code;
    // 1 is the code of `Undefined` in all three tables, so a member without a row still gives a
    // code that `scriptEnumOf` can read.
    return 1;
}

template<typename E, std::size_t N>
E scriptEnumOf(const ScriptCodeRow_c<E> (&rows)[N], std::optional<qint64> code)
{
    // An absent code and an unknown one end alike in `Undefined`. The full 64-bit value is
    // compared, so a large number can't be cut down to a valid code.
    if (code)
        for (const auto &r : rows)
            if (r.code == *code)
                return r.member;
    return E::Undefined;
}

QString scriptTimeText(qint64 ms)
{
    return Parsezq_c::formatDurationToStr(std::chrono::milliseconds(ms));
}

// Groups App with Playlist for the `StartPlay` description only. The names of `Init` and `Dispose`
// test Song and Playlist separately and give App the general text.
bool scriptIsTaskOfPlaylistKind(ScriptType_e t)
{
    return t == ScriptType_e::Playlist || t == ScriptType_e::App;
}

} // namespace

std::optional<qint64> scriptDataInt(const JsonNode_c *data, const QString &key)
{
    if (!data)
        return std::nullopt;
    const JsonNode_c *v = data->find(key);
    // Zero is a real value and comes back as a filled optional, so callers must test the optional
    // and not the number.
    return v && v->isInt() ? std::optional<qint64>(v->toInt()) : std::nullopt;
}

std::optional<double> scriptDataReal(const JsonNode_c *data, const QString &key)
{
    if (!data)
        return std::nullopt;
    const JsonNode_c *v = data->find(key);
    // A speed saved as the integer 2 gives none here, while 2.0 held as a real is accepted.
    // Whoever writes the value has to store it as a real.
    return v && v->isDouble() ? std::optional<double>(v->toDouble()) : std::nullopt;
}

std::optional<QString> scriptDataText(const JsonNode_c *data, const QString &key)
{
    if (!data)
        return std::nullopt;
    const JsonNode_c *v = data->find(key);
    // An empty string counts as present and is returned as such, unlike a missing key.
    return v && v->isString() ? std::optional<QString>(v->toString()) : std::nullopt;
}

int ScriptType_c::toCode(ScriptType_e t) { return scriptCodeOf(kScriptTypeCodes, t); }
ScriptType_e ScriptType_c::toEnum(std::optional<qint64> code) { return scriptEnumOf(kScriptTypeCodes, code); }

int ScriptConditionType_c::toCode(ScriptConditionType_e t) { return scriptCodeOf(kScriptConditionCodes, t); }
ScriptConditionType_e ScriptConditionType_c::toEnum(std::optional<qint64> code) { return scriptEnumOf(kScriptConditionCodes, code); }

// `scriptType` matters only for `Init` and `Dispose`, and `data` only for `Seek`. The other kinds
// have a fixed name.
QString ScriptConditionType_c::toName(ScriptConditionType_e t, ScriptType_e scriptType, const JsonNode_c *data)
{
    switch (t) {
    case ScriptConditionType_e::Undefined: return QString();
    case ScriptConditionType_e::StartPlay: return u"开始播放"_s;
    case ScriptConditionType_e::EveryPlay: return u"每一次播放"_s;
    case ScriptConditionType_e::Pause: return SnvLangs::btn_pause();
    case ScriptConditionType_e::Seek: {
        const auto seek = scriptDataInt(data, QString::fromUtf16(ScriptDataKey::seek));
        // The parentheses are needed because + binds tighter than the conditional operator. A
        // position of 0 is still formatted as a time, and the dots appear only when there is no
        // integer.
        return u"播放到"_s + (seek ? scriptTimeText(*seek) : u"..."_s);
    }
    case ScriptConditionType_e::Init:
        if (scriptType == ScriptType_e::Song)
            return u"播放歌曲"_s;
        if (scriptType == ScriptType_e::Playlist)
            return u"播放歌单内的歌曲"_s;
        // Reached by App and `Undefined` tasks.
        return u"初始化自动任务"_s;
    case ScriptConditionType_e::LockScreen: return u"关闭屏幕"_s;
    case ScriptConditionType_e::UnlockScreen: return u"打开屏幕"_s;
    case ScriptConditionType_e::Dispose:
        if (scriptType == ScriptType_e::Song)
            return u"切换歌曲"_s;
        if (scriptType == ScriptType_e::Playlist)
            return u"切换播放歌单"_s;
        return u"切换自动任务"_s;
    }
    // Each enumerator returns inside the switch, so this only serves a value outside the enum.
    // Leaving out a default case lets the compiler warn when a new enumerator is not handled.
    return QString();
}

QString ScriptConditionType_c::toDepict(ScriptConditionType_e t, ScriptType_e scriptType, const JsonNode_c *data)
{
    switch (t) {
    case ScriptConditionType_e::Undefined: return QString();
    case ScriptConditionType_e::StartPlay:
        // Playlist and App tasks can span several songs, so their text speaks of the first play
        // after each song change.
        return scriptIsTaskOfPlaylistKind(scriptType) ? u"每次切换歌曲后第一次播放触发，同一歌曲播放期间暂停后又播放不触发"_s
                                                      : u"当开始播放歌曲时触发，播放期间暂停后又播放不触发"_s;
    case ScriptConditionType_e::EveryPlay: return u"每一次播放时都会触发，播放期间暂停后又播放会触发"_s;
    case ScriptConditionType_e::Pause: return u"暂停时触发"_s;
    case ScriptConditionType_e::Seek: {
        const auto seek = scriptDataInt(data, QString::fromUtf16(ScriptDataKey::seek));
        return u"播放到"_s + (seek ? scriptTimeText(*seek) : u"指定时间"_s) + u"时触发"_s;
    }
    case ScriptConditionType_e::Init: return u"即当前自动任务被使用时触发"_s;
    case ScriptConditionType_e::LockScreen:
    case ScriptConditionType_e::UnlockScreen: return u"仅支持安卓设备"_s;
    case ScriptConditionType_e::Dispose: return u"即当前自动任务被移除时触发"_s;
    }
    return QString();
}

QList<ScriptConditionType_e> ScriptConditionType_c::getEnableTypeList(ScriptType_e scriptType)
{
    if (scriptType != ScriptType_e::Song && scriptType != ScriptType_e::Playlist)
        return {};
    // `LockScreen` and `UnlockScreen` are left out here but keep their codes and texts, so a saved
    // condition of these kinds still loads and displays.
    return {ScriptConditionType_e::StartPlay, ScriptConditionType_e::EveryPlay, ScriptConditionType_e::Pause,
            ScriptConditionType_e::Seek,      ScriptConditionType_e::Init,      ScriptConditionType_e::Dispose};
}

int ScriptWorkType_c::toCode(ScriptWorkType_e t) { return scriptCodeOf(kScriptWorkCodes, t); }
ScriptWorkType_e ScriptWorkType_c::toEnum(std::optional<qint64> code) { return scriptEnumOf(kScriptWorkCodes, code); }

// Works with a parameter put its value into the name. Without data they keep the fixed part, so
// the name is never empty except for `Undefined`.
QString ScriptWorkType_c::toName(ScriptWorkType_e t, const JsonNode_c *data)
{
    switch (t) {
    case ScriptWorkType_e::Undefined: return QString();
    case ScriptWorkType_e::Play: return SnvLangs::btn_play();
    case ScriptWorkType_e::Pause: return SnvLangs::btn_pause();
    case ScriptWorkType_e::Seek: {
        const auto seek = scriptDataInt(data, QString::fromUtf16(ScriptDataKey::seek));
        return u"跳转到"_s + (seek ? scriptTimeText(*seek) : u"..."_s) + u"播放"_s;
    }
    case ScriptWorkType_e::NextSong: return u"播放下一曲"_s;
    case ScriptWorkType_e::PrevSong: return u"播放上一曲"_s;
    case ScriptWorkType_e::ThemeLight: return u"切换白昼主题"_s;
    case ScriptWorkType_e::ThemeNight: return u"切换夜间主题"_s;
    case ScriptWorkType_e::ThemeShift: return u"反转切换主题"_s;
    case ScriptWorkType_e::SendAppNotify:
        return u"发送通知 "_s + scriptDataText(data, QString::fromUtf16(ScriptDataKey::sendAppNotify)).value_or(QString());
    case ScriptWorkType_e::SendOverlayLyric:
        return u"发送悬浮歌词 "_s + scriptDataText(data, QString::fromUtf16(ScriptDataKey::sendOverlayLyric)).value_or(QString());
    case ScriptWorkType_e::PlayLoopModel: {
        const auto code = scriptDataInt(data, QString::fromUtf16(ScriptDataKey::playLoopModel));
        // Two failures lead to the general wording: no integer under the key, or an integer that
        // `MyPlayMode_c` doesn't know.
        const std::optional<MyPlayMode_e> mode = code ? MyPlayMode_c::toEnum(*code) : std::nullopt;
        return u"切换 "_s + (mode ? MyPlayMode_c::toName(*mode) : u"播放模式"_s);
    }
    case ScriptWorkType_e::SetVolume: {
        const auto v = scriptDataInt(data, QString::fromUtf16(ScriptDataKey::setVolume));
        // The volume is kept as a whole percentage, so 50 shows as 50%. `ScriptWork_c::run`
        // divides the same number by 100 before it sets the player.
        return u"调整音量 "_s + (v ? QString::number(*v) + u'%' : QString());
    }
    case ScriptWorkType_e::SetSpeed: {
        const auto v = scriptDataReal(data, QString::fromUtf16(ScriptDataKey::setSpeed));
        return u"调整播放速度 "_s + (v ? JsonNode_c::doubleToText(*v) : QString());
    }
    case ScriptWorkType_e::ExitApp: return u"退出"_s + SnvLangs::appNameEmphasize();
    case ScriptWorkType_e::HideApp: return u"后台运行"_s;
    }
    return QString();
}

// Returns an empty string for works whose name already says enough, such as `Play` or `NextSong`,
// so callers must cope with a missing description.
QString ScriptWorkType_c::toDepict(ScriptWorkType_e t, const JsonNode_c *data)
{
    switch (t) {
    case ScriptWorkType_e::Seek: {
        const auto seek = scriptDataInt(data, QString::fromUtf16(ScriptDataKey::seek));
        return u"跳转到"_s + (seek ? scriptTimeText(*seek) : u"指定时间"_s) + u"位置播放"_s;
    }
    case ScriptWorkType_e::ThemeShift: return u"当前为白昼主题则切换夜间主题，当前为夜间主题则切换白昼主题"_s;
    case ScriptWorkType_e::SendAppNotify:
    case ScriptWorkType_e::SendOverlayLyric:
    case ScriptWorkType_e::PlayLoopModel:
    case ScriptWorkType_e::SetVolume:
    // These works have no text of their own and repeat the name, including the value taken from
    // `data`.
    case ScriptWorkType_e::SetSpeed: return toName(t, data);
    case ScriptWorkType_e::ExitApp: return u"退出前会根据『主页-侧滑-退出应用-清理缓存』决定是否自动清理缓存"_s;
    // The default also catches enumerators added later: they get no description, and the compiler
    // gives no hint.
    default: return QString();
    }
}

QList<ScriptWorkType_e> ScriptWorkType_c::getEnableTypeList(ScriptType_e scriptType)
{
    if (scriptType != ScriptType_e::Song && scriptType != ScriptType_e::Playlist)
        return {};
    // Holds every work except `Undefined`, the same for Song and Playlist. A new work must be
    // added here as well as to the enum, the code table and `toName` before it is offered.
    return {ScriptWorkType_e::Play,          ScriptWorkType_e::Pause,           ScriptWorkType_e::Seek,
            ScriptWorkType_e::NextSong,      ScriptWorkType_e::PrevSong,        ScriptWorkType_e::ThemeLight,
            ScriptWorkType_e::ThemeNight,    ScriptWorkType_e::ThemeShift,      ScriptWorkType_e::SendAppNotify,
            ScriptWorkType_e::SendOverlayLyric, ScriptWorkType_e::PlayLoopModel, ScriptWorkType_e::SetVolume,
            ScriptWorkType_e::SetSpeed,      ScriptWorkType_e::ExitApp,         ScriptWorkType_e::HideApp};
}

#pragma once
// The playback settings' value types: full-screen behaviour, audio-focus kinds, the cover area's
// content and the video configuration (settings row 1130025).

#include <QString>

#include <optional>

enum class MyAutoFullScreen_e { Never, Awaly, WhenFullScreen };
enum class MyAudioGainSendType_e { Music, Speech, Call, Tip };
enum class MyAudioGainSendBehavior_e { None, Send, SendAndCheck };
enum class MyIconShowType_e { Photo, Video };

// Stored codes are the member position plus 1.
struct MyAutoFullScreen_c
{
    static std::optional<MyAutoFullScreen_e> toEnum(qint64 code);
    static int toCode(MyAutoFullScreen_e v) { return int(v) + 1; }
    static QString toName(MyAutoFullScreen_e v); // "从不", "总是", "全屏时"
};
struct MyAudioGainSendType_c
{
    static std::optional<MyAudioGainSendType_e> toEnum(qint64 code);
    static int toCode(MyAudioGainSendType_e v) { return int(v) + 1; }
};
struct MyAudioGainSendBehavior_c
{
    static std::optional<MyAudioGainSendBehavior_e> toEnum(qint64 code);
    static int toCode(MyAudioGainSendBehavior_e v) { return int(v) + 1; }
};

// How the video fills its area: 0 contain, 1 cover, 2 fill, 3 fitHeight, 4 fitWidth, 5 scaleDown,
// 6 none. No fit chosen ({}) is not the same as the fit "none" ({"fit": 6}).
class SnvVideoConfig_c
{
public:
    std::optional<int> fit;
    QString toJsonStr() const;
    // An unreadable text gives an empty configuration (logged).
    static SnvVideoConfig_c fromJsonStr(const QString &text);
    bool operator==(const SnvVideoConfig_c &) const = default;
};

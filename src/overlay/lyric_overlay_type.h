#pragma once
// The kind of overlay, with its stored and transmitted codes.

#include <QString>

#include <optional>

class JsonNode_c;

enum class MyLyricOverlayType_e { Barrage = 1, StatuBar = 2, Desktop = 3, Gradient = 4 };

class MyLyricOverlayType_c
{
public:
    static int toCode(MyLyricOverlayType_e t) { return int(t); }
    // 1..4 give the member; any other value none.
    static std::optional<MyLyricOverlayType_e> toEnum(qint64 code);
    static std::optional<MyLyricOverlayType_e> toEnum(const JsonNode_c &value);
    // "MyLyricOverlayType_e.Barrage"
    static QString toText(MyLyricOverlayType_e t);
};

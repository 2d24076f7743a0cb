/*
 * Turns an integer code into an overlay kind, or none when it does not fit, and a kind into its
 * text name.
 */
#include "overlay/lyric_overlay_type.h"

#include "core/json_node.h"

using namespace Qt::StringLiterals;

std::optional<MyLyricOverlayType_e> MyLyricOverlayType_c::toEnum(qint64 code)
{
    // The bounds mirror the first and last enum values, so the cast yields a declared member; a
    // fifth kind needs the upper bound raised.
    if (code >= 1 && code <= 4)
        return MyLyricOverlayType_e(code);
    return std::nullopt;
}

std::optional<MyLyricOverlayType_e> MyLyricOverlayType_c::toEnum(const JsonNode_c &value)
{
    return value.isInt() ? toEnum(value.toInt()) : std::nullopt;
}

QString MyLyricOverlayType_c::toText(MyLyricOverlayType_e t)
{
    switch (t) {
    case MyLyricOverlayType_e::Barrage: return u"MyLyricOverlayType_e.Barrage"_s;
    case MyLyricOverlayType_e::StatuBar: return u"MyLyricOverlayType_e.StatuBar"_s;
    case MyLyricOverlayType_e::Desktop: return u"MyLyricOverlayType_e.Desktop"_s;
    case MyLyricOverlayType_e::Gradient: return u"MyLyricOverlayType_e.Gradient"_s;
    }
    // Reached only by a value outside the enum, which gives an empty string.
    return {};
}

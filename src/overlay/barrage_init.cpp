/*
 * Turns the overlay's start settings into a JSON map and back. toJson writes the whole map and
 * leaves each style to its own class, while fromJson also takes a partial map and fills the gaps
 * with defaults.
 */
#include "overlay/barrage_init.h"

using namespace Qt::StringLiterals;

// Undefined is answered here and does not reach toCode. toJson sends an unset level the same way.
int BarrageInit_c::animatedLevelCode(MyAnimatedLevel_e level)
{
    return level == MyAnimatedLevel_e::Undefined ? 255 : MyAnimatedLevel_c::toCode(level);
}

JsonNode_c BarrageInit_c::toJson() const
{
    return JsonNode_c::object({
        {u"lyricOverlayType"_s, JsonNode_c(qint64(MyLyricOverlayType_c::toCode(lyricOverlayType)))},
        {u"lyricBarrageStyle"_s, lyricBarrageStyle.toJson()},
        {u"lyricStatuBarStyle"_s, lyricStatuBarStyle.toJson()},
        {u"lyricDesktopStyle"_s, lyricDesktopStyle.toJson()},
        {u"enableLyricWord"_s, enableLyricWord},
        {u"useAnimatedLevel"_s,
         JsonNode_c(qint64(animatedLevelCode(useAnimatedLevel.value_or(MyAnimatedLevel_e::Undefined))))},
    });
}

namespace {
// Null gives an empty object, from which the style's own fromJson takes its defaults. Another kind
// throws and names the key.
JsonNode_c styleMap(const JsonNode_c &map, const QString &key)
{
    const JsonNode_c v = map.value(key);
    if (v.isNull())
        return JsonNode_c::object();
    if (!v.isObject())
        throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(v.kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>' (key \""_s + key + u"\")"_s);
    return v;
}
} // namespace

BarrageInit_c BarrageInit_c::fromJson(const JsonNode_c &map)
{
    BarrageInit_c init;
    // An unknown code keeps the default kind.
    if (const std::optional<qint64> code = map.optInt(u"lyricOverlayType"_s))
        init.lyricOverlayType = MyLyricOverlayType_c::toEnum(*code).value_or(init.lyricOverlayType);
    init.lyricBarrageStyle = MyLyricBarrageStyle_c::fromJson(styleMap(map, u"lyricBarrageStyle"_s));
    init.lyricStatuBarStyle = MyLyricStatuBarStyle_c::fromJson(styleMap(map, u"lyricStatuBarStyle"_s));
    init.lyricDesktopStyle = MyLyricDesktopStyle_c::fromJson(styleMap(map, u"lyricDesktopStyle"_s));
    init.enableLyricWord = map.optBool(u"enableLyricWord"_s).value_or(false);
    if (const std::optional<qint64> level = map.optInt(u"useAnimatedLevel"_s)) {
        // Checked before narrowing: 4294967306 would otherwise wrap to 10 and pass for a known
        // level.
        if (*level >= INT_MIN && *level <= INT_MAX)
            init.useAnimatedLevel = MyAnimatedLevel_c::toEnum(int(*level));
    }
    return init;
}

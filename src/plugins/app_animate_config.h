#pragma once
// The app animation plugin's choices: the scrolling lyric's line-change animation, the play
// page's lyric form in a portrait window and the mini lyric's scale. Kept as JSON in settings row
// 1230010 and held by PluginsStore (appAnimateConfig / setAppAnimateConfig).

#include "core/json_node.h"
#include "lyrics/mini_lyric.h"
#include "lyrics/scroll_lyric_animate_style.h"

#include <optional>

class AppAnimateConfig_c
{
public:
    static constexpr qint64 rowKey = 1230010;

    ScrollLyricAnimateStyleType_e scrollLyricAnimateType = ScrollLyricAnimateStyleType_e::Scale;
    MiniLyricAutoType_e musicWarpMiniLyricType = MiniLyricAutoType_e::Mini;
    std::optional<double> miniLyricScale;
    // Read and written back unchanged; nothing sets it.
    std::optional<double> mainLyricScale;

    // Always the four keys; the animation as None 1, TextAnimate 2, Scale 5; the form as
    // Auto 1, Mini 2, Scroll 3; the scales as numbers or null.
    JsonNode_c toJson() const;
    // 1 None, 2 TextAnimate, 3..5 Scale, anything else Scale; 1 Auto, 2 Mini, 3 Scroll, anything
    // else Mini; a scale that is not a number reads as null.
    static AppAnimateConfig_c fromJson(const JsonNode_c &map);

    static int scrollTypeCode(ScrollLyricAnimateStyleType_e type);
    static int miniLyricTypeCode(MiniLyricAutoType_e type);

    bool operator==(const AppAnimateConfig_c &) const = default;
};

#pragma once
// The init map of the overlay link (content of command 5): the overlay kind, the three overlay
// styles, the word-lyric switch and the animation level.

#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_overlay_type.h"
#include "overlay/lyric_statu_bar_style.h"

#include "kit/theme_enums.h"

class BarrageInit_c
{
public:
    MyLyricOverlayType_e lyricOverlayType = MyLyricOverlayType_e::Barrage;
    MyLyricBarrageStyle_c lyricBarrageStyle;
    MyLyricStatuBarStyle_c lyricStatuBarStyle;
    MyLyricDesktopStyle_c lyricDesktopStyle;
    bool enableLyricWord = false;
    // Sent as 10..50 for Disable..Max and 255 for Undefined; read back as none when unknown.
    std::optional<MyAnimatedLevel_e> useAnimatedLevel;

    static int animatedLevelCode(MyAnimatedLevel_e level);

    // Keys in this order: "lyricOverlayType", "lyricBarrageStyle", "lyricStatuBarStyle",
    // "lyricDesktopStyle", "enableLyricWord", "useAnimatedLevel".
    JsonNode_c toJson() const;
    // Missing keys keep their defaults; a value of the wrong type throws JsonTypeError_c.
    static BarrageInit_c fromJson(const JsonNode_c &map);
};

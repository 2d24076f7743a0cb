#pragma once
// The lyric views of the current song, asked for by the screens built below the lyric store (the
// now-playing pager and its mini lyric). The lyric store's module answers them.
//
//   QWidget *page = SnvLyricViewAsks::lyricPageBuilder(parent);   // the scrolling lyric list
//   QWidget *mini = SnvLyricViewAsks::miniLyricBuilder(parent, 0.7, true);

#include "core/provider.h"

#include <optional>

class QWidget;

class SnvLyricViewAsks
{
public:
    // The scrolling lyric list bound to the current lyric (null before the lyric store is built).
    static inline SnvProvider_c<QWidget *(QWidget *parent)> lyricPageBuilder{
        "lyricPageBuilder", "lyricstore", [](QWidget *) -> QWidget * { return nullptr; }};
    // The mini lyric of the current line at a font factor, wrapped (multiLine) or as a marquee.
    static inline SnvProvider_c<QWidget *(QWidget *parent, double scale, bool multiLine)> miniLyricBuilder{
        "miniLyricBuilder", "lyricstore", [](QWidget *, double, bool) -> QWidget * { return nullptr; }};
    // The app-animation plugin's scale of the play pages' mini lyric ("miniLyricScale"), none
    // when unset.
    static inline SnvProvider_c<std::optional<double>()> miniLyricScale{
        "miniLyricScale", "plugins", [] { return std::optional<double>(); }};
    // Resumes following the current line after a seek from the play controls.
    static inline SnvProvider_c<void()> resumeAutoScroll{"resumeAutoScroll", "lyricstore", [] {}};
};

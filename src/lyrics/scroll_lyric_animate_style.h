#pragma once
// The line-change styles of the scrolling lyric list: how long a line change scrolls and how the
// current line takes its look (none, a style transition, or a scale).

#include <QEasingCurve>
#include <QString>

#include <optional>

enum class ScrollLyricAnimateStyleType_e { None, TextAnimate, Scale };

class ScrollLyricAnimateStyle_c
{
public:
    ScrollLyricAnimateStyleType_e type = ScrollLyricAnimateStyleType_e::None;
    int lineDuration = 500; // ms
    int endDuration = 300;  // ms
    // How long the current line's look changes (0: at once) and whether it scales 0.9 -> 1.0.
    int styleDuration = 0;
    bool scales = false;

    static const ScrollLyricAnimateStyle_c &of(ScrollLyricAnimateStyleType_e type);
    // "无", "过渡", "缩放"
    static QString toName(ScrollLyricAnimateStyleType_e type);
    static std::optional<ScrollLyricAnimateStyleType_e> fromIndex(qint64 index);
};
